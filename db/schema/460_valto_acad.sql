-- Schema VALTO_ACAD: the academic register an academic title's enrolment
-- (DOCUMENTO) points at: students, courses of a company, their grades and
-- the enrolments.
CREATE TABLE valto_acad.pessoa (
  id_pessoa  numeric(12) PRIMARY KEY,
  codigo     numeric(12),
  nome       varchar(120) NOT NULL
);
CREATE TABLE valto_acad.curso (
  id_curso        numeric(10) PRIMARY KEY,
  descricao       varchar(80) NOT NULL,
  codigo_empresa  numeric(6) NOT NULL
);
CREATE TABLE valto_acad.serie (
  id_serie   numeric(10) PRIMARY KEY,
  id_curso   numeric(10) NOT NULL REFERENCES valto_acad.curso,
  descricao  varchar(60)
);
CREATE TABLE valto_acad.matricula (
  id_matricula  numeric(12) PRIMARY KEY,
  id_pessoa     numeric(12) NOT NULL REFERENCES valto_acad.pessoa,
  id_serie      numeric(10) NOT NULL REFERENCES valto_acad.serie,
  ano           numeric(4),
  situacao      varchar(20)
);
