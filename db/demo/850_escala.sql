-- Demo slaughter schedule: the Matriz slaughters by line from 06:00 with a
-- rest of 12 hours after arrival; 20/01/2027 holds 30 lots on its two lines,
-- each of its own approved order (with the items and payment terms of order
-- 1001), received in two corrals; orders 529 and 530 have a corral not yet in a
-- lot, 530 is settled. 03/12 and 09/12 are closed
-- days, 01/12 of the Araguaia plant was exported, lot 4 is released for billing.

UPDATE valto_pec.parametros SET forma_escala_abate = 'L', hora_inicio_abate = '06:00', limite_horas_inicio_abate = '12:00',
  quantidade_cabeca_abate_hora = 60, fechamento_escala_abate = 1, local_recebimento_animais = 'Curral',
  tipo_lote_abate = 'M'
 WHERE codigo_empresa = 1;
UPDATE valto_pec.parametros SET forma_escala_abate = 'E', hora_inicio_abate = '07:00', quantidade_cabeca_abate_hora = 40
 WHERE codigo_empresa = 2;
UPDATE valto_fis.empresa SET sif = '1234' WHERE codigo_empresa = 1;
UPDATE valto_fis.empresa SET sif = '5678' WHERE codigo_empresa = 2;

INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao, situacao, data_compra,
  data_emissao, usuario, valor_total, id_propriedade_rural, id_entidade_proprietario, data_abate, cabeca,
  id_destino_abate, rastreado, observacao_recebimento)
SELECT 500 + n, 1, 1 + n % 2, 'AP', '2027-01-10', '2027-01-10', 'COMPRADOR', 0, f.id_propriedade_rural, f.id_entidade,
       '2027-01-20', 20 + (n * 7) % 25, CASE WHEN n % 5 = 0 THEN 2 ELSE 1 END, CASE WHEN n % 5 = 0 THEN 1 ELSE 0 END,
       CASE WHEN n % 6 = 0 THEN 'Animais agitados no desembarque' END
  FROM generate_series(1, 30) n
  JOIN (SELECT id_propriedade_rural, id_entidade, row_number() OVER (ORDER BY id_propriedade_rural) - 1 AS k
          FROM valto_pec.propriedade_rural WHERE id_propriedade_rural BETWEEN 1001 AND 1005) f ON f.k = n % 5;

INSERT INTO valto_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, data_recebimento, quantidade,
  id_entidade, id_propriedade_rural, data_chegada, data_fechamento, nr_lote_pecuarista)
SELECT o.id_ordem_compra_gado, o.id_ordem_compra_gado, timestamp '2027-01-19 14:00' + (o.id_ordem_compra_gado - 500) * interval '40 minutes',
       o.cabeca, o.id_entidade_proprietario, o.id_propriedade_rural,
       timestamp '2027-01-19 14:00' + (o.id_ordem_compra_gado - 500) * interval '40 minutes',
       timestamp '2027-01-19 15:00' + (o.id_ordem_compra_gado - 500) * interval '40 minutes', o.id_ordem_compra_gado - 500
  FROM valto_pec.ordem_compra_gado o WHERE o.id_ordem_compra_gado BETWEEN 501 AND 530;
INSERT INTO valto_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade)
SELECT r.id_recebimento_gado, r.id_recebimento_gado, CASE WHEN r.id_recebimento_gado % 3 = 0 THEN 2 ELSE 1 END,
       r.quantidade
  FROM valto_pec.recebimento_gado r WHERE r.id_recebimento_gado BETWEEN 501 AND 530;

INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data, sequencia, numero_lote, situacao_lote,
  rastreado, id_destino_abate, emergencia)
SELECT o.id_ordem_compra_gado, o.id_ordem_compra_gado, '2027-01-20',
       row_number() OVER (PARTITION BY o.id_linha_producao ORDER BY o.id_ordem_compra_gado),
       row_number() OVER (PARTITION BY o.id_linha_producao ORDER BY o.id_ordem_compra_gado), 'C', o.rastreado,
       o.id_destino_abate, 0
  FROM valto_pec.ordem_compra_gado o WHERE o.id_ordem_compra_gado BETWEEN 501 AND 530;

-- Two corrals per lot; orders 529 and 530 keep a third corral free.
INSERT INTO valto_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_item_recebimento_gado, numero_curral,
  quantidade, rastreado, observacao)
