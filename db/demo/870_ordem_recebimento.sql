-- Receiving orders of the Matriz, none linked yet, and a condemned typing for
-- the weighing lists.
INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, tipo_registro, codigo_empresa, id_linha_producao,
  situacao, usuario, id_entidade_proprietario, procedencia, tipo_procedencia, cabeca)
VALUES (961, 'R', 1, 1, 'RE', 'COMPRADOR', 101, 'Leilão Campo Grande', 'C', 40),
       (962, 'R', 1, 1, 'RE', 'COMPRADOR', NULL, 'Confinamento Santa Rita', 'O', 25),
       (963, 'R', 1, 1, 'RE', 'COMPRADOR', 102, 'Retiro São José', 'O', 18);
INSERT INTO valto_pec.tipificacao_gado (id_tipificacao_gado, descricao, desconto, tipificacao_normal, condenacao)
  VALUES (62, 'Condenado', 100, 0, 1);

-- What the receivings of the purchase orders record of the trip: order 1009's
-- receiving brought two species.
UPDATE valto_pec.recebimento_gado r
   SET data_emissao = v.emissao::timestamp, sequencial_transportadora = v.transportadora, placa_caminhao = v.placa,
       uf_placa = 'MS', conferente = v.conferente, observacao = v.observacao
  FROM (VALUES (1, '2026-12-03 05:40:00', 1, 'HQT4B21', 'JOÃO PEREIRA', NULL),
               (2, '2026-12-09 05:20:00', 2, 'NRX7C45', 'MARCOS LIMA',
                'Desembarque no curral 5 e 6; duas novilhas mancando, separadas para avaliação do veterinário antes do abate, conforme combinado com o comprador'),
               (3, '2026-12-01 06:00:00', NULL, 'OPL2D90', 'JOÃO PEREIRA', NULL),
               (4, '2026-12-07 05:30:00', 1, 'HQT4B21', 'MARCOS LIMA', 'Chegada com atraso de duas horas'))
       AS v(id, emissao, transportadora, placa, conferente, observacao)
 WHERE r.id_recebimento_gado = v.id;
