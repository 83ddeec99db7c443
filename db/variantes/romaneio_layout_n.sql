-- The demo's copy whose order editor prints the weighing list in layout N
-- (the setting is one for the installation, so each layout has its copy; an
-- empty setting prints the default dot-matrix list, not layout N).
UPDATE valto.config_valto SET layout_romaneio_ordem_compra = 'LAYOUT_N';

-- Lot 3 (order 1008, a rancher who pays Funrural as a natural person) with
-- every figure of the list: the negotiation block of the company's grouped
-- price lines, the farm's weight, the plant scale's gross weight of each
-- weighing, and quality occurrences of three animals whose discount kilos
-- come off the farm weight and off the priced carcass weight of their line.
UPDATE valto_pec.parametros SET agrupar_itens_valor_unitario = 1 WHERE codigo_empresa = 1;
UPDATE valto_pec.lote_abate SET peso_fazenda = 19500 WHERE id_lote_abate = 3;
UPDATE valto_pec.pesagem_gado SET peso_bruto = CASE id_pesagem_gado WHEN 1 THEN 9610 WHEN 2 THEN 9355.5 END
 WHERE id_pesagem_gado IN (1, 2);
-- animals 2, 9 and 19 of the lot (class 12, typing 1, normal, age band 1:
-- price line 1005); a bruise on animal 5 costs no kilos and is only marked
INSERT INTO valto_pec.registro_abate_ocorrencia (id_registro_abate_ocorrencia, id_registro_abate, desconto_quilos,
  tipo_ocorrencia, codigo_ocorrencia) VALUES
  (1, 60002, 4.500, 'Hematoma', 'H02'),
  (2, 60009, 6.000, 'Abscesso vacinal', 'A01'),
  (3, 60019, 3.250, 'Hematoma', 'H03'),
  (4, 60005, 0, 'Contusão leve', 'C01');
UPDATE valto_pec.lote_abate_preco SET desconto_peso = 13.750, peso_liquido = peso - 13.750
 WHERE id_lote_abate_preco = 1005;
