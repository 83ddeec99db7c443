-- Schema VALTO_MAT: integration configuration, states, payment forms, entry invoices.
CREATE TABLE valto_mat.integracao_api (
  id_integracao_api  numeric(10) PRIMARY KEY,
  nome               varchar(100) NOT NULL,
  url                varchar(500),
  usuario            varchar(200),
  senha              varchar(200),
  dominio            varchar(200)
);
-- stored_procedure is the resource's path on the interface.
CREATE TABLE valto_mat.integracao_recurso (
  id_integracao_recurso  numeric(10) PRIMARY KEY,
  id_integracao_api      numeric(10) NOT NULL REFERENCES valto_mat.integracao_api,
  nome_recurso           varchar(100) NOT NULL,
  stored_procedure       varchar(500),
  ponteiro_integracao    varchar(40),
  ultima_mensagem        varchar(200),
  frequencia             numeric(10),
  id_job                 numeric(10),
  resolve_automatico     numeric(1) DEFAULT 0
);

-- One row per call of a registered interface. resolve_integracao 1 = pending;
-- id_resolve_integracao = the later row that took the pending state over.
CREATE SEQUENCE valto_mat.sq_integracao_log;
CREATE TABLE valto_mat.integracao_log (
  id_integracao_log            numeric(12) PRIMARY KEY,
  id_integracao_recurso        numeric(10) NOT NULL REFERENCES valto_mat.integracao_recurso,
  timestamp_log                timestamp(0) NOT NULL,
  identificador                varchar(100),
  chave                        varchar(100),
  chave_caracter               varchar(100),
  situacao                     varchar(100),
  json_envio                   text,
  json_retorno                 text,
  mensagem_retorno             text,
  resolve_integracao           numeric(1) DEFAULT 0,
  id_resolve_integracao        numeric(12),
  id_tarnwickapi_contingencia  numeric(10)
);
CREATE INDEX integracao_log_pendente ON valto_mat.integracao_log
  (id_integracao_recurso, identificador, chave) WHERE resolve_integracao = 1;

-- VALTO_MAT.PKG_INTEGRACAO_LOG.INSERIR_LOG: the log row of the back-end and
-- supplier-monitoring clients, written in the caller's transaction. Failures
-- ('Falha na Execução', 'Offline') stay pending until a later call for the same
-- resource, label and key supersedes them.
CREATE FUNCTION valto_mat.pkg_integracao_log__inserir_log(
  p_id_integracao_recurso numeric, p_identificador text, p_chave text, p_situacao text,
  p_jsonenvio text, p_jsonretorno text, p_mensagemretorno text,
  p_resolve_pendencia integer DEFAULT 0, p_id_tarnwickapi_contingencia numeric DEFAULT 0)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  v_id numeric := nextval('valto_mat.sq_integracao_log');
BEGIN
  UPDATE valto_mat.integracao_log
     SET resolve_integracao = 0, id_resolve_integracao = v_id
   WHERE id_integracao_recurso = p_id_integracao_recurso
     AND identificador IS NOT DISTINCT FROM p_identificador
     AND chave IS NOT DISTINCT FROM p_chave
     AND resolve_integracao = 1;
  INSERT INTO valto_mat.integracao_log (id_integracao_log, id_integracao_recurso, timestamp_log, identificador,
         chave, situacao, json_envio, json_retorno, mensagem_retorno, resolve_integracao, id_tarnwickapi_contingencia)
  VALUES (v_id, p_id_integracao_recurso, sysdate(), p_identificador, p_chave, p_situacao, p_jsonenvio,
          p_jsonretorno, p_mensagemretorno,
          CASE WHEN p_situacao IN ('Falha na Execução', 'Offline') THEN 1 ELSE 0 END,
          NULLIF(p_id_tarnwickapi_contingencia, 0));
END
$$;

-- VALTO_MAT.PKG_INTEGRACAO_LOG.INSERIR_LOG_ECOTRACE: the traceability client's
-- log row, in the transaction of the session that calls it; p_datahora is the
-- workstation's time as "dd/mm/yyyy  hh:mm:ss".
CREATE FUNCTION valto_mat.pkg_integracao_log__inserir_log_ecotrace(
  p_id_integracao_recurso numeric, p_chave text, p_datahora text, p_identificador text, p_situacao text,
  p_json_envio text, p_json_retorno text, p_mensagem_retorno text)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO valto_mat.integracao_log (id_integracao_log, id_integracao_recurso, timestamp_log, identificador,
         chave, situacao, json_envio, json_retorno, mensagem_retorno, resolve_integracao)
  VALUES (nextval('valto_mat.sq_integracao_log'), p_id_integracao_recurso,
          COALESCE(to_timestamp(NULLIF(regexp_replace(btrim(p_datahora), '\s+', ' ', 'g'), ''),
                               'DD/MM/YYYY HH24:MI:SS')::timestamp(0), sysdate()),
          p_identificador, p_chave, p_situacao, p_json_envio, p_json_retorno, p_mensagem_retorno, 0);
