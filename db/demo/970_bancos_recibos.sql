-- Banks with agencies, accounts, slip layout rows and a cheque form; payees
-- with settled and open titles paid in several parts, an invoice settlement,
-- a reversal and occurrences; the receipt settings.

INSERT INTO valto_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, digito_agencia, nome) VALUES
  (901, 1, '1234', '5', 'Centro Campo Grande'), (902, 237, '0456', '1', 'Três Lagoas'),
  (903, 1, '2001', '0', 'Dourados');
INSERT INTO valto_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, numero_conta, digito_conta, nome,
  codigo_empresa) VALUES
  (901, 901, 98765, '0', 'Movimento Matriz', 1), (902, 903, 55501, '3', 'Folha Filial', 2),
  (903, 902, 77120, '9', 'Bradesco Pagamentos', 1);
UPDATE valto_fin.banco SET sequencial_conta_corrente = 901, home_page = 'https://www.bb.example',
       quantidade_linhas = 24, largura = 80, quantidade_cheques = 1, impressao_oitavos = 0,
       linha_valor = 2, coluna_valor = 60, linha_extenso1 = 5, coluna_extenso1 = 12, linha_extenso2 = 7,
       coluna_extenso2 = 2, linha_nominal = 9, coluna_nominal = 6, linha_data = 11, coluna_data = 34,
       linha_ano = 11, coluna_ano = 70, procedure_imprime_boleto = 'VALTO_FIN.IMPRIME_BOLETO_BB'
 WHERE codigo_banco = 1;
UPDATE valto_fin.banco SET sequencial_conta_corrente = 903, quantidade_cheques = 1 WHERE codigo_banco = 237;
INSERT INTO valto_fin.config_boleto (sequencial_config_boleto, ordem, codigo_banco, nome_campo, posicao, tamanho,
  descricao, tipo) VALUES
  (901, 20, 237, 'CODIGO_BANCO', 1, 3, 'BANCO', 0), (902, 21, 237, 'FATOR_VENCIMENTO', 6, 4, 'VENCIMENTO', 0),
  (903, 22, 237, 'VALOR_DOCUMENTO', 10, 10, 'VALOR', 0), (904, 23, 237, 'CAMPO_LIVRE', 20, 25, 'CAMPO LIVRE', 0),
  (905, 24, 237, 'CODIGO_BANCO', 1, 3, 'BANCO', 1), (906, 25, 237, 'VALOR_DOCUMENTO', 38, 10, 'VALOR', 1),
  (907, 26, 1, 'CODIGO_BANCO', 1, 3, 'BANCO', 0);

INSERT INTO valto_fin.tipo_baixa (codigo_tipo_baixa, descricao, pagar, tipo) VALUES
  ('1', 'Pagamento Bancário', 1, 'B'), ('2', 'Pagamento em Dinheiro', 1, 'C'), ('5', 'Compensação de Fatura', 1, 'D'),
  ('29', 'Débito Automático', 1, 'B'), ('40', 'Recebimento', 0, 'B');

UPDATE valto_mat.fornecedor SET endereco = 'Rua das Palmeiras', numero = '120', cidade = 'Campo Grande', uf = 'MS',
       fone = '(67) 3321-4455' WHERE codigo_fornecedor = 101;
UPDATE valto_mat.fornecedor SET endereco = 'Sítio Boa Vista', numero = 'S/N', cidade = 'Três Lagoas', uf = 'MS',
       fone = '(67) 99876-1122', codigo_banco = 237, codigo_agencia = '0456', digito_agencia = '1',
       conta_corrente_fornecedor = '11223', digito_conta_corrente = '4' WHERE codigo_fornecedor = 102;
UPDATE valto_fis.empresa SET cep = '79000-000' WHERE codigo_empresa = 1;
-- The company's logo (a small PNG) for the printed reports.
UPDATE valto_fis.empresa SET logotipo = decode(
  'iVBORw0KGgoAAAANSUhEUgAAAHgAAAA8CAIAAAAiz+n/AAAA9ElEQVR42u3cuw2EMAwAUIa4mpohqG8c9u98K5DDBhS/yC0gPfGx' ||
  'HJvl893EDbEgAD0p9HrsIj1AgwYtQIMGDXoe6IgAnQ8d5xborZq4J3cOdFxboMuJ+3Bfgo7sBXpMufTYXtApTK2s/4FOBKp4Jt6w' ||
  'qqDTU2/Qe9GTPnpa0KAzoEs/XEMn7wVdUX4CXXs7j16iEXRRvjlrTg0aNOhnX3agQWdAv+oL7o6mDFrWIesADbrbO1qtQ/VOPVo9' ||
  '2g4LaLvgdsFvhtbXUQKtU0nvnW5S3aT6o3X8gzbDYirLnKE5Q5OzoEEL0KBBg34IWvjvHWhxOn5dGlcLa/Ud9QAAAABJRU5ErkJg' ||
  'gg==', 'base64')
 WHERE codigo_empresa = 1;

