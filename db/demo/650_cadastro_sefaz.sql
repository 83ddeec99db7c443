-- Clients with their state registrations (the taxpayer-registry query picks a
-- registration by them when a CNPJ has several). The e-document settings of
-- VALTO_NFE.PARAMETROS are left to each installation.
INSERT INTO valto_fin.cliente (codigo_cliente, nome, cgc, inscricao_estadual) VALUES
  (1, 'Agropecuária Três Lagoas Ltda', '45.723.174/0001-10', '28.345.678-9'),
  (2, 'Pecuária Rio Verde S.A.', '11.222.333/0001-81', '13.456.789-0');
