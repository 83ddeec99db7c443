-- What the payable title's derived columns and its cost rows read besides the
-- title: who redirected its approval, the export invoices that lead from an
-- entry invoice to sales orders, the ledger accounts of the unified chart with
-- their cost objects, the ledger account a commitment stands for in the
-- ordinary chart, the accounting history texts a cost row may carry, and the
-- title's cancelled electronic payments.

ALTER TABLE valto_fin.titulo_pagar
  ADD COLUMN IF NOT EXISTS usuario_redirecionamento  varchar(60),
  ADD COLUMN IF NOT EXISTS data_redirecionamento     timestamp(0);

-- Export invoices issued against an entry invoice, each for one sales order.
CREATE TABLE valto_ven.nota_fiscal_exportacao (
  id_nota_fiscal_exportacao  numeric(12) PRIMARY KEY,
  id_nota_entrada            numeric(12) NOT NULL REFERENCES valto_mat.nota_entrada,
  id_ordem_venda             numeric(12) NOT NULL REFERENCES valto_ven.ordem_venda
);
CREATE INDEX ON valto_ven.nota_fiscal_exportacao (id_nota_entrada);

-- Ledger accounts: their own key, whether they take a cost centre, and the
-- cost objects each one may be charged to.
CREATE SEQUENCE valto_fis.sq_conta_contabil START 1000;
ALTER TABLE valto_fis.conta_contabil
  ADD COLUMN codigo_conta_contabil  numeric(12) NOT NULL DEFAULT nextval('valto_fis.sq_conta_contabil') UNIQUE,
  ADD COLUMN possui_centro_custo    numeric(1) NOT NULL DEFAULT 1;
CREATE TABLE valto_fis.conta_contabil_objeto_custo (
  codigo_conta_contabil  numeric(12) NOT NULL REFERENCES valto_fis.conta_contabil (codigo_conta_contabil)
                           ON DELETE CASCADE,
  codigo_objeto_custo    numeric(10) NOT NULL REFERENCES valto_ger.objeto_custo,
  PRIMARY KEY (codigo_conta_contabil, codigo_objeto_custo)
);

-- The ordinary chart books a commitment, per company and cost object, on a ledger account.
ALTER TABLE valto_ger.empenho_conta ADD COLUMN conta varchar(30);

-- VALTO_FIN.PROCURA_CONTA_EMPENHO: the account of the commitment's row for the
-- company and object, else of its row without object; null when neither has one.
CREATE FUNCTION valto_fin.procura_conta_empenho(p_codigo_empenho text, p_codigo_empresa numeric,
                                                p_codigo_objeto_custo numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT ec.conta::text FROM valto_ger.empenho_conta ec
   WHERE ec.codigo_empenho = p_codigo_empenho AND ec.codigo_empresa = p_codigo_empresa
     AND ec.codigo_objeto_custo IN (coalesce(p_codigo_objeto_custo, 0), 0) AND ec.conta IS NOT NULL
   ORDER BY (ec.codigo_objeto_custo = coalesce(p_codigo_objeto_custo, 0)) DESC
   LIMIT 1
$$;

-- Accounting history texts.
CREATE TABLE valto_fis.historico (
  id_historico      numeric(10) PRIMARY KEY,
  codigo_historico  numeric(10) NOT NULL UNIQUE,
  descricao         varchar(120) NOT NULL
);
ALTER TABLE valto_fin.custo_titulo_pagar
  ADD FOREIGN KEY (id_historico) REFERENCES valto_fis.historico;

-- Cancelled electronic payments of a title, with the bank's return ('E' sent,
-- 'O' accepted, 'R' rejected, 'F' finished) and the settlement date the
-- payment had (dates before 1900 stand for none).
CREATE TABLE valto_fin.historico_cancelamento_pagfor (
  id_historico_cancelamento_pagfor  numeric(12) PRIMARY KEY,
  sequencial_titulo_pagar           numeric(12) NOT NULL REFERENCES valto_fin.titulo_pagar ON DELETE CASCADE,
  data_cancelamento                 timestamp(0) NOT NULL DEFAULT sysdate(),
  usuario                           varchar(60),
  valor                             numeric(15,2),
  retorno                           varchar(1),
  data_baixa                        timestamp(0)
);
CREATE INDEX ON valto_fin.historico_cancelamento_pagfor (sequencial_titulo_pagar);