END
$$;

-- States with their ICMS rate on cattle purchases.
CREATE TABLE valto_mat.estado (
  uf             varchar(2) PRIMARY KEY,
  nome           varchar(60) NOT NULL,
  aliquota_icms  numeric(7,4)
);

-- Payment forms of the ERP: days to the due date and cash ('VI') or term ('PR') type.
CREATE TABLE valto_mat.forma_pagamento (
  codigo_forma_pagamento  numeric(6) PRIMARY KEY,
  descricao               varchar(60) NOT NULL,
  data                    timestamp(0),
  dias                    numeric(5) NOT NULL DEFAULT 0,
  tipo                    varchar(2) NOT NULL DEFAULT 'VI'
);

-- Entry invoices and their taxes.
CREATE TABLE valto_mat.nota_entrada (
  id_nota_entrada     numeric(12) PRIMARY KEY,
  numero_nota         numeric(10),
  serie               varchar(5),
  data_emissao        timestamp(0),
  codigo_fornecedor   numeric(12),
  id_ordem_compra_gado numeric(12),
  chave_nfe           varchar(44),
  valor_total         numeric(15,2)
);
CREATE TABLE valto_mat.tributacao_entrada (
  id_nota_entrada     numeric(12) NOT NULL REFERENCES valto_mat.nota_entrada,
  codigo_imposto      numeric(4) NOT NULL,   -- 5 IRRF, 11 CSLL, ...
  tipo_tributacao     numeric(2) NOT NULL DEFAULT 1,
  imposto_creditado   numeric(15,2) DEFAULT 0
);

