-- What the payable-title editor reads about exchange contracts, collection
-- places by user and titles settled by compensation with receivables.

-- Exchange contracts: a foreign-currency title of a contract is converted at
-- its contract's rate; a contract names the title it settles.
CREATE TABLE valto_fin.contrato_cambio (
  id_contrato_cambio       numeric(12) PRIMARY KEY,
  numero_contrato          varchar(30) NOT NULL,
  sequencial_titulo_pagar  numeric(12) REFERENCES valto_fin.titulo_pagar ON DELETE SET NULL,
  codigo_indice            numeric(6) REFERENCES valto_fin.indice,
  data_contrato            timestamp(0),
  valor_moeda_estrangeira  numeric(15,2),
  valor_cambio             numeric(18,8)
);
CREATE INDEX ON valto_fin.contrato_cambio (sequencial_titulo_pagar);
ALTER TABLE valto_fin.titulo_pagar ADD CONSTRAINT titulo_pagar_contrato_cambio_fk
  FOREIGN KEY (id_contrato_cambio) REFERENCES valto_fin.contrato_cambio;

-- The collection place a user's entry-invoice titles of a company are paid at.
CREATE TABLE valto_fin.parametro_local_cobranca (
  id_parametro_local_cobranca  numeric(12) PRIMARY KEY,
  codigo_empresa               numeric(6) NOT NULL REFERENCES valto_fis.empresa,
  usuario                      varchar(60) NOT NULL,
  codigo_empresa_local         numeric(6) NOT NULL REFERENCES valto_fis.empresa
);
CREATE UNIQUE INDEX ON valto_fin.parametro_local_cobranca (codigo_empresa, upper(usuario));

-- Compensation of payables with receivables: a title's share of a settlement
-- transaction, the customer receipt it was set against and the settlement
-- type of that pairing (TIPO_BAIXA.TIPO 'CD').
CREATE TABLE valto_fin.transacao_titulo_pagar (
  id_transacao_titulo_pagar  numeric(12) PRIMARY KEY,
  sequencial_titulo_pagar    numeric(12) NOT NULL REFERENCES valto_fin.titulo_pagar ON DELETE CASCADE,
  data                       timestamp(0) NOT NULL,
  valor                      numeric(15,2) NOT NULL DEFAULT 0
);
CREATE INDEX ON valto_fin.transacao_titulo_pagar (sequencial_titulo_pagar);
CREATE TABLE valto_fin.recebimento_fatura (
  id_recebimento_fatura  numeric(12) PRIMARY KEY,
  codigo_cliente         numeric(10) REFERENCES valto_fin.cliente,
  numero_fatura          varchar(30),
  data_recebimento       timestamp(0) NOT NULL,
  valor                  numeric(15,2) NOT NULL DEFAULT 0
);
CREATE TABLE valto_fin.transacao_tipo_baixa (
  id_transacao_tipo_baixa  numeric(12) PRIMARY KEY,
  codigo_tipo_baixa        varchar(10) NOT NULL REFERENCES valto_fin.tipo_baixa,
  valor                    numeric(15,2) NOT NULL DEFAULT 0
);
CREATE TABLE valto_fin.transacao_receber_pagar (
  id_transacao_receber_pagar  numeric(12) PRIMARY KEY,
  id_transacao_titulo_pagar   numeric(12) NOT NULL REFERENCES valto_fin.transacao_titulo_pagar ON DELETE CASCADE,
  id_recebimento_fatura       numeric(12) NOT NULL REFERENCES valto_fin.recebimento_fatura,
  id_transacao_tipo_baixa     numeric(12) NOT NULL REFERENCES valto_fin.transacao_tipo_baixa
);
CREATE INDEX ON valto_fin.transacao_receber_pagar (id_transacao_titulo_pagar);

-- conta_moeda_internacional = 1: the payment-history summary shows a row for each foreign currency the
-- title's payments used, even when none of them is the first foreign one.
ALTER TABLE valto.config_valto ADD COLUMN IF NOT EXISTS conta_moeda_internacional numeric(1) DEFAULT 0;
