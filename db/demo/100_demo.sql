-- Demo company: two plants of one meat packer, a few ranchers and settings.
INSERT INTO valto.config_valto (ativa_log_auditoria, nome_sistema) VALUES (0, 'VALTO');

INSERT INTO valto_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cgc, uf) VALUES
  (1, 'Frigorífico Serra do Boi S.A.', 'Serra do Boi - Matriz', '12.345.678/0001-95', 'MS'),
  (2, 'Frigorífico Serra do Boi S.A. - Filial Araguaia', 'Serra do Boi - Araguaia', '12.345.678/0002-76', 'MT');

-- Who may work with which company (database users, upper case).
INSERT INTO valto.permissao_usuario_empresa (usuario, codigo_empresa) VALUES
  ('COMPRADOR', 1), ('COMPRADOR', 2), ('OUTRO', 1), ('OUTRO', 2), ('VALTO', 1), ('VALTO', 2);

INSERT INTO valto_ven.entidade (id_entidade, nome, cpf_cnpj, ativa, ignorar_consulta_sefaz) VALUES
  (101, 'Agropecuária Três Lagoas Ltda', '45.723.174/0001-10', 1, 0),
  (102, 'José Aparecido Moreira', '123.456.789-09', 1, 0),
  (103, 'Fazenda Boa Esperança (Maria Helena Duarte)', '987.654.321-00', 1, 1),
  (104, 'Pecuária Rio Verde S.A.', '11.222.333/0001-81', 0, 0);

-- No taxpayer registry is configured for the demo, so neither company asks
-- one: a new order of a company rancher saves without it.
INSERT INTO valto_ven.parametros (codigo_empresa, consultar_sefaz_cadastro, consultar_sefaz_pedido,
  consultar_sefaz_oc_originacao) VALUES (1, 0, 0, 0), (2, 0, 0, 0);