-- VALTO_MAT.CNPJ: 'S' when the number (mask characters ignored) is a CNPJ of 14
-- digits or a CPF of 11 digits with right check digits, else 'N'.
CREATE FUNCTION valto_mat.cnpj(p_numero text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  d    text := regexp_replace(coalesce(p_numero, ''), '[.\-/ ]', '', 'g');
  n    int;
  soma int;
  dv   int;
  k    int;
  pesos int[];
BEGIN
  IF d !~ '^[0-9]+$' THEN RETURN 'N'; END IF;
  n := length(d);
  IF n = 11 THEN
    IF d ~ '^(.)\1*$' THEN RETURN 'N'; END IF;
    FOR k IN 9..10 LOOP
      soma := 0;
      FOR i IN 1..k LOOP
        soma := soma + substr(d, i, 1)::int * (k + 2 - i);
      END LOOP;
      dv := (soma * 10) % 11 % 10;
      IF dv <> substr(d, k + 1, 1)::int THEN RETURN 'N'; END IF;
    END LOOP;
    RETURN 'S';
  ELSIF n = 14 THEN
    IF d ~ '^(.)\1*$' THEN RETURN 'N'; END IF;
    FOR k IN 12..13 LOOP
      pesos := CASE k WHEN 12 THEN ARRAY[5,4,3,2,9,8,7,6,5,4,3,2]
                      ELSE ARRAY[6,5,4,3,2,9,8,7,6,5,4,3,2] END;
      soma := 0;
      FOR i IN 1..k LOOP
        soma := soma + substr(d, i, 1)::int * pesos[i];
      END LOOP;
      dv := CASE WHEN soma % 11 < 2 THEN 0 ELSE 11 - soma % 11 END;
      IF dv <> substr(d, k + 1, 1)::int THEN RETURN 'N'; END IF;
    END LOOP;
    RETURN 'S';
  END IF;
  RETURN 'N';
END $$;

-- Warehouses. TERCEIROS = 2 keeps stock of another owner, the related entity;
-- a warehouse in use has at least one address.
CREATE TABLE valto_mat.almoxarifado (
  id_almoxarifado          numeric(10) PRIMARY KEY,
  descricao                varchar(60) NOT NULL,
  terceiros                numeric(1) DEFAULT 0,
  id_entidade_relacionada  numeric(12) REFERENCES valto_ven.entidade,
  ativo                    numeric(1) DEFAULT 1
);
CREATE VIEW valto_mat.v_almoxarifado AS
  SELECT id_almoxarifado, descricao, terceiros, id_entidade_relacionada, ativo FROM valto_mat.almoxarifado;
CREATE TABLE valto_mat.endereco_almoxarifado (
  id_endereco_almoxarifado  numeric(10) PRIMARY KEY,
  id_almoxarifado           numeric(10) NOT NULL REFERENCES valto_mat.almoxarifado,
  descricao                 varchar(60)
);

-- An API may serve through another one's resources and credentials.
ALTER TABLE valto_mat.integracao_api ADD COLUMN IF NOT EXISTS id_integracao_api_principal numeric(10);
-- Suppliers: SITUACAO 'A' active, 'I' inactive; BLOQUEADO 1 blocks every
-- operation with the supplier.
CREATE TABLE valto_mat.fornecedor (
  codigo_fornecedor  numeric(12) PRIMARY KEY,
  razao_social       varchar(120) NOT NULL,
  nome_fantasia      varchar(60),
  cgc                varchar(18),
  tipo_pessoa        varchar(1) CHECK (tipo_pessoa IN ('F', 'J')),
  situacao           varchar(1) NOT NULL DEFAULT 'A' CHECK (situacao IN ('A', 'I')),
  bloqueado          numeric(1) NOT NULL DEFAULT 0,
  id_entidade        numeric(12) REFERENCES valto_ven.entidade
);
CREATE INDEX ON valto_mat.fornecedor (id_entidade);

-- VALTO_MAT.SITUACAO_FORNECEDOR: 'B' for a blocked supplier, else its own situation.
CREATE FUNCTION valto_mat.situacao_fornecedor(p_codigo_fornecedor numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN f.bloqueado = 1 THEN 'B' ELSE f.situacao END::text
    FROM valto_mat.fornecedor f WHERE f.codigo_fornecedor = p_codigo_fornecedor
$$;

-- VALTO_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR: the title's cost
-- rows come again from its entry invoice: one row of the whole value on the
-- settings' term commitment (the stand-in keeps no cost rows per invoice).
CREATE FUNCTION valto_mat.pkg_nota_entrada_custo__gera_custo_titulo_pagar(
  p_sequencial_nota_entrada numeric, p_sequencial_titulo_pagar numeric, p_data_vencimento timestamp) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE v_empenho text := (SELECT empenho_a_prazo FROM valto.config_valto LIMIT 1);
BEGIN
  IF v_empenho IS NULL THEN
    RAISE EXCEPTION 'Empenho da nota de entrada % não configurado', p_sequencial_nota_entrada;
  END IF;
  -- the title held first: two sessions rewriting its rows take turns, so the
  -- second one's delete sees the first one's rows instead of adding to them
  PERFORM 1 FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = p_sequencial_titulo_pagar FOR UPDATE;
  DELETE FROM valto_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = p_sequencial_titulo_pagar;
  INSERT INTO valto_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho, valor, origem)
  SELECT nextval('valto_fin.sq_custo_titulo_pagar'), t.sequencial_titulo_pagar, v_empenho, t.valor, 'M'
    FROM valto_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = p_sequencial_titulo_pagar;
END $$;

-- An invoice's own origin ('M' goods) and the day it was entered.
ALTER TABLE valto_mat.nota_entrada ADD COLUMN origem varchar(1), ADD COLUMN data_entrada timestamp(0);

-- A resource's last call, as the webhook connection records it: the only
-- change a user's session makes in the integration configuration.
CREATE FUNCTION valto_mat.registra_situacao_recurso(p_id_integracao_recurso numeric, p_ponteiro text,
                                                    p_mensagem text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NOT pg_has_role(session_user, 'valto_user', 'MEMBER') THEN
    RAISE EXCEPTION 'Usuário sem acesso às integrações';
  END IF;
  UPDATE valto_mat.integracao_recurso
     SET ponteiro_integracao = p_ponteiro, ultima_mensagem = p_mensagem
   WHERE id_integracao_recurso = p_id_integracao_recurso;
END
$$;

-- An interface's password, for the module's clients, which send it to the
-- service: only to an application user, and only with the installation's role
-- password when one is set (valto.habilita_role_valto_user).
CREATE FUNCTION valto_mat.integracao_api_senha(p_id_integracao_api numeric, p_senha_role text) RETURNS text
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NOT pg_has_role(session_user, 'valto_user', 'MEMBER') THEN
    RAISE EXCEPTION 'Usuário sem acesso às integrações';
  END IF;
  PERFORM valto.habilita_role_valto_user(p_senha_role);
  RETURN (SELECT senha FROM valto_mat.integracao_api WHERE id_integracao_api = p_id_integracao_api);
END
$$;
