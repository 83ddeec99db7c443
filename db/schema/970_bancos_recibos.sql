-- Bank register (cheque form layout, agencies and current accounts), the
-- settlement types, bank movements, invoice payments and reversals that the
-- payment receipts and the payment history read, and the settings of the
-- payable-title list's receipts.

-- Cheque form of a bank; the other columns are kept for registers outside the module.
ALTER TABLE valto_fin.banco
  ADD COLUMN quantidade_linhas           numeric(4),
  ADD COLUMN largura                     numeric(4),
  ADD COLUMN impressao_oitavos           numeric(4),
  ADD COLUMN quantidade_cheques          numeric(2),
  ADD COLUMN linha_valor                 numeric(4),
  ADD COLUMN coluna_valor                numeric(4),
  ADD COLUMN linha_extenso1              numeric(4),
  ADD COLUMN coluna_extenso1             numeric(4),
  ADD COLUMN linha_extenso2              numeric(4),
  ADD COLUMN coluna_extenso2             numeric(4),
  ADD COLUMN linha_nominal               numeric(4),
  ADD COLUMN coluna_nominal              numeric(4),
  ADD COLUMN linha_data                  numeric(4),
  ADD COLUMN coluna_data                 numeric(4),
  ADD COLUMN linha_ano                   numeric(4),
  ADD COLUMN coluna_ano                  numeric(4),
  ADD COLUMN coluna_valor_cheque2        numeric(4),
  ADD COLUMN coluna_extenso1_cheque2     numeric(4),
  ADD COLUMN coluna_extenso2_cheque2     numeric(4),
  ADD COLUMN coluna_nominal_cheque2      numeric(4),
  ADD COLUMN coluna_data_cheque2         numeric(4),
  ADD COLUMN coluna_ano_cheque2          numeric(4),
  ADD COLUMN coluna_valor_cheque3        numeric(4),
  ADD COLUMN coluna_extenso1_cheque3     numeric(4),
  ADD COLUMN coluna_extenso2_cheque3     numeric(4),
  ADD COLUMN coluna_nominal_cheque3      numeric(4),
  ADD COLUMN coluna_data_cheque3         numeric(4),
  ADD COLUMN coluna_ano_cheque3          numeric(4),
  ADD COLUMN taxa                        numeric(7,4),
  ADD COLUMN endereco                    varchar(120),
  ADD COLUMN cidade                      varchar(80),
  ADD COLUMN cep                         varchar(9),
  ADD COLUMN sequencial_conta_garantida  numeric(12),
  ADD COLUMN incide_fluxo                numeric(1),
  ADD COLUMN sequencial_conta_cobranca   numeric(12);

-- Agencies of the banks and the company's current accounts.
CREATE SEQUENCE valto_fin.sq_agencia START 1000;
CREATE TABLE valto_fin.agencia (
  sequencial_agencia  numeric(12) PRIMARY KEY,
  codigo_banco        numeric(5) NOT NULL REFERENCES valto_fin.banco,
  codigo_agencia      varchar(10) NOT NULL,
  digito_agencia      varchar(2),
  nome                varchar(60)
);
CREATE SEQUENCE valto_fin.sq_conta_corrente START 1000;
CREATE TABLE valto_fin.conta_corrente (
  sequencial_conta_corrente  numeric(12) PRIMARY KEY,
  sequencial_agencia         numeric(12) NOT NULL REFERENCES valto_fin.agencia,
  numero_conta               numeric(15) NOT NULL,
  digito_conta               varchar(2),
  nome                       varchar(60),
  codigo_empresa             numeric(6)
);
ALTER TABLE valto_fin.banco ADD CONSTRAINT banco_conta_corrente_fk
  FOREIGN KEY (sequencial_conta_corrente) REFERENCES valto_fin.conta_corrente;

-- Rows copied from another bank name no key: the sequence gives it.
ALTER TABLE valto_fin.config_boleto
  ALTER COLUMN sequencial_config_boleto SET DEFAULT nextval('valto_fin.sq_config_boleto');

-- Settlement types: PAGAR 1 for payables; TIPO 'B' bank, 'C' cash, 'D' other
-- payments the receipts count ('CD' compensation with receivables).
CREATE TABLE valto_fin.tipo_baixa (
  codigo_tipo_baixa  varchar(10) PRIMARY KEY,
  descricao          varchar(60) NOT NULL,
  pagar              numeric(1) NOT NULL DEFAULT 1,
  tipo               varchar(2)
);

-- Bank movements: a payment's debit, and a reversal's debit reversed and credit generated.
CREATE SEQUENCE valto_fin.sq_movimento_bancario START 1000;
CREATE TABLE valto_fin.movimento_bancario (
  sequencial_movimento_bancario  numeric(12) PRIMARY KEY,
  sequencial_conta_corrente      numeric(12) REFERENCES valto_fin.conta_corrente,
  data                           timestamp(0) NOT NULL,
  especie                        varchar(10),
  documento                      varchar(30),
  valor                          numeric(15,2) NOT NULL DEFAULT 0,
  conciliado                     varchar(1)
);

ALTER TABLE valto_fin.pagamento_titulo
  ADD COLUMN codigo_tipo_baixa              varchar(10) REFERENCES valto_fin.tipo_baixa,
  ADD COLUMN sequencial_movimento_bancario  numeric(12) REFERENCES valto_fin.movimento_bancario,
  ADD COLUMN observacao                     varchar(400),
  ADD COLUMN data_criacao                   timestamp(0) DEFAULT sysdate();

