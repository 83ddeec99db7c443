-- Payment instructions: the paying banks with their file layouts, the slip
-- bar-code types with their field layouts, a supplier with a bank account and a
-- PIX key, and a title with a settled and a rejected instruction.

INSERT INTO valto_fin.banco (codigo_banco, nome, leiaute_pagfor) VALUES
  (1, 'Banco do Brasil S.A.', NULL), (33, 'Banco Santander (Brasil) S.A.', 'CNAB 240'),
  (41, 'Banco do Estado do Rio Grande do Sul S.A.', 'CNAB 240'), (237, 'Banco Bradesco S.A.', NULL),
  (341, 'Itaú Unibanco S.A.', 'CNAB 240'), (356, 'Banco Real S.A.', NULL), (399, 'HSBC Bank Brasil S.A.', NULL),
  (409, 'Unibanco S.A.', NULL), (422, 'Banco Safra S.A.', 'CNAB 240'), (637, 'Banco Sofisa S.A.', 'CNAB 240'),
  (745, 'Banco Citibank S.A.', NULL), (756, 'Banco Cooperativo Sicoob S.A.', 'CNAB 240'),
  (104, 'Caixa Econômica Federal', NULL)
  ON CONFLICT (codigo_banco) DO UPDATE SET leiaute_pagfor = excluded.leiaute_pagfor;

INSERT INTO valto_fin.tipo_codbar (id_tipo_codbar, descricao) VALUES (1, 'Boleto bancário (padrão)');
INSERT INTO valto_fin.config_boleto (sequencial_config_boleto, ordem, codigo_banco, nome_campo, posicao, tamanho,
  descricao, tipo, id_tipo_codbar) VALUES
  (101, 1, NULL, 'CODIGO_BANCO', 1, 3, 'Banco', 0, 1),
  (102, 2, NULL, 'MOEDA', 4, 1, 'Moeda', 0, 1),
  (103, 3, NULL, 'DIGITO_CODIGO_BARRA', 5, 1, 'Dígito Verificador', 0, 1),
  (104, 4, NULL, 'FATOR_VENCIMENTO', 6, 4, 'Fator de Vencimento', 0, 1),
  (105, 5, NULL, 'VALOR_DOCUMENTO', 10, 10, 'Valor do Documento', 0, 1),
  (106, 6, NULL, 'CAMPO_LIVRE', 20, 25, 'Campo Livre', 0, 1),
  (107, 1, NULL, 'CODIGO_BANCO', 1, 3, 'Banco', 1, 1),
  (108, 2, NULL, 'MOEDA', 4, 1, 'Moeda', 1, 1),
  (109, 3, NULL, 'CAMPO_LIVRE', 5, 5, 'Campo Livre', 1, 1),
  (110, 4, NULL, 'CAMPO_LIVRE', 11, 10, 'Campo Livre', 1, 1),
  (111, 5, NULL, 'CAMPO_LIVRE', 22, 10, 'Campo Livre', 1, 1),
  (112, 6, NULL, 'DIGITO_CODIGO_BARRA', 33, 1, 'Dígito Verificador', 1, 1),
  (113, 7, NULL, 'FATOR_VENCIMENTO', 34, 4, 'Fator de Vencimento', 1, 1),
  (114, 8, NULL, 'VALOR_DOCUMENTO', 38, 10, 'Valor do Documento', 1, 1);
-- Each bank's own slip type (1000 + the bank's code), its default, laid out as
-- the standard slip (layout keys from 201, below the register's sequence).
INSERT INTO valto_fin.tipo_codbar (id_tipo_codbar, descricao, codigo_banco, codigo_barra_padrao)
SELECT 1000 + codigo_banco, left('Boleto ' || nome, 60), codigo_banco, 1 FROM valto_fin.banco;
INSERT INTO valto_fin.config_boleto (sequencial_config_boleto, ordem, codigo_banco, nome_campo, posicao, tamanho,
  descricao, tipo, id_tipo_codbar)
SELECT 200 + row_number() OVER (ORDER BY t.id_tipo_codbar, c.tipo, c.ordem), c.ordem, NULL, c.nome_campo, c.posicao,
       c.tamanho, c.descricao, c.tipo, t.id_tipo_codbar
  FROM valto_fin.tipo_codbar t, valto_fin.config_boleto c
 WHERE t.codigo_banco IS NOT NULL AND c.id_tipo_codbar = 1;

UPDATE valto_mat.fornecedor SET codigo_banco = 341, codigo_agencia = '0443', digito_agencia = '1',
       conta_corrente_fornecedor = '45210', digito_conta_corrente = '7', tipo_conta = '1', tipo_chave = '03',
       chave_pix = '11222333000181'
 WHERE codigo_fornecedor = 104;

-- Title 3: one instruction settled by the bank, one PIX transfer it rejected.
INSERT INTO valto_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar, valor,
  modalidade_pagamento, descricao_modalidade, codigo_banco_modalidade, codigo_banco_fornecedor,
  codigo_agencia_fornecedor, conta_corrente_fornecedor, digito_conta_fornecedor, razao_social_favorecido,
  tipo_pessoa_favorecido, cnpj_cpf_favorecido, tipo_conta, tipo_chave, chave_pix, finalidade_doc) VALUES
  (901, 3, 500.00, '01', 'Crédito Conta Corrente', 341, 341, '0443', '45210', '7', 'PECUARIA RIO VERDE S.A.', 'J',
   '11.222.333/0001-81', '1', NULL, NULL, '20'),
  (902, 3, 200.00, '45', 'Transferência PIX', 237, NULL, NULL, NULL, NULL, 'PECUARIA RIO VERDE S.A.', 'J',
   '11.222.333/0001-81', '01', '03', '11222333000181', '20');
INSERT INTO valto_fin.item_pagamento_eletronico (id_item_pagamento_eletronico, id_titulo_pagar_modalidade, retorno)
  VALUES (901, 901, 'O'), (902, 902, 'R');
