-- Receiving orders of the Matriz, none linked yet, and a condemned typing for
-- the weighing lists.
INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, tipo_registro, codigo_empresa, id_linha_producao,
  situacao, usuario, id_entidade_proprietario, procedencia, tipo_procedencia, cabeca)
VALUES (961, 'R', 1, 1, 'RE', 'COMPRADOR', 101, 'Leilão Campo Grande', 'C', 40),
       (962, 'R', 1, 1, 'RE', 'COMPRADOR', NULL, 'Confinamento Santa Rita', 'O', 25),
       (963, 'R', 1, 1, 'RE', 'COMPRADOR', 102, 'Retiro São José', 'O', 18);
INSERT INTO valto_pec.tipificacao_gado (id_tipificacao_gado, descricao, desconto, tipificacao_normal, condenacao)
  VALUES (62, 'Condenado', 100, 0, 1);