-- Settlements of a title through an invoice of its payee (compensation).
CREATE SEQUENCE valto_fin.sq_pagamento_fatura START 1000;
CREATE TABLE valto_fin.pagamento_fatura (
  id_pagamento_fatura      numeric(12) PRIMARY KEY,
  sequencial_titulo_pagar  numeric(12) NOT NULL REFERENCES valto_fin.titulo_pagar ON DELETE CASCADE,
  data_pagamento           timestamp(0) NOT NULL,
  valor_bruto              numeric(15,2) NOT NULL DEFAULT 0,
  valor_liquido            numeric(15,2) NOT NULL DEFAULT 0,
  codigo_indice            numeric(6),
  codigo_tipo_baixa        varchar(10) REFERENCES valto_fin.tipo_baixa,
  situacao                 varchar(1) NOT NULL DEFAULT 'A',
  observacao               varchar(400),
  data_criacao             timestamp(0) DEFAULT sysdate()
);
CREATE INDEX ON valto_fin.pagamento_fatura (sequencial_titulo_pagar);

-- A reversal names the payment's movement it reversed and the movement it generated.
ALTER TABLE valto_fin.estorno_pagamento
  ADD COLUMN sequencial_movimento_estornado  numeric(12) REFERENCES valto_fin.movimento_bancario,
  ADD COLUMN sequencial_movimento_gerado     numeric(12) REFERENCES valto_fin.movimento_bancario;

-- The payees' addresses the receipts print.
ALTER TABLE valto_mat.fornecedor
  ADD COLUMN IF NOT EXISTS endereco  varchar(120),
  ADD COLUMN IF NOT EXISTS numero    varchar(10),
  ADD COLUMN IF NOT EXISTS cidade    varchar(80),
  ADD COLUMN IF NOT EXISTS uf        varchar(2),
  ADD COLUMN IF NOT EXISTS fone      varchar(20);
ALTER TABLE valto_fin.cliente
  ADD COLUMN IF NOT EXISTS endereco     varchar(120),
  ADD COLUMN IF NOT EXISTS numero       varchar(10),
  ADD COLUMN IF NOT EXISTS cidade       varchar(80),
  ADD COLUMN IF NOT EXISTS uf           varchar(2),
  ADD COLUMN IF NOT EXISTS fone         varchar(20),
  ADD COLUMN IF NOT EXISTS tipo_pessoa  varchar(1) DEFAULT 'J';
ALTER TABLE valto_fis.empresa ADD COLUMN IF NOT EXISTS cep varchar(9);

-- Receipts of the payable-title list: whether the button shows and which layout prints.
ALTER TABLE valto.config_valto
  ADD COLUMN IF NOT EXISTS recibo_titulo_pagar   numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS imprime_recibo_pagar  varchar(20);

-- A bank's code may change, but not away from the titles paid through it.
ALTER TABLE valto_fin.titulo_pagar ADD CONSTRAINT titulo_pagar_banco_fk
  FOREIGN KEY (codigo_banco) REFERENCES valto_fin.banco NOT VALID;

-- VALTO_FIN.V_TITULO_PAGAR: the title with its net amount paid today.
CREATE VIEW valto_fin.v_titulo_pagar AS
  SELECT t.*, valto_fin.pkg_titulo_pagar__valor_liquidado(t.sequencial_titulo_pagar, sysdate()) AS valor_liquido
    FROM valto_fin.titulo_pagar t;

-- 0: the employee sees in the payable-title list only the titles he created.
ALTER TABLE valto_rh.funcionario ADD COLUMN IF NOT EXISTS visualizar_titulo_pagar numeric(1) DEFAULT 1;

-- VALTO.FORMATA_RG_INSCRICAO: a company's state registration in its state's
-- usual mask. A person's document, a text that is not a number ("ISENTO"), a
-- state without a mask here or a number of another length comes back as stored.
CREATE FUNCTION valto.formata_rg_inscricao(p_inscricao text, p_tipo_pessoa text, p_uf text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  d text := valto.so_numero(p_inscricao);
  m text;
  r text := '';
  i int := 0;
BEGIN
  IF coalesce(p_tipo_pessoa, 'J') <> 'J' OR d IS NULL OR trim(p_inscricao) !~ '^[0-9./ -]+$' THEN
    RETURN p_inscricao;
  END IF;
  m := CASE upper(trim(p_uf))
         WHEN 'SP' THEN '999.999.999.999' WHEN 'MG' THEN '999.999.999/9999' WHEN 'PR' THEN '99999999-99'
         WHEN 'GO' THEN '99.999.999-9'    WHEN 'MS' THEN '99.999.999-9'     WHEN 'MT' THEN '9999999999-9'
         WHEN 'RS' THEN '999/9999999'     WHEN 'SC' THEN '999.999.999' END;
  IF m IS NULL OR length(d) <> length(regexp_replace(m, '[^9]', '', 'g')) THEN
    RETURN p_inscricao;
  END IF;
  FOR k IN 1..length(m) LOOP
    IF substr(m, k, 1) = '9' THEN
      i := i + 1;
      r := r || substr(d, i, 1);
    ELSE
      r := r || substr(m, k, 1);
    END IF;
  END LOOP;
  RETURN r;
END $$;
