-- What the payable-title editor's instalments, occurrences and attachments
-- read and write beyond the title itself.

-- ADD_MONTHS as the original database has it: the same day n months on, a
-- month end staying a month end, a day the shorter month lacks becoming its
-- last day.
CREATE FUNCTION public.add_months(p_data timestamp, p_meses integer) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN p_data::date = (date_trunc('month', p_data) + interval '1 month' - interval '1 day')::date
              THEN (date_trunc('month', p_data) + make_interval(months => p_meses + 1) - interval '1 day')::date
                   + p_data::time
              ELSE p_data + make_interval(months => p_meses) END::timestamp(0)
$$;

-- Occurrence types: whether a complement is typed, and who may use each type.
ALTER TABLE valto_fin.ocorrencia_pagar ADD COLUMN IF NOT EXISTS complemento numeric(1) DEFAULT 1;
CREATE TABLE valto_fin.ocorrencia_pagar_usuario (
  codigo_ocorrencia  numeric(6) NOT NULL REFERENCES valto_fin.ocorrencia_pagar ON DELETE CASCADE,
  usuario            varchar(60) NOT NULL,
  PRIMARY KEY (codigo_ocorrencia, usuario)
);
-- VALTO_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO: 1 when the database user may use the type.
CREATE FUNCTION valto_fin.pkg_ocorrencia_pagar__permissao_usuario(p_id numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM valto_fin.ocorrencia_pagar_usuario u
                            WHERE u.codigo_ocorrencia = p_id AND u.usuario = valto.usuario()) THEN 1 ELSE 0 END
$$;

CREATE SEQUENCE valto_fin.sq_historico_ocorrencia START 1000;
ALTER TABLE valto_fin.historico_ocorrencia
  ADD COLUMN IF NOT EXISTS data                     timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario                  varchar(60),
  ADD COLUMN IF NOT EXISTS observacao               varchar(4000),
  ADD COLUMN IF NOT EXISTS data_criacao             timestamp(0) DEFAULT sysdate(),
  ADD COLUMN IF NOT EXISTS sequencial_nota_entrada  numeric(12),
  ADD COLUMN IF NOT EXISTS origem                   varchar(1),
  ADD COLUMN IF NOT EXISTS id_ocorrencia_logistica  numeric(12);
CREATE INDEX ON valto_fin.historico_ocorrencia (sequencial_titulo_pagar);

ALTER TABLE valto_rh.funcionario ADD COLUMN IF NOT EXISTS permite_excluir_ocorrencia numeric(1) DEFAULT 0;

-- The database applies a title-updating occurrence: the title number ('U') or
-- the bank's number ('R') takes its complement (the rebate is summed by the
-- title's own save).
CREATE FUNCTION valto_fin.historico_ocorrencia_aplica() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
  v_titulo numeric := coalesce(NEW.sequencial_titulo_pagar, OLD.sequencial_titulo_pagar);
  v_campo text;
BEGIN
  SELECT o.campo_modificacao INTO v_campo FROM valto_fin.ocorrencia_pagar o
   WHERE o.codigo_ocorrencia = coalesce(NEW.codigo_ocorrencia, OLD.codigo_ocorrencia) AND o.atualiza_titulo = 1;
  IF v_campo IS NULL THEN RETURN NULL; END IF;
  IF TG_OP = 'INSERT' AND v_campo = 'U' THEN
    UPDATE valto_fin.titulo_pagar SET numero_titulo = NEW.complemento WHERE sequencial_titulo_pagar = v_titulo;
  ELSIF TG_OP = 'INSERT' AND v_campo = 'R' THEN
    UPDATE valto_fin.titulo_pagar SET numero_titulo_banco = NEW.complemento WHERE sequencial_titulo_pagar = v_titulo;
  END IF;
  RETURN NULL;
END
$$;
CREATE TRIGGER historico_ocorrencia_aplica AFTER INSERT ON valto_fin.historico_ocorrencia
  FOR EACH ROW EXECUTE FUNCTION valto_fin.historico_ocorrencia_aplica();

-- Attachments of a title and of an entry invoice (bytes in the row).
CREATE SEQUENCE valto_fin.sq_titulo_pagar_anexos START 1000;
CREATE TABLE valto_fin.titulo_pagar_anexos (
  id_titulo_pagar_anexos   numeric(12) PRIMARY KEY,
  sequencial_titulo_pagar  numeric(12) NOT NULL REFERENCES valto_fin.titulo_pagar ON DELETE CASCADE,
  descricao                varchar(250),
  nome_arquivo             varchar(250),
  arquivo                  bytea
);
CREATE INDEX ON valto_fin.titulo_pagar_anexos (sequencial_titulo_pagar);
CREATE TABLE valto_mat.nota_entrada_anexos (
  id_nota_entrada_anexos   numeric(12) PRIMARY KEY,
  sequencial_nota_entrada  numeric(12) NOT NULL REFERENCES valto_mat.nota_entrada,
  descricao                varchar(250),
  nome_arquivo             varchar(250),
  arquivo                  bytea
);

-- The due dates an entry invoice lists (titles paying it).
CREATE TABLE IF NOT EXISTS valto_mat.vencimentos_nota (
  sequencial_nota_entrada  numeric(12) NOT NULL REFERENCES valto_mat.nota_entrada,
  sequencial_titulo_pagar  numeric(12) NOT NULL REFERENCES valto_fin.titulo_pagar ON DELETE CASCADE,
  PRIMARY KEY (sequencial_nota_entrada, sequencial_titulo_pagar)
);

-- What the payment history shows of a payment beyond its amounts.
ALTER TABLE valto_fin.pagamento_titulo
  ADD COLUMN IF NOT EXISTS acrescimo1     numeric(15,2) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS acrescimo2     numeric(15,2) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS desconto1      numeric(15,2) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS desconto2      numeric(15,2) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS usuario        varchar(60),
  ADD COLUMN IF NOT EXISTS valor_cotacao  numeric(18,8);

-- Conversions: titles converted (origin 'O') into others (destination 'D').
CREATE TABLE IF NOT EXISTS valto_fin.conversao_titulo_pagar (
  sequencial_conversao  numeric(12) PRIMARY KEY,
  data                  timestamp(0) DEFAULT sysdate(),
  usuario               varchar(60)
);
CREATE TABLE IF NOT EXISTS valto_fin.item_conversao_pagar (
  sequencial_conversao     numeric(12) NOT NULL REFERENCES valto_fin.conversao_titulo_pagar ON DELETE CASCADE,
  sequencial_titulo_pagar  numeric(12) NOT NULL REFERENCES valto_fin.titulo_pagar ON DELETE CASCADE,
  tipo                     varchar(1) NOT NULL,
  PRIMARY KEY (sequencial_conversao, sequencial_titulo_pagar)
);
