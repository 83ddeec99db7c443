-- Slaughter schedule: the lot tables in the schedule's shape, the schedule
-- settings, the lot package's routines, the time helpers and the export to
-- the other system's schema VAVO.
--
-- The order editor still reads and writes the lot's older names (data_abate,
-- situacao, curral, company and line on the lot); a trigger keeps each pair
-- equal, so both shapes see one row.

ALTER TABLE valto_pec.lote_abate
  ADD COLUMN data                   date,
  ADD COLUMN situacao_lote          varchar(2),
  ADD COLUMN observacoes            varchar(4000),
  ADD COLUMN id_lote_abate_integra  numeric(12),   -- the lot came from the integration API
  ADD COLUMN camara_resfriamento    varchar(20),
  ADD COLUMN dif                    numeric(6),
  ADD COLUMN dia_provavel_desossa   timestamp(0),
  ALTER COLUMN codigo_empresa DROP NOT NULL,
  ALTER COLUMN data_abate DROP NOT NULL;
UPDATE valto_pec.lote_abate SET data = data_abate::date, situacao_lote = situacao;
ALTER TABLE valto_pec.lote_abate ALTER COLUMN data SET NOT NULL;
CREATE INDEX lote_abate_data_idx ON valto_pec.lote_abate (data, sequencia);

CREATE FUNCTION valto_pec.lote_abate_nomes() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    NEW.data := coalesce(NEW.data, NEW.data_abate::date);
    NEW.data_abate := coalesce(NEW.data_abate, NEW.data::timestamp(0));
    NEW.situacao_lote := coalesce(NEW.situacao_lote, NEW.situacao);
    NEW.situacao := coalesce(NEW.situacao, NEW.situacao_lote);
  ELSE
    IF NEW.data IS DISTINCT FROM OLD.data THEN
      NEW.data_abate := NEW.data::timestamp(0);
    ELSIF NEW.data_abate IS DISTINCT FROM OLD.data_abate THEN
      NEW.data := NEW.data_abate::date;
    END IF;
    IF NEW.situacao_lote IS DISTINCT FROM OLD.situacao_lote THEN
      NEW.situacao := NEW.situacao_lote;
    ELSIF NEW.situacao IS DISTINCT FROM OLD.situacao THEN
      NEW.situacao_lote := NEW.situacao;
    END IF;
  END IF;
  IF NEW.codigo_empresa IS NULL OR NEW.id_linha_producao IS NULL
     OR (TG_OP = 'UPDATE' AND NEW.id_ordem_compra_gado IS DISTINCT FROM OLD.id_ordem_compra_gado) THEN
    SELECT coalesce(NEW.codigo_empresa, o.codigo_empresa), coalesce(NEW.id_linha_producao, o.id_linha_producao)
      INTO NEW.codigo_empresa, NEW.id_linha_producao
      FROM valto_pec.ordem_compra_gado o WHERE o.id_ordem_compra_gado = NEW.id_ordem_compra_gado;
  END IF;
  RETURN NEW;
END
$$;
CREATE TRIGGER lote_abate_nomes BEFORE INSERT OR UPDATE ON valto_pec.lote_abate
  FOR EACH ROW EXECUTE FUNCTION valto_pec.lote_abate_nomes();

-- Receivings: arrival, closing, the rancher's own lot number and the observation.
ALTER TABLE valto_pec.recebimento_gado
  ADD COLUMN data_chegada        timestamp(0),
  ADD COLUMN data_fechamento     timestamp(0),
  ADD COLUMN nr_lote_pecuarista  numeric(8),
  ADD COLUMN observacao          varchar(250);
UPDATE valto_pec.recebimento_gado SET data_chegada = data_recebimento, data_fechamento = data_recebimento;

-- A received corral exists before it is allocated to a lot.
ALTER TABLE valto_pec.lote_abate_curral
  ADD COLUMN numero_curral  varchar(20),
  ADD COLUMN rastreado      numeric(1) DEFAULT 0,
  ADD COLUMN observacao     varchar(250),
  ALTER COLUMN id_lote_abate DROP NOT NULL;
