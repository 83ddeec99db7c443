-- Supply-contract pricing of order 1004 (contract 1 of the Matriz): the
-- contract's farm, terms and supplier, the daily quotes of its price index
-- from October to December, two locked hedges of the rancher and one already
-- closed, and two sales contracts the order serves.

UPDATE valto_pec.contrato_mp SET codigo_fornecedor = 101, ajuste_preco_macho_aprazo = 2,
  tp_ajuste_preco_macho_aprazo = 'P', acrescimo_percentual_funrural = 1.5
 WHERE id_contrato_mp = 1;
INSERT INTO valto_pec.contrato_mp_propriedades (id_contrato_mp, id_propriedade_rural) VALUES (1, 1005);

INSERT INTO valto_pec.indice_preco_mp (id_indice_preco_mp, descricao) VALUES
  (1, 'Indicador Boi Gordo MS'), (2, 'Indicador Boi Gordo SP');
INSERT INTO valto_pec.regiao_compra_materia_prima (id_regiao_compra_materia_prima, descricao) VALUES
  (1, 'Campo Grande'), (2, 'Dourados');
INSERT INTO valto_pec.contrato_mp_indice_preco_mp (id_contrato_mp, id_indice_preco_mp) VALUES (1, 1);
-- Quotes on business days only, rising a little each week.
INSERT INTO valto_pec.indice_preco_mp_movimento (id_indice_preco_mp_movimento, id_indice_preco_mp, data, uf,
  id_regiao_compra_materia_prima, valor_macho, valor_femea)
SELECT row_number() OVER (ORDER BY i, d), i, d, CASE WHEN i = 1 THEN 'MS' ELSE 'SP' END, CASE WHEN i = 1 THEN 1 END,
       300 + i * 5 + (d::date - date '2026-10-01') / 7 * 0.5, 280 + i * 5 + (d::date - date '2026-10-01') / 7 * 0.5
  FROM generate_series(1, 2) i
 CROSS JOIN generate_series(timestamp '2026-10-01', timestamp '2026-12-31', interval '1 day') d
 WHERE extract(isodow FROM d) < 6;

INSERT INTO valto_pec.contrato_hedge (id_contrato_hedge, codigo_hedge, codigo_fornecedor) VALUES
  (1, 'HDG-2026-031', 101), (2, 'HDG-2026-044', 101);
INSERT INTO valto_pec.contrato_hedge_negociado (id_contrato_hedge_negociado, id_contrato_hedge, situacao_hedge,
  data_trava, valor_arroba, valor_arroba_liberado, peso_arroba_por_contrato, quantidade_contratos, observacao) VALUES
  (1, 1, 'L', '2026-11-20', 310.00, 312.00, 25, 10, 'Trava de novembro'),
  (2, 2, 'L', '2026-12-05', 318.00, 318.00, 30, 4, 'Trava de dezembro'),
  (3, 2, 'E', '2026-10-15', 298.00, 298.00, 30, 2, 'Encerrado');

INSERT INTO valto_fin.representante (id_representante, nome) VALUES (1, 'Trading Atlântico Ltda');
INSERT INTO valto_pcp.contrato (id_contrato, descricao, data, valor, situacao, tipo, id_entidade, id_representante,
  codigo_indice) VALUES
  (1, 'Cortes traseiros - mercado interno', '2026-11-10', 1250000.00, 2, 'I', 104, NULL, 1),
  (2, 'Dianteiro congelado - exportação', '2026-11-25', 480000.00, 1, 'E', 104, 1, 1);
INSERT INTO valto_pec.ordem_compra_gado_contrato (id_ordem_compra_gado_contrato, id_ordem_compra_gado, id_contrato)
VALUES (1, 1004, 1), (2, 1004, 2);
