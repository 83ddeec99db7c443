-- The standard quality and typing that generated weighings carry.
INSERT INTO valto_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES (24, 'Padrão');
INSERT INTO valto_pec.tipificacao_gado (id_tipificacao_gado, descricao, desconto, tipificacao_normal)
  VALUES (54, 'Padrão', 0, 1);
