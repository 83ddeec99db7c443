-- What the settlement list and its payment-form split read and write besides
-- the settlement's key columns: its farm, entry invoice, amounts and ICMS
-- demonstration (all computed by the database; the module never writes them),
-- its situation ('C' the current calculation; any other letter is an older
-- or undone one, which the list leaves out), the entry invoice's situation,
-- the split rows and the commitment group the split's search offers.
ALTER TABLE valto_pec.acerto
  ADD COLUMN IF NOT EXISTS usuario                  varchar(30),
  ADD COLUMN IF NOT EXISTS id_propriedade_rural     numeric(12) REFERENCES valto_pec.propriedade_rural,
  ADD COLUMN IF NOT EXISTS sequencial_nota_entrada  numeric(12) REFERENCES valto_mat.nota_entrada,
  ADD COLUMN IF NOT EXISTS valor_bruto              numeric(15,2) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS icms_origem              numeric(15,2) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS valor_liquido            numeric(15,2) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS aliquota_funrural        numeric(7,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS situacao_acerto          varchar(1) DEFAULT 'C',
  ADD COLUMN IF NOT EXISTS data_icms                timestamp(0),
  ADD COLUMN IF NOT EXISTS cidade_icms              varchar(60),
  ADD COLUMN IF NOT EXISTS especie_icms             varchar(30),
  ADD COLUMN IF NOT EXISTS documento_icms           varchar(4000),
  ADD COLUMN IF NOT EXISTS serie_icms               varchar(10);
ALTER TABLE valto.config_valto ADD COLUMN IF NOT EXISTS grupo_empenho numeric(10);

-- The split of a settlement's net value into payment forms; rows with
-- situation 'C' are the ones that count.
CREATE SEQUENCE valto_pec.sq_acerto_forma_pagamento START 1000;
CREATE TABLE valto_pec.acerto_forma_pagamento (
  id_acerto_forma_pagamento  numeric(12) PRIMARY KEY,
  id_acerto                  numeric(12) NOT NULL REFERENCES valto_pec.acerto,
  codigo_forma_pagamento     numeric(6) NOT NULL REFERENCES valto_mat.forma_pagamento,
  sequencial_especie_titulo  numeric(6) REFERENCES valto_fin.especie_titulo,
  data                       timestamp(0),
  percentagem                numeric(7,4),
  valor                      numeric(15,2),
  sequencial_titulo_pagar    numeric(12) REFERENCES valto_fin.titulo_pagar,
  codigo_empenho             varchar(30) REFERENCES valto_ger.empenho,
  situacao_pagamento         varchar(1) NOT NULL DEFAULT 'C'
);
CREATE INDEX ON valto_pec.acerto_forma_pagamento (id_acerto);