UPDATE valto_pec.lote_abate_curral SET numero_curral = curral;
CREATE INDEX lote_abate_curral_item_idx ON valto_pec.lote_abate_curral (id_item_recebimento_gado);

CREATE FUNCTION valto_pec.lote_abate_curral_nomes() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    NEW.numero_curral := coalesce(NEW.numero_curral, NEW.curral);
    NEW.curral := coalesce(NEW.curral, NEW.numero_curral);
  ELSIF NEW.numero_curral IS DISTINCT FROM OLD.numero_curral THEN
    NEW.curral := NEW.numero_curral;
  ELSIF NEW.curral IS DISTINCT FROM OLD.curral THEN
    NEW.numero_curral := NEW.curral;
  END IF;
  RETURN NEW;
END
$$;
CREATE TRIGGER lote_abate_curral_nomes BEFORE INSERT OR UPDATE ON valto_pec.lote_abate_curral
  FOR EACH ROW EXECUTE FUNCTION valto_pec.lote_abate_curral_nomes();

-- Schedule settings of a company.
ALTER TABLE valto_pec.parametros
  ADD COLUMN forma_escala_abate             varchar(1) DEFAULT 'L',  -- 'L' per line, 'E' per company
  ADD COLUMN hora_inicio_abate              varchar(5),              -- 'HH:MI'
  ADD COLUMN limite_horas_inicio_abate      varchar(5),              -- rest before slaughter, 'HH:MI'
  ADD COLUMN quantidade_cabeca_abate_hora   numeric(6),
  ADD COLUMN habilitado_ue                  numeric(1) DEFAULT 0,
  ADD COLUMN imprime_procedencia            numeric(1) DEFAULT 0,
  ADD COLUMN fechamento_escala_abate        numeric(1) DEFAULT 0,
  ADD COLUMN local_recebimento_animais      varchar(30),
  ADD COLUMN tipo_lote_abate                varchar(1) DEFAULT 'A',  -- 'M' lot numbers proposed by the database
  ADD COLUMN lote_abate_reserva_pecuarista  numeric(1) DEFAULT 0,
  ADD COLUMN incluir_rastreado_mesmo_lote   numeric(1) DEFAULT 0,
  ADD COLUMN obrigatorio_fechar_rec_gado    numeric(1) DEFAULT 0;
ALTER TABLE valto_fis.empresa ADD COLUMN sif varchar(10);
ALTER TABLE valto.config_valto ADD COLUMN lotes_abate_manual_reservados numeric(1) DEFAULT 0;

