-- What the order list shows besides the order itself: farm-scale weighings
-- (one per trip), a raw-material contract, monitoring requests in each state
-- and the slaughter forecast of the Matriz line, closed on one day.

INSERT INTO valto_pec.pesagem_gado (id_pesagem_gado, id_ordem_compra_gado, data_pesagem, placa_caminhao,
  peso_liquido) VALUES
  (1, 1008, '2026-12-02 16:10:00', 'HQX-4521', 9120.000),
  (2, 1008, '2026-12-02 18:40:00', 'HQX-4521', 8870.500),
  (3, 1009, '2026-12-08 07:30:00', 'NRT-8813', 11240.000),
  (4, 1009, '2026-12-08 09:05:00', 'NRT-8813', 10980.000),
  (5, 1009, '2026-12-08 11:20:00', 'OOP-1290', 10455.250),
  (6, 2005, '2026-12-06 15:00:00', 'KAD-7001', 17320.000);

INSERT INTO valto_pec.contrato_mp (id_contrato_mp, codigo_empresa, situacao_aprovacao, data_vigencia_inicial,
  data_vigencia_final, dias_media_indicadores) VALUES
  (1, 1, 'A', '2026-12-01', '2027-05-31', 30);
UPDATE valto_pec.ordem_compra_gado SET id_contrato_mp = 1 WHERE id_ordem_compra_gado = 1004;

-- Três Lagoas released, Santa Rita under analysis, Água Limpa blocked, the
-- Santa Rita order with modification in alert; Boa Esperança never asked.
INSERT INTO valto_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento, id_ordem_compra_gado,
  id_propriedade_rural, id_solicitacao, situacao_solicitacao, id_monitoramento, situacao_monitoramento,
  data_solicitacao, usuario_solicitacao) VALUES
  (1, 1001, 1001, '5501', 2, 260091, 1, '2026-12-14 09:00:00', 'COMPRADOR'),
  (2, 1002, 1002, '5502', 1, NULL, 0, '2026-12-15 10:30:00', 'COMPRADOR'),
  (3, 1004, 1005, '5503', 2, 260088, 3, '2026-12-10 14:00:00', 'COMPRADOR'),
  (4, 1005, 1002, '5504', 2, 260079, 2, '2026-12-04 08:45:00', 'COMPRADOR'),
  (5, 1007, 1001, '5505', 2, 260085, 1, '2026-12-09 11:15:00', 'COMPRADOR');

INSERT INTO valto_fin.previsao_escala_empresa (id_previsao_escala_empresa, id_previsao_escala_abate,
  codigo_empresa_filial, id_linha_producao, data, situacao) VALUES
  (1, 1, 1, 1, '2026-12-17', 'F'),
  (2, 1, 1, 1, '2026-12-18', 'P'),
  (3, 1, 1, 2, '2026-12-17', 'P');
