-- A settled supply-contract order, whose statement prints in the contract
-- layout: order 1020 of the Matriz under contract 1, bought at 30 days, twelve
-- steers slaughtered on 11/12 in lot 820, weighed carcass by carcass (light and
-- heavy classes, whole males, every finish and two age bands), part of the
-- weight on a locked hedge and the rest on the index average of the thirty
-- days before slaughter, and its settlement.

INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao, situacao,
  situacao_anterior, data_compra, data_emissao, usuario, valor_total, id_propriedade_rural, id_entidade_acessor,
  id_entidade_proprietario, data_embarque, data_abate, cabeca, quantidade_caminhao, km_frete, codigo_funcionario,
  id_destino_abate, rastreado, data_fechamento, usuario_fechamento, data_aprovacao, usuario_aprovacao,
  negociacao_mercado_futuro, peso_morto, codigo_indice, aliquota_funrural, id_contrato_mp, observacao) VALUES
  (1020, 1, 1, 'AC', 'RE', '2026-12-03', '2026-12-03', 'COMPRADOR', 0, 1005, 201, 101,
   '2026-12-10', '2026-12-11', 12, 1, 188, 1, 1, 0, '2026-12-05', 'COMPRADOR', '2026-12-06 09:00:00', 'VALTO',
   0, 1, 1, 1.5, 1, 'Boiada do contrato de fornecimento, parte travada em hedge.');

INSERT INTO valto_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado,
  quantidade, peso_medio, valor_pauta, valor_arroba, forma_pagamento, id_raca, situacao, aliquota_comissao,
  usuario_criacao, data_criacao) VALUES
  (820, 1020, 1, 12, 17.5000, 4200.00, 318.0000, 'PR', 1, 'O', 1.50, 'COMPRADOR', '2026-12-03 10:00:00');
UPDATE valto_pec.ordem_compra_gado SET valor_total = round(12 * 17.5 * 318, 2), total_pauta = 12 * 4200
 WHERE id_ordem_compra_gado = 1020;
INSERT INTO valto_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra, id_ordem_compra_gado,
  codigo_forma_pagamento, porcentagem, data, sequencial_especie_titulo, forma_pagamento, valor_parcela, caixa_disponivel)
SELECT 820, o.id_ordem_compra_gado, 3, 100,
       valto_fin.pkg_financeiro__dia_util(o.codigo_empresa, o.data_abate + interval '30 days'), 1, 'PR', o.valor_total, 0
  FROM valto_pec.ordem_compra_gado o WHERE o.id_ordem_compra_gado = 1020;

-- Received in one corral, slaughtered and closed on the day.
INSERT INTO valto_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, data_recebimento, quantidade,
  id_entidade, id_propriedade_rural) VALUES
  (820, 1020, '2026-12-11 05:10:00', 12, 101, 1005);
INSERT INTO valto_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade)
  VALUES (820, 820, 1, 12);
INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, id_linha_producao, data_abate,
  sequencia, numero_lote, quantidade, situacao, rastreado, periodo_abate, id_destino_abate, data_fechamento,
  usuario_fechamento, data_inicio, data_fim, data_encerramento, usuario_encerramento, observacoes_acerto) VALUES
  (820, 1020, 1, 1, '2026-12-11', 1, 1, 12, 'F', 0, 'M', 1, '2026-12-10 18:00:00', 'COMPRADOR',
   '2026-12-11 06:00:00', '2026-12-11 07:30:00', '2026-12-11 08:00:00', 'COMPRADOR',
   'Base do contrato: hedge HDG-2026-031 e média do indicador.');
INSERT INTO valto_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_item_recebimento_gado, curral, quantidade)
  VALUES (820, 820, 820, 'C09', 12);

-- Half-carcass weights (kg) of each head: typing 2 is a whole male, quality 3
-- a scarce finish, age band 2 from 25 to 36 months.
INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, sequencia, id_classificacao_pesagem,
  id_tipificacao_gado, id_especie_gado, id_qualidade_carcaca, faixa_idade, peso1, peso2, origem, modificado,
  liberado_entrada, graxaria)