-- VALTO.TRANSFORMA_*: hours as a number, as 'HH:MI:SS', in seconds and in minutes.
CREATE FUNCTION valto.transforma_numero_hora(p_horas numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT to_char(trunc(s / 3600), 'FM999999900') || ':' || to_char(trunc(mod(s, 3600) / 60), 'FM00') || ':' ||
         to_char(mod(s, 60), 'FM00')
    FROM (SELECT round(coalesce(p_horas, 0) * 3600) AS s) x
$$;
CREATE FUNCTION valto.transforma_hora_segundos(p_hora text) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
  SELECT coalesce(split_part(p_hora, ':', 1)::numeric, 0) * 3600
       + coalesce(nullif(split_part(p_hora, ':', 2), '')::numeric, 0) * 60
       + coalesce(nullif(split_part(p_hora, ':', 3), '')::numeric, 0)
   WHERE p_hora IS NOT NULL AND p_hora <> ''
$$;
CREATE FUNCTION valto.transforma_hora_minuto(p_hora text) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT valto.transforma_hora_segundos(p_hora) / 60 $$;

-- VALTO_PEC.STATUSESCALAABATE: where the lot stands in the day.
CREATE FUNCTION valto_pec.statusescalaabate(p_id_lote_abate numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN l.data_fim IS NOT NULL OR l.data_encerramento IS NOT NULL THEN 'Abatido'
              WHEN EXISTS (SELECT 1 FROM valto_pec.carcaca_pesagem c WHERE c.id_lote_abate = l.id_lote_abate)
                THEN 'Em Abate'
              WHEN l.data_fechamento IS NOT NULL THEN 'Escala Fechada'
              WHEN NOT EXISTS (SELECT 1 FROM valto_pec.lote_abate_curral c WHERE c.id_lote_abate = l.id_lote_abate)
                THEN 'Aguardando Recebimento'
              ELSE 'Em Curral' END
    FROM valto_pec.lote_abate l WHERE l.id_lote_abate = p_id_lote_abate
$$;

-- The lots of a day's schedule: company and line through the order (0 = all).
CREATE FUNCTION valto_pec.pkg_lote_abate__lotes_dia(p_data date, p_codigo_empresa numeric, p_id_linha_producao numeric)
RETURNS SETOF valto_pec.lote_abate
LANGUAGE sql STABLE AS $$
  SELECT l.* FROM valto_pec.lote_abate l
    JOIN valto_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = l.id_ordem_compra_gado
   WHERE l.data = p_data
     AND (coalesce(p_codigo_empresa, 0) = 0 OR o.codigo_empresa = p_codigo_empresa)
     AND (coalesce(p_id_linha_producao, 0) = 0 OR o.id_linha_producao = p_id_linha_producao)
$$;

-- Two planners of one day take turns: the day's sequence and order change under this lock.
CREATE FUNCTION valto_pec.pkg_lote_abate__bloqueia_dia(p_data date, p_codigo_empresa numeric) RETURNS void
LANGUAGE sql AS $$
  SELECT pg_advisory_xact_lock(hashtext('lote_abate_dia'), hashtext(p_data::text || '/' || coalesce(p_codigo_empresa, 0)::text))
$$;

-- The next free place of the day, taken under the day's lock (held until the caller's transaction ends).
-- A closed or exported day has none: no lot is placed into it.
CREATE FUNCTION valto_pec.pkg_lote_abate__proxima_sequencia(
  p_data date, p_codigo_empresa numeric, p_id_linha_producao numeric) RETURNS numeric
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM valto_pec.pkg_lote_abate__verifica_dia_aberto(p_data, p_codigo_empresa, p_id_linha_producao);
  RETURN coalesce((SELECT max(sequencia) FROM valto_pec.pkg_lote_abate__lotes_dia(p_data, p_codigo_empresa,
                                                                                   p_id_linha_producao)), 0) + 1;
END
$$;

-- ADIANTA_ABATE / RETARDA_ABATE: the lot swaps places with its neighbour of the day.
CREATE FUNCTION valto_pec.pkg_lote_abate__move_abate(
  p_id_lote_abate numeric, p_data date, p_codigo_empresa numeric, p_id_linha_producao numeric, p_passo integer)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_lista numeric[];
  v_pos integer;
  v_outro numeric;
BEGIN
  -- a closed or exported day keeps its order
  PERFORM valto_pec.pkg_lote_abate__verifica_dia_aberto(p_data, p_codigo_empresa, p_id_linha_producao);
  SELECT array_agg(id_lote_abate ORDER BY sequencia, numero_lote, id_lote_abate) INTO v_lista
    FROM valto_pec.pkg_lote_abate__lotes_dia(p_data, p_codigo_empresa, p_id_linha_producao);
  v_pos := array_position(v_lista, p_id_lote_abate);
  IF v_pos IS NULL OR v_pos + p_passo < 1 OR v_pos + p_passo > array_length(v_lista, 1) THEN
    RETURN;
  END IF;
  v_outro := v_lista[v_pos + p_passo];
  v_lista[v_pos + p_passo] := p_id_lote_abate;
  v_lista[v_pos] := v_outro;
  UPDATE valto_pec.lote_abate l SET sequencia = x.n
    FROM unnest(v_lista) WITH ORDINALITY AS x(id, n)
   WHERE l.id_lote_abate = x.id AND l.sequencia IS DISTINCT FROM x.n;
END
$$;
CREATE FUNCTION valto_pec.pkg_lote_abate__adianta_abate(
  p_id_lote_abate numeric, p_data date, p_codigo_empresa numeric, p_id_linha_producao numeric) RETURNS void
LANGUAGE sql AS $$ SELECT valto_pec.pkg_lote_abate__move_abate(p_id_lote_abate, p_data, p_codigo_empresa, p_id_linha_producao, -1) $$;
CREATE FUNCTION valto_pec.pkg_lote_abate__retarda_abate(
  p_id_lote_abate numeric, p_data date, p_codigo_empresa numeric, p_id_linha_producao numeric) RETURNS void
LANGUAGE sql AS $$ SELECT valto_pec.pkg_lote_abate__move_abate(p_id_lote_abate, p_data, p_codigo_empresa, p_id_linha_producao, 1) $$;

-- REFAZER_SEQ_NUMERO_LOTE: lot numbers 1, 2, ... in slaughter order; lots sharing a number keep sharing one.
CREATE FUNCTION valto_pec.pkg_lote_abate__refazer_seq_numero_lote(
  p_data date, p_codigo_empresa numeric, p_id_linha_producao numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM valto_pec.pkg_lote_abate__bloqueia_dia(p_data, p_codigo_empresa);
  UPDATE valto_pec.lote_abate l SET numero_lote = x.novo
    FROM (SELECT id_lote_abate, dense_rank() OVER (ORDER BY primeira, grupo) AS novo
            FROM (SELECT id_lote_abate, coalesce(numero_lote, -id_lote_abate) AS grupo,
                         min(sequencia) OVER (PARTITION BY coalesce(numero_lote, -id_lote_abate)) AS primeira
                    FROM valto_pec.pkg_lote_abate__lotes_dia(p_data, p_codigo_empresa, p_id_linha_producao)) y) x
   WHERE l.id_lote_abate = x.id_lote_abate AND l.numero_lote IS DISTINCT FROM x.novo;
END
$$;

-- FECHAR_ESCALA / DESFAZ_FECHAMENTO_ESCALA: the day's closing stamp on its lots,
-- set under the day's lock so that no change of the day passes the closing.
CREATE FUNCTION valto_pec.pkg_lote_abate__fechar_escala(
  p_codigo_empresa numeric, p_data date, p_id_linha_producao numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM valto_pec.pkg_lote_abate__bloqueia_dia(p_data, p_codigo_empresa);
  -- a window that read the day before another session closed it closes nothing twice
  IF valto_pec.pkg_lote_abate__situacao_dia(p_data, p_codigo_empresa, p_id_linha_producao) = 'F' THEN
    RAISE EXCEPTION 'A Escala de Abate de % já está fechada!', to_char(p_data, 'DD/MM/YYYY');
  END IF;
  UPDATE valto_pec.lote_abate l SET data_fechamento = sysdate(), usuario_fechamento = valto.usuario()
    FROM valto_pec.pkg_lote_abate__lotes_dia(p_data, p_codigo_empresa, p_id_linha_producao) d
   WHERE l.id_lote_abate = d.id_lote_abate;
END
$$;
CREATE FUNCTION valto_pec.pkg_lote_abate__desfaz_fechamento_escala(
  p_codigo_empresa numeric, p_data date, p_id_linha_producao numeric) RETURNS void
LANGUAGE sql AS $$
  UPDATE valto_pec.lote_abate l SET data_fechamento = NULL, usuario_fechamento = NULL
    FROM valto_pec.pkg_lote_abate__lotes_dia(p_data, p_codigo_empresa, p_id_linha_producao) d
   WHERE l.id_lote_abate = d.id_lote_abate
$$;

-- NUMERO_LOTE: the number of a lot of the same day with the same rancher, farm,
-- corral situation and (unless null) tracking, else the day's highest + 1; 0 without an order.
CREATE FUNCTION valto_pec.pkg_lote_abate__numero_lote(
  p_id_ordem_compra numeric, p_pecuarista numeric, p_id_propriedade_rural numeric, p_situacao_lote text,
  p_numero_lote numeric, p_rastreado numeric, p_id_lote_abate numeric, p_data_abate date) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN p_id_ordem_compra IS NULL THEN 0 ELSE coalesce(
    (SELECT min(l.numero_lote)
       FROM valto_pec.lote_abate l
       JOIN valto_pec.lote_abate_curral c ON c.id_lote_abate = l.id_lote_abate
       JOIN valto_pec.item_recebimento_gado i ON i.id_item_recebimento_gado = c.id_item_recebimento_gado
       JOIN valto_pec.recebimento_gado r ON r.id_recebimento_gado = i.id_recebimento_gado
      WHERE l.data = p_data_abate AND l.id_lote_abate IS DISTINCT FROM p_id_lote_abate
        AND l.numero_lote IS NOT NULL
        AND r.id_entidade IS NOT DISTINCT FROM p_pecuarista
        AND r.id_propriedade_rural IS NOT DISTINCT FROM p_id_propriedade_rural
        AND c.situacao IS NOT DISTINCT FROM p_situacao_lote
        AND (p_rastreado IS NULL OR c.rastreado = p_rastreado)),
    (SELECT coalesce(max(l.numero_lote), 0) + 1 FROM valto_pec.lote_abate l
       JOIN valto_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = l.id_ordem_compra_gado
      WHERE l.data = p_data_abate
        AND o.codigo_empresa = (SELECT codigo_empresa FROM valto_pec.ordem_compra_gado
                                 WHERE id_ordem_compra_gado = p_id_ordem_compra))) END
$$;

-- OBSERVACAO_CURRAIS: the observations of the lot's corrals.
CREATE FUNCTION valto_pec.pkg_lote_abate__observacao_currais(p_id_lote_abate numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(DISTINCT c.observacao, ', ' ORDER BY c.observacao)
    FROM valto_pec.lote_abate_curral c
   WHERE c.id_lote_abate = p_id_lote_abate AND c.observacao IS NOT NULL
$$;

-- PKG_ESPECIE_GADO.ESPECIE_GADO_LOTE: the species of a lot.
CREATE FUNCTION valto_pec.pkg_especie_gado__especie_gado_lote(p_id_lote_abate numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT valto_pec.pkg_especie_gado__especie_gado(l.id_ordem_compra_gado, NULL, l.id_lote_abate)
    FROM valto_pec.lote_abate l WHERE l.id_lote_abate = p_id_lote_abate
$$;

-- PKG_RECEBIMENTO_GADO.CONCAT_LOTE_PECUARISTA: the rancher lot numbers of the order's receivings.
CREATE FUNCTION valto_pec.pkg_recebimento_gado__concat_lote_pecuarista(p_id_ordem_compra_gado numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(DISTINCT r.nr_lote_pecuarista::text, ', ')
    FROM valto_pec.recebimento_gado r
   WHERE r.id_ordem_compra_gado = p_id_ordem_compra_gado AND r.nr_lote_pecuarista IS NOT NULL
     AND EXISTS (SELECT 1 FROM valto_pec.item_recebimento_gado i WHERE i.id_recebimento_gado = r.id_recebimento_gado)
$$;

-- PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA: the lot's destination.
CREATE FUNCTION valto_pec.pkg_historico_anomalia_dia__retorna_proxima_procedencia(
  p_a numeric, p_b numeric, p_id_lote_abate numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT id_destino_abate FROM valto_pec.lote_abate WHERE id_lote_abate = p_id_lote_abate
$$;

-- The other system's schema: the exported schedules and their history.
CREATE SCHEMA vavo;
CREATE TABLE vavo.historico_exportacao_escala (
  data            date NOT NULL,
  codigo_empresa  numeric(6) NOT NULL,
  usuario         varchar(60) DEFAULT valto.usuario(),
  data_exportacao timestamp(0) DEFAULT sysdate(),
  PRIMARY KEY (data, codigo_empresa)
);
CREATE TABLE vavo.escala_abate (
  data            date NOT NULL,
  codigo_empresa  numeric(6) NOT NULL,
  id_lote_abate   numeric(12) NOT NULL,
  sequencia       numeric(5),
  numero_lote     numeric(8),
  id_ordem_compra_gado numeric(12),
  quantidade      numeric(8),
  PRIMARY KEY (id_lote_abate)
);
-- VAVO.EXPORTA_ESCALA_ABATE: copies the day's lots of the company once, under
-- the day's lock: no lot comes into or leaves the day while it is copied, and
-- a second export of the day, asked for on an older read, is refused.
CREATE FUNCTION vavo.exporta_escala_abate(p_data date, p_codigo_empresa numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM valto_pec.pkg_lote_abate__bloqueia_dia(p_data, p_codigo_empresa);
  IF EXISTS (SELECT 1 FROM vavo.historico_exportacao_escala h
              WHERE h.data = p_data AND h.codigo_empresa = p_codigo_empresa) THEN
    RAISE EXCEPTION 'A Escala de Abate de % já foi exportada!', to_char(p_data, 'DD/MM/YYYY');
  END IF;
  INSERT INTO vavo.historico_exportacao_escala (data, codigo_empresa) VALUES (p_data, p_codigo_empresa);
  INSERT INTO vavo.escala_abate (data, codigo_empresa, id_lote_abate, sequencia, numero_lote, id_ordem_compra_gado,
                                 quantidade)
  SELECT l.data, p_codigo_empresa, l.id_lote_abate, l.sequencia, l.numero_lote, l.id_ordem_compra_gado,
         (SELECT sum(c.quantidade) FROM valto_pec.lote_abate_curral c WHERE c.id_lote_abate = l.id_lote_abate)
    FROM valto_pec.pkg_lote_abate__lotes_dia(p_data, p_codigo_empresa, 0) l;
END
$$;

-- The state of a day's schedule: 'F' closed (a lot of it carries the closing
-- stamp), 'E' exported to the other system, NULL open. A company that
-- schedules by company (forma_escala_abate 'E') closes all its lines at once.
CREATE FUNCTION valto_pec.pkg_lote_abate__situacao_dia(p_data date, p_codigo_empresa numeric, p_id_linha_producao numeric)
RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE
           WHEN EXISTS (SELECT 1
                          FROM valto_pec.pkg_lote_abate__lotes_dia(
                                 p_data, p_codigo_empresa,
                                 CASE WHEN (SELECT pa.forma_escala_abate FROM valto_pec.parametros pa
                                             WHERE pa.codigo_empresa = p_codigo_empresa) = 'E' THEN 0
                                      ELSE p_id_linha_producao END) l
                         WHERE l.data_fechamento IS NOT NULL) THEN 'F'
           WHEN EXISTS (SELECT 1 FROM vavo.historico_exportacao_escala h
                         WHERE h.data = p_data
                           AND (coalesce(p_codigo_empresa, 0) = 0 OR h.codigo_empresa = p_codigo_empresa)) THEN 'E'
         END
$$;

-- A closed or exported day is what was published: it takes no lot in or out,
-- and no lot of it changes place or number. Refused under the day's lock (held
-- until the writer's transaction ends), the lock the closing takes too, so a
-- change and the closing never pass each other.
CREATE FUNCTION valto_pec.pkg_lote_abate__verifica_dia_aberto(
  p_data date, p_codigo_empresa numeric, p_id_linha_producao numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_situacao text;
BEGIN
  IF p_data IS NULL THEN
    RETURN;
  END IF;
  PERFORM valto_pec.pkg_lote_abate__bloqueia_dia(p_data, p_codigo_empresa);
  -- read after the lock: a closing committed while this session waited is seen
  v_situacao := valto_pec.pkg_lote_abate__situacao_dia(p_data, p_codigo_empresa, p_id_linha_producao);
  IF v_situacao = 'F' THEN
    RAISE EXCEPTION 'A Escala de Abate de % está fechada e não pode ser alterada! Desfaça o fechamento antes.',
      to_char(p_data, 'DD/MM/YYYY');
  ELSIF v_situacao = 'E' THEN
    RAISE EXCEPTION 'A Escala de Abate de % já foi exportada e não pode ser alterada!', to_char(p_data, 'DD/MM/YYYY');
  END IF;
END
$$;

-- Every writer of the lots goes through this: a lot deleted from, moved within,
-- renumbered in or moved into or out of a closed or exported day is refused. A
-- new lot takes its place in the day from PROXIMA_SEQUENCIA, which refuses such
-- a day itself.
CREATE FUNCTION valto_pec.lote_abate_dia_aberto() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM valto_pec.pkg_lote_abate__verifica_dia_aberto(OLD.data, OLD.codigo_empresa, OLD.id_linha_producao);
  IF TG_OP = 'DELETE' THEN
    RETURN OLD;
  END IF;
  IF (NEW.data, NEW.codigo_empresa, NEW.id_linha_producao)
       IS DISTINCT FROM (OLD.data, OLD.codigo_empresa, OLD.id_linha_producao) THEN
    PERFORM valto_pec.pkg_lote_abate__verifica_dia_aberto(NEW.data, NEW.codigo_empresa, NEW.id_linha_producao);
  END IF;
  RETURN NEW;
END
$$;
-- named after lote_abate_nomes, which fills the day's names first
CREATE TRIGGER lote_abate_trava_alteracao BEFORE UPDATE ON valto_pec.lote_abate
  FOR EACH ROW WHEN (NEW.data IS DISTINCT FROM OLD.data OR NEW.sequencia IS DISTINCT FROM OLD.sequencia
                     OR NEW.numero_lote IS DISTINCT FROM OLD.numero_lote
                     OR NEW.id_ordem_compra_gado IS DISTINCT FROM OLD.id_ordem_compra_gado)
  EXECUTE FUNCTION valto_pec.lote_abate_dia_aberto();
CREATE TRIGGER lote_abate_trava_exclusao BEFORE DELETE ON valto_pec.lote_abate
  FOR EACH ROW EXECUTE FUNCTION valto_pec.lote_abate_dia_aberto();

GRANT USAGE ON SCHEMA vavo TO valto_user;
GRANT SELECT, INSERT ON ALL TABLES IN SCHEMA vavo TO valto_user;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA vavo TO valto_user;

-- The slaughter pace a day's schedule reaches raises its company's setting; a
-- user changes the setting only this way, for a company of theirs. Without the
-- right to update nothing is written (the day is still shown).
CREATE FUNCTION valto_pec.grava_cabecas_abate_hora(p_codigo_empresa numeric, p_quantidade numeric) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE n integer;
BEGIN
  IF NOT pg_has_role(session_user, 'valto_user', 'MEMBER')
     OR NOT EXISTS (SELECT 1 FROM valto.permissao_usuario_empresa p
                     WHERE p.usuario = upper(session_user::text) AND p.codigo_empresa = p_codigo_empresa) THEN
    RAISE EXCEPTION 'Usuário sem permissão na empresa %', p_codigo_empresa;
  END IF;
  -- a pace that is not a finite positive number would spoil every start time
  -- of the company's schedule, and could never be raised again
  IF p_quantidade IS NULL OR NOT (p_quantidade > 0 AND p_quantidade < 'Infinity'::numeric) THEN
    RAISE EXCEPTION 'Quantidade de cabeças abatidas por hora inválida: %', p_quantidade;
  END IF;
  IF coalesce(valto.pkg_valto__get_no_update(), 0) = 1 THEN
    RETURN 0;
  END IF;
  UPDATE valto_pec.parametros SET quantidade_cabeca_abate_hora = p_quantidade
   WHERE codigo_empresa = p_codigo_empresa
     AND coalesce(quantidade_cabeca_abate_hora, 0) < p_quantidade;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;
