-- The standard quality and typing that generated weighings carry.
INSERT INTO valto_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES (24, 'Padrão');
INSERT INTO valto_pec.tipificacao_gado (id_tipificacao_gado, descricao, desconto, tipificacao_normal)
  VALUES (54, 'Padrão', 0, 1);

-- Typings of the animals that died in transit and in sequester, and the review settings.
INSERT INTO valto_pec.tipificacao_gado (id_tipificacao_gado, descricao, desconto, tipificacao_normal)
  VALUES (60, 'Morto em viagem', 0, 0), (61, 'Morto em sequestro', 0, 0);
UPDATE valto_pec.parametros SET tipificacao_mortos = 60, tipificacao_sequestro = 61, informar_animais_mortos = 1
 WHERE codigo_empresa = 1;

-- The schedule prints layout A; the slaughtered lots have their slaughter register
-- (one occurrence), lot 3 lost an animal in transit, and the first receivings of
-- 20/01/2027 carry their transit permits, lot 505's without animal documents.
UPDATE valto.config_valto SET layout_escala_abate = coalesce(layout_escala_abate, 'A');
INSERT INTO valto_pec.registro_abate (id_registro_abate, id_lote_abate, data, id_carcaca_pesagem, sequencia_abate,
  id_especie, id_qualidade, id_tipificacao, camara_fria)
SELECT c.id_carcaca_pesagem, c.id_lote_abate, l.data_inicio, c.id_carcaca_pesagem, c.sequencia, c.id_especie_gado,
       c.id_qualidade_carcaca, c.id_tipificacao_gado, 'CF' || (c.sequencia % 3 + 1)
  FROM valto_pec.carcaca_pesagem c JOIN valto_pec.lote_abate l ON l.id_lote_abate = c.id_lote_abate
 WHERE c.id_lote_abate IN (3, 4, 6, 7);
INSERT INTO valto_pec.registro_abate_ocorrencia (id_registro_abate_ocorrencia, id_registro_abate, desconto_quilos,
  tipo_ocorrencia, codigo_ocorrencia)
SELECT 1, min(id_registro_abate), 2.5, 'Hematoma', 'H01' FROM valto_pec.registro_abate WHERE id_lote_abate = 3;
UPDATE valto_pec.lote_abate_curral SET quantidade_morto = 1 WHERE id_lote_abate_curral = 1;
UPDATE valto_pec.carcaca_pesagem SET id_tipificacao_gado = 60
 WHERE id_carcaca_pesagem = (SELECT max(id_carcaca_pesagem) FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 3);
INSERT INTO valto_pec.gta_recebimento (id_gta_recebimento, id_recebimento_gado, numero_gta, serie, uf, quantidade)
SELECT r.id_recebimento_gado, r.id_recebimento_gado, (880000 + r.id_recebimento_gado)::text, 'A', 'MS', r.quantidade
  FROM valto_pec.recebimento_gado r WHERE r.id_recebimento_gado BETWEEN 501 AND 505;
INSERT INTO valto_pec.documento_animal (id_documento_animal, id_gta_recebimento, numero_dia)
SELECT g.id_gta_recebimento * 100 + n, g.id_gta_recebimento, 'BR' || g.id_gta_recebimento || lpad(n::text, 3, '0')
  FROM valto_pec.gta_recebimento g CROSS JOIN LATERAL generate_series(1, g.quantidade::int) n
 WHERE g.id_gta_recebimento BETWEEN 501 AND 504;
