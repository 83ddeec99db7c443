-- Roles are cluster-wide: create them only when missing.
-- valto_user: every application login. valto_admin: the administrators, who
-- keep the users' rights, the settings, the integrations and the error wording.
DO $$
BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'valto_user') THEN
    CREATE ROLE valto_user NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'valto_admin') THEN
    CREATE ROLE valto_admin NOLOGIN;
  END IF;
END
$$;
