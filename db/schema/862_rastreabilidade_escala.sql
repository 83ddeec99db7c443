-- What the day's traceability document reads besides the schedule: the
-- owner's address and identity, the producer invoices' access key and series,
-- and the order's transit permits.
ALTER TABLE valto_ven.entidade
  ADD COLUMN IF NOT EXISTS cep              varchar(9),    -- city and state come from the postal code
  ADD COLUMN IF NOT EXISTS endereco         varchar(120),
  ADD COLUMN IF NOT EXISTS numero           varchar(10),
  ADD COLUMN IF NOT EXISTS bairro           varchar(60),
  ADD COLUMN IF NOT EXISTS rg_inscricao     varchar(30),   -- identity of a person, state registration of a company
  ADD COLUMN IF NOT EXISTS data_nascimento  date;

ALTER TABLE valto_pec.nota_fiscal_produtor
  ADD COLUMN IF NOT EXISTS chave_acesso  varchar(44),
  ADD COLUMN IF NOT EXISTS serie         varchar(5);

-- PKG_GTA.CONCATENA_GTA_ORDEM_COMPRA_UF: the permits of the order's receivings,
-- each as number-series/state.
CREATE OR REPLACE FUNCTION valto_pec.pkg_gta__concatena_gta_ordem_compra_uf(p_id_ordem_compra_gado numeric)
RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(x.gta, ', ' ORDER BY x.gta)
    FROM (SELECT DISTINCT g.numero_gta || coalesce('-' || g.serie, '') || coalesce('/' || g.uf, '') AS gta
            FROM valto_pec.recebimento_gado r
            JOIN valto_pec.gta_recebimento g ON g.id_recebimento_gado = r.id_recebimento_gado
           WHERE r.id_ordem_compra_gado = p_id_ordem_compra_gado) x
$$;
