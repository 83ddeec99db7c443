-- Schema VALTO_VEN: entities (customers, suppliers, ranchers) and sales parameters.
CREATE TABLE valto_ven.entidade (
  id_entidade              numeric(12) PRIMARY KEY,
  codigo_entidade          numeric(12) UNIQUE,   -- the code users type; the key stays internal
  nome                     varchar(120),
  cpf_cnpj                 varchar(18),
  ativa                    numeric(1) DEFAULT 1,
  ignorar_consulta_sefaz   numeric(1) DEFAULT 0,
  tipo_entidade            varchar(1) CHECK (tipo_entidade IN ('F', 'J'))   -- natural person, company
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

-- Entity types ("Assessor" code 6, "Proprietario" code 5, ...) and the types each entity holds.
CREATE TABLE valto_ven.tipo_entidade (
  id_tipo_entidade      numeric(10) PRIMARY KEY,
  codigo_tipo_entidade  numeric(6) NOT NULL UNIQUE,
  descricao             varchar(60) NOT NULL
);
CREATE TABLE valto_ven.relacionamento_entidade (
  id_entidade       numeric(12) NOT NULL REFERENCES valto_ven.entidade,
  id_tipo_entidade  numeric(10) NOT NULL REFERENCES valto_ven.tipo_entidade,
  PRIMARY KEY (id_entidade, id_tipo_entidade)
);

-- Entities as the searches list them.
CREATE VIEW valto_ven.v_entidade AS
  SELECT id_entidade, codigo_entidade, nome, cpf_cnpj, ativa FROM valto_ven.entidade;

-- Carriers.
CREATE TABLE valto_ven.transportadora (
  sequencial_transportadora  numeric(12) PRIMARY KEY,
  razao_social               varchar(120) NOT NULL,
  cnpj                       varchar(18),
  ativa                      numeric(1) DEFAULT 1
);

-- Sales orders a payable title settled by compensation may point at.
CREATE TABLE valto_ven.ordem_venda (
  id_ordem_venda           numeric(12) PRIMARY KEY,
  descricao                varchar(120),
  referencia_frigorifico   varchar(40),
  referencia_cliente       varchar(40)
);
