-- An advance to José Aparecido Moreira, paid out on its issue, partly set
-- against his freight title 572 (which that settles, as its payment history
-- shows) and partly refunded through a receivable title: the editor's tab
-- "Compensação" shows 5.000,00 advanced, 800,00 compensated, 1.500,00
-- refunded and 2.700,00 left.

INSERT INTO valto_fin.tipo_baixa (codigo_tipo_baixa, descricao, pagar, tipo) VALUES
  ('6', 'Compensação de Adiantamento', 1, 'D');

INSERT INTO valto_fin.titulo_pagar (sequencial_titulo_pagar, codigo_fornecedor, data_emissao,
  data_vencimento_original, data_vencimento, valor, numero_titulo, sequencial_especie_titulo, origem,
  codigo_empresa, codigo_indice, numero_titulo_banco, codigo_empresa_local, situacao_aprovacao,
  usuario_criacao, modalidade_pagamento, observacao, data_baixa) VALUES
  (571, 102, '2026-11-28', '2026-12-05', '2026-12-05', 5000.00, 'ADT-571', 5, 'A', 1, 1, '.', 1, 'A',
   'COMPRADOR', '00', 'Adiantamento da compra de novilhas', '2026-11-28'),
  (572, 102, '2026-12-01', '2026-12-12', '2026-12-12', 800.00, 'FRT-572', 5, 'D', 1, 1, '.', 1, 'A',
   'COMPRADOR', '00', 'Frete das novilhas', '2026-12-12');
INSERT INTO valto_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, data, especie,
  documento, valor, conciliado) VALUES (571, 903, '2026-11-28', 'TED', '7005', 5000.00, 'C');
INSERT INTO valto_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento, valor_bruto,
  valor_liquido, codigo_indice, codigo_tipo_baixa, sequencial_movimento_bancario, observacao) VALUES
  (571, 571, '2026-11-28', 5000.00, 5000.00, 1, '1', 571, 'Adiantamento pago'),
  (572, 572, '2026-12-12', 800.00, 800.00, 1, '6', NULL, 'Compensado com o adiantamento ADT-571');
INSERT INTO valto_fin.pagamento_tit_com_adiantamento (id_pagamento_tit_com_adiantamento, sequencial_titulo_pagar,
  sequencial_titulo_adiantamento, data_pagamento, valor_pago, usuario) VALUES
  (571, 572, 571, '2026-12-12', 800.00, 'COMPRADOR');
INSERT INTO valto_fin.titulo_receber (sequencial_titulo_receber, codigo_cliente, numero_titulo, data_emissao,
  data_vencimento, valor, sequencial_titulo_adiantamento) VALUES
  (571, NULL, 'DEV-ADT-571', '2026-12-14', '2026-12-21', 1500.00, 571);
