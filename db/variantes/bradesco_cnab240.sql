-- The demo's copy for Bradesco's newer file layout: the bank register gives
-- Bradesco (237) CNAB 240, so its instructions take the CNAB 240 tab.
UPDATE valto_fin.banco SET leiaute_pagfor = 'CNAB 240' WHERE codigo_banco = 237;
