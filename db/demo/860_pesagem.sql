-- The standard quality and typing that generated weighings carry.
INSERT INTO valto_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES (24, 'Padrão');
INSERT INTO valto_pec.tipificacao_gado (id_tipificacao_gado, descricao, desconto, tipificacao_normal)
  VALUES (54, 'Padrão', 0, 1);

-- Typings of the animals that died in transit and in sequester, and the review settings.
INSERT INTO valto_pec.tipificacao_gado (id_tipificacao_gado, descricao, desconto, tipificacao_normal)
  VALUES (60, 'Morto em viagem', 0, 0), (61, 'Morto em sequestro', 0, 0);
UPDATE valto_pec.parametros SET tipificacao_mortos = 60, tipificacao_sequestro = 61, informar_animais_mortos = 1
 WHERE codigo_empresa = 1;

-- The schedule prints layout A; lot 3 lost an animal in transit, and the first
-- receivings of 20/01/2027 carry their transit permits, lot 505's without animal
-- documents.
UPDATE valto.config_valto SET layout_escala_abate = coalesce(layout_escala_abate, 'A');
UPDATE valto_pec.lote_abate_curral SET quantidade_morto = 1 WHERE id_lote_abate_curral = 1;
INSERT INTO valto_pec.gta_recebimento (id_gta_recebimento, id_recebimento_gado, numero_gta, serie, uf, quantidade)
SELECT r.id_recebimento_gado, r.id_recebimento_gado, (880000 + r.id_recebimento_gado)::text, 'A', 'MS', r.quantidade
  FROM valto_pec.recebimento_gado r WHERE r.id_recebimento_gado BETWEEN 501 AND 505;
INSERT INTO valto_pec.documento_animal (id_documento_animal, id_gta_recebimento, numero_dia)
SELECT g.id_gta_recebimento * 100 + n, g.id_gta_recebimento, 'BR' || g.id_gta_recebimento || lpad(n::text, 3, '0')
  FROM valto_pec.gta_recebimento g CROSS JOIN LATERAL generate_series(1, g.quantidade::int) n
 WHERE g.id_gta_recebimento BETWEEN 501 AND 504;
