-- Dot-matrix weighing lists: the sub-layout setting, species weighed in one
-- piece, typing abbreviations and condemnations, the weight discount of a
-- weighing and the sanitary slaughter of a lot. Columns other pieces may also
-- add are added only when missing.

ALTER TABLE valto.config_valto
  ADD COLUMN IF NOT EXISTS layout_pesagem_carcaca  varchar(20);   -- 'LAYOUT_A'..'LAYOUT_D', compared as written
ALTER TABLE valto_pec.especie_gado
  ADD COLUMN IF NOT EXISTS pesagem  varchar(1);                   -- 'U': weighed in one piece
ALTER TABLE valto_pec.tipificacao_gado
  ADD COLUMN IF NOT EXISTS sigla       varchar(10),
  ADD COLUMN IF NOT EXISTS condenacao  numeric(1) DEFAULT 0;      -- 1: a condemned carcass
ALTER TABLE valto_pec.carcaca_pesagem
  ADD COLUMN IF NOT EXISTS percentual_desconto_peso  numeric(7,4) DEFAULT 0;   -- percent taken off the weight

-- Animals of a lot slaughtered under sanitary rules: counted at their mean weight.
CREATE SEQUENCE IF NOT EXISTS valto_pec.sq_abate_sanitario START 1000;
CREATE TABLE IF NOT EXISTS valto_pec.abate_sanitario (
  id_abate_sanitario    numeric(12) PRIMARY KEY,
  id_lote_abate         numeric(12) NOT NULL REFERENCES valto_pec.lote_abate,
  id_especie_gado       numeric(6) REFERENCES valto_pec.especie_gado,
  id_tipificacao_gado   numeric(6) REFERENCES valto_pec.tipificacao_gado,
  id_qualidade_carcaca  numeric(6) REFERENCES valto_pec.qualidade_carcaca,
  peso_medio            numeric(10,3)
);
CREATE INDEX IF NOT EXISTS abate_sanitario_lote_idx ON valto_pec.abate_sanitario (id_lote_abate);
ALTER TABLE valto_mat.nota_entrada
  ADD COLUMN IF NOT EXISTS situacao  varchar(2);   -- 'C' cancelled
