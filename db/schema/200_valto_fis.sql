-- Schema VALTO_FIS: companies.
CREATE TABLE valto_fis.empresa (
  codigo_empresa  numeric(6) PRIMARY KEY,
  razao_social    varchar(120) NOT NULL,
  nome_fantasia   varchar(60),
  cgc             varchar(18),   -- CNPJ, formatted or not
  uf              varchar(2),
  logotipo        bytea
);
