-- Schema VALTO_MAT: integration configuration.
CREATE TABLE valto_mat.integracao_api (
  id_integracao_api  numeric(10) PRIMARY KEY,
  nome               varchar(100) NOT NULL,
  url                varchar(500),
  usuario            varchar(200),
  senha              varchar(200),
  dominio            varchar(200)
);
CREATE TABLE valto_mat.integracao_recurso (
  id_integracao_recurso  numeric(10) PRIMARY KEY,
  id_integracao_api      numeric(10) NOT NULL REFERENCES valto_mat.integracao_api,
  nome_recurso           varchar(100) NOT NULL,
  recurso                varchar(500)
);
