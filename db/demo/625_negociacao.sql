-- Live-weight negotiation of order 1009, whose lot 4 is weighed: the origin
-- weight and negotiated yield of the order, the farm weight and negotiated
-- yield of the lot.
UPDATE valto_pec.ordem_compra_gado SET peso_origem = 39000, rendimento_negociado = 52.5
 WHERE id_ordem_compra_gado = 1009;
UPDATE valto_pec.lote_abate SET peso_fazenda = 39000, rendimento_negociado = 52.5 WHERE id_lote_abate = 4;
-- The Araguaia plant negotiates live weight per lot: the farm weight and
-- negotiated yield of order 2005's weighed lot 7.
UPDATE valto_pec.lote_abate SET peso_fazenda = 48500, rendimento_negociado = 53 WHERE id_lote_abate = 7;
