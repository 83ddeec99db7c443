-- What the settlement statement, its e-mail and the e-mailed weighing lists
-- read: the settlement's rates and levies, the company's statement settings,
-- the levy bases of the entry invoices, fetus weighings, the rancher's other
-- e-mails, and the notification queue with its templates. Columns another file
-- may also add are added only when missing.

ALTER TABLE valto_pec.acerto
  ADD COLUMN IF NOT EXISTS acerto_pessoa_juridica   numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS aliquota_fundepec        numeric(7,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS aliquota_fundeinfra      numeric(7,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS valor_fundesa_cabeca     numeric(15,4) DEFAULT 0;
ALTER TABLE valto_mat.nota_entrada
  ADD COLUMN IF NOT EXISTS desconto_tfsa  numeric(15,2) DEFAULT 0;
ALTER TABLE valto_pec.parametros
  ADD COLUMN IF NOT EXISTS layout_acerto                  varchar(1) DEFAULT 'A',
  ADD COLUMN IF NOT EXISTS impr_frete_comiss_despesa_gta  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS descricao_campo_fundepec       varchar(60),
  ADD COLUMN IF NOT EXISTS descricao_campo_fundeinfra     varchar(60),
  ADD COLUMN IF NOT EXISTS aliquota_fundepec              numeric(7,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS aliquota_fundeinfra            numeric(7,4) DEFAULT 0;
ALTER TABLE valto_pec.idade ADD COLUMN IF NOT EXISTS meses_inicio numeric(4);
ALTER TABLE valto_pec.registro_abate ADD COLUMN IF NOT EXISTS id_idade numeric(4) REFERENCES valto_pec.idade;

-- Species items of an entry invoice with the unit reference prices of the levies.
CREATE TABLE valto_pec.item_especie_nota (
  id_item_especie_nota         numeric(12) PRIMARY KEY,
  id_nota_entrada              numeric(12) NOT NULL REFERENCES valto_mat.nota_entrada,
  id_especie_gado              numeric(6) NOT NULL REFERENCES valto_pec.especie_gado,
  quantidade                   numeric(8,1) DEFAULT 0,
  valor_unit_pauta_fundepec    numeric(15,4),
  valor_unit_pauta_fundeinfra  numeric(15,4)
);
CREATE INDEX ON valto_pec.item_especie_nota (id_nota_entrada);

-- Fetuses weighed at slaughter.
CREATE TABLE valto_pec.pesagem_feto (
  id_pesagem_feto    numeric(12) PRIMARY KEY,
  id_lote_abate      numeric(12) NOT NULL REFERENCES valto_pec.lote_abate,
  id_registro_abate  numeric(12) REFERENCES valto_pec.registro_abate,
  peso               numeric(10,3),
  tara               numeric(10,3),
  data_estorno       timestamp(0)
);
CREATE INDEX ON valto_pec.pesagem_feto (id_lote_abate);

-- Further e-mails of an entity ('PE' personal).
CREATE TABLE valto_ven.entidade_email (
  id_entidade_email  numeric(12) PRIMARY KEY,
  id_entidade        numeric(12) NOT NULL REFERENCES valto_ven.entidade,
  e_mail             varchar(200) NOT NULL,
  tipo               varchar(2)
);
CREATE INDEX ON valto_ven.entidade_email (id_entidade);

-- The fee of an animal transit permit.
ALTER TABLE valto_pec.gta_recebimento ADD COLUMN IF NOT EXISTS valor_gta numeric(15,2) DEFAULT 0;

-- Commission kinds (credit or debit) and the current account of freight and
-- commission entities, filled by the settlement's calculation.
CREATE TABLE valto_fin.especie_comissao (
  codigo_especie_comissao  numeric(6) PRIMARY KEY,
  descricao                varchar(60),
  operacao                 varchar(1) NOT NULL CHECK (operacao IN ('C', 'D'))
);
CREATE TABLE valto_ven.conta_corrente_entidade (
  id_conta_corrente_entidade  numeric(12) PRIMARY KEY,
  id_entidade                 numeric(12) REFERENCES valto_ven.entidade,
  id_tipo_entidade            numeric(6),
  id_acerto                   numeric(12) REFERENCES valto_pec.acerto,
  codigo_especie_comissao     numeric(6) NOT NULL REFERENCES valto_fin.especie_comissao,
  tipo                        varchar(2),
  documento                   varchar(30),
  id_recebimento_gado         numeric(12) REFERENCES valto_pec.recebimento_gado,
  sequencial_nota_saida       numeric(12),
  valor                       numeric(15,2) DEFAULT 0
);

-- The notification queue that the mail sender empties.
CREATE TABLE valto.processo_notificacao (
  id_processo_notificacao  numeric(6) PRIMARY KEY,
  descricao                varchar(100),
  remetente_default        varchar(200)
);
CREATE TABLE valto.auto_texto (
  id_auto_texto            numeric(6) PRIMARY KEY,
  id_processo_notificacao  numeric(6) NOT NULL REFERENCES valto.processo_notificacao,
  assunto                  varchar(200),
  mensagem                 text
);
CREATE SEQUENCE valto.sq_notificacao START 1;
CREATE SEQUENCE valto.sq_notificacao_anexo START 1;
CREATE TABLE valto.notificacao (
  id_notificacao           numeric(12) PRIMARY KEY,
  id_processo_notificacao  numeric(6) REFERENCES valto.processo_notificacao,
  data_criacao             timestamp(0),
  usuario_criacao          varchar(60),
  tipo                     varchar(1),     -- 'E' e-mail
  remetente                varchar(200),
  destinatario             varchar(2000),  -- addresses separated by ';'
  assunto                  varchar(200),
  mensagem                 text,
  enviado                  numeric(1) DEFAULT 0,
  tabela                   varchar(60),
  chave                    numeric(12),
  codigo_empresa           numeric(6),
  data_envio               timestamp(0),   -- set by the sender
  tentativas               numeric(6) DEFAULT 0,
  erro_envio               varchar(2000)   -- last refusal, the row stays pending
);
CREATE INDEX ON valto.notificacao (enviado, tipo);
CREATE TABLE valto.notificacao_anexo (
  id_notificacao_anexo  numeric(12) PRIMARY KEY,
  id_notificacao        numeric(12) NOT NULL REFERENCES valto.notificacao ON DELETE CASCADE,
  anexo                 bytea,
  nome_arquivo          varchar(260)
);
CREATE INDEX ON valto.notificacao_anexo (id_notificacao);

-- VALTO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA: '@' for prices per arroba.
CREATE FUNCTION valto_pec.pkg_param_ordem_compra_gado__unidade_compra(p_codigo_empresa numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN coalesce(max(p.unidade_compra), 'A') IN ('A', '@') THEN '@' ELSE max(p.unidade_compra) END
    FROM valto_pec.parametro_ordem_compra_gado p
   WHERE p.codigo_empresa = p_codigo_empresa
$$;

-- VALTO_PEC.PKG_LOTE_ABATE.VENCIMENTO_ACERTO: due dates of the lot's current settlements.
CREATE FUNCTION valto_pec.pkg_lote_abate__vencimento_acerto(p_id_lote_abate numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(DISTINCT to_char(f.data, 'DD/MM/YYYY'), ', ')
    FROM valto_pec.lote_abate l
    JOIN valto_pec.forma_pagamento_ordem_compra f ON f.id_ordem_compra_gado = l.id_ordem_compra_gado
   WHERE l.id_lote_abate = p_id_lote_abate AND f.data IS NOT NULL
$$;

-- VALTO_PEC.PKG_NOTA_FISCAL_PRODUTOR.CONCATENA_NOTA_PRODUTOR: the order's producer invoice numbers.
CREATE FUNCTION valto_pec.pkg_nota_fiscal_produtor__concatena_nota_produtor(p_id_ordem_compra_gado numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(n.numero_nota, ', ' ORDER BY n.numero_nota)
    FROM valto_pec.nota_fiscal_produtor n
   WHERE n.id_ordem_compra_gado = p_id_ordem_compra_gado
$$;

-- The settlement e-mail enters the queue only here: the sender is the
-- process's (else the company's buyer mailbox) and the recipients the order's
-- rancher, both read here, never the caller's choice; only the wording of a
-- template comes from the module. The order's company must be the user's.
CREATE FUNCTION valto.enfileira_email_acerto(p_id_ordem_compra_gado numeric, p_assunto text, p_mensagem text)
RETURNS numeric
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_empresa numeric;
  v_remetente text;
  v_destinatario text;
  v_id numeric;
BEGIN
  SELECT o.codigo_empresa,
         coalesce(nullif(trim((SELECT p.remetente_default FROM valto.processo_notificacao p
                                WHERE p.id_processo_notificacao = 8)), ''), nullif(trim(emp.e_mail_comprador), '')),
         (SELECT string_agg(y.x, ';' ORDER BY y.ord)
            FROM (SELECT nullif(trim(e.e_mail), '') AS x, 0::numeric AS ord
                  UNION ALL
                  SELECT nullif(trim(m.e_mail), ''), m.id_entidade_email FROM valto_ven.entidade_email m
                   WHERE m.id_entidade = o.id_entidade_proprietario AND m.tipo = 'PE') y
           WHERE y.x IS NOT NULL)
    INTO v_empresa, v_remetente, v_destinatario
    FROM valto_pec.ordem_compra_gado o
    LEFT JOIN valto_ven.entidade e ON e.id_entidade = o.id_entidade_proprietario
    LEFT JOIN valto_fis.empresa emp ON emp.codigo_empresa = o.codigo_empresa
   WHERE o.id_ordem_compra_gado = p_id_ordem_compra_gado;
  IF NOT pg_has_role(session_user, 'valto_user', 'MEMBER') OR v_empresa IS NULL
     OR NOT EXISTS (SELECT 1 FROM valto.permissao_usuario_empresa p
                     WHERE p.usuario = upper(session_user::text) AND p.codigo_empresa = v_empresa) THEN
    RAISE EXCEPTION 'Usuário sem permissão na empresa %', coalesce(v_empresa::text, '');
  END IF;
  IF v_remetente IS NULL THEN
    RAISE EXCEPTION 'É necessário configurar o e-mail do Setor de Compras.';
  END IF;
  IF v_destinatario IS NULL THEN
    RAISE EXCEPTION 'Não existe e-mail cadastrado no cadastro do pecuarista!';
  END IF;
  v_id := nextval('valto.sq_notificacao');
  -- split on ';' or ',' and joined by ';', as the sender reads them
  v_destinatario := (SELECT string_agg(trim(a), ';' ORDER BY n) FROM regexp_split_to_table(v_destinatario, '[;,]')
                                                                     WITH ORDINALITY t(a, n) WHERE trim(a) <> '');
  INSERT INTO valto.notificacao (id_notificacao, id_processo_notificacao, data_criacao, usuario_criacao, tipo, remetente,
                                 destinatario, assunto, mensagem, enviado, tabela, chave, codigo_empresa)
  VALUES (v_id, 8, date_trunc('day', public.sysdate()), valto.usuario(), 'E', v_remetente, v_destinatario,
          left(p_assunto, 200), p_mensagem, 0, 'VALTO_PEC.LOTE_ABATE', 0, v_empresa);
  RETURN v_id;
END
$$;

-- An attachment joins only an e-mail this very transaction queued.
CREATE FUNCTION valto.anexa_notificacao(p_id_notificacao numeric, p_nome_arquivo text, p_anexo bytea) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM valto.notificacao n
                  WHERE n.id_notificacao = p_id_notificacao AND n.enviado = 0
                    AND n.usuario_criacao = valto.usuario() AND valto.versao_confere(n.xmin, '-')) THEN
    RAISE EXCEPTION 'Notificação % não pode receber anexos', p_id_notificacao;
  END IF;
  INSERT INTO valto.notificacao_anexo (id_notificacao_anexo, id_notificacao, anexo, nome_arquivo)
  VALUES (nextval('valto.sq_notificacao_anexo'), p_id_notificacao, p_anexo, p_nome_arquivo);
END
$$;
