-- The demo's copy whose order editor prints the weighing list in layout G,
-- which the settlement statement's e-mail also attaches, one text file per lot
-- (the setting is one for the installation, so each layout has its copy).
UPDATE valto.config_valto SET layout_romaneio_ordem_compra = 'LAYOUT_G';
