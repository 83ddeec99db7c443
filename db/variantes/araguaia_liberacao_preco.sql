-- The demo's copy where the Araguaia plant works with price releases: a lot
-- price above the calculated price waits for a release, the day's quota is
-- checked at the billing release (a price above it leaves the item "Ag.
-- Liberação" instead of refusing it), and a changed unit price of a carcass-
-- weight lot asks for the reclassification reason. The quota of lot 7's
-- slaughter day (order 2005, a term order) and a term-price release of that
-- order let the release walk.
UPDATE valto_pec.parametro_ordem_compra_gado SET utiliza_liberacao_preco = 1, validar_cota_metodo = 'F'
 WHERE codigo_empresa = 2;
UPDATE valto_pec.parametros SET utiliza_motivo_reclassificacao = 1 WHERE codigo_empresa = 2;
INSERT INTO valto_pec.cota_compra_gado (id_cota_compra_gado, codigo_empresa, data) VALUES (4, 2, '2026-12-07');
INSERT INTO valto_pec.item_cota_compra_gado (id_item_cota_compra_gado, id_cota_compra_gado, id_especie_gado, uf,
  preco_avista, preco_aprazo) VALUES
  (7, 4, 1, 'MS', 21.40, 21.80), (8, 4, 2, 'MS', 19.60, 19.90);
INSERT INTO valto_pec.liberacao_cota (chave, codigo_empresa, id_ordem_compra_gado, id_especie_gado, forma_pagamento,
  data_vencimento, valor_arroba_liberado, usuario, data) VALUES
  (3, 2, 2005, 1, 'PR', '2026-12-07', 22.10, 'VALTO', '2026-12-06 17:30:00');
