-- What the order's advances and payee accounts read and write besides the
-- order: the advance's payee, species, commitment and title; the entity's
-- account register; the supplier advance a title may refer to; the ledger
-- accounts a unified chart of accounts checks commitments against.

ALTER TABLE valto_pec.adiantamento_compra_gado
  ADD COLUMN sequencial_especie_titulo  numeric(6) REFERENCES valto_fin.especie_titulo,
  ADD COLUMN codigo_empenho             varchar(30),
  ADD COLUMN codigo_empresa_local       numeric(6) REFERENCES valto_fis.empresa,
  ADD COLUMN digito_agencia             varchar(2),
  ADD COLUMN digito_conta_corrente      varchar(2),
  ADD COLUMN tipo_conta                 numeric(1) DEFAULT 1,   -- 1 checking, 2 savings
  ADD COLUMN cnpj_cpf_favorecido        varchar(18),
  ADD COLUMN tipo_pessoa_favorecido     varchar(1) DEFAULT 'J';
-- one advance per payable title: "Gera Título" never links a title twice
CREATE UNIQUE INDEX adiantamento_compra_gado_titulo_uk ON valto_pec.adiantamento_compra_gado (sequencial_titulo_pagar);

CREATE SEQUENCE valto_fin.sq_conta_corrente_entidade START 1000;
ALTER TABLE valto_fin.conta_corrente_entidade
  ADD COLUMN nome                 varchar(120),
  ADD COLUMN tipo                 varchar(30),            -- free text; from an advance, its kind
  ADD COLUMN tipo_conta           numeric(1) DEFAULT 1,   -- 1 checking account
  ADD COLUMN cnpj_cpf_favorecido  varchar(18),
  ALTER COLUMN ativa DROP NOT NULL;                       -- null counts as active
CREATE INDEX ON valto_fin.conta_corrente_entidade (id_entidade, codigo_banco);
-- an entity's account is registered once: two saves offering the same new
-- account at once store one row
CREATE UNIQUE INDEX conta_corrente_entidade_conta_uk
  ON valto_fin.conta_corrente_entidade (id_entidade, codigo_banco, agencia, conta);
ALTER TABLE valto_pec.acerto_conta_bancaria
  ADD FOREIGN KEY (id_conta_corrente_entidade) REFERENCES valto_fin.conta_corrente_entidade;

-- Advances to suppliers of the financial module; a title may refer to one.
CREATE TABLE valto_fin.adiantamento_fornecedor (
  id_adiantamento_fornecedor  numeric(12) PRIMARY KEY,
  sequencial_titulo_pagar     numeric(12) REFERENCES valto_fin.titulo_pagar ON DELETE SET NULL,
  codigo_fornecedor           numeric(12),
  valor                       numeric(15,2) DEFAULT 0
);
CREATE INDEX ON valto_fin.adiantamento_fornecedor (sequencial_titulo_pagar);

-- Ledger accounts per company and the branches of a company.
CREATE TABLE valto_fis.conta_contabil (
  codigo_empresa  numeric(6) NOT NULL REFERENCES valto_fis.empresa,
  conta           varchar(30) NOT NULL,
  conta_pai       varchar(30),
  descricao       varchar(60),
  PRIMARY KEY (codigo_empresa, conta)
);
CREATE TABLE valto_fis.filial (
  codigo_empresa         numeric(6) NOT NULL REFERENCES valto_fis.empresa,
  codigo_empresa_filial  numeric(6) NOT NULL REFERENCES valto_fis.empresa,
  PRIMARY KEY (codigo_empresa, codigo_empresa_filial)
);
-- VALTO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS: 1 when the account has child accounts.
CREATE FUNCTION valto_fis.pkg_conta_contabil__possui_filhos(p_codigo_empresa numeric, p_conta text) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM valto_fis.conta_contabil c
                            WHERE c.codigo_empresa = p_codigo_empresa AND c.conta_pai = p_conta) THEN 1 ELSE 0 END
$$;

-- The commitment an ICMS advance takes, and VALTO_PEC.PKG_ADIANTAMENTO_COMPRA_GADO.VALOR_ADIANTAMENTO_ICMS:
-- the stand-in's ICMS of an order is 12 % of its total, less the ICMS advances already made.
ALTER TABLE valto_pec.parametros ADD COLUMN empenho_adiantamento_icms varchar(30);
CREATE FUNCTION valto_pec.pkg_adiantamento_compra_gado__valor_adiantamento_icms(p_id_ordem_compra_gado numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT greatest(round(coalesce(o.valor_total, 0) * 0.12, 2)
                  - coalesce((SELECT sum(a.valor) FROM valto_pec.adiantamento_compra_gado a
                               WHERE a.id_ordem_compra_gado = o.id_ordem_compra_gado AND a.tipo = 'ICMS COMPRA'), 0), 0)
    FROM valto_pec.ordem_compra_gado o WHERE o.id_ordem_compra_gado = p_id_ordem_compra_gado
$$;
