-- The standard quality and typing that generated weighings carry.
INSERT INTO valto_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES (24, 'Padrão');
INSERT INTO valto_pec.tipificacao_gado (id_tipificacao_gado, descricao, desconto, tipificacao_normal)
  VALUES (54, 'Padrão', 0, 1);

-- Typings of the animals that died in transit and in sequester, and the review settings.
INSERT INTO valto_pec.tipificacao_gado (id_tipificacao_gado, descricao, desconto, tipificacao_normal)
  VALUES (60, 'Morto em viagem', 0, 0), (61, 'Morto em sequestro', 0, 0);
UPDATE valto_pec.parametros SET tipificacao_mortos = 60, tipificacao_sequestro = 61, informar_animais_mortos = 1
 WHERE codigo_empresa = 1;

-- The schedule prints layout A; the first receivings of 20/01/2027 carry their
-- transit permits, lot 505's without animal documents.
UPDATE valto.config_valto SET layout_escala_abate = coalesce(layout_escala_abate, 'A');
INSERT INTO valto_pec.gta_recebimento (id_gta_recebimento, id_recebimento_gado, numero_gta, serie, uf, quantidade)
SELECT r.id_recebimento_gado, r.id_recebimento_gado, (880000 + r.id_recebimento_gado)::text, 'A', 'MS', r.quantidade
  FROM valto_pec.recebimento_gado r WHERE r.id_recebimento_gado BETWEEN 501 AND 505;
INSERT INTO valto_pec.documento_animal (id_documento_animal, id_gta_recebimento, numero_dia)
SELECT g.id_gta_recebimento * 100 + n, g.id_gta_recebimento, 'BR' || g.id_gta_recebimento || lpad(n::text, 3, '0')
  FROM valto_pec.gta_recebimento g CROSS JOIN LATERAL generate_series(1, g.quantidade::int) n
 WHERE g.id_gta_recebimento BETWEEN 501 AND 504;

-- Order 531 was slaughtered on 18/01/2027 and its weighing is still open for
-- review: of its 10 heads one died in transit, and its carcass was weighed as such.
INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao, situacao, data_compra,
  data_emissao, usuario, valor_total, id_propriedade_rural, id_entidade_proprietario, data_abate, cabeca,
  id_destino_abate, rastreado)
VALUES (531, 1, 1, 'AP', '2027-01-10', '2027-01-10', 'COMPRADOR', 0, 1001, 101, '2027-01-18', 10, 1, 0);
-- items and payment terms as the orders of 20/01/2027 copy them from order 1001
INSERT INTO valto_pec.item_ordem_compra_gado
SELECT (jsonb_populate_record(d, jsonb_build_object('id_item_ordem_compra_gado', 70310 + k,
                                                   'id_ordem_compra_gado', 531))).*
  FROM (SELECT d, row_number() OVER (ORDER BY d.id_item_ordem_compra_gado) AS k
          FROM valto_pec.item_ordem_compra_gado d WHERE d.id_ordem_compra_gado = 1001) x;
INSERT INTO valto_pec.forma_pagamento_ordem_compra
SELECT (jsonb_populate_record(d, jsonb_build_object('id_forma_pagamen_ordem_compra', 70310 + k,
                                                   'id_ordem_compra_gado', 531))).*
  FROM (SELECT d, row_number() OVER (ORDER BY d.id_forma_pagamen_ordem_compra) AS k
          FROM valto_pec.forma_pagamento_ordem_compra d WHERE d.id_ordem_compra_gado = 1001) x;
UPDATE valto_pec.ordem_compra_gado SET valor_total = (SELECT valor_total FROM valto_pec.ordem_compra_gado
                                                       WHERE id_ordem_compra_gado = 1001)
 WHERE id_ordem_compra_gado = 531;
INSERT INTO valto_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, data_recebimento, quantidade,
  id_entidade, id_propriedade_rural, data_chegada, data_fechamento)
VALUES (531, 531, '2027-01-17 15:00', 10, 101, 1001, '2027-01-17 15:00', '2027-01-17 16:00');
INSERT INTO valto_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade)
VALUES (531, 531, 1, 10);
INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data, sequencia, numero_lote, situacao_lote,
  rastreado, id_destino_abate, emergencia, data_fechamento, data_inicio, data_fim)
VALUES (531, 531, '2027-01-18', 1, 1, 'C', 0, 1, 0, '2027-01-17 18:00', '2027-01-18 06:00', '2027-01-18 07:00');
INSERT INTO valto_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_item_recebimento_gado, numero_curral,
  quantidade, quantidade_morto, rastreado)
VALUES (5311, 531, 531, 'P70', 9, 1, 0);
INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, sequencia, id_classificacao_pesagem,
  id_tipificacao_gado, id_especie_gado, id_qualidade_carcaca, faixa_idade, peso1, peso2, modificado,
  liberado_entrada, graxaria)
SELECT 531000 + g, 531, g, valto_pec.pkg_lote_abate_preco__classe_pesagem(1, 1, 2 * w.p),
       CASE WHEN g = 10 THEN 60 ELSE 1 END, 1, 1, 1, w.p, w.p, 0, 1, 0
  FROM generate_series(1, 10) g
  CROSS JOIN LATERAL (SELECT (128 + (g * 7) % 38)::numeric AS p) w;
DO $$ BEGIN PERFORM valto_pec.pkg_ordem_compra_gado__gerar_lote_abate_preco_lote(531); END $$;
