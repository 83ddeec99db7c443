-- Advances and payee accounts: the account register of the rancher of order
-- 1004 (one account inactive, one with no state, which counts as active), the
-- order's advance completed with its payee, species and company, a second
-- advance for the freight's ICMS, and the order's payee account. Agencies and
-- accounts are numbers without their check digits, which stand beside them
-- (Banco do Brasil's agency 1234 is the bank register's, digit 5; Bradesco's by
-- the digit rule the instructions check).
UPDATE valto_pec.adiantamento_compra_gado SET sequencial_especie_titulo = 3, codigo_empresa_local = 1,
       digito_agencia = '5', digito_conta_corrente = '0', tipo_conta = 1,
       cnpj_cpf_favorecido = '45.723.174/0001-10', tipo_pessoa_favorecido = 'J'
 WHERE id_adiantamento_compra_gado = 1;
INSERT INTO valto_pec.adiantamento_compra_gado (id_adiantamento_compra_gado, id_ordem_compra_gado, data_pagamento,
  valor, tipo, favorecido, codigo_banco, agencia, digito_agencia, conta_corrente, digito_conta_corrente, tipo_conta,
  deduz_acerto_final, sequencial_especie_titulo, codigo_empresa_local, cnpj_cpf_favorecido, tipo_pessoa_favorecido)
  VALUES (2, 1004, '2026-12-14 00:00:00', 2400.00, 'ICMS FRETE', 'Transportes Pantanal Ltda', 756, '3001', NULL,
          '7788', '9', 1, 0, 3, 1, '22.333.444/0001-05', 'J');
INSERT INTO valto_fin.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, codigo_banco, agencia,
  digito_agencia, conta, digito_conta, nome, tipo, tipo_conta, cnpj_cpf_favorecido, tipo_pessoa_favorecido, ativa)
  VALUES (1, 101, 1, '1234', '5', '98765', '0', 'Agropecuária Três Lagoas Ltda', 'COMPRA', 1,
          '45.723.174/0001-10', 'J', 1),
         (2, 101, 237, '0443', '0', '55501', '0', 'Agropecuária Três Lagoas Ltda', 'FRETE', 2,
          '45.723.174/0001-10', 'J', 0),
         (3, 101, 756, '3001', NULL, '7788', '9', 'Transportes Pantanal Ltda', 'ICMS FRETE', 1,
          '22.333.444/0001-05', 'J', NULL);
INSERT INTO valto_pec.acerto_conta_bancaria (id_acerto_conta_bancaria, id_ordem_compra_gado,
  id_conta_corrente_entidade) VALUES (1, 1004, 1);
UPDATE valto_pec.parametros SET empenho_adiantamento_icms = '3.1.01.001' WHERE codigo_empresa = 1;
UPDATE valto_pec.parametro_ordem_compra_gado SET conta_bancaria_favorecido = 1 WHERE codigo_empresa = 1;
