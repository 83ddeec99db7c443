-- Receiving orders linked to a purchase order. Columns other pieces may also add
-- are added only when missing.

-- How a receiving order names its origin: 'C' the owner entity, else the text.
ALTER TABLE valto_pec.ordem_compra_gado
  ADD COLUMN IF NOT EXISTS tipo_procedencia  varchar(1);
-- A receiving order belongs to one purchase order at most.
CREATE UNIQUE INDEX IF NOT EXISTS ordem_compra_gado_recebimento_uk ON valto_pec.ordem_compra_gado (id_ordem_recebimento);

-- VALTO_PEC.PKG_ORDEM_COMPRA_GADO.VINCULAR_ORDEM_RECEBIMENTO: a purchase order
-- takes one receiving order no other order holds; never once a lot of the order
-- is released for billing.
CREATE OR REPLACE FUNCTION valto_pec.pkg_ordem_compra_gado__vincular_ordem_recebimento(
  p_id_ordem_compra_gado numeric, p_id_ordem_recebimento numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM valto_pec.lote_abate WHERE id_ordem_compra_gado = p_id_ordem_compra_gado
                AND data_liberacao_fat IS NOT NULL) THEN
    RAISE EXCEPTION 'Operação não permitida! Ordem de Compra Liberada para Faturamento!';
  END IF;
  -- the receiving order stays put until the link commits: a second terminal
  -- linking it waits here and then finds it taken
  PERFORM 1 FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = p_id_ordem_recebimento
     AND tipo_registro = 'R' FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Ordem de Recebimento % não encontrada.', p_id_ordem_recebimento;
  END IF;
  IF EXISTS (SELECT 1 FROM valto_pec.ordem_compra_gado WHERE id_ordem_recebimento = p_id_ordem_recebimento
                AND id_ordem_compra_gado <> p_id_ordem_compra_gado) THEN
    RAISE EXCEPTION 'Ordem de Recebimento % já vinculada a outra Ordem de Compra.', p_id_ordem_recebimento;
  END IF;
  UPDATE valto_pec.ordem_compra_gado SET id_ordem_recebimento = p_id_ordem_recebimento
   WHERE id_ordem_compra_gado = p_id_ordem_compra_gado AND tipo_registro = 'C';
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Ordem de Compra % não encontrada.', p_id_ordem_compra_gado;
  END IF;
END
$$;
-- VALTO_PEC.PKG_ORDEM_COMPRA_GADO.DESVINCULAR_ORDEM_RECEBIMENTO
CREATE OR REPLACE FUNCTION valto_pec.pkg_ordem_compra_gado__desvincular_ordem_recebimento(
  p_id_ordem_compra_gado numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM valto_pec.lote_abate WHERE id_ordem_compra_gado = p_id_ordem_compra_gado
                AND data_liberacao_fat IS NOT NULL) THEN
    RAISE EXCEPTION 'Operação não permitida! Ordem de Compra Liberada para Faturamento!';
  END IF;
  UPDATE valto_pec.ordem_compra_gado SET id_ordem_recebimento = NULL
   WHERE id_ordem_compra_gado = p_id_ordem_compra_gado;
END
$$;

-- The carrier that brought a receiving's cattle.
ALTER TABLE valto_pec.recebimento_gado
  ADD COLUMN IF NOT EXISTS sequencial_transportadora numeric(12) REFERENCES valto_ven.transportadora;
