-- Schema VALTO_FIS: companies.
CREATE TABLE valto_fis.empresa (
  codigo_empresa  numeric(6) PRIMARY KEY,
  razao_social    varchar(120) NOT NULL,
  nome_fantasia   varchar(60),
  cnpj            varchar(18),
  uf              varchar(2),
  logotipo        bytea
);
