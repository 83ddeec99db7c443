-- A dollar contract title converted at its exchange contract's rate, the
-- branch's entry-invoice titles of COMPRADOR paid at the head office, and a
-- title of Agropecuária Três Lagoas set against its customer invoice for a
-- sales order.

INSERT INTO valto_fin.tipo_baixa (codigo_tipo_baixa, descricao, pagar, tipo) VALUES
  ('7', 'Compensação com Contas a Receber', 1, 'CD');

INSERT INTO valto_fin.titulo_pagar (sequencial_titulo_pagar, codigo_fornecedor, data_emissao,
  data_vencimento_original, data_vencimento, valor, numero_titulo, sequencial_especie_titulo, origem,
  codigo_empresa, codigo_indice, numero_titulo_banco, codigo_empresa_local, situacao_aprovacao,
  usuario_criacao, modalidade_pagamento, data_fechamento_cambio, valor_fechamento_cambio, observacao) VALUES
  (561, 101, '2026-12-10', '2027-01-11', '2027-01-11', 10000.00, 'CAMB-561', 5, 'T', 1, 2, '.', 1, 'N',
   'COMPRADOR', '00', '2026-12-10', 5.35, 'Importação de vacinas'),
  (562, 101, '2026-11-25', '2026-12-10', '2026-12-10', 4200.00, 'COMP-562', 5, 'D', 1, 1, '.', 1, 'A',
   'COMPRADOR', '00', NULL, 0, 'Sal mineral');
INSERT INTO valto_fin.contrato_cambio (id_contrato_cambio, numero_contrato, sequencial_titulo_pagar,
  codigo_indice, data_contrato, valor_moeda_estrangeira, valor_cambio) VALUES
  (1, 'CC-2026/014', 561, 2, '2026-12-10', 10000.00, 5.35);
UPDATE valto_fin.titulo_pagar SET id_contrato_cambio = 1 WHERE sequencial_titulo_pagar = 561;

INSERT INTO valto_fin.parametro_local_cobranca (id_parametro_local_cobranca, codigo_empresa, usuario,
  codigo_empresa_local) VALUES (1, 2, 'COMPRADOR', 1);

UPDATE valto_fin.titulo_pagar SET id_ordem_venda = 9001, data_baixa = '2026-12-10', codigo_tipo_baixa = '7'
 WHERE sequencial_titulo_pagar = 562;
INSERT INTO valto_fin.recebimento_fatura (id_recebimento_fatura, codigo_cliente, numero_fatura, data_recebimento,
  valor) VALUES (1, 1, 'FAT-3310', '2026-12-10', 4200.00);
INSERT INTO valto_fin.transacao_titulo_pagar (id_transacao_titulo_pagar, sequencial_titulo_pagar, data, valor)
  VALUES (1, 562, '2026-12-10', 4200.00);
INSERT INTO valto_fin.transacao_tipo_baixa (id_transacao_tipo_baixa, codigo_tipo_baixa, valor) VALUES (1, '7', 4200.00);
INSERT INTO valto_fin.transacao_receber_pagar (id_transacao_receber_pagar, id_transacao_titulo_pagar,
  id_recebimento_fatura, id_transacao_tipo_baixa) VALUES (1, 1, 1, 1);
