-- Demo data of the order header's parties: the third-party stock of the
-- rancher whose order is slaughtered for another party.
INSERT INTO valto_mat.almoxarifado (id_almoxarifado, descricao, terceiros, id_entidade_relacionada) VALUES
  (1, 'Almoxarifado Geral', 0, NULL),
  (2, 'Estoque de Terceiro - Agropecuária Três Lagoas', 2, 101),
  (3, 'Estoque de Terceiro - José Aparecido (sem endereço)', 2, 102);
INSERT INTO valto_mat.endereco_almoxarifado (id_endereco_almoxarifado, id_almoxarifado, descricao) VALUES
  (1, 1, 'Rua A'), (2, 2, 'Câmara 3');
