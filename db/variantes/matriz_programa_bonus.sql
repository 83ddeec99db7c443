-- The demo's copy where the Matriz runs the rancher bonus programme: the lot
-- prices show the bonus columns and totals, and the settlement statement of
-- orders 1008 (lot 3, a quality bonus only: its rancher has no loyalty row)
-- and 1009 (lot 4, earned under its rancher's loyalty row) prints the bonus
-- block and adds the bonuses to "Total Geral".
UPDATE valto_pec.parametro_ordem_compra_gado SET programa_bonus = 1 WHERE codigo_empresa = 1;
