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
      'valto_mat.integracao_api', 'valto_mat.integracao_recurso', 'valto.erro_mensagem'] LOOP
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
