-- Demo slaughter schedule: the Matriz slaughters by line from 06:00 with a
-- rest of 12 hours after arrival; 20/01/2027 holds 30 lots on its two lines,
-- each of its own approved order, received in two corrals; two orders have a
-- corral not yet in a lot, one of them is settled. 03/12 and 09/12 are closed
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
SELECT 3000 + n, 1, 1 + n % 2, 'AP', '2027-01-10', '2027-01-10', 'COMPRADOR', 0, f.id_propriedade_rural, f.id_entidade,
       '2027-01-20', 20 + (n * 7) % 25, CASE WHEN n % 5 = 0 THEN 2 ELSE 1 END, CASE WHEN n % 5 = 0 THEN 1 ELSE 0 END,
       CASE WHEN n % 6 = 0 THEN 'Animais agitados no desembarque' END
  FROM generate_series(1, 30) n
  JOIN (SELECT id_propriedade_rural, id_entidade, row_number() OVER (ORDER BY id_propriedade_rural) - 1 AS k
          FROM valto_pec.propriedade_rural WHERE id_propriedade_rural BETWEEN 1001 AND 1005) f ON f.k = n % 5;

INSERT INTO valto_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, data_recebimento, quantidade,
  id_entidade, id_propriedade_rural, data_chegada, data_fechamento, nr_lote_pecuarista)
SELECT o.id_ordem_compra_gado, o.id_ordem_compra_gado, timestamp '2027-01-19 14:00' + (o.id_ordem_compra_gado - 3000) * interval '40 minutes',
       o.cabeca, o.id_entidade_proprietario, o.id_propriedade_rural,
       timestamp '2027-01-19 14:00' + (o.id_ordem_compra_gado - 3000) * interval '40 minutes',
       timestamp '2027-01-19 15:00' + (o.id_ordem_compra_gado - 3000) * interval '40 minutes', o.id_ordem_compra_gado - 3000
  FROM valto_pec.ordem_compra_gado o WHERE o.id_ordem_compra_gado BETWEEN 3001 AND 3030;
INSERT INTO valto_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade)
SELECT r.id_recebimento_gado, r.id_recebimento_gado, CASE WHEN r.id_recebimento_gado % 3 = 0 THEN 2 ELSE 1 END,
       r.quantidade
  FROM valto_pec.recebimento_gado r WHERE r.id_recebimento_gado BETWEEN 3001 AND 3030;

INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data, sequencia, numero_lote, situacao_lote,
  rastreado, id_destino_abate, emergencia)
SELECT o.id_ordem_compra_gado, o.id_ordem_compra_gado, '2027-01-20',
       row_number() OVER (PARTITION BY o.id_linha_producao ORDER BY o.id_ordem_compra_gado),
       row_number() OVER (PARTITION BY o.id_linha_producao ORDER BY o.id_ordem_compra_gado), 'C', o.rastreado,
       o.id_destino_abate, 0
  FROM valto_pec.ordem_compra_gado o WHERE o.id_ordem_compra_gado BETWEEN 3001 AND 3030;

-- Two corrals per lot; orders 3029 and 3030 keep a third corral free.
INSERT INTO valto_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_item_recebimento_gado, numero_curral,
  quantidade, rastreado, observacao)
SELECT i.id_item_recebimento_gado * 10 + k, i.id_item_recebimento_gado, i.id_item_recebimento_gado,
       'P' || lpad(((i.id_item_recebimento_gado - 3000) * 2 + k - 2)::text, 2, '0'),
       CASE WHEN k = 1 THEN i.quantidade / 2 ELSE i.quantidade - i.quantidade / 2 END,
       o.rastreado, CASE WHEN k = 2 AND i.id_item_recebimento_gado % 4 = 0 THEN 'Bebedouro com vazamento' END
  FROM valto_pec.item_recebimento_gado i
  JOIN valto_pec.recebimento_gado r ON r.id_recebimento_gado = i.id_recebimento_gado
  JOIN valto_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = r.id_ordem_compra_gado
  CROSS JOIN generate_series(1, 2) k
 WHERE i.id_item_recebimento_gado BETWEEN 3001 AND 3030;
INSERT INTO valto_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_item_recebimento_gado, numero_curral,
  quantidade, rastreado)
VALUES (30293, NULL, 3029, 'P90', 6, 0), (30303, NULL, 3030, 'P91', 8, 0);

DO $$
BEGIN
  PERFORM valto_pec.pkg_ordem_compra_gado__gerar_lote_abate_preco_lote(id_lote_abate)
     FROM valto_pec.lote_abate WHERE id_lote_abate BETWEEN 3001 AND 3030 ORDER BY id_lote_abate;
END
$$;

-- A settlement closed for order 3030: its lot opens read-only.
INSERT INTO valto_pec.acerto (id_acerto, id_ordem_compra_gado, codigo_empresa, data_acerto, encerrado, cancelado)
VALUES (30, 3030, 1, '2027-01-21 10:00:00', 1, 0);

-- The Araguaia plant's 01/12 went to the other system.
INSERT INTO vavo.historico_exportacao_escala (data, codigo_empresa, usuario, data_exportacao)
VALUES ('2026-12-01', 2, 'VALTO', '2026-11-30 19:00:00');
INSERT INTO vavo.escala_abate (data, codigo_empresa, id_lote_abate, sequencia, numero_lote, id_ordem_compra_gado, quantidade)
VALUES ('2026-12-01', 2, 6, 1, 1, 2004, 88);
