-- Each receiving of the slaughtered orders names its farm-scale weighing (the
-- net weight the receiving-schedule layouts C and E print), and lot 4 grades
-- most carcasses as the layout-G weighing list ranks them: normal carcasses
-- print their weight class, regular and weak ones their quality, the rest
-- keep the finish grades and come last.
UPDATE valto_pec.recebimento_gado SET id_pesagem_gado = 1 WHERE id_recebimento_gado = 1;
UPDATE valto_pec.recebimento_gado SET id_pesagem_gado = 3 WHERE id_recebimento_gado = 2;
UPDATE valto_pec.recebimento_gado SET id_pesagem_gado = 6 WHERE id_recebimento_gado = 4;

INSERT INTO valto_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES
  (31, 'NORMAL'), (32, 'REGULAR'), (33, 'FRACO');
UPDATE valto_pec.carcaca_pesagem
   SET id_qualidade_carcaca = CASE WHEN sequencia <= 30 THEN 31 WHEN sequencia <= 50 THEN 32 ELSE 33 END
 WHERE id_lote_abate = 4 AND sequencia <= 60;
UPDATE valto_pec.registro_abate r SET id_qualidade = c.id_qualidade_carcaca
  FROM valto_pec.carcaca_pesagem c
 WHERE c.id_carcaca_pesagem = r.id_carcaca_pesagem AND c.id_lote_abate = 4;
