-- The cost row's accounting history texts, shown on the cost-row dialog, and
-- the ledger account the ordinary chart books the cash cattle purchase on.
INSERT INTO valto_fis.historico (id_historico, codigo_historico, descricao) VALUES
  (1, 100, 'Pagamento a fornecedor'), (2, 200, 'Adiantamento de compra de gado');
INSERT INTO valto_fis.parametro_contabil (nome, valor_n) VALUES ('p$_visualiza_historico_titulo_pagar', 1);
INSERT INTO valto_fis.conta_contabil (codigo_empresa, conta, descricao) VALUES (1, '2.1.05.001', 'Fornecedores de Gado');
UPDATE valto_ger.empenho_conta SET conta = '2.1.05.001' WHERE codigo_empenho = '3.1.01.001' AND codigo_empresa = 1;
