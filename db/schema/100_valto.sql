-- Schema VALTO: session hand-over, global settings, scratch key list, audit log,
-- session context package.

-- Session hand-over rows. Each session sees and deletes only its own rows.
CREATE TABLE valto_private.valto_session (
  sid      text NOT NULL DEFAULT valto.session_id(),
  name     varchar(100) NOT NULL,
  n_value  numeric,
  c_value  varchar(4000)
);
CREATE INDEX ON valto_private.valto_session (sid);
CREATE VIEW valto.valto_session WITH (security_barrier) AS
  SELECT name, n_value, c_value FROM valto_private.valto_session
   WHERE sid = (SELECT valto.session_id())
  WITH CASCADED CHECK OPTION;

-- Scratch key list for IN clauses, private to the session that fills it.
CREATE TABLE valto_private.clausula_in (
  sid       text NOT NULL DEFAULT valto.session_id(),
  chave     integer NOT NULL,
  numero    numeric,
  data      timestamp(0),
  caracter  varchar(4000)
);
CREATE INDEX ON valto_private.clausula_in (sid, chave);
CREATE VIEW valto.clausula_in WITH (security_barrier) AS
  SELECT chave, numero, data, caracter FROM valto_private.clausula_in
   WHERE sid = (SELECT valto.session_id())
  WITH CASCADED CHECK OPTION;

-- Single-row global settings.
CREATE TABLE valto.config_valto (
  ativa_log_auditoria            numeric(1) DEFAULT 1,
  nome_sistema                   varchar(60) DEFAULT 'VALTO',
  gera_faturamento_ordem_compra  numeric(1) DEFAULT 0,
  utiliza_ordem_recebimento      numeric(1) DEFAULT 0,
  moeda_nacional                 numeric(6),   -- VALTO_FIN.INDICE of the currencies offered on orders
  moeda_estrangeira1             numeric(6),
  moeda_estrangeira2             numeric(6),
  empenho_a_vista                varchar(30),  -- budget items of cash and term instalments
  empenho_a_prazo                varchar(30),
  utiliza_rastreabilidade        numeric(1) DEFAULT 0,  -- 1: every purchase names its slaughter destination
  codigo_pais_empresa            numeric(4) DEFAULT 55,   -- 55 Brazil: state registrations are checked
  utiliza_webservice_cep         numeric(1) DEFAULT 0,    -- 1: postal codes from the service, else the local register
  nomenclatura_insc_produtor     varchar(60),             -- caption of the producer registration abroad
  mascara_cnpj                   varchar(30) DEFAULT '99.999.999/9999-99;1;_',
  validar_cnpj_cpf               numeric(1) DEFAULT 0     -- 1: company numbers of farms are checked
);

CREATE TABLE valto.log_valto (
  usuario     varchar(60) DEFAULT valto.usuario(),
  data        timestamp(0) DEFAULT sysdate(),
  form        varchar(200),
  action      varchar(200),
  observacao  varchar(4000)
);

-- Audit rows carry the server's user and clock, whatever the caller sent; the
-- owner's set-up rows keep their own. Arguments: the user and the time columns.
CREATE FUNCTION valto.carimba_auditoria() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF valto.sessao_do_dono() THEN
    RETURN NEW;
  END IF;
  RETURN jsonb_populate_record(NEW, jsonb_build_object(TG_ARGV[0], valto.usuario(), TG_ARGV[1], public.sysdate()));
END
$$;
CREATE TRIGGER log_valto_carimbo BEFORE INSERT ON valto.log_valto
  FOR EACH ROW EXECUTE FUNCTION valto.carimba_auditoria('usuario', 'data');

-- Session context (VALTO.PKG_VALTO): the current company lives in the session.
CREATE FUNCTION valto.pkg_valto__get_empresa() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT nullif(current_setting('valto.empresa', true), '')::numeric $$;

CREATE FUNCTION valto.pkg_valto__set_empresa(p_empresa numeric) RETURNS void
LANGUAGE sql AS $$ SELECT set_config('valto.empresa', coalesce(p_empresa::text, ''), false); $$;

