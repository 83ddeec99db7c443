-- The standard quality and typing that generated weighings carry.
INSERT INTO valto_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES (24, 'Padrão');
INSERT INTO valto_pec.tipificacao_gado (id_tipificacao_gado, descricao, desconto, tipificacao_normal)
  VALUES (54, 'Padrão', 0, 1);

-- Typings of the animals that died in transit and in sequester, and the review settings.
INSERT INTO valto_pec.tipificacao_gado (id_tipificacao_gado, descricao, desconto, tipificacao_normal)
  VALUES (60, 'Morto em viagem', 0, 0), (61, 'Morto em sequestro', 0, 0);
UPDATE valto_pec.parametros SET tipificacao_mortos = 60, tipificacao_sequestro = 61, informar_animais_mortos = 1
 WHERE codigo_empresa = 1;
