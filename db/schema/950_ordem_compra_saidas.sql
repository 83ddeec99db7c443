-- What the purchase-order list's printed order, approval document, e-mail,
-- forecast closing and reprogramming read and write besides the order.

-- The company's address and mail server. The remembered mail password is kept
-- encrypted by the module (never in clear); the POP3 columns are not used.
ALTER TABLE valto_fis.empresa
  ADD COLUMN IF NOT EXISTS endereco                       varchar(120),
  ADD COLUMN IF NOT EXISTS numero                         varchar(10),
  ADD COLUMN IF NOT EXISTS cidade                         varchar(80),
  ADD COLUMN IF NOT EXISTS fone                           varchar(20),
  ADD COLUMN IF NOT EXISTS fax                            varchar(20),
  ADD COLUMN IF NOT EXISTS inscricao_estadual             varchar(30),
  ADD COLUMN IF NOT EXISTS smtp                           varchar(120),
  ADD COLUMN IF NOT EXISTS porta                          numeric(5),
  ADD COLUMN IF NOT EXISTS pop3                           numeric(5),
  ADD COLUMN IF NOT EXISTS porta_internet                 numeric(5),
  ADD COLUMN IF NOT EXISTS possui_conexao_segura_ssl      numeric(1) DEFAULT 0,  -- 1 implicit TLS, else STARTTLS
  ADD COLUMN IF NOT EXISTS e_mail_comprador               varchar(120),
  ADD COLUMN IF NOT EXISTS utiliza_autenticacao_servidor  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS gravar_senha_autenticacao      numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS senha_autenticacao             varchar(400);

ALTER TABLE valto_ven.entidade ADD COLUMN IF NOT EXISTS e_mail varchar(120);

ALTER TABLE valto_pec.parametro_ordem_compra_gado ADD COLUMN IF NOT EXISTS termo_de_aceite varchar(4000);

ALTER TABLE valto_pec.adiantamento_compra_gado
  ADD COLUMN IF NOT EXISTS tipo                varchar(30),
  ADD COLUMN IF NOT EXISTS favorecido          varchar(120),
  ADD COLUMN IF NOT EXISTS codigo_banco        numeric(5) REFERENCES valto_fin.banco,
  ADD COLUMN IF NOT EXISTS agencia             varchar(20),
  ADD COLUMN IF NOT EXISTS conta_corrente      varchar(30),
  ADD COLUMN IF NOT EXISTS deduz_acerto_final  numeric(1) DEFAULT 1;

-- Attachments of a workflow; table 8 is the purchase order, one document per order.
CREATE SEQUENCE IF NOT EXISTS valto_ger.sq_workflow_anexo START 1000;
CREATE TABLE IF NOT EXISTS valto_ger.workflow_anexo (
  id_workflow_anexo  numeric(12) PRIMARY KEY,
  id_tabela_base     numeric(6) NOT NULL,
  chave              numeric(12) NOT NULL,
  data_criacao       timestamp(0),
  usuario_criacao    varchar(60),
  nome_anexo         varchar(200),
  anexo              bytea
);
CREATE INDEX IF NOT EXISTS workflow_anexo_chave_idx ON valto_ger.workflow_anexo (id_tabela_base, chave);

-- One forecast row per branch, line and day; its key from a sequence, so two
-- closings at once neither collide on the key nor write the day twice.
CREATE SEQUENCE IF NOT EXISTS valto_fin.sq_previsao_escala_empresa START 1000;
CREATE UNIQUE INDEX IF NOT EXISTS previsao_escala_empresa_dia_uk
  ON valto_fin.previsao_escala_empresa (codigo_empresa_filial, id_linha_producao, data);