SELECT 820 + w.seq, 820, w.seq, valto_pec.pkg_lote_abate_preco__classe_pesagem(1, 1, w.p1 + w.p2),
       w.tip, 1, w.qual, w.idade, w.p1, w.p2, NULL, 0, 1, 0
  FROM (VALUES (1, 128.0, 127.5, 1, 1, 1), (2, 131.5, 130.0, 1, 1, 1), (3, 133.0, 132.5, 1, 2, 1),
               (4, 126.0, 125.0, 1, 3, 2), (5, 138.0, 137.0, 1, 1, 1), (6, 141.5, 140.5, 1, 2, 1),
               (7, 145.0, 144.0, 1, 2, 2), (8, 139.0, 138.5, 2, 1, 2), (9, 150.5, 149.0, 1, 1, 1),
               (10, 147.0, 146.5, 1, 2, 1), (11, 129.5, 128.5, 1, 1, 2), (12, 152.0, 151.0, 2, 1, 2))
       AS w(seq, p1, p2, tip, qual, idade);

-- Price lines as the database generates them, on slaughter line 1, with a
-- finishing bonus on the heavy steers of even finish.
DO $$
BEGIN
  PERFORM valto_pec.pkg_ordem_compra_gado__gerar_lote_abate_preco_lote(820);
END
$$;
UPDATE valto_pec.lote_abate_preco SET id_linha_abate = 1 WHERE id_lote_abate = 820;
UPDATE valto_pec.lote_abate_preco SET valor_bonus_desconto = 1.5, tipo_valor = 'P'
 WHERE id_lote_abate = 820 AND id_classificacao_pesagem = 12 AND id_qualidade_carcaca = 2;

-- 100 @ on the November hedge, the rest on the index average of the thirty
-- days before slaughter (the order keeps no copy of the quotes, so tests may
-- remove them); the base is their weighted average.
INSERT INTO valto_pec.contrato_hedge_negociado_oc (id_contrato_hedge_negociado_oc, id_contrato_hedge_negociado,
  id_ordem_compra_gado, peso_utilizado) VALUES (820, 1, 1020, 100);
UPDATE valto_pec.ordem_compra_gado o
   SET peso_aplicado_contrato = 100,
       valor_base_macho = round(((x.arrobas - 100) * x.media + 100 * h.valor_arroba_liberado) / x.arrobas, 2),
       percentual_acrescimo_funrural = c.acrescimo_percentual_funrural,
       ajuste_macho_prazo = c.ajuste_preco_macho_aprazo, tipo_ajuste_macho_prazo = c.tp_ajuste_preco_macho_aprazo
  FROM (SELECT (SELECT round(sum(peso1 + peso2) / 15, 1) FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 820) AS arrobas,
               (SELECT avg(m.valor_macho) FROM valto_pec.contrato_mp_indice_preco_mp ci
                  JOIN valto_pec.indice_preco_mp_movimento m ON m.id_indice_preco_mp = ci.id_indice_preco_mp
                 WHERE ci.id_contrato_mp = 1 AND m.data >= date '2026-11-11' AND m.data < date '2026-12-11') AS media) x,
       valto_pec.contrato_hedge_negociado h, valto_pec.contrato_mp c
 WHERE o.id_ordem_compra_gado = 1020 AND h.id_contrato_hedge_negociado = 1 AND c.id_contrato_mp = 1;

-- Settled and closed: Funrural at the order's rate on the lot's value, freight expenses.
INSERT INTO valto_pec.acerto (id_acerto, id_ordem_compra_gado, codigo_empresa, data_acerto, encerrado, cancelado,
  valor_despesas, valor_funrural, valor_adiantamento, aliquota_funrural)
SELECT 820, 1020, 1, '2026-12-12 15:00:00', 1, 0, 380.00,
       round(sum(p.peso_liquido * p.valor_unitario / 15) * 1.5 / 100, 2), 0, 1.5
  FROM valto_pec.lote_abate_preco p WHERE p.id_lote_abate = 820;
INSERT INTO valto_pec.acerto_lote (id_acerto, id_lote_abate) VALUES (820, 820);
