-- Schema VALTO_MAT: integration configuration, states, payment forms, entry invoices.
CREATE TABLE valto_mat.integracao_api (
  id_integracao_api  numeric(10) PRIMARY KEY,
  nome               varchar(100) NOT NULL,
  url                varchar(500),
  usuario            varchar(200),
  senha              varchar(200),
  dominio            varchar(200)
);
CREATE TABLE valto_mat.integracao_recurso (
  id_integracao_recurso  numeric(10) PRIMARY KEY,
  id_integracao_api      numeric(10) NOT NULL REFERENCES valto_mat.integracao_api,
  nome_recurso           varchar(100) NOT NULL,
  recurso                varchar(500)
);

-- States with their ICMS rate on cattle purchases.
CREATE TABLE valto_mat.estado (
  uf             varchar(2) PRIMARY KEY,
  nome           varchar(60) NOT NULL,
  aliquota_icms  numeric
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
  valor_total         numeric
);
CREATE TABLE valto_mat.tributacao_entrada (
  id_nota_entrada     numeric(12) NOT NULL REFERENCES valto_mat.nota_entrada,
  codigo_imposto      numeric(4) NOT NULL,   -- 5 IRRF, 11 CSLL, ...
  tipo_tributacao     numeric(2) NOT NULL DEFAULT 1,
  imposto_creditado   numeric DEFAULT 0
);
