-- Slaughter registrations of the orders' slaughtered lots (3, 4, 6 and 7): one
-- per carcass, in the order the animals went down the line, a minute apart from
-- the lot's start, with the age read at the stunning box and the cold room the
-- carcass went to. Layout I lists these carcasses, layout J prints their
-- sequence, and the settlement statement sums them by age.
INSERT INTO valto_pec.registro_abate (id_registro_abate, id_lote_abate, data, id_carcaca_pesagem, sequencia_abate,
  id_especie, id_qualidade, id_qualidade_b, id_tipificacao, id_tipificacao_b, camara_fria, id_destino_abate, id_idade)
SELECT 60000 + c.id_carcaca_pesagem, c.id_lote_abate, l.data_inicio + make_interval(mins => c.sequencia::int),
       c.id_carcaca_pesagem, c.sequencia, c.id_especie_gado, c.id_qualidade_carcaca, c.id_qualidade_carcaca_b,
       c.id_tipificacao_gado, c.id_tipificacao_gado_b, 'CF-0' || (1 + c.sequencia::int % 3), l.id_destino_abate,
       c.faixa_idade
  FROM valto_pec.carcaca_pesagem c
  JOIN valto_pec.lote_abate l ON l.id_lote_abate = c.id_lote_abate
 WHERE c.id_lote_abate IN (3, 4, 6, 7)
 ORDER BY c.id_carcaca_pesagem;
