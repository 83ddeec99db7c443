-- The cost row's accounting history texts, shown on the cost-row dialog, and
-- the ledger account the ordinary chart books the cash cattle purchase on.
INSERT INTO valto_fis.historico (id_historico, codigo_historico, descricao) VALUES
  (1, 100, 'Pagamento a fornecedor'), (2, 200, 'Adiantamento de compra de gado');
INSERT INTO valto_fis.parametro_contabil (nome, valor_n) VALUES ('p$_visualiza_historico_titulo_pagar', 1);
INSERT INTO valto_fis.conta_contabil (codigo_empresa, conta, descricao) VALUES (1, '2.1.05.001', 'Fornecedores de Gado');
UPDATE valto_ger.empenho_conta SET conta = '2.1.05.001' WHERE codigo_empenho = '3.1.01.001' AND codigo_empresa = 1;

-- The unified chart, tried by setting valto.config_valto.plano_contas_unificado
-- to 1: company 1's ledger accounts for the cattle bought, coded as financial
-- expense commitments. Bovines take the buyer's objects 10 or 20, their freight
-- only 20, the transit fees no cost centre.
INSERT INTO valto_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro, id_grupo_empenho) VALUES
  ('3.1.05.001', 'Aquisição de Bovinos', 1, 1, 1), ('3.1.05.002', 'Frete de Bovinos', 1, 1, 1),
  ('3.1.05.003', 'Taxas de Trânsito Animal', 1, 1, 1);
INSERT INTO valto_fis.conta_contabil (codigo_empresa, conta, conta_pai, descricao, possui_centro_custo) VALUES
  (1, '3.1.05', NULL, 'Custo de Aquisição de Gado', 1),
  (1, '3.1.05.001', '3.1.05', 'Aquisição de Bovinos', 1),
  (1, '3.1.05.002', '3.1.05', 'Frete de Bovinos', 1),
  (1, '3.1.05.003', '3.1.05', 'Taxas de Trânsito Animal', 0);
INSERT INTO valto_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo)
SELECT c.codigo_conta_contabil, o.objeto
  FROM valto_fis.conta_contabil c
  JOIN (VALUES ('3.1.05.001', 10), ('3.1.05.001', 20), ('3.1.05.002', 20)) AS o (conta, objeto) ON o.conta = c.conta
 WHERE c.codigo_empresa = 1;
