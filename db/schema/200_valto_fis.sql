-- Schema VALTO_FIS: companies.
CREATE TABLE valto_fis.empresa (
  codigo_empresa  numeric(6) PRIMARY KEY,
  razao_social    varchar(120) NOT NULL,
  nome_fantasia   varchar(60),
  cgc             varchar(18),   -- CNPJ, formatted or not
  uf              varchar(2),
  logotipo        bytea
);

-- Inconsistencies of an online accounting run (VALTO_FIS.PKG_INCONSISTENCIA_CONTABIL).
-- The run leaves them pending; grava_inconsistencia lists them for the error
-- window, zera_inconsistencia forgets them. Both lists are private to the
-- session whose run failed.
CREATE TABLE valto_private.inconsistencia_contabil_pendente (
  sid             text NOT NULL DEFAULT valto.session_id(),
  codigo_empresa  numeric(6),
  data            timestamp(0),
  chave           varchar(100),
  especie         varchar(30),
  documento       varchar(60),
  descricao_erro  varchar(4000)
);
CREATE INDEX ON valto_private.inconsistencia_contabil_pendente (sid);
CREATE VIEW valto_fis.inconsistencia_contabil_pendente WITH (security_barrier) AS
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM valto_private.inconsistencia_contabil_pendente
   WHERE sid = (SELECT valto.session_id())
  WITH CASCADED CHECK OPTION;

CREATE TABLE valto_private.inconsistencia_contabilizacao (
  sid             text NOT NULL DEFAULT valto.session_id(),
  codigo_empresa  numeric(6),
  data            timestamp(0),
  chave           varchar(100),
  especie         varchar(30),
  documento       varchar(60),
  descricao_erro  varchar(4000)
);
CREATE INDEX ON valto_private.inconsistencia_contabilizacao (sid);
CREATE VIEW valto_fis.inconsistencia_contabilizacao WITH (security_barrier) AS
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM valto_private.inconsistencia_contabilizacao
   WHERE sid = (SELECT valto.session_id())
  WITH CASCADED CHECK OPTION;

CREATE FUNCTION valto_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void
LANGUAGE sql AS $$
  INSERT INTO valto_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, documento, descricao_erro)
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro FROM valto_fis.inconsistencia_contabil_pendente;
$$;

CREATE FUNCTION valto_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void
LANGUAGE sql AS $$ DELETE FROM valto_fis.inconsistencia_contabil_pendente; $$;

-- The company's own currency (VALTO_FIN.INDICE).
ALTER TABLE valto_fis.empresa ADD COLUMN codigo_indice numeric(6) DEFAULT 1;
-- E-document settings per company: the e-document manager's address, group and
-- login, the route to the taxpayer registry (MENSAGEIRO) and the certificate.
CREATE TABLE valto_nfe.parametros (
  codigo_empresa       numeric(6) PRIMARY KEY REFERENCES valto_fis.empresa,
  edoc_host            varchar(200),
  edoc_porta           varchar(10),
  edoc_grupo           varchar(60),
  edoc_usuario         varchar(60),
  edoc_senha           varchar(60),
  mensageiro           varchar(1),
  caminho_certificado  varchar(400),
  senha_certificado    varchar(60)
);

-- Named numeric accounting parameters (VALOR_N), such as the days a hand-entered
-- payable title may be dated back ("p$dias_emissao_titulo_avulso").
CREATE TABLE valto_fis.parametro_contabil (
  nome     varchar(60) PRIMARY KEY,
  valor_n  numeric
);

-- The e-document manager's and the certificate's passwords, like the
-- integrations' ones: only to an application user, and only with the
-- installation's role password when one is set.
CREATE FUNCTION valto_nfe.parametros_senhas(p_codigo_empresa numeric, p_senha_role text,
                                            OUT edoc_senha text, OUT senha_certificado text)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NOT pg_has_role(session_user, 'valto_user', 'MEMBER') THEN
    RAISE EXCEPTION 'Usuário sem acesso às integrações';
  END IF;
  PERFORM valto.habilita_role_valto_user(p_senha_role);
  SELECT p.edoc_senha, p.senha_certificado INTO edoc_senha, senha_certificado
    FROM valto_nfe.parametros p WHERE p.codigo_empresa = p_codigo_empresa;
END
$$;
