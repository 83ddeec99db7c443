-- An advance to José Aparecido Moreira, partly compensated by his open title
-- 903 and partly refunded through a receivable title: the editor's tab
-- "Compensação" shows 5.000,00 advanced, 800,00 compensated, 1.500,00
-- refunded and 2.700,00 left.

INSERT INTO valto_fin.titulo_pagar (sequencial_titulo_pagar, codigo_fornecedor, data_emissao,
  data_vencimento_original, data_vencimento, valor, numero_titulo, sequencial_especie_titulo, origem,
  codigo_empresa, codigo_indice, numero_titulo_banco, codigo_empresa_local, situacao_aprovacao,
  usuario_criacao, modalidade_pagamento, observacao) VALUES
  (571, 102, '2026-11-28', '2026-12-05', '2026-12-05', 5000.00, 'ADT-571', 5, 'A', 1, 1, '.', 1, 'A',
   'COMPRADOR', '00', 'Adiantamento da compra de novilhas');
INSERT INTO valto_fin.pagamento_tit_com_adiantamento (id_pagamento_tit_com_adiantamento, sequencial_titulo_pagar,
  sequencial_titulo_adiantamento, data_pagamento, valor_pago, usuario) VALUES
  (571, 903, 571, '2026-12-12', 800.00, 'COMPRADOR');
INSERT INTO valto_fin.titulo_receber (sequencial_titulo_receber, codigo_cliente, numero_titulo, data_emissao,
  data_vencimento, valor, sequencial_titulo_adiantamento) VALUES
  (571, NULL, 'DEV-ADT-571', '2026-12-14', '2026-12-21', 1500.00, 571);
