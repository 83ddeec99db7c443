-- Demo data of the farm register: person types of the ranchers, a rancher of
-- Pará, cities and postal codes with streets, the farms' addresses and
-- registrations, more farms with their distances and blocks, and who may block.

UPDATE valto_ven.entidade SET tipo_entidade = 'J' WHERE id_entidade IN (101, 104, 201, 203);
UPDATE valto_ven.entidade SET tipo_entidade = 'F' WHERE id_entidade IN (102, 103, 202, 204, 211, 212, 214);

-- A natural person who also holds a company number.
INSERT INTO valto_ven.entidade (id_entidade, codigo_entidade, nome, cpf_cnpj, ativa, ignorar_consulta_sefaz, tipo_entidade)
  VALUES (105, 105, 'Luiz Fernando Tavares', '456.123.789-55', 1, 0, 'F');
INSERT INTO valto_ven.relacionamento_entidade (id_entidade, id_tipo_entidade) VALUES (105, 5);
INSERT INTO valto_pec.pecuarista (id_pecuarista, id_entidade, destaca_funrural, possui_cnpj, habilitado_ue, tipo_pessoa)
  VALUES (5, 105, 1, 1, 0, 'F');

-- Cities of Pará and postal codes with their streets.
INSERT INTO valto_mat.estado (uf, nome, aliquota_icms) VALUES ('PA', 'Pará', 12);
INSERT INTO valto_fin.cidade (id_cidade, codigo, descricao, uf, codigo_municipio_ibge) VALUES
  (1504208, 1504208, 'Marabá', 'PA', 1504208),
  (1505502, 1505502, 'Paragominas', 'PA', 1505502);
INSERT INTO valto_fin.cep (cep, logradouro, bairro, codigo_cidade) VALUES
  ('68500-000', NULL, NULL, 1504208),
  ('68625-000', NULL, NULL, 1505502),
  ('79601-001', 'AVENIDA CAPITAO OLINTO MANCINI', 'CENTRO', 5008305),
  ('79804-970', 'RODOVIA MS-162', 'ZONA RURAL', 5003702);

-- The farms of the orders get their district, rate and register data.
UPDATE valto_pec.propriedade_rural SET bairro = 'ZONA RURAL', nirf = '1.234.567-8', incra = '950.041.012.345-6',
  area_propriedade = 2450.500, municipio_proximo = 'TRÊS LAGOAS', classificacao_produtor = 'Proprietário',
  curral_apartacao = 1, embarcadouro = 1, balanca = 1, pecuaria_cria = 1, pecuaria_engorda = 1,
  criacao_alimentacao = 'E', pastagem = 'Brachiaria brizantha em 1.800 ha.', tipos_aguada = 'Represas e bebedouros.'
  WHERE id_propriedade_rural = 1001;
UPDATE valto_pec.propriedade_rural SET bairro = 'ZONA RURAL', area_propriedade = 180.000,
  classificacao_produtor = 'Arrendatário', pecuaria_recria = 1, criacao_alimentacao = 'S'
  WHERE id_propriedade_rural = 1002;
UPDATE valto_pec.propriedade_rural SET bairro = 'PANTANAL', area_propriedade = 5200.000, tipo_estabelecimento = 'C',
  pecuaria_cria = 1, criacao_alimentacao = 'E', destino_animal_morto = 'O',
  destino_morto_outros = 'Compostagem em área isolada.'
  WHERE id_propriedade_rural = 1003;
UPDATE valto_pec.propriedade_rural SET bairro = 'ZONA RURAL', aliquota_funrural = 1.5, area_propriedade = 3100.000
  WHERE id_propriedade_rural = 1004;
UPDATE valto_pec.propriedade_rural SET bairro = 'ZONA RURAL', area_propriedade = 960.250, pecuaria_engorda = 1
  WHERE id_propriedade_rural = 1005;

