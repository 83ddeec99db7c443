-- The demo's copy where the Matriz prices items against its purchase price
-- table itself, without the order's negotiated prices (order 1003 uses the
-- December table), and keeps no discount tables, so a buyer with the right may
-- change a lot's adjusted unit price while entering the lot-price grid's edit
-- mode.
UPDATE valto_pec.parametro_ordem_compra_gado SET informar_preco_tabela_oc = 0, controle_desconto = 0
 WHERE codigo_empresa = 1;
