-- What an order's save checks find around the Boa Esperança order 1003: a receiving
-- and a producer invoice under its rancher and farm, no settlement yet; and the
-- raw-material contract of the Matriz covering the Três Lagoas farm.
INSERT INTO valto_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, data_recebimento, quantidade,
  id_entidade, id_propriedade_rural) VALUES
  (901, 1003, '2026-12-22 05:30:00', 80, 103, 1003);
INSERT INTO valto_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_ordem_compra_gado, numero_nota, data_emissao,
  valor_total, id_entidade, id_propriedade_rural) VALUES
  (901, 1003, '000871', '2026-12-21', 175400.00, 103, 1003);
INSERT INTO valto_pec.contrato_mp_propriedades (id_contrato_mp, id_propriedade_rural) VALUES (1, 1001);