-- VALTO_PEC.PKG_ESCALA_ORDEM_COMPRA.FECHAR_PREVISAO_ESCALA / REABRIR_PREVISAO_ESCALA:
-- the line's forecast of the day, per company of its orders, closed ('F') or open ('P').
CREATE FUNCTION valto_pec.pkg_escala_ordem_compra__grava_previsao(
  p_id_linha_producao numeric, p_data timestamp, p_situacao text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE e numeric;
BEGIN
  FOR e IN SELECT DISTINCT codigo_empresa FROM valto_pec.ordem_compra_gado
            WHERE id_linha_producao = p_id_linha_producao AND data_abate::date = p_data::date LOOP
    INSERT INTO valto_fin.previsao_escala_empresa
      (id_previsao_escala_empresa, codigo_empresa_filial, id_linha_producao, data, situacao)
    VALUES (nextval('valto_fin.sq_previsao_escala_empresa'), e, p_id_linha_producao, p_data::date, p_situacao)
    ON CONFLICT (codigo_empresa_filial, id_linha_producao, data) DO UPDATE SET situacao = EXCLUDED.situacao;
  END LOOP;
END $$;
CREATE FUNCTION valto_pec.pkg_escala_ordem_compra__fechar_previsao_escala(
  p_id_linha_producao numeric, p_data timestamp) RETURNS void
LANGUAGE sql AS $$ SELECT valto_pec.pkg_escala_ordem_compra__grava_previsao(p_id_linha_producao, p_data, 'F') $$;
CREATE FUNCTION valto_pec.pkg_escala_ordem_compra__reabrir_previsao_escala(
  p_id_linha_producao numeric, p_data timestamp) RETURNS void
LANGUAGE sql AS $$ SELECT valto_pec.pkg_escala_ordem_compra__grava_previsao(p_id_linha_producao, p_data, 'P') $$;

-- VALTO_PEC.PKG_ORDEM_COMPRA_GADO.ATUALIZA_ORDEM_COMPRA_REPROC: moves an order
-- and its open slaughter lots to the new dates.
CREATE FUNCTION valto_pec.pkg_ordem_compra_gado__atualiza_ordem_compra_reproc(
  p_id numeric, p_data_abate timestamp, p_data_embarque timestamp, p_ativa_alcada numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE e numeric;
BEGIN
  IF p_data_abate IS NULL OR p_data_embarque IS NULL THEN
    RAISE EXCEPTION 'Datas de abate e embarque são obrigatórias';
  END IF;
  UPDATE valto_pec.ordem_compra_gado SET data_abate = p_data_abate, data_embarque = p_data_embarque
   WHERE id_ordem_compra_gado = p_id RETURNING codigo_empresa INTO e;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Ordem de Compra % não encontrada', p_id;
  END IF;
  UPDATE valto_pec.lote_abate SET data_abate = p_data_abate
   WHERE id_ordem_compra_gado = p_id AND data_fechamento IS NULL;
  IF coalesce(p_ativa_alcada, 0) = 1 THEN
    PERFORM valto_pec.pkg_alcada_compra_diaria__reprocessa_saldo_pela_oc(e, p_id);
  END IF;
END $$;

-- The company's mail settings are the administrator's; the one change a user's
-- session makes is the remembered mailbox password (already encrypted by the
-- module) of a company of the user's, after a send.
CREATE FUNCTION valto_fis.grava_senha_email(p_codigo_empresa numeric, p_gravar numeric, p_senha text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NOT pg_has_role(session_user, 'valto_user', 'MEMBER')
     OR NOT EXISTS (SELECT 1 FROM valto.permissao_usuario_empresa p
                     WHERE p.usuario = upper(session_user::text) AND p.codigo_empresa = p_codigo_empresa) THEN
    RAISE EXCEPTION 'Usuário sem permissão na empresa %', p_codigo_empresa;
  END IF;
  UPDATE valto_fis.empresa
     SET gravar_senha_autenticacao = CASE WHEN p_gravar = 1 AND p_senha IS NOT NULL THEN 1 ELSE 0 END,
         senha_autenticacao = CASE WHEN p_gravar = 1 THEN p_senha END
   WHERE codigo_empresa = p_codigo_empresa;
END
$$;
