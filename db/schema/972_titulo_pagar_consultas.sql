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

-- The movements a title's payment history lists, one row each: payments
-- standing, approved invoice settlements, invoice settlements awaiting
-- approval in the workflow, and each reversed payment twice, as the movement
-- reversed (ESTORNO 0) and as the movement its reversal generated (ESTORNO 1).
-- MOEDA_BAIXA is the currency the movement pays in: a payment's own, an
-- invoice settlement the title's. Everything that adds up what a title has
-- paid reads these rows.
CREATE VIEW valto_fin.v_baixa_titulo_pagar AS
SELECT P.SEQUENCIAL_TITULO_PAGAR, CASE WHEN M.CONCILIADO = 'C' THEN '*' END AS CONCILIADO,
  P.DATA_PAGAMENTO AS DATA, TB.DESCRICAO AS TIPO, I.CIFRA AS MOEDA, P.VALOR_BRUTO,
  coalesce(P.ACRESCIMO1, 0) + coalesce(P.ACRESCIMO2, 0) AS ACRESCIMOS,
  coalesce(P.DESCONTO1, 0) + coalesce(P.DESCONTO2, 0) AS DESCONTOS, P.VALOR_LIQUIDO,
  coalesce(A.CODIGO_BANCO::text, '0') AS BANCO, coalesce(A.CODIGO_AGENCIA, '0') AS AGENCIA,
  coalesce(CC.NUMERO_CONTA::text, '0') AS CONTA,
  CASE WHEN M.SEQUENCIAL_MOVIMENTO_BANCARIO IS NOT NULL THEN '(' || M.ESPECIE || ') ' || M.DOCUMENTO END AS DOCUMENTO,
  P.USUARIO, 'Aprovado'::text AS SITUACAO, 0 AS ESTORNO, P.VALOR_COTACAO, P.OBSERVACAO, P.DATA_CRIACAO,
  NULL::text AS ORIGEM, NULL::text AS DESCRICAO_ORIGEM,
  P.CODIGO_INDICE AS MOEDA_BAIXA, P.ID_TITULO_PAGAR_MODALIDADE
  FROM VALTO_FIN.PAGAMENTO_TITULO P
  LEFT JOIN VALTO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA
  LEFT JOIN VALTO_FIN.INDICE I ON I.CODIGO_INDICE = P.CODIGO_INDICE
  LEFT JOIN VALTO_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = P.SEQUENCIAL_MOVIMENTO_BANCARIO
  LEFT JOIN VALTO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN VALTO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA
 WHERE P.SITUACAO = 'A'
   AND NOT EXISTS (SELECT 1 FROM VALTO_FIN.ESTORNO_PAGAMENTO E WHERE E.ID_PAGAMENTO_TITULO = P.ID_PAGAMENTO_TITULO)
UNION ALL
SELECT F.SEQUENCIAL_TITULO_PAGAR, NULL, F.DATA_PAGAMENTO, TB.DESCRICAO, I.CIFRA, F.VALOR_BRUTO, 0, 0, F.VALOR_LIQUIDO,
  NULL, NULL, NULL,
  CASE WHEN F.NUMERO_NOTA_DEVOLUCAO IS NOT NULL THEN '(DEV-NF: ' || F.NUMERO_NOTA_DEVOLUCAO || ')'
       ELSE '(' || E.CODIGO_ESPECIE || ') ' || T.NUMERO_TITULO END, NULL,
  'Aprovado', 0, NULL, F.OBSERVACAO, F.DATA_CRIACAO,
  F.ORIGEM, CASE WHEN F.ORIGEM = 'LTR' THEN 'Receber' ELSE 'Pagar' END, T.CODIGO_INDICE, NULL
  FROM VALTO_FIN.PAGAMENTO_FATURA F
  JOIN VALTO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = F.SEQUENCIAL_TITULO_PAGAR
  JOIN VALTO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  LEFT JOIN VALTO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA
  LEFT JOIN VALTO_FIN.INDICE I ON I.CODIGO_INDICE = F.CODIGO_INDICE
 WHERE F.SITUACAO = 'A'
UNION ALL
SELECT W.SEQUENCIAL_TITULO_PAGAR, NULL, W.DATA_PAGAMENTO, TB.DESCRICAO, I.CIFRA, W.VALOR_BRUTO, 0, 0, W.VALOR_LIQUIDO,
  NULL, NULL, NULL,
  CASE WHEN W.NUMERO_NOTA_DEVOLUCAO IS NOT NULL THEN '(DEV-NF: ' || W.NUMERO_NOTA_DEVOLUCAO || ')'
       ELSE '(' || E.CODIGO_ESPECIE || ') ' || T.NUMERO_TITULO END, NULL,
  'Aguardando Aprovação', 0, NULL, W.OBSERVACAO, W.DATA_CRIACAO,
  W.ORIGEM, CASE WHEN W.ORIGEM = 'LTR' THEN 'Receber' ELSE 'Pagar' END, T.CODIGO_INDICE, NULL
  FROM VALTO_GER.PAGAMENTO_FATURA_WF W
  JOIN VALTO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = W.SEQUENCIAL_TITULO_PAGAR
  JOIN VALTO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  LEFT JOIN VALTO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = W.CODIGO_TIPO_BAIXA
  LEFT JOIN VALTO_FIN.INDICE I ON I.CODIGO_INDICE = W.CODIGO_INDICE
 WHERE W.SITUACAO = 'P'
UNION ALL
SELECT P.SEQUENCIAL_TITULO_PAGAR, CASE WHEN M.CONCILIADO = 'C' THEN '*' END,
  CASE X.ESTORNO WHEN 0 THEN P.DATA_PAGAMENTO ELSE ES.DATA END,
  TB.DESCRICAO, I.CIFRA, P.VALOR_BRUTO, coalesce(P.ACRESCIMO1, 0) + coalesce(P.ACRESCIMO2, 0),
  coalesce(P.DESCONTO1, 0) + coalesce(P.DESCONTO2, 0), P.VALOR_LIQUIDO,
  coalesce(A.CODIGO_BANCO::text, '0'), coalesce(A.CODIGO_AGENCIA, '0'), coalesce(CC.NUMERO_CONTA::text, '0'),
  CASE WHEN M.SEQUENCIAL_MOVIMENTO_BANCARIO IS NOT NULL THEN '(' || M.ESPECIE || ') ' || M.DOCUMENTO END,
  P.USUARIO, 'Aprovado', X.ESTORNO, P.VALOR_COTACAO, P.OBSERVACAO, P.DATA_CRIACAO, NULL, NULL,
  P.CODIGO_INDICE, P.ID_TITULO_PAGAR_MODALIDADE
  FROM VALTO_FIN.ESTORNO_PAGAMENTO ES
  JOIN VALTO_FIN.PAGAMENTO_TITULO P ON P.ID_PAGAMENTO_TITULO = ES.ID_PAGAMENTO_TITULO
  CROSS JOIN (VALUES (0), (1)) X(ESTORNO)
  LEFT JOIN VALTO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA
  LEFT JOIN VALTO_FIN.INDICE I ON I.CODIGO_INDICE = P.CODIGO_INDICE
  LEFT JOIN VALTO_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO =
       CASE X.ESTORNO WHEN 0 THEN coalesce(ES.SEQUENCIAL_MOVIMENTO_ESTORNADO, P.SEQUENCIAL_MOVIMENTO_BANCARIO)
                      ELSE ES.SEQUENCIAL_MOVIMENTO_GERADO END
  LEFT JOIN VALTO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN VALTO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA;
