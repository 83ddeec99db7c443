-- What the payable-title editor's read-only tabs and payment history read
-- beyond the title itself: titles paid with an advance, cancelled
-- settlements, the number of financial approval levels, and invoice
-- settlements (approved, and awaiting approval in the workflow).

-- A title paid (in part) with an advance title.
CREATE SEQUENCE valto_fin.sq_pagamento_tit_com_adiantamento START 1000;
CREATE TABLE valto_fin.pagamento_tit_com_adiantamento (
  id_pagamento_tit_com_adiantamento  numeric(12) PRIMARY KEY,
  sequencial_titulo_pagar            numeric(12) NOT NULL REFERENCES valto_fin.titulo_pagar ON DELETE CASCADE,
  sequencial_titulo_adiantamento     numeric(12) NOT NULL REFERENCES valto_fin.titulo_pagar,
  data_pagamento                     timestamp(0) NOT NULL,
  valor_pago                         numeric(15,2) NOT NULL DEFAULT 0,
  usuario                            varchar(60) DEFAULT valto.usuario()
);
CREATE INDEX ON valto_fin.pagamento_tit_com_adiantamento (sequencial_titulo_adiantamento);
CREATE INDEX ON valto_fin.pagamento_tit_com_adiantamento (sequencial_titulo_pagar);

-- A settlement undone: TIPO 'P' payable titles, 'R' receivable ones.
CREATE SEQUENCE valto_fin.sq_historico_cancelamento_liquida START 1000;
CREATE TABLE valto_fin.historico_cancelamento_liquida (
  id_historico_cancelamento_liquida  numeric(12) PRIMARY KEY,
  tipo                               varchar(1) NOT NULL,
  sequencial_titulo                  numeric(12) NOT NULL,
  data_baixa                         timestamp(0),
  valor                              numeric(15,2),
  usuario                            varchar(60),
  data_cancelamento                  timestamp(0) NOT NULL DEFAULT sysdate(),
  motivo                             varchar(400)
);
CREATE INDEX ON valto_fin.historico_cancelamento_liquida (tipo, sequencial_titulo);

-- How many approval levels a company's payable titles go through.
ALTER TABLE valto_fin.parametros ADD COLUMN qtde_aprovacao_financeira numeric(2);

-- Where an invoice settlement came from ('LTR': a receivable title) and, for
-- one that came from a goods return, the return note's number.
ALTER TABLE valto_fin.pagamento_fatura
  ADD COLUMN origem                 varchar(3),
  ADD COLUMN numero_nota_devolucao  varchar(20);

-- Invoice settlements entered in the approval workflow ('P' pending).
CREATE SEQUENCE valto_ger.sq_pagamento_fatura_wf START 1000;
CREATE TABLE valto_ger.pagamento_fatura_wf (
  id_pagamento_fatura_wf   numeric(12) PRIMARY KEY,
  sequencial_titulo_pagar  numeric(12) NOT NULL REFERENCES valto_fin.titulo_pagar ON DELETE CASCADE,
  data_pagamento           timestamp(0) NOT NULL,
  valor_bruto              numeric(15,2) NOT NULL DEFAULT 0,
  valor_liquido            numeric(15,2) NOT NULL DEFAULT 0,
  codigo_indice            numeric(6),
  codigo_tipo_baixa        varchar(10) REFERENCES valto_fin.tipo_baixa,
  situacao                 varchar(1) NOT NULL DEFAULT 'P',
  origem                   varchar(3),
  numero_nota_devolucao    varchar(20),
  observacao               varchar(400),
  data_criacao             timestamp(0) DEFAULT sysdate()
);
CREATE INDEX ON valto_ger.pagamento_fatura_wf (sequencial_titulo_pagar);

-- A receivable title issued to refund (part of) an advance title.
CREATE SEQUENCE valto_fin.sq_titulo_receber START 1000;
CREATE TABLE valto_fin.titulo_receber (
  sequencial_titulo_receber       numeric(12) PRIMARY KEY,
  codigo_cliente                  numeric(10) REFERENCES valto_fin.cliente,
  numero_titulo                   varchar(30),
  data_emissao                    timestamp(0) NOT NULL,
  data_vencimento                 timestamp(0),
  valor                           numeric(15,2) NOT NULL DEFAULT 0,
  sequencial_titulo_adiantamento  numeric(12) REFERENCES valto_fin.titulo_pagar
);
CREATE INDEX ON valto_fin.titulo_receber (sequencial_titulo_adiantamento);
