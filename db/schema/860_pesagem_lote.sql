-- Weighing review of a lot: per-side typing and quality, the dead-animal typings
-- and counts, the slaughter register's classification, and the blocks that
-- reprice, release and close a lot's weighing. Columns other pieces may also add
-- are added only when missing.

ALTER TABLE valto_pec.carcaca_pesagem
  ADD COLUMN IF NOT EXISTS id_tipificacao_gado_b   numeric(6) REFERENCES valto_pec.tipificacao_gado,
  ADD COLUMN IF NOT EXISTS id_qualidade_carcaca_b  numeric(6) REFERENCES valto_pec.qualidade_carcaca;
ALTER TABLE valto_pec.lote_abate
  ADD COLUMN IF NOT EXISTS qtde_mortos_viagem      numeric(8),
  ADD COLUMN IF NOT EXISTS qtde_mortos_sequestro   numeric(8),
  ADD COLUMN IF NOT EXISTS data_liberacao_pesagem  timestamp(0);
ALTER TABLE valto_pec.parametros
  ADD COLUMN IF NOT EXISTS utiliza_desclassificacao_banda  numeric(1) DEFAULT 0,  -- 1: typing and quality per side
  ADD COLUMN IF NOT EXISTS tipificacao_mortos              numeric(6),             -- typing of the dead in transit
  ADD COLUMN IF NOT EXISTS tipificacao_sequestro           numeric(6),             -- typing of the dead in sequester
  ADD COLUMN IF NOT EXISTS informar_animais_mortos         numeric(1) DEFAULT 0;   -- 1: dead counts asked at closing
-- The slaughter register: one row per head slaughtered, in slaughter order.
ALTER TABLE valto_pec.registro_abate
  ADD COLUMN IF NOT EXISTS id_carcaca_pesagem  numeric(12) REFERENCES valto_pec.carcaca_pesagem,
  ADD COLUMN IF NOT EXISTS sequencia_abate     numeric(6),
  ADD COLUMN IF NOT EXISTS id_especie          numeric(6) REFERENCES valto_pec.especie_gado,
  ADD COLUMN IF NOT EXISTS id_qualidade        numeric(6) REFERENCES valto_pec.qualidade_carcaca,
  ADD COLUMN IF NOT EXISTS id_qualidade_b      numeric(6) REFERENCES valto_pec.qualidade_carcaca,
  ADD COLUMN IF NOT EXISTS id_tipificacao      numeric(6) REFERENCES valto_pec.tipificacao_gado,
  ADD COLUMN IF NOT EXISTS id_tipificacao_b    numeric(6) REFERENCES valto_pec.tipificacao_gado;
CREATE INDEX IF NOT EXISTS registro_abate_pesagem_idx ON valto_pec.registro_abate (id_carcaca_pesagem);

-- VALTO.PKG_RPL: the replication mode of the session. Nothing replicates here, so
-- both switches do nothing (never session_replication_role: that would silence
-- the triggers the writes rely on).
CREATE OR REPLACE FUNCTION valto.pkg_rpl__enable_replication_mode() RETURNS void LANGUAGE sql AS $$ SELECT $$;
CREATE OR REPLACE FUNCTION valto.pkg_rpl__disable_replication_mode() RETURNS void LANGUAGE sql AS $$ SELECT $$;

-- VALTO_PEC.PKG_CARCACA_PESAGEM.ATUALIZA_BONUS_TIPIFICACAO: the lot's price lines
-- again from its weighings, so typings and qualities reach the prices.
CREATE OR REPLACE FUNCTION valto_pec.pkg_carcaca_pesagem__atualiza_bonus_tipificacao(
  p_id_lote_abate numeric, p_codigo_empresa numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM valto_pec.lote_abate
                  WHERE id_lote_abate = p_id_lote_abate AND codigo_empresa = p_codigo_empresa) THEN
    RAISE EXCEPTION 'Lote de abate % não pertence à empresa %.', p_id_lote_abate, p_codigo_empresa;
  END IF;
  PERFORM valto_pec.pkg_lote_abate_preco__gera_registros(p_id_lote_abate, NULL);
END
$$;

-- VALTO_PEC.PKG_LOTE_ABATE.LIBERAR_PESAGEM: the lot's weighings released for the stock entry.
CREATE OR REPLACE FUNCTION valto_pec.pkg_lote_abate__liberar_pesagem(
  p_id_lote_abate numeric, p_codigo_empresa numeric) RETURNS void
LANGUAGE sql AS $$
  UPDATE valto_pec.carcaca_pesagem SET liberado_entrada = 1 WHERE id_lote_abate = p_id_lote_abate;
  UPDATE valto_pec.lote_abate SET data_liberacao_pesagem = coalesce(data_liberacao_pesagem, sysdate())
   WHERE id_lote_abate = p_id_lote_abate AND codigo_empresa = p_codigo_empresa;
$$;

-- VALTO_PEC.PKG_LOTE_ABATE.ENCERRAR_PESAGEM: the lot's weighing closed (the first
-- closing's stamp stays).
CREATE OR REPLACE FUNCTION valto_pec.pkg_lote_abate__encerrar_pesagem(
  p_id_lote_abate numeric, p_codigo_empresa numeric) RETURNS void
