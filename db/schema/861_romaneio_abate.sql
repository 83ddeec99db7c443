-- Weighing list N: what the slaughter register, the plant scale, the
-- occurrences and the company's Fundesa value add for it.
ALTER TABLE valto_pec.registro_abate
  ADD COLUMN IF NOT EXISTS camara_fria       varchar(20),
  ADD COLUMN IF NOT EXISTS id_destino_abate  numeric(10) REFERENCES valto_pec.destino_abate;
ALTER TABLE valto_pec.registro_abate_ocorrencia
  ADD COLUMN IF NOT EXISTS tipo_ocorrencia    varchar(60),
  ADD COLUMN IF NOT EXISTS codigo_ocorrencia  varchar(20);
ALTER TABLE valto_pec.pesagem_gado ADD COLUMN IF NOT EXISTS peso_bruto numeric(15,3);
ALTER TABLE valto_pec.destino_abate ADD COLUMN IF NOT EXISTS graxaria numeric(1) DEFAULT 0;  -- 1: rendering plant
ALTER TABLE valto_pec.parametros ADD COLUMN IF NOT EXISTS valor_fundesa numeric(15,4) DEFAULT 0;     -- per head
