-- Roles are cluster-wide: create them only when missing.
-- valto_user: every application login. valto_admin: the administrators, who
-- keep the users' rights, the settings, the integrations and the error wording.
-- valto_envio: the mail sender's login, which reads the e-mail queue and marks
-- what it sent.
DO $$
BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'valto_user') THEN
    CREATE ROLE valto_user NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'valto_admin') THEN
    CREATE ROLE valto_admin NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'valto_envio') THEN
    CREATE ROLE valto_envio NOLOGIN;
  END IF;
END
$$;
