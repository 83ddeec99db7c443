-- Schemas of the ERP, the one-row DUAL table, the movable server clock and the
-- per-session identity that keeps hand-over and scratch rows private.

CREATE SCHEMA valto;
CREATE SCHEMA valto_private;   -- base tables behind per-session views; never granted
CREATE SCHEMA valto_pec;
CREATE SCHEMA valto_fin;
CREATE SCHEMA valto_mat;
CREATE SCHEMA valto_ven;
CREATE SCHEMA valto_fis;
CREATE SCHEMA valto_ger;
CREATE SCHEMA valto_rh;
CREATE SCHEMA valto_pcp;
CREATE SCHEMA valto_nfe;
CREATE SCHEMA valto_acad;

CREATE TABLE valto.dual (dummy varchar(1) NOT NULL DEFAULT 'X');
INSERT INTO valto.dual VALUES ('X');
CREATE VIEW public.dual AS SELECT dummy FROM valto.dual;

-- The server clock. Tests move it by changing offset_seconds.
CREATE TABLE valto_private.server_clock (offset_seconds numeric NOT NULL DEFAULT 0);
INSERT INTO valto_private.server_clock VALUES (0);

CREATE FUNCTION public.sysdate() RETURNS timestamp(0)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT date_trunc('second', statement_timestamp()::timestamp
         + make_interval(secs => (SELECT offset_seconds FROM valto_private.server_clock LIMIT 1)::double precision))::timestamp(0)
$$;

-- Identity of the calling session: backend pid plus its start time, which no
-- other session can take over.
CREATE FUNCTION valto.session_id() RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT pg_backend_pid()::text || '@' || extract(epoch FROM backend_start)::text
    FROM pg_stat_activity WHERE pid = pg_backend_pid()
$$;

-- True for the stand-in's owner (or a superuser), who sets it up and loads the
-- demo: the checks that hold an application login do not stand in its way.
CREATE FUNCTION valto.sessao_do_dono() RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT pg_has_role(session_user, n.nspowner, 'MEMBER') FROM pg_namespace n WHERE n.nspname = 'valto'
$$;

-- The application user as the original database reported it (upper case).
CREATE FUNCTION valto.usuario() RETURNS text
LANGUAGE sql STABLE AS $$ SELECT upper(session_user::text) $$;

-- The dictionary's user list as the original database showed it: login roles,
-- names in upper case, the role's oid as the user id.
CREATE VIEW public.all_users AS
  SELECT upper(rolname::text)::varchar(128) AS username, oid::integer AS user_id
    FROM pg_catalog.pg_roles WHERE rolcanlogin;
GRANT SELECT ON public.all_users TO valto_user;

-- Lost-update guard of the module's cached rows: true when a row's version
-- (xmin) is still the one read, or the row was written by this very
-- transaction (a savepoint's xid is not the top one, so the xid's own status
-- is asked). A version never read (NULL) is not guarded. xmin is widened to
-- the 64-bit id of the epoch nearest the current one.
CREATE FUNCTION valto.versao_confere(x xid, lida text) RETURNS boolean
LANGUAGE sql VOLATILE AS $$
  SELECT lida IS NULL OR x::text = lida OR coalesce((
    SELECT pg_xact_status(((((cur >> 32) + CASE WHEN x::text::bigint - (cur & 4294967295) > 2147483648 THEN -1
                                                WHEN (cur & 4294967295) - x::text::bigint > 2147483648 THEN 1
                                                ELSE 0 END) << 32)
                           | x::text::bigint)::text::xid8) = 'in progress'
      FROM (SELECT pg_current_xact_id()::text::bigint AS cur) c), false)
$$;
