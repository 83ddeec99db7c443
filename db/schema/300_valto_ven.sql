-- Schema VALTO_VEN: entities (customers, suppliers, ranchers) and sales parameters.
CREATE TABLE valto_ven.entidade (
  id_entidade              numeric(12) PRIMARY KEY,
  nome                     varchar(120),
  cpf_cnpj                 varchar(18),
  ativa                    numeric(1) DEFAULT 1,
  ignorar_consulta_sefaz   numeric(1) DEFAULT 0
);
CREATE SEQUENCE valto_ven.sq_entidade START 1000;

CREATE TABLE valto_ven.parametros (
  codigo_empresa                  numeric(6) PRIMARY KEY,
  consultar_sefaz_cadastro        numeric(1) DEFAULT 0,
  consultar_sefaz_pedido          numeric(1) DEFAULT 0,
  consultar_sefaz_romaneio        numeric(1) DEFAULT 0,
  consultar_sefaz_expedicao       numeric(1) DEFAULT 0,
  consultar_sefaz_fat_saida       numeric(1) DEFAULT 0,
  consultar_sefaz_oc_originacao   numeric(1) DEFAULT 0,
  consultar_sefaz_fat_originacao  numeric(1) DEFAULT 0
);
