-- The demo's copy whose order editor prints the weighing list in layout H, the
-- band report, which the settlement statement's e-mail also attaches as a PDF
-- (the setting is one for the installation, so each layout has its copy).
UPDATE valto.config_valto SET layout_romaneio_ordem_compra = 'LAYOUT_H';
