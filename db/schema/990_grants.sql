-- An application login (a member of valto_user) reads what the module reads and
-- writes the module's data. It only reads who may do what, the settings, the
-- integration configuration and the error wording: those are kept by valto_admin,
-- and the few changes the module makes in them go through routines that check
-- the caller. The audit log takes new rows and nothing else.
DO $$
BEGIN
  IF NOT pg_has_role('valto_admin', 'valto_user', 'MEMBER') THEN
    GRANT valto_user TO valto_admin;
  END IF;
END
$$;
DO $$
DECLARE s text;
BEGIN
  FOREACH s IN ARRAY ARRAY['valto','valto_pec','valto_fin','valto_mat','valto_ven','valto_fis',
                           'valto_ger','valto_rh','valto_pcp','valto_nfe','valto_acad'] LOOP
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO valto_user', s);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO valto_user', s);
    EXECUTE format('GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %I TO valto_user', s);
    EXECUTE format('GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %I TO valto_user', s);
  END LOOP;
END
$$;
GRANT SELECT ON public.dual TO valto_user;

-- Nothing is written through a view but the session's own rows.
DO $$
DECLARE v regclass;
BEGIN
  FOR v IN SELECT c.oid::regclass FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
            WHERE c.relkind = 'v' AND n.nspname LIKE 'valto%' AND n.nspname <> 'valto_private'
              AND c.oid NOT IN ('valto.valto_session'::regclass, 'valto.clausula_in'::regclass,
                                'valto_fis.inconsistencia_contabil_pendente'::regclass,
                                'valto_fis.inconsistencia_contabilizacao'::regclass) LOOP
    EXECUTE format('REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON %s FROM valto_user', v);
  END LOOP;
END
$$;

-- Read by every user, written by an administrator.
DO $$
DECLARE t text;
BEGIN
  FOREACH t IN ARRAY ARRAY[
      -- who may do what
      'valto.permissao_usuario_empresa', 'valto_pec.permissao_aprovacao', 'valto_rh.funcionario',
      'valto_fin.especie_titulo_usuario', 'valto_fin.ocorrencia_pagar_usuario', 'valto_ger.objeto_custo_funcionario',
      -- settings
      'valto.config_valto', 'valto_pec.parametros', 'valto_pec.parametro_ordem_compra_gado', 'valto_fin.parametros',
      'valto_fin.parametros_empenho', 'valto_fin.parametro_local_cobranca', 'valto_ven.parametros',
      'valto_pcp.linha_producao', 'valto_pcp.parametro_balanca', 'valto_nfe.parametros', 'valto_fis.parametro_contabil',
      'valto_rh.parametro_pagamento_inss',
      -- integrations and the error wording
      'valto_mat.integracao_api', 'valto_mat.integracao_recurso', 'valto.erro_mensagem',
      -- what the order's checks ask for: the daily purchase ceiling, the quota
      -- and its prices, the releases above them and the price tables
      'valto_pec.alcada_compra_diaria', 'valto_pec.cota_compra_gado', 'valto_pec.item_cota_compra_gado',
      'valto_pec.liberacao_cota', 'valto_pec.lote_abate_preco_liberado',
      'valto_pec.preco_originacao', 'valto_pec.preco_originacao_item',
      -- the company's mail server and buyer mailbox, and the e-mail templates and senders
      'valto_fis.empresa', 'valto.processo_notificacao', 'valto.auto_texto'] LOOP
    EXECUTE format('REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON %s FROM valto_user', t);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON %s TO valto_admin', t);
  END LOOP;
END
$$;

-- The services' passwords are handed only to a connection that proves the
-- installation's role password (valto_mat.integracao_api_senha).
REVOKE SELECT ON valto_mat.integracao_api FROM valto_user;
SELECT format('GRANT SELECT (%s) ON valto_mat.integracao_api TO valto_user', string_agg(quote_ident(attname), ', '))
  FROM pg_attribute
 WHERE attrelid = 'valto_mat.integracao_api'::regclass AND attnum > 0 AND NOT attisdropped AND attname <> 'senha'
\gexec

-- So are the e-document manager's and the certificate's (valto_nfe.parametros_senhas).
REVOKE SELECT ON valto_nfe.parametros FROM valto_user;
SELECT format('GRANT SELECT (%s) ON valto_nfe.parametros TO valto_user', string_agg(quote_ident(attname), ', '))
  FROM pg_attribute
 WHERE attrelid = 'valto_nfe.parametros'::regclass AND attnum > 0 AND NOT attisdropped
   AND attname NOT IN ('edoc_senha', 'senha_certificado')
\gexec

-- The e-mail queue takes the settlement e-mail and its attachments through
-- valto.enfileira_email_acerto and valto.anexa_notificacao; the mail sender
-- (valto_envio) reads it and marks what it sent or why it could not.
REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON valto.notificacao, valto.notificacao_anexo FROM valto_user;
GRANT USAGE ON SCHEMA valto TO valto_envio;
GRANT SELECT ON public.dual TO valto_envio;
GRANT SELECT ON valto.notificacao, valto.notificacao_anexo TO valto_envio;
GRANT UPDATE (enviado, data_envio, erro_envio, tentativas) ON valto.notificacao TO valto_envio;

-- The approval history is added to, never rewritten.
REVOKE UPDATE, DELETE, TRUNCATE ON valto_pec.historico_aprovacao_compra FROM valto_user;

-- The integration log keeps its rows: calls are added and their state moved on.
REVOKE DELETE, TRUNCATE ON valto_mat.integracao_log FROM valto_user;
GRANT DELETE ON valto_mat.integracao_log TO valto_admin;

-- The audit log: rows are added, never read back, changed or removed by a user.
REVOKE SELECT, UPDATE, DELETE, TRUNCATE ON valto.log_valto FROM valto_user;
GRANT SELECT ON valto.log_valto TO valto_admin;

-- The routines that check the caller run with the owner's rights; nobody else runs them by default.
REVOKE EXECUTE ON FUNCTION valto_pec.grava_cabecas_abate_hora(numeric, numeric) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION valto_pec.grava_cabecas_abate_hora(numeric, numeric) TO valto_user;
REVOKE EXECUTE ON FUNCTION valto_mat.registra_situacao_recurso(numeric, text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION valto_mat.registra_situacao_recurso(numeric, text, text) TO valto_user;
REVOKE EXECUTE ON FUNCTION valto_mat.integracao_api_senha(numeric, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION valto_mat.integracao_api_senha(numeric, text) TO valto_user;
REVOKE EXECUTE ON FUNCTION valto.habilita_role_valto_user(text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION valto.habilita_role_valto_user(text) TO valto_user;
REVOKE EXECUTE ON FUNCTION valto_nfe.parametros_senhas(numeric, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION valto_nfe.parametros_senhas(numeric, text) TO valto_user;
REVOKE EXECUTE ON FUNCTION valto_fis.grava_senha_email(numeric, numeric, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION valto_fis.grava_senha_email(numeric, numeric, text) TO valto_user;
REVOKE EXECUTE ON FUNCTION valto.enfileira_email_acerto(numeric, text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION valto.enfileira_email_acerto(numeric, text, text) TO valto_user;
REVOKE EXECUTE ON FUNCTION valto.anexa_notificacao(numeric, text, bytea) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION valto.anexa_notificacao(numeric, text, bytea) TO valto_user;
REVOKE EXECUTE ON FUNCTION valto_pec.pkg_alcada_compra_diaria__reprocessa_saldo_pela_oc(numeric, numeric) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION valto_pec.pkg_alcada_compra_diaria__reprocessa_saldo_pela_oc(numeric, numeric) TO valto_user;
