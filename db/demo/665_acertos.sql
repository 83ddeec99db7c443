-- Settlements as the database computed them: 1008's closed settlement with its
-- invoice and ICMS demonstration, 2004's cancelled first calculation (undone,
-- situation 'S') and its current open one with a split into two payment
-- forms; payment forms of 10 days and of a free due date (99); a transfer
-- commitment, an inactive and a non-financial commitment; the commitment
-- group the split's search offers.
INSERT INTO valto_mat.forma_pagamento (codigo_forma_pagamento, descricao, dias, tipo) VALUES
  (5, '10 dias', 10, 'PR'), (99, 'Vencimento Livre', 0, 'PR');
INSERT INTO valto_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro, id_grupo_empenho) VALUES
  ('3.1.09.001', 'Compra de Gado Transferência', 1, 1, 1), ('3.1.01.010', 'Provisão de Compras', 1, 0, 1);
UPDATE valto.config_valto SET grupo_empenho = 1;

UPDATE valto_pec.acerto SET usuario = 'COMPRADOR', id_propriedade_rural = 1002, sequencial_nota_entrada = 1,
       valor_bruto = 233000.00, icms_origem = 2796.00, valor_liquido = 212150.00, aliquota_funrural = 0,
       situacao_acerto = 'C', data_icms = '2026-12-05', cidade_icms = 'Dourados', especie_icms = 'GR',
       documento_icms = 'GR-2026-118834', serie_icms = 'U'
 WHERE id_acerto = 1;
UPDATE valto_pec.acerto SET usuario = 'VALTO', id_propriedade_rural = 1003, valor_bruto = 98000.00,
       valor_liquido = 98000.00, aliquota_funrural = 2.05, situacao_acerto = 'S'
 WHERE id_acerto = 2;
UPDATE valto_pec.acerto SET usuario = 'VALTO', id_propriedade_rural = 1003, valor_bruto = 98000.00,
       icms_origem = 0, valor_funrural = 2009.00, valor_liquido = 80571.00, aliquota_funrural = 2.05,
       situacao_acerto = 'C'
 WHERE id_acerto = 3;
INSERT INTO valto_pec.acerto_forma_pagamento (id_acerto_forma_pagamento, id_acerto, codigo_forma_pagamento,
  sequencial_especie_titulo, data, percentagem, valor, codigo_empenho, situacao_pagamento) VALUES
  (1, 3, 1, 1, '2026-12-03', 50, 40285.50, '3.1.01.001', 'C'),
  (2, 3, 3, 1, '2027-01-02', 50, 40285.50, '3.1.01.002', 'C'),
  (3, 3, 1, 1, '2026-12-02', 100, 80571.00, '3.1.01.001', 'X');
