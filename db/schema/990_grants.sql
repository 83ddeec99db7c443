-- Application users work through the group role valto_user.
DO $$
DECLARE s text;
BEGIN
  FOREACH s IN ARRAY ARRAY['valto','valto_pec','valto_fin','valto_mat','valto_ven','valto_fis',
                           'valto_ger','valto_rh','valto_pcp','valto_nfe','valto_acad'] LOOP
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO valto_user', s);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO valto_user', s);
    EXECUTE format('GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %I TO valto_user', s);
    EXECUTE format('GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %I TO valto_user', s);
  END LOOP;
END
$$;
GRANT SELECT ON public.dual TO valto_user;