-- Supplier 102: two titles settled (one in two payments) and one open with a
-- partial payment, an invoice settlement and a reversed payment.
INSERT INTO valto_fin.titulo_pagar (sequencial_titulo_pagar, codigo_fornecedor, data_emissao,
  data_vencimento_original, data_vencimento, valor, numero_titulo, sequencial_especie_titulo, origem,
  codigo_empresa, codigo_indice, numero_titulo_banco, codigo_empresa_local, situacao_aprovacao, usuario_criacao,
  observacao, data_baixa, multa, mora_diaria, desconto, abatimento) VALUES
  (901, 102, '2026-11-01', '2026-11-20', '2026-11-20', 1500.00, 'REC-901', 5, 'D', 1, 1, '.', 1, 'A', 'COMPRADOR',
   'Frete de bezerros', '2026-11-20', 0, 0, 0, 0),
  (902, 102, '2026-11-05', '2026-11-25', '2026-11-25', 2400.00, 'REC-902', 5, 'D', 1, 1, '.', 1, 'A', 'COMPRADOR',
   'Arrendamento de pasto', '2026-12-05', 30.00, 2.50, 0, 0),
  (903, 102, '2026-12-01', '2026-12-28', '2026-12-28', 1000.00, 'REC-903', 5, 'D', 1, 1, '.', 1, 'A', 'COMPRADOR',
   NULL, NULL, 0, 0, 0, 0),
  (904, 101, '2026-11-10', '2026-11-30', '2026-11-30', 850.00, 'REC-904', 5, 'D', 1, 1, '.', 1, 'A', 'COMPRADOR',
   'Vacinas', '2026-11-30', 0, 0, 0, 0);
INSERT INTO valto_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, data, especie,
  documento, valor, conciliado) VALUES
  (901, 903, '2026-11-20', 'TED', '7001', 1500.00, 'C'), (902, 903, '2026-11-30', 'TED', '7002', 1200.00, NULL),
  (903, 903, '2026-12-05', 'CHQ', '000451', 1000.00, NULL), (904, 901, '2026-12-10', 'TED', '7010', 300.00, NULL),
  (905, 901, '2026-12-10', 'TED', '7010', 300.00, NULL), (906, 901, '2026-12-11', 'EST', '7010', -300.00, NULL),
  (907, 901, '2026-11-30', 'TED', '7020', 850.00, NULL);
INSERT INTO valto_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento, valor_bruto,
  valor_liquido, codigo_indice, codigo_tipo_baixa, sequencial_movimento_bancario, observacao) VALUES
  (901, 901, '2026-11-20', 1500.00, 1500.00, 1, '1', 901, 'Pago no vencimento'),
  (902, 902, '2026-11-30', 1200.00, 1200.00, 1, '1', 902, NULL),
  (903, 902, '2026-12-05', 1000.00, 1000.00, 1, '1', 903, 'Saldo com juros'),
  (904, 903, '2026-12-10', 300.00, 300.00, 1, '1', 904, NULL),
  (905, 903, '2026-12-10', 300.00, 300.00, 1, '1', 905, 'Pagamento em duplicidade'),
  (906, 904, '2026-11-30', 850.00, 850.00, 1, '1', 907, NULL);
INSERT INTO valto_fin.estorno_pagamento (id_estorno_pagamento, id_pagamento_titulo, data, sequencial_movimento_estornado,
  sequencial_movimento_gerado) VALUES (901, 905, '2026-12-11', 905, 906);
INSERT INTO valto_fin.pagamento_fatura (id_pagamento_fatura, sequencial_titulo_pagar, data_pagamento, valor_bruto,
  valor_liquido, codigo_indice, codigo_tipo_baixa) VALUES (901, 902, '2026-12-05', 200.00, 200.00, 1, '5');

INSERT INTO valto_fin.ocorrencia_pagar (codigo_ocorrencia, descricao, tipo_complemento, campo_modificacao,
  tipo_modificacao, atualiza_titulo, complemento) VALUES
  (901, 'Abatimento concedido', 'N', 'A', 'S', 1, 1), (902, 'Observação de cobrança', 'T', NULL, NULL, 0, 1),
  (903, 'Prorrogação de vencimento', 'D', 'V', NULL, 1, 1), (904, 'Protesto', NULL, NULL, NULL, 0, 0)
  ON CONFLICT (codigo_ocorrencia) DO NOTHING;
INSERT INTO valto_fin.historico_ocorrencia (id_historico_ocorrencia, sequencial_titulo_pagar, codigo_ocorrencia,
  complemento, data) VALUES
  (901, 903, 901, '50', '2026-12-12'), (902, 903, 902, 'Cobrado por telefone', '2026-12-12'),
  (903, 901, 904, NULL, '2026-11-25');

UPDATE valto.config_valto SET recibo_titulo_pagar = 1, imprime_recibo_pagar = 'LAYOUT_B';