-- More farms: a second farm of the Três Lagoas company with its own company
-- number, a farm in Pará, an exempt smallholding and a feedlot.
INSERT INTO valto_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, inscricao_produtor, cep,
  endereco, numero, bairro, telefone, roteiro, observacao, aliquota_funrural, habilitado_ue, cnpj_propriedade,
  numero_car, numero_adepara, latitude, longitude, area_propriedade, tipo_estabelecimento, municipio_proximo,
  acesso_propriedade, classificacao_produtor, curral_apartacao, embarcadouro, balanca, brete_contentacao,
  instalacao_confinamento, pecuaria_cria, pecuaria_recria, pecuaria_engorda, criacao_alimentacao, tipos_rocada,
  destino_animal_morto) VALUES
  (1006, 101, 'FAZENDA SANTA CLARA', '28.346.201-9', '79601-001', 'AVENIDA CAPITAO OLINTO MANCINI', '1200',
   'CENTRO', '(67) 3521-4410', 'Sede administrativa no centro; pastos a 40 km.', NULL, 1.5, 1, '45.723.174/0002-00',
   'MS-5008305-5A6B7C8D9E0F', NULL, '-20.7512', '-51.6783', 1320.000, 'C', 'TRÊS LAGOAS',
   'Asfalto até a sede.', 'Proprietário', 1, 1, 1, 1, 0, 1, 1, 0, 'E', 'E', 'C'),
  (1007, 105, 'FAZENDA OURO VERDE', '15.234.567-1', '68500-000', 'RODOVIA BR-230', 'KM 45', 'ZONA RURAL',
   '(94) 99123-4567', 'Transamazônica sentido Itupiranga, km 45.', 'Guia de trânsito pela ADEPARÁ.', 1.5, 0, NULL,
   'PA-1504208-AA11BB22CC33', '004512', '-5.3686', '-49.1179', 4100.000, 'C', 'MARABÁ',
   'Estrada de terra de 18 km a partir da rodovia.', 'Proprietário', 1, 1, 0, 1, 0, 1, 1, 1, 'E', 'H', 'E'),
  (1008, 102, 'SÍTIO BELA VISTA', 'ISENTO', '79804-970', 'RODOVIA MS-162', 'KM 9', 'ZONA RURAL',
   '(67) 99811-2031', NULL, NULL, 1.2, 0, NULL,
   NULL, NULL, '-22.1502', '-54.9361', 95.000, 'C', 'DOURADOS',
   NULL, 'Condomínio', 0, 0, 0, 0, 0, 1, 0, 0, 'S', 'M', 'E'),
  (1009, 103, 'FAZENDA SERRA AZUL', '28.410.553-8', '79400-000', 'ESTRADA PARQUE', 'KM 12', 'NHECOLÂNDIA',
   '(67) 3231-9090', 'Estrada Parque, 12 km após a ponte do Paraguai Mirim.', NULL, 1.2, 1, NULL,
   'MS-5002704-FF00EE11DD22', NULL, '-19.1011', '-57.5420', 860.000, 'O', 'CORUMBÁ',
   'Cascalhada; intransitável nas cheias.', 'Sócio', 1, 1, 1, 1, 1, 0, 0, 1, 'I', 'E', 'O');
UPDATE valto_pec.propriedade_rural SET destino_morto_outros = 'Recolhimento por graxaria credenciada.'
  WHERE id_propriedade_rural = 1009;

INSERT INTO valto_pec.propriedade_rural_distancia (id_propriedade_rural_distancia, id_propriedade_rural,
  codigo_empresa, distancia_asfalto, distancia_terra) VALUES
  (21, 1006, 1, 72, 0), (22, 1006, 2, 640, 0), (23, 1007, 1, 1910, 18),
  (24, 1007, 2, 1290, 18), (25, 1008, 1, 60, 9), (26, 1009, 1, 300, 12),
  (27, 1009, 2, 410, 12);

-- Serra Azul was blocked twice in one second's stamp: the higher key decides.
INSERT INTO valto_pec.historico_bloqueio_propriedade (sequencial_historico_bloqueio, id_propriedade_rural, data,
  tipo, motivo, situacao_aprovacao, usuario) VALUES
  (5, 1009, '2026-11-02 10:15:00', 'B', 'Exame de brucelose pendente.', NULL, 'COMPRADOR'),
  (6, 1009, '2026-11-02 10:15:00', 'D', 'Exame entregue.', NULL, 'COMPRADOR'),
  (7, 1007, '2026-12-03 14:40:00', 'B', 'Sobreposição com terra indígena em análise.', NULL, 'VALTO');

-- Buyers who may block farms; the settings of the farm register.
UPDATE valto_rh.funcionario SET permite_bloquear_propriedade = 1 WHERE username IN ('COMPRADOR', 'VALTO');
UPDATE valto.config_valto SET codigo_pais_empresa = 55, utiliza_webservice_cep = 0, nomenclatura_insc_produtor = NULL,
  mascara_cnpj = '99.999.999/9999-99;1;_', validar_cnpj_cpf = 1;

DO $$
BEGIN
  PERFORM setval('valto_pec.sq_propriedade_rural',
                 greatest(1000, (SELECT max(id_propriedade_rural) FROM valto_pec.propriedade_rural)::bigint));
END $$;
