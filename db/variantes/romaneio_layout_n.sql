-- The demo's copy whose order editor prints the weighing list in layout N
-- (the setting is one for the installation, so each layout has its copy; an
-- empty setting prints the default dot-matrix list, not layout N).
UPDATE valto.config_valto SET layout_romaneio_ordem_compra = 'LAYOUT_N';
