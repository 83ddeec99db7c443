-- The demo's copy where the Matriz prices items against its purchase price
-- table itself, without the order's negotiated prices (order 1003 uses the
-- December table), and keeps no discount tables, so a buyer with the right may
-- change a lot's adjusted unit price while entering the lot-price grid's edit
-- mode.
UPDATE valto_pec.parametro_ordem_compra_gado SET informar_preco_tabela_oc = 0, controle_desconto = 0
 WHERE codigo_empresa = 1;
-- Order 1007 also buys 20 cows, so its live-weight lot 2 has a second price
-- line to move to (moving closes "Unit. Ajustado" again under the price table).
INSERT INTO valto_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado, quantidade,
  peso_medio, valor_pauta, valor_arroba, forma_pagamento, id_raca, situacao, aliquota_comissao, usuario_criacao,
  data_criacao, modificado)
VALUES (nextval('valto_pec.sq_item_ordem_compra_gado'), 1007, 2, 20, 14.5, 3300, 296, 'VI', 1, 'O', 1.5, 'OUTRO',
  '2026-12-09 16:45:00', 0);
SELECT valto_pec.pkg_ordem_compra_gado__gerar_lote_abate_preco_lote(2);
