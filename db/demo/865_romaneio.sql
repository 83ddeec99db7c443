-- Dot-matrix weighing lists: typing abbreviations ("N" is not printed), bulls
-- weighed in one piece, the default list in sub-layout C, and in lot 4 a weight
-- discount on some carcasses and an animal slaughtered under sanitary rules.
UPDATE valto_pec.tipificacao_gado SET sigla = 'MC' WHERE id_tipificacao_gado = 1;
UPDATE valto_pec.tipificacao_gado SET sigla = 'MI' WHERE id_tipificacao_gado = 2;
UPDATE valto_pec.tipificacao_gado SET sigla = 'N' WHERE id_tipificacao_gado = 3;
UPDATE valto_pec.especie_gado SET pesagem = 'U' WHERE id_especie_gado = 4;
UPDATE valto.config_valto SET layout_pesagem_carcaca = coalesce(layout_pesagem_carcaca, 'LAYOUT_C');
UPDATE valto_pec.carcaca_pesagem SET percentual_desconto_peso = 1.5 WHERE id_lote_abate = 4 AND sequencia % 5 = 0;
INSERT INTO valto_pec.abate_sanitario (id_abate_sanitario, id_lote_abate, id_especie_gado, id_tipificacao_gado,
  id_qualidade_carcaca, peso_medio) VALUES (1, 4, 2, 3, 1, 205.5);
-- Condemned carcasses of lot 3 (order 1008), kept in sequester and paid at a
-- discount: two treated by cold ("TF") and one sent to canning ("CONSERVA").
-- Layout G sums them apart from the others.
INSERT INTO valto_pec.tipificacao_gado (id_tipificacao_gado, descricao, desconto, tipificacao_normal, sigla, condenacao)
  VALUES (64, 'TF', 20, 0, 'TF', 1), (65, 'CONSERVA', 50, 0, 'CS', 1);
UPDATE valto_pec.carcaca_pesagem SET id_tipificacao_gado = 64 WHERE id_lote_abate = 3 AND sequencia IN (12, 30);
UPDATE valto_pec.carcaca_pesagem SET id_tipificacao_gado = 65 WHERE id_lote_abate = 3 AND sequencia = 25;
