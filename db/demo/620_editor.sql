-- Demo data of the order editor's datasets: the Matriz's discount lines for
-- its species, copied to order 1001, and an advance on order 1004.
INSERT INTO valto_pec.tabela_desconto (id_tabela_desconto, codigo_empresa, id_classificacao_pesagem,
  id_tipificacao_gado, id_qualidade_carcaca, percentual_desconto) VALUES
  (1, 1, 11, 1, 1, 0), (2, 1, 11, 2, 3, 2.5), (3, 1, 12, 1, 1, 0), (4, 1, 12, 2, 3, 2.0),
  (5, 1, 13, 3, 1, 0), (6, 1, 13, 3, 3, 1.5), (7, 1, 14, 3, 1, 0);
INSERT INTO valto_pec.ordem_compra_tabela_desconto (id_oc_tabela_desconto, id_tabela_desconto, id_ordem_compra_gado,
  percentual_desconto, data_criacao, usuario_criacao) VALUES
  (1, 1, 1001, 0, '2026-12-14 09:10:00', 'COMPRADOR'), (2, 2, 1001, 2.5, '2026-12-14 09:10:00', 'COMPRADOR'),
  (3, 3, 1001, 0, '2026-12-14 09:10:00', 'COMPRADOR'), (4, 4, 1001, 2.0, '2026-12-14 09:10:00', 'COMPRADOR'),
  (5, 5, 1001, 0, '2026-12-14 09:12:00', 'COMPRADOR'), (6, 6, 1001, 1.5, '2026-12-14 09:12:00', 'COMPRADOR');
INSERT INTO valto_pec.adiantamento_compra_gado (id_adiantamento_compra_gado, id_ordem_compra_gado, data_pagamento, valor,
  observacao) VALUES
  (1, 1004, '2026-12-12 10:00:00', 15000.00, 'Adiantamento para o frete.');