LANGUAGE sql AS $$
  UPDATE valto_pec.lote_abate
     SET data_encerramento = coalesce(data_encerramento, sysdate()),
         usuario_encerramento = coalesce(usuario_encerramento, valto.usuario()),
         data_fechamento_pesagem = coalesce(data_fechamento_pesagem, sysdate())
   WHERE id_lote_abate = p_id_lote_abate AND codigo_empresa = p_codigo_empresa;
$$;

-- Schedule reports and weighing list N ------------------------------------------------

ALTER TABLE valto.config_valto
  ADD COLUMN IF NOT EXISTS layout_escala_abate            varchar(20),   -- 'A'..'F'
  ADD COLUMN IF NOT EXISTS layout_romaneio_ordem_compra   varchar(20);   -- 'LAYOUT_A'..'LAYOUT_N'
ALTER TABLE valto_pec.parametros
  ADD COLUMN IF NOT EXISTS imprime_somente_lote_integral  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS identificacao_empresa_escala   varchar(200),
  ADD COLUMN IF NOT EXISTS agrupar_itens_valor_unitario   numeric(1) DEFAULT 0;

-- Animal transit permits (GTA) of a receiving and the animal identification
-- documents (DIA) they carry.
CREATE TABLE IF NOT EXISTS valto_pec.gta_recebimento (
  id_gta_recebimento   numeric(12) PRIMARY KEY,
  id_recebimento_gado  numeric(12) NOT NULL REFERENCES valto_pec.recebimento_gado,
  numero_gta           varchar(20) NOT NULL,
  serie                varchar(5),
  uf                   varchar(2),
  quantidade           numeric(8)
);
CREATE INDEX IF NOT EXISTS gta_recebimento_rec_idx ON valto_pec.gta_recebimento (id_recebimento_gado);
CREATE TABLE IF NOT EXISTS valto_pec.documento_animal (
  id_documento_animal  numeric(12) PRIMARY KEY,
  id_gta_recebimento   numeric(12) NOT NULL REFERENCES valto_pec.gta_recebimento,
  numero_dia           varchar(30) NOT NULL,
  desclassificado      numeric(1) DEFAULT 0   -- 1: the animal was disqualified before slaughter
);
CREATE INDEX IF NOT EXISTS documento_animal_gta_idx ON valto_pec.documento_animal (id_gta_recebimento);

-- VALTO_PEC.PKG_LOTE_ABATE.LOTES / CONCATENA_LOTES: the sequences and the lot
-- numbers of an order's lots on a date.
CREATE OR REPLACE FUNCTION valto_pec.pkg_lote_abate__lotes(p_id_ordem_compra_gado numeric, p_data date) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(l.sequencia::text, ', ' ORDER BY l.sequencia, l.id_lote_abate)
    FROM valto_pec.lote_abate l
   WHERE l.id_ordem_compra_gado = p_id_ordem_compra_gado AND l.data = p_data
$$;
CREATE OR REPLACE FUNCTION valto_pec.pkg_lote_abate__concatena_lotes(p_id_ordem_compra_gado numeric, p_data date)
RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(DISTINCT l.numero_lote::text, ', ')
    FROM valto_pec.lote_abate l
   WHERE l.id_ordem_compra_gado = p_id_ordem_compra_gado AND l.data = p_data AND l.numero_lote IS NOT NULL
$$;
-- VALTO_PEC.PKG_LOTE_ABATE.CURRAIS_ORDEM_COMPRA: the corrals of an order's lots on a date.
CREATE OR REPLACE FUNCTION valto_pec.pkg_lote_abate__currais_ordem_compra(p_id_ordem_compra_gado numeric, p_data date)
RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(DISTINCT c.curral, ', ')
    FROM valto_pec.lote_abate l JOIN valto_pec.lote_abate_curral c ON c.id_lote_abate = l.id_lote_abate
   WHERE l.id_ordem_compra_gado = p_id_ordem_compra_gado AND l.data = p_data AND c.curral IS NOT NULL
$$;
-- VALTO_PEC.PKG_LOTE_ABATE.GTA_LOTE_ABATE: the permits of the receivings whose cattle are in the lot.
CREATE OR REPLACE FUNCTION valto_pec.pkg_lote_abate__gta_lote_abate(p_id_lote_abate numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(DISTINCT g.numero_gta || coalesce('-' || g.serie, ''), ', ')
    FROM valto_pec.lote_abate_curral c
    JOIN valto_pec.item_recebimento_gado i ON i.id_item_recebimento_gado = c.id_item_recebimento_gado
    JOIN valto_pec.gta_recebimento g ON g.id_recebimento_gado = i.id_recebimento_gado
   WHERE c.id_lote_abate = p_id_lote_abate
$$;
-- VALTO_PEC.PKG_LOTE_ABATE.NOTAS_FISCAIS: the producer invoices of the lot's order.
CREATE OR REPLACE FUNCTION valto_pec.pkg_lote_abate__notas_fiscais(p_id_lote_abate numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(DISTINCT n.numero_nota::text, ', ')
    FROM valto_pec.lote_abate l
    JOIN valto_pec.nota_fiscal_produtor n ON n.id_ordem_compra_gado = l.id_ordem_compra_gado
   WHERE l.id_lote_abate = p_id_lote_abate
$$;