SELECT i.id_item_recebimento_gado * 10 + k, i.id_item_recebimento_gado, i.id_item_recebimento_gado,
       'P' || lpad(((i.id_item_recebimento_gado - 500) * 2 + k - 2)::text, 2, '0'),
       CASE WHEN k = 1 THEN i.quantidade / 2 ELSE i.quantidade - i.quantidade / 2 END,
       o.rastreado, CASE WHEN k = 2 AND i.id_item_recebimento_gado % 4 = 0 THEN 'Bebedouro com vazamento' END
  FROM valto_pec.item_recebimento_gado i
  JOIN valto_pec.recebimento_gado r ON r.id_recebimento_gado = i.id_recebimento_gado
  JOIN valto_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = r.id_ordem_compra_gado
  CROSS JOIN generate_series(1, 2) k
 WHERE i.id_item_recebimento_gado BETWEEN 501 AND 530;
INSERT INTO valto_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_item_recebimento_gado, numero_curral,
  quantidade, rastreado)
VALUES (5293, NULL, 529, 'P90', 6, 0), (5303, NULL, 530, 'P91', 8, 0);

CREATE TEMP TABLE demo_itens AS SELECT * FROM valto_pec.item_ordem_compra_gado WHERE id_ordem_compra_gado = 1001;
INSERT INTO valto_pec.item_ordem_compra_gado
SELECT (jsonb_populate_record(x.rec, jsonb_build_object('id_item_ordem_compra_gado', 70000 + o.n * 10 + x.k,
                                                     'id_ordem_compra_gado', o.id))).*
  FROM (SELECT d AS rec, row_number() OVER (ORDER BY d.id_item_ordem_compra_gado) AS k FROM demo_itens d) x
  CROSS JOIN (SELECT id_ordem_compra_gado AS id, id_ordem_compra_gado - 500 AS n FROM valto_pec.ordem_compra_gado
               WHERE id_ordem_compra_gado BETWEEN 501 AND 530) o;
CREATE TEMP TABLE demo_prazos AS SELECT * FROM valto_pec.forma_pagamento_ordem_compra WHERE id_ordem_compra_gado = 1001;
INSERT INTO valto_pec.forma_pagamento_ordem_compra
SELECT (jsonb_populate_record(x.rec, jsonb_build_object('id_forma_pagamen_ordem_compra', 70000 + o.n * 10 + x.k,
                                                     'id_ordem_compra_gado', o.id))).*
  FROM (SELECT d AS rec, row_number() OVER (ORDER BY d.id_forma_pagamen_ordem_compra) AS k FROM demo_prazos d) x
  CROSS JOIN (SELECT id_ordem_compra_gado AS id, id_ordem_compra_gado - 500 AS n FROM valto_pec.ordem_compra_gado
               WHERE id_ordem_compra_gado BETWEEN 501 AND 530) o;
DROP TABLE demo_itens, demo_prazos;
UPDATE valto_pec.ordem_compra_gado SET valor_total = (SELECT valor_total FROM valto_pec.ordem_compra_gado
                                                       WHERE id_ordem_compra_gado = 1001)
 WHERE id_ordem_compra_gado BETWEEN 501 AND 530;

DO $$
BEGIN
  PERFORM valto_pec.pkg_ordem_compra_gado__gerar_lote_abate_preco_lote(id_lote_abate)
     FROM valto_pec.lote_abate WHERE id_lote_abate BETWEEN 501 AND 530 ORDER BY id_lote_abate;
END
$$;

-- A settlement closed for order 530: its lot opens read-only.
INSERT INTO valto_pec.acerto (id_acerto, id_ordem_compra_gado, codigo_empresa, data_acerto, encerrado, cancelado)
VALUES (30, 530, 1, '2027-01-21 10:00:00', 1, 0);

-- The Araguaia plant's 01/12 went to the other system.
INSERT INTO vavo.historico_exportacao_escala (data, codigo_empresa, usuario, data_exportacao)
VALUES ('2026-12-01', 2, 'VALTO', '2026-11-30 19:00:00');
INSERT INTO vavo.escala_abate (data, codigo_empresa, id_lote_abate, sequencia, numero_lote, id_ordem_compra_gado, quantidade)
VALUES ('2026-12-01', 2, 6, 1, 1, 2004, 88);