-- The companies each database user may work with.
CREATE TABLE valto.permissao_usuario_empresa (
  usuario         varchar(60) NOT NULL,
  codigo_empresa  numeric(6) NOT NULL,
  PRIMARY KEY (usuario, codigo_empresa)
);

-- VALTO.PERMISSAO_EMPRESA: 1 when the session's user may work with the company, else 0.
CREATE FUNCTION valto.permissao_empresa(p_codigo_empresa numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM valto.permissao_usuario_empresa p
                            WHERE p.usuario = upper(session_user) AND p.codigo_empresa = p_codigo_empresa)
              THEN 1 ELSE 0 END
$$;

-- VALTO.SO_NUMERO: the digits of a text (NULL when it has none).
CREATE FUNCTION valto.so_numero(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(regexp_replace(p_texto, '[^0-9]', '', 'g'), '') $$;

-- VALTO.FORMATA_CNPJ: a company number as 99.999.999/9999-99 (digits taken,
-- zero-filled on the left; NULL when there are none).
CREATE FUNCTION valto.formata_cnpj(p_cnpj text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN d IS NULL THEN NULL
              ELSE substr(d, 1, 2) || '.' || substr(d, 3, 3) || '.' || substr(d, 6, 3) || '/' ||
                   substr(d, 9, 4) || '-' || substr(d, 13, 2) END
    FROM (SELECT lpad(valto.so_numero(p_cnpj), 14, '0') AS d) x
$$;

-- VALTO.FORMATA_CPF: a person's number as 999.999.999-99 (digits taken,
-- zero-filled on the left; NULL when there are none).
CREATE FUNCTION valto.formata_cpf(p_cpf text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN d IS NULL THEN NULL
              ELSE substr(d, 1, 3) || '.' || substr(d, 4, 3) || '.' || substr(d, 7, 3) || '-' || substr(d, 10, 2) END
    FROM (SELECT lpad(valto.so_numero(p_cpf), 11, '0') AS d) x
$$;

-- SYS_CONTEXT('USERENV', ...) as far as the server knows it. Over a local
-- socket there is no address, so both hosts read "localhost"; the client's
-- operating-system user is unknown to the server (NULL).
CREATE FUNCTION valto.sys_context(p_namespace text, p_parametro text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN upper(p_namespace) = 'USERENV' THEN
    CASE upper(p_parametro)
      WHEN 'DB_NAME' THEN current_database()::text
      WHEN 'SERVER_HOST' THEN coalesce(host(inet_server_addr()), 'localhost')
      WHEN 'HOST' THEN coalesce(host(inet_client_addr()), 'localhost')
      WHEN 'SESSION_USER' THEN upper(session_user::text)
    END
  END
$$;

-- National-language settings of a session the module connects by itself.
CREATE FUNCTION valto.set_nls_parameters() RETURNS void
LANGUAGE sql AS $$ SELECT set_config('DateStyle', 'ISO, DMY', false); $$;

-- Audit row written with its own error handling: a failure never reaches the caller.
CREATE FUNCTION valto.grava_log_auditoria(p_form text, p_action text, p_log text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO valto.log_valto (usuario, data, form, action, observacao)
  VALUES (valto.usuario(), sysdate(), p_form, p_action, p_log);
EXCEPTION WHEN OTHERS THEN
  NULL;
END
$$;

-- Role password of the installation, kept as a salted SHA-256 hash. The module
-- proves it before taking on the role valto_user on a connection of its own.
CREATE TABLE valto_private.role_senha (
  role_name  text PRIMARY KEY,
  salt       text NOT NULL,
  hash       text NOT NULL
);

CREATE FUNCTION valto.habilita_role_valto_user(p_senha text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE r record;
BEGIN
  SELECT salt, hash INTO r FROM valto_private.role_senha WHERE role_name = 'valto_user';
  IF NOT FOUND THEN
    RETURN; -- no role password configured for this installation
  END IF;
  IF p_senha IS NOT NULL AND encode(sha256(convert_to(r.salt || p_senha, 'UTF8')), 'hex') = r.hash THEN
    RETURN;
  END IF;
  -- Wrong guesses wait their turn in the database and a second each, so the
  -- check cannot be asked faster than that from any number of sessions.
  PERFORM pg_advisory_xact_lock(hashtext('valto.habilita_role_valto_user'));
  PERFORM pg_sleep(1);
  RAISE EXCEPTION 'Senha inválida ou ausente para a role VALTO_USER';
END
$$;

-- Rights of each application user (VALTO.PKG_VALTO.GET_NO_*): 1 = forbidden.
-- Kept where users cannot grant themselves rights; read through the functions.
CREATE TABLE valto_private.usuario_restricao (
  usuario    varchar(60) PRIMARY KEY,
  no_insert  numeric(1) NOT NULL DEFAULT 0,
  no_update  numeric(1) NOT NULL DEFAULT 0,
  no_delete  numeric(1) NOT NULL DEFAULT 0
);

CREATE FUNCTION valto.pkg_valto__get_no_insert() RETURNS numeric
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT no_insert FROM valto_private.usuario_restricao WHERE usuario = upper(session_user::text)
$$;

CREATE FUNCTION valto.pkg_valto__get_no_update() RETURNS numeric
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT no_update FROM valto_private.usuario_restricao WHERE usuario = upper(session_user::text)
$$;

CREATE FUNCTION valto.pkg_valto__get_no_delete() RETURNS numeric
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT no_delete FROM valto_private.usuario_restricao WHERE usuario = upper(session_user::text)
$$;

-- Wording of raw database messages for the user (VALTO.PKG_ERRO.MENSAGEM_ERRO):
-- the longest known fragment found in the raw message gives the text; a
-- message with none comes back as it is. The module words the engine's own
-- refusals itself from the server's error fields (platform/db/refusals.h).
CREATE TABLE valto.erro_mensagem (
  trecho    varchar(400) PRIMARY KEY,
  mensagem  varchar(4000) NOT NULL
);

CREATE FUNCTION valto.pkg_erro__mensagem_erro(p_mensagem text, p_sqlstate text DEFAULT NULL,
                                               p_detalhe text DEFAULT NULL) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT e.mensagem FROM valto.erro_mensagem e
                    WHERE strpos(p_mensagem, e.trecho) > 0
                    ORDER BY length(e.trecho) DESC, e.trecho LIMIT 1), p_mensagem)
$$;

-- Settings the payable titles read.
ALTER TABLE valto.config_valto
  ADD COLUMN utiliza_academico         numeric(1) DEFAULT 0,
  ADD COLUMN utiliza_replicacao_dados  numeric(1) DEFAULT 0,
  ADD COLUMN aprovacao_pagamento       numeric(1) DEFAULT 0,   -- 1: titles go through payment approval
  ADD COLUMN plano_contas_unificado    numeric(1) DEFAULT 0,   -- 1: cost rows name ledger accounts
  ADD COLUMN calculo_faturamento       varchar(20),
  ADD COLUMN data_sistema_custo_ne     timestamp(0),           -- invoices from this date carry their cost rows
  ADD COLUMN mascara_cpf               varchar(30) DEFAULT '999.999.999-99;1;_';

-- The companies the session's user may work with.
-- Read only: DISTINCT keeps it from writing the administrator's table with its
-- owner's rights.
CREATE VIEW valto.empresas_permitidas WITH (security_barrier) AS
  SELECT DISTINCT p.codigo_empresa FROM valto.permissao_usuario_empresa p WHERE p.usuario = valto.usuario();
-- Taxpayer-registry answers kept for a day, per number consulted and state.
-- DATA is set here; the module never writes it.
CREATE TABLE valto.cache_cadastro (
  cnpj  varchar(20) NOT NULL,
  uf    varchar(2) NOT NULL,
  xml   varchar(4000),
  data  timestamp(0) NOT NULL DEFAULT sysdate()
);
CREATE INDEX ON valto.cache_cadastro (cnpj, uf);
