-- Roles are cluster-wide: create them only when missing.
DO $$
BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'valto_user') THEN
    CREATE ROLE valto_user NOLOGIN;
  END IF;
END
$$;
