-- Demo data of the order editor: entity codes and types, advisors with their
-- commission types, signature cards, farm blocks and distances, currencies,
-- carriers, species and classes, items, payment terms, the daily purchase
-- ceiling, receivings with corrals and carcass weighings, lot price lines,
-- settlements, quotas and a purchase price table.

-- Entities: the code users type is the key itself in this company.
INSERT INTO valto_ven.entidade (id_entidade, nome, cpf_cnpj, ativa, ignorar_consulta_sefaz) VALUES
  (203, 'Frigorífico Boi Forte Ltda', '33.444.555/0001-12', 1, 0),
  (204, 'Antônio Carlos Prado Assessoria', '159.753.486-20', 0, 0),
  (211, 'João Batista Ferreira', '111.222.333-96', 1, 0),
  (212, 'Ana Paula Souza', '222.333.444-05', 1, 0),
  (213, 'Administrador do Sistema', NULL, 1, 0),
  (214, 'Pedro Henrique Lima', '333.444.555-14', 1, 0);
UPDATE valto_ven.entidade SET codigo_entidade = id_entidade;

INSERT INTO valto_ven.tipo_entidade (id_tipo_entidade, codigo_tipo_entidade, descricao) VALUES
  (1, 1, 'Cliente'), (2, 2, 'Fornecedor'), (5, 5, 'Proprietario'), (6, 6, 'Assessor'), (7, 7, 'Funcionario');
INSERT INTO valto_ven.relacionamento_entidade (id_entidade, id_tipo_entidade) VALUES
  (101, 5), (101, 2), (102, 5), (103, 5), (104, 5), (201, 6), (202, 6), (204, 6), (203, 1),
  (211, 7), (212, 7), (213, 7), (214, 7);

INSERT INTO valto_ven.transportadora (sequencial_transportadora, razao_social, cnpj, ativa) VALUES
  (1, 'Transportes Pantanal Boiadeiro Ltda', '44.555.666/0001-30', 1),
  (2, 'Rodoboi Logística de Gado S.A.', '55.666.777/0001-48', 1);

-- Buyers with their entities; Pedro left the company.
UPDATE valto_rh.funcionario SET id_entidade = 211, alterar_valor_negociado = 1 WHERE codigo_funcionario = 1;
UPDATE valto_rh.funcionario SET id_entidade = 212 WHERE codigo_funcionario = 2;
UPDATE valto_rh.funcionario SET id_entidade = 213, alterar_valor_negociado = 1 WHERE codigo_funcionario = 3;
INSERT INTO valto_rh.funcionario (codigo_funcionario, nome, username, id_entidade, data_demissao,
  permissao_ordem_compra_gado) VALUES
  (4, 'Pedro Henrique Lima', 'PEDRO', 214, '2026-10-31', 0);

-- States, cities and postal codes of the farms.
INSERT INTO valto_mat.estado (uf, nome, aliquota_icms) VALUES
  ('MS', 'Mato Grosso do Sul', 12), ('MT', 'Mato Grosso', 7), ('GO', 'Goiás', 12), ('SP', 'São Paulo', NULL);
INSERT INTO valto_fin.cidade (id_cidade, codigo, descricao, uf, codigo_municipio_ibge) VALUES
  (5008305, 5008305, 'Três Lagoas', 'MS', 5008305), (5003702, 5003702, 'Dourados', 'MS', 5003702),
  (5002704, 5002704, 'Corumbá', 'MS', 5002704), (5103403, 5103403, 'Cuiabá', 'MT', 5103403),
  (5007901, 5007901, 'Ribas do Rio Pardo', 'MS', 5007901);
INSERT INTO valto_fin.cep (cep, logradouro, bairro, codigo_cidade) VALUES
  ('79600-000', NULL, NULL, 5008305), ('79800-000', NULL, NULL, 5003702), ('79400-000', NULL, NULL, 5002704),
  ('78200-000', NULL, NULL, 5103403), ('79620-000', NULL, NULL, 5007901);

-- Currencies: the Real and two foreign currencies are offered on orders.
INSERT INTO valto_fin.indice (codigo_indice, descricao, cifra, mascara_moeda, cotacao) VALUES
  (1, 'Real', 'R$', '#,##0.00', 1),
  (2, 'Dólar Americano', 'US$', '#,##0.00', 5.40),
  (3, 'Euro', '€', '#,##0.00', 5.90),
  (4, 'IGP-M', NULL, '#,##0.0000', 1);
-- Settlements are made from the order: its lots tab opens them. Orders may be
-- linked to receiving orders.
UPDATE valto.config_valto SET moeda_nacional = 1, moeda_estrangeira1 = 2, moeda_estrangeira2 = 3,
  gera_faturamento_ordem_compra = 1, utiliza_ordem_recebimento = 1,
  empenho_a_vista = '3.1.01.001', empenho_a_prazo = '3.1.01.002';

INSERT INTO valto_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES
  (1, 'DP', 'Duplicata'), (2, 'NP', 'Nota Promissória'), (3, 'AD', 'Adiantamento a Fornecedor');
INSERT INTO valto_fin.parametros (codigo_empresa, dias_minimo_vencimento) VALUES (1, NULL), (2, 10);
INSERT INTO valto_fin.parametros_empenho (codigo_empresa, codigo_empenho, dias_minimo_vencimento) VALUES
  (2, '3.1.01.002', 15);
INSERT INTO valto_fin.feriado (data, codigo_empresa, descricao) VALUES
  ('2026-12-25', NULL, 'Natal'), ('2027-01-01', NULL, 'Confraternização Universal'),
  ('2026-12-31', 2, 'Ponto facultativo - Araguaia');

INSERT INTO valto_mat.forma_pagamento (codigo_forma_pagamento, descricao, dias, tipo) VALUES
  (1, 'À vista', 0, 'VI'), (2, '15 dias', 15, 'PR'), (3, '30 dias', 30, 'PR'), (4, '45 dias', 45, 'PR');

-- Purchase settings of the editor.
UPDATE valto_pec.parametros SET funrural_pessoa_juridica = 2.05, utiliza_aliquota_desconto = 0,
  digita_funrural_ordem_compra = 1, empenho_transferencia = '3.1.09.001', validar_especie_negociada_oc = 0,
  utiliza_motivo_reclassificacao = 1
 WHERE codigo_empresa = 1;
UPDATE valto_pec.parametros SET funrural_pessoa_juridica = 2.05 WHERE codigo_empresa = 2;
UPDATE valto_pec.destino_abate SET acrescimo_habilitacao = 2.5, tp_acrescimo_habilitacao = 'P' WHERE id_destino_abate = 2;
UPDATE valto_pec.destino_abate SET acrescimo_habilitacao = 3.00, tp_acrescimo_habilitacao = 'V' WHERE id_destino_abate = 3;

-- Ranchers: a company, two people (one with its own Funrural rate) and an inactive company.
UPDATE valto_pec.pecuarista SET tipo_pessoa = 'J', previdencia_contribuicao = NULL, incidencia_funrural = 'R' WHERE id_pecuarista = 1;
UPDATE valto_pec.pecuarista SET tipo_pessoa = 'F', previdencia_contribuicao = 'S', incidencia_funrural = NULL WHERE id_pecuarista = 2;
UPDATE valto_pec.pecuarista SET tipo_pessoa = 'F', previdencia_contribuicao = 'I', incidencia_funrural = 'F',
  aliquota_funrural = 1.2 WHERE id_pecuarista = 3;
UPDATE valto_pec.pecuarista SET tipo_pessoa = 'J' WHERE id_pecuarista = 4;

-- Signature cards: Três Lagoas has a valid one, Boa Esperança's expired, Santa Rita has none.
INSERT INTO valto_pec.pecuarista_assinatura (id_pecuarista_assinatura, id_pecuarista, data_inclusao, data_vigencia,
  cartao_assinatura_nome, cartao_assinatura_arquivo) VALUES
  (1, 1, '2026-03-02 10:00:00', NULL, 'cartao_assinatura_tres_lagoas.pdf', convert_to('%PDF-1.4 cartão de assinatura', 'UTF8')),
  (2, 3, '2025-08-15 14:30:00', NULL, 'cartao_boa_esperanca_2025.pdf', convert_to('%PDF-1.4 cartão antigo', 'UTF8')),
  (3, 3, '2026-02-10 09:00:00', '2026-11-30', 'cartao_boa_esperanca_2026.pdf', convert_to('%PDF-1.4 cartão vencido', 'UTF8'));

-- Farms: addresses, Funrural rate and distances to each plant.
UPDATE valto_pec.propriedade_rural SET endereco = 'Rodovia BR-262', numero = 'km 38', telefone = '(67) 3521-4400',
  distancia_asfalto = 38, distancia_terra = 12, aliquota_funrural = 1.5 WHERE id_propriedade_rural = 1001;
UPDATE valto_pec.propriedade_rural SET endereco = 'Estrada Dourados-Itaporã', numero = 's/n', telefone = '(67) 99811-2030',
  distancia_asfalto = 56, distancia_terra = 8, aliquota_funrural = 1.5 WHERE id_propriedade_rural = 1002;
UPDATE valto_pec.propriedade_rural SET endereco = 'Estrada do Pantanal', numero = 'km 22', telefone = '(67) 3231-7788',
  distancia_asfalto = 288, distancia_terra = 22, aliquota_funrural = 1.2 WHERE id_propriedade_rural = 1003;
UPDATE valto_pec.propriedade_rural SET endereco = 'Rodovia MT-251', numero = 'km 70', telefone = NULL,
  distancia_asfalto = 480, distancia_terra = 60 WHERE id_propriedade_rural = 1004;
UPDATE valto_pec.propriedade_rural SET endereco = 'Rodovia MS-158', numero = 'km 12', telefone = '(67) 3238-1190',
  distancia_asfalto = 185, distancia_terra = 3, aliquota_funrural = 1.5 WHERE id_propriedade_rural = 1005;
INSERT INTO valto_pec.propriedade_rural_distancia (id_propriedade_rural_distancia, id_propriedade_rural,
  codigo_empresa, distancia_asfalto, distancia_terra) VALUES
  (1, 1001, 1, 114, 12), (2, 1001, 2, 628, 12), (3, 1002, 1, 56, 8),
  (4, 1002, 2, 972, 8), (5, 1003, 1, 288, 22), (6, 1003, 2, 398, 22),
  (7, 1004, 1, 480, 60), (8, 1005, 1, 185, 3), (9, 1005, 2, 697, 3);

-- Blocks: Rio Verde blocked awaiting approval, Santa Rita blocked with an approved
-- block, Três Lagoas blocked once and released.
INSERT INTO valto_pec.historico_bloqueio_propriedade (sequencial_historico_bloqueio, id_propriedade_rural, data,
  tipo, motivo, situacao_aprovacao, usuario) VALUES
  (1, 1004, '2026-11-20 15:00:00', 'B', 'Embargo ambiental do IBAMA sobre a área de pastagem.', NULL, 'VALTO'),
  (2, 1002, '2026-12-01 09:00:00', 'B', 'Pendência de GTA de compra anterior.', 'A', 'COMPRADOR'),
  (3, 1001, '2026-06-10 08:00:00', 'B', 'Cadastro ambiental rural vencido.', 'A', 'VALTO'),
  (4, 1001, '2026-06-25 11:20:00', 'D', 'CAR renovado.', 'A', 'VALTO');

-- Species, breeds and reference prices.
INSERT INTO valto_pec.especie_gado (id_especie_gado, descricao, sexo, ativo) VALUES
  (1, 'Boi', 'M', 1), (2, 'Vaca', 'F', 1), (3, 'Novilha', 'F', 1), (4, 'Touro', 'M', 1), (5, 'Bezerro', 'M', 0);
INSERT INTO valto_pec.raca (id_raca, codigo_raca, descricao) VALUES
  (1, 'NEL', 'Nelore'), (2, 'ANG', 'Angus'), (3, 'CRU', 'Cruzamento Industrial'), (4, 'BRA', 'Brahman');
INSERT INTO valto_pec.pauta_compra_gado (id_pauta_compra_gado, uf, id_especie_gado, valor, desconto_icms) VALUES
  (1, 'MS', 1, 4200.00, 0), (2, 'MS', 2, 3300.00, 0), (3, 'MS', 3, 3600.00, 0), (4, 'MS', 4, 4800.00, 41.17),
  (5, 'MT', 1, 4050.00, 0), (6, 'MT', 2, 3150.00, 0), (7, 'MT', 3, 3450.00, 0);

-- Advisors: Carlos works with rates per species (none for Touro), Marcos with a
-- value typed on the order, Antônio is inactive.
INSERT INTO valto_pec.tipo_comissao (id_tipo_comissao, descricao, metodo_calculo, tipo_valor_percentual,
  alterar_aliquota_negociacao, aliquota_comissao) VALUES
  (1, 'Percentual por espécie', 'P', 'E', 1, NULL),
  (2, 'Percentual único', 'P', 'G', 0, 1.00),
  (3, 'Valor fixo por ordem', 'F', NULL, 0, NULL);
INSERT INTO valto_pec.tipo_comissao_especie (id_tipo_comissao, id_especie_gado, aliquota_comissao) VALUES
  (1, 1, 1.50), (1, 2, 1.00), (1, 3, 1.25);
INSERT INTO valto_pec.assessor_pecuario (id_assessor_pecuario, id_entidade, id_tipo_comissao) VALUES
  (1, 201, 1), (2, 202, 3), (3, 204, 2);

-- Weight classes of both plants, typings, qualities, age bands, slaughter lines.
INSERT INTO valto_pec.classificacao_pesagem (id_classificacao_pesagem, codigo_empresa, id_especie_gado, descricao,
  peso_inicial, peso_final, desconto, tipo_desconto) VALUES
  (11, 1, 1, 'Boi até 18@', 0, 270, 1.5, 'P'),
  (12, 1, 1, 'Boi acima de 18@', 270.001, 9999, 0, 'P'),
  (13, 1, 2, 'Vaca', 0, 9999, 0, 'P'),
  (14, 1, 3, 'Novilha', 0, 9999, 0, 'P'),
  (15, 1, 4, 'Touro', 0, 9999, 10.80, 'V'),
  (21, 2, 1, 'Boi', 0, 9999, 0, 'P'),
  (23, 2, 2, 'Vaca', 0, 9999, 2, 'P'),
  (24, 2, 3, 'Novilha', 0, 9999, 0, 'P');
INSERT INTO valto_pec.tipificacao_gado (id_tipificacao_gado, descricao, desconto, tipificacao_normal) VALUES
  (1, 'Macho castrado', 0, 1), (2, 'Macho inteiro', 3, 0), (3, 'Fêmea', 0, 1);
INSERT INTO valto_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES
  (1, 'Acabamento mediano'), (2, 'Acabamento uniforme'), (3, 'Acabamento escasso');
INSERT INTO valto_pec.idade (faixa_idade, descricao) VALUES
  (1, 'Até 24 meses'), (2, '25 a 36 meses'), (3, 'Acima de 36 meses');
INSERT INTO valto_pec.linha_abate (id_linha_abate, descricao) VALUES (1, 'Linha 1'), (2, 'Linha 2');
INSERT INTO valto_pec.motivo_reclassificacao (id_motivo_reclassificacao, descricao) VALUES
  (1, 'Negociação complementar com o pecuarista'), (2, 'Erro de digitação na negociação'),
  (3, 'Reclassificação de carcaça após auditoria');

-- Parties of the orders: carriers, currency, slaughter for a third party.
UPDATE valto_pec.ordem_compra_gado SET tipo_frete = 'C', sequencial_transportadora = 1 WHERE id_ordem_compra_gado IN (1001, 1006);
UPDATE valto_pec.ordem_compra_gado SET tipo_frete = 'P' WHERE id_ordem_compra_gado IN (1003, 1008);
UPDATE valto_pec.ordem_compra_gado SET tipo_frete = 'C', sequencial_transportadora = 2, codigo_indice = 2
 WHERE id_ordem_compra_gado = 2002;
UPDATE valto_pec.ordem_compra_gado SET tipo_abate = 'T', id_entidade_responsavel_abate = 203 WHERE id_ordem_compra_gado = 1004;
UPDATE valto_pec.ordem_compra_gado SET peso_morto = 0 WHERE id_ordem_compra_gado = 1007;   -- bought on live weight
UPDATE valto_pec.ordem_compra_gado SET funrural_livre = 1 WHERE id_ordem_compra_gado = 1009;
UPDATE valto_pec.ordem_compra_gado SET participa_programa_bonus = 1 WHERE id_ordem_compra_gado IN (1006, 1008, 1009);

-- Purchase price table of the Matriz, used by order 1003; in force into January,
-- so the orders of the coming slaughter days find it.
INSERT INTO valto_pec.preco_originacao (id_preco_originacao, codigo_empresa, descricao, data_inicio, data_fim,
  utiliza_preco_dias_prazo) VALUES
  (1, 1, 'Tabela de Compra Dezembro/2026', '2026-12-01', '2027-01-31', 1);
INSERT INTO valto_pec.preco_originacao_item (id_preco_originacao_item, id_preco_originacao, id_especie_gado,
  valor_base, valor_margem_negociacao) VALUES
  (1, 1, 1, 315.00, 5.00), (2, 1, 2, 290.00, 5.00), (3, 1, 3, 300.00, 3.00);
UPDATE valto_pec.ordem_compra_gado SET id_preco_originacao = 1, dias_prazo_negociado = 15
 WHERE id_ordem_compra_gado = 1003;
INSERT INTO valto_pec.preco_originacao_item_oc (id_preco_originacao_item_oc, id_ordem_compra_gado, id_preco_originacao,
  id_especie_gado, valor_tabela, valor_margem_negociacao, valor_negociado) VALUES
  (1, 1003, 1, 1, 315.00, 5.00, 318.00), (2, 1003, 1, 3, 300.00, 3.00, 300.00);

-- Daily quotas of the Matriz and a term-price release of order 1001.
INSERT INTO valto_pec.cota_compra_gado (id_cota_compra_gado, codigo_empresa, data) VALUES
  (1, 1, '2026-12-14'), (2, 1, '2026-12-18');
INSERT INTO valto_pec.item_cota_compra_gado (id_item_cota_compra_gado, id_cota_compra_gado, id_especie_gado, uf,
  preco_avista, preco_aprazo) VALUES
  (1, 1, 1, 'MS', 318.00, 325.00), (2, 1, 2, 'MS', 288.00, 294.00),
  (3, 2, 1, 'MS', 320.00, 328.00), (4, 2, 2, 'MS', 290.00, 296.00);
INSERT INTO valto_pec.liberacao_cota (chave, codigo_empresa, id_ordem_compra_gado, id_especie_gado, forma_pagamento,
  data_vencimento, valor_arroba_liberado, usuario, data) VALUES
  (1, 1, 1001, 2, 'PR', '2026-12-18', 300.00, 'VALTO', '2026-12-14 16:00:00');
-- The Araguaia plant's quota of order 2001's slaughter day, per kilogram, and
-- the cash price released for that order above it.
INSERT INTO valto_pec.cota_compra_gado (id_cota_compra_gado, codigo_empresa, data) VALUES (3, 2, '2026-12-29');
INSERT INTO valto_pec.item_cota_compra_gado (id_item_cota_compra_gado, id_cota_compra_gado, id_especie_gado, uf,
  preco_avista, preco_aprazo) VALUES
  (5, 3, 1, 'MS', 21.00, 21.60), (6, 3, 2, 'MS', 19.50, 20.00);
INSERT INTO valto_pec.liberacao_cota (chave, codigo_empresa, id_ordem_compra_gado, id_especie_gado, forma_pagamento,
  data_vencimento, valor_arroba_liberado, usuario, data) VALUES
  (2, 2, 2001, 1, 'VI', '2026-12-29', 21.50, 'VALTO', '2026-12-15 08:30:00');

-- Items. The Matriz buys per arroba, the Araguaia plant per kilogram.
INSERT INTO valto_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado,
  quantidade, peso_medio, valor_pauta, valor_arroba, forma_pagamento, id_raca, situacao, aliquota_comissao,
  observacao, justificativa, usuario_criacao, data_criacao) VALUES
  (1, 1001, 1, 80, 18.5000, 4200.00, 320.0000, 'VI', 1, 'O', 1.50, NULL, NULL, 'COMPRADOR', '2026-12-14 09:10:00'),
  (2, 1001, 2, 40, 14.0000, 3300.00, 299.0000, 'PR', 2, 'L', 1.00, 'Vacas de descarte, boa cobertura.', NULL,
   'COMPRADOR', '2026-12-14 09:12:00'),
  (3, 1003, 1, 50, 19.0000, 4200.00, 318.0000, 'VI', 1, 'DM', 0, NULL, NULL, 'COMPRADOR', '2026-12-15 10:00:00'),
  (4, 1003, 3, 30, 15.0000, 3600.00, 300.0000, 'VI', 3, 'PO', 0, NULL, NULL, 'COMPRADOR', '2026-12-15 10:02:00'),
  (5, 1004, 1, 96, 18.0000, 4200.00, 325.5000, 'VI', 1, 'A', 1.50, NULL, NULL, 'COMPRADOR', '2026-12-10 14:00:00'),
  (6, 1005, 2, 60, 13.5000, 3300.00, 290.0000, 'PR', 1, 'O', NULL, NULL, NULL, 'COMPRADOR', '2026-12-04 08:30:00'),
  (7, 1006, 1, 100, 19.5000, 4200.00, 322.0000, 'VI', 1, 'O', 0, NULL, NULL, 'COMPRADOR', '2026-12-02 11:00:00'),
  (8, 1006, 3, 50, 15.2000, 3600.00, 305.0000, 'PR', 3, 'O', 0, NULL,
   'Novilhas incluídas após a aprovação, a pedido do pecuarista.', 'VALTO', '2026-12-11 15:00:00'),
  (9, 1007, 1, 110, 18.2000, 4200.00, 318.0000, 'VI', 1, 'O', 1.50, NULL, NULL, 'OUTRO', '2026-12-09 16:40:00'),
  (10, 1008, 1, 38, 19.0000, 4200.00, 315.0000, 'VI', 1, 'O', NULL, NULL, NULL, 'COMPRADOR', '2026-11-24 10:00:00'),
  (11, 1009, 1, 42, 18.8000, 4200.00, 316.0000, 'VI', 1, 'O', 1.50, NULL, NULL, 'COMPRADOR', '2026-11-30 09:00:00'),
  (12, 1009, 2, 30, 13.8000, 3300.00, 289.0000, 'PR', 2, 'O', 1.00, NULL, NULL, 'COMPRADOR', '2026-11-30 09:05:00'),
  (13, 1010, 1, 50, 17.5000, 4050.00, 310.0000, 'VI', 1, 'O', NULL, NULL, NULL, 'OUTRO', '2026-12-05 13:00:00'),
  (14, 2001, 1, 64, 285.0000, 3600.00, 21.3000, 'VI', 1, 'L', NULL, NULL, NULL, 'VALTO', '2026-12-15 08:00:00'),
  (15, 2002, 1, 90, 280.0000, 4200.00, 21.1000, 'VI', 1, 'O', 1.50, NULL, NULL, 'VALTO', '2026-12-08 10:00:00'),
  (16, 2002, 2, 40, 215.0000, 3300.00, 19.6000, 'PR', 3, 'O', 1.00, NULL, NULL, 'VALTO', '2026-12-08 10:03:00'),
  (17, 2003, 1, 40, 290.0000, 3300.00, 21.5000, 'VI', 1, 'O', NULL, NULL, NULL, 'COMPRADOR', '2026-12-03 09:00:00'),
  (18, 2004, 1, 88, 284.0000, 3600.00, 21.0000, 'VI', 4, 'O', 0, NULL, NULL, 'VALTO', '2026-11-20 11:00:00'),
  (19, 2005, 1, 60, 288.0000, 4200.00, 21.2000, 'VI', 1, 'O', 1.50, NULL, NULL, 'VALTO', '2026-11-27 10:00:00'),
  (20, 2005, 2, 40, 210.0000, 3300.00, 19.4000, 'PR', 1, 'O', 1.00, NULL, NULL, 'VALTO', '2026-11-27 10:04:00'),
  (21, 2006, 3, 30, 230.0000, 3300.00, 20.0000, 'VI', 3, 'O', NULL, NULL, NULL, 'COMPRADOR', '2026-12-01 15:00:00');

-- Order totals as the editor stores them after every item change.
UPDATE valto_pec.ordem_compra_gado o
   SET valor_total = t.valor, cabeca = t.cabecas, total_pauta = t.pauta
  FROM (SELECT id_ordem_compra_gado, round(sum(peso_medio * valor_arroba * quantidade), 2) AS valor,
               sum(quantidade) AS cabecas, sum(quantidade * coalesce(valor_pauta, 0)) AS pauta
          FROM valto_pec.item_ordem_compra_gado GROUP BY id_ordem_compra_gado) t
 WHERE t.id_ordem_compra_gado = o.id_ordem_compra_gado;

-- Payment terms: 1002 has none, 2001 only half of its value; the others add up to 100 %.
INSERT INTO valto_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra, id_ordem_compra_gado,
  codigo_forma_pagamento, porcentagem, data, sequencial_especie_titulo, forma_pagamento, valor_parcela, caixa_disponivel)
SELECT t.id, t.ordem, t.forma, t.pct,
       valto_fin.pkg_financeiro__dia_util(o.codigo_empresa, o.data_abate + make_interval(days => f.dias::int)),
       t.especie, f.tipo, o.valor_total * t.pct / 100, 0
  FROM (VALUES (1, 1001, 1, 50, 1), (2, 1001, 3, 50, 1), (3, 1003, 2, 100, 1), (4, 1004, 1, 100, 1),
               (5, 1005, 3, 100, 2), (6, 1006, 1, 40, 1), (7, 1006, 3, 60, 1), (8, 1007, 1, 100, 1),
               (9, 1008, 1, 100, 1), (10, 1009, 1, 50, 1), (11, 1009, 4, 50, 2), (12, 1010, 1, 100, 1),
               (13, 2001, 1, 50, 1), (14, 2002, 3, 100, 1), (15, 2003, 1, 100, 1), (16, 2004, 1, 100, 1),
               (17, 2005, 2, 70, 1), (18, 2005, 3, 30, 1), (19, 2006, 1, 100, 1))
       AS t(id, ordem, forma, pct, especie)
  JOIN valto_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = t.ordem
  JOIN valto_mat.forma_pagamento f ON f.codigo_forma_pagamento = t.forma;

-- Daily purchase ceiling of the Matriz for the weeks of the demo.
INSERT INTO valto_pec.alcada_compra_diaria (codigo_empresa, data, valor_alcada, caixa_disponivel)
SELECT 1, d, 1500000, 1500000 FROM generate_series(timestamp '2026-11-30', timestamp '2027-01-31', interval '1 day') d;
DO $$ BEGIN PERFORM valto_pec.pkg_alcada_compra_diaria__reprocessa_saldo_pela_oc(1, 1001); END $$;
UPDATE valto_pec.alcada_compra_diaria SET caixa_previsto = valor_alcada, valor_comprado = valor_alcada - caixa_disponivel,
  valor_faturado = 0, realizado = NULL;
UPDATE valto_pec.forma_pagamento_ordem_compra f SET caixa_disponivel = a.caixa_disponivel
  FROM valto_pec.alcada_compra_diaria a, valto_pec.ordem_compra_gado o
 WHERE o.id_ordem_compra_gado = f.id_ordem_compra_gado AND a.codigo_empresa = o.codigo_empresa AND a.data = f.data;

-- Receivings: owner, farm and species received, and the corrals of their lots.
UPDATE valto_pec.recebimento_gado r SET id_entidade = o.id_entidade_proprietario, id_propriedade_rural = o.id_propriedade_rural
  FROM valto_pec.ordem_compra_gado o WHERE o.id_ordem_compra_gado = r.id_ordem_compra_gado;
INSERT INTO valto_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade) VALUES
  (1, 1, 1, 38), (2, 2, 1, 42), (3, 2, 2, 30), (4, 3, 1, 88), (5, 4, 1, 60), (6, 4, 2, 40);
INSERT INTO valto_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_item_recebimento_gado, curral, quantidade) VALUES
  (1, 3, 1, 'C01', 20), (2, 3, 1, 'C02', 18),
  (3, 4, 2, 'C05', 42), (4, 4, 3, 'C06', 30),
  (5, 6, 4, 'A01', 45), (6, 6, 4, 'A02', 43),
  (7, 7, 5, 'A03', 60), (8, 7, 6, 'A04', 40);

-- Carcass weighings of the slaughtered lots: one per head received.
INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, sequencia, id_classificacao_pesagem,
  id_tipificacao_gado, id_especie_gado, id_qualidade_carcaca, faixa_idade, peso1, peso2, origem, modificado,
  liberado_entrada, graxaria)
SELECT row_number() OVER (ORDER BY c.id_lote_abate, c.id_lote_abate_curral, g),
       c.id_lote_abate,
       row_number() OVER (PARTITION BY c.id_lote_abate ORDER BY c.id_lote_abate_curral, g),
       valto_pec.pkg_lote_abate_preco__classe_pesagem(l.codigo_empresa, i.id_especie_gado, 2 * w.p - g % 3),
       CASE WHEN i.id_especie_gado = 2 THEN 3 WHEN g % 7 = 0 THEN 2 ELSE 1 END,
       i.id_especie_gado,
       CASE WHEN g % 11 = 0 THEN 3 ELSE 1 END,
       CASE WHEN g % 4 = 0 THEN 2 ELSE 1 END,
       w.p, w.p - g % 3, NULL, 0, 1,
       CASE WHEN g = 5 AND c.curral IN ('C01', 'A01') THEN 1 ELSE 0 END
  FROM valto_pec.lote_abate_curral c
  JOIN valto_pec.lote_abate l ON l.id_lote_abate = c.id_lote_abate
  JOIN valto_pec.item_recebimento_gado i ON i.id_item_recebimento_gado = c.id_item_recebimento_gado
  CROSS JOIN LATERAL generate_series(1, c.quantidade::int) g
  CROSS JOIN LATERAL (SELECT CASE WHEN i.id_especie_gado = 2 THEN 100 + (g * 5) % 30
                                  ELSE 128 + (g * 7) % 38 END::numeric AS p) w;

-- Slaughtered lots are closed at slaughter.
UPDATE valto_pec.lote_abate SET data_inicio = data_abate + interval '6 hours', data_fim = data_abate + interval '9 hours',
  data_encerramento = data_abate + interval '10 hours', usuario_encerramento = usuario_fechamento
 WHERE id_lote_abate IN (3, 4, 6, 7);
UPDATE valto_pec.lote_abate SET habilitado_ue = 1 WHERE id_lote_abate = 1;

-- Price lines of every lot, as the database generates them.
DO $$
BEGIN
  PERFORM valto_pec.pkg_ordem_compra_gado__gerar_lote_abate_preco_lote(id_lote_abate)
     FROM valto_pec.lote_abate ORDER BY id_lote_abate;
END
$$;

-- A unit price raised on lot 1 with its reason and release, Funrural on lot 3.
UPDATE valto_pec.lote_abate_preco SET valor_unitario = 326.00, id_motivo_reclassificacao = 1,
  justificativa_alteracao_valor = 'Acabamento acima do negociado.'
 WHERE id_lote_abate_preco = (SELECT min(id_lote_abate_preco) FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 1);
INSERT INTO valto_pec.lote_abate_preco_liberado (id_lote_abate_preco, preco_liberado, usuario, data)
SELECT min(id_lote_abate_preco), 326.00, 'VALTO', '2026-12-15 17:00:00' FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 1;
UPDATE valto_pec.lote_abate_preco SET valor_desconto_funrural = round(peso_liquido * valor_unitario / 15 * 0.015, 2)
 WHERE id_lote_abate = 3;

-- Bonus programme of the Matriz.
-- Lots 1 (order 1006, rancher 103) and 4 (order 1009, rancher 101) were earned
-- under their rancher's loyalty row; lot 3 (order 1008, rancher 102, who has no
-- loyalty row) earned a quality bonus only.
INSERT INTO valto_pec.bonus_pecuarista (id_bonus_pecuarista, id_entidade, codigo_empresa, bonus_fidelidade) VALUES
  (1, 101, 1, 0.5), (2, 103, 1, 1.0);
INSERT INTO valto_pec.bonus_pecuarista_lote (id_lote_abate, id_bonus_pecuarista, bonus_ue, bonus_peso, bonus_acabamento,
  bonus_idade) VALUES
  (1, 2, 1.5, 0.5, 0.75, 0.25), (4, 1, 0, 0.5, 0, 0.25), (3, NULL, 0, 0.25, 0.25, 0);

-- Settlements: 1008 is settled and closed; 2004 had one cancelled and has one open.
-- Lot 4 was released for billing.
INSERT INTO valto_mat.nota_entrada (id_nota_entrada, numero_nota, serie, data_emissao, codigo_fornecedor,
  id_ordem_compra_gado, chave_nfe, valor_total) VALUES
  (1, 4512, '1', '2026-12-03', 102, 1008, '50261212345678000195550010000045121000045120', 233000.00),
  (2, 4530, '1', '2026-12-04', 102, 1008, '50261212345678000195550010000045301000045308', 1200.00);
INSERT INTO valto_mat.tributacao_entrada (id_nota_entrada, codigo_imposto, tipo_tributacao, imposto_creditado) VALUES
  (1, 5, 1, 349.50), (1, 11, 1, 233.00), (2, 5, 1, 1.80);
INSERT INTO valto_pec.acerto (id_acerto, id_ordem_compra_gado, codigo_empresa, data_acerto, encerrado, cancelado,
  valor_despesas, valor_funrural, valor_adiantamento) VALUES
  (1, 1008, 1, '2026-12-04 16:00:00', 1, 0, 850.00, 0, 20000.00),
  (2, 2004, 2, '2026-12-02 10:00:00', 1, 1, 0, 0, 0),
  (3, 2004, 2, '2026-12-03 11:00:00', 0, 0, 420.00, 0, 15000.00);
INSERT INTO valto_pec.acerto_lote (id_acerto, id_lote_abate) VALUES (1, 3), (2, 6), (3, 6);
INSERT INTO valto_pec.acerto_nota_fiscal (id_acerto, id_nota_entrada, tipo_nota) VALUES (1, 1, 'N'), (1, 2, 'C');
INSERT INTO valto_pec.ordem_compra_guia_rec_icms (id_ordem_compra_guia_rec_icms, id_ordem_compra_gado, id_nota_entrada,
  numero_guia, data_pagamento, valor_guia, valor_icms, valor_pagamento, frete, icms_pauta, taxa, aproveitamento) VALUES
  (1, 1008, 1, 'GR-2026-118834', '2026-12-05', 2796.00, 2796.00, 2841.35, 1250.00, 2654.40, 45.35, 1398.00);
UPDATE valto_pec.lote_abate SET data_liberacao_fat = '2026-12-10 10:00:00' WHERE id_lote_abate = 4;
-- The producer invoice of order 1007: its species are what "Espécie Nota" offers on the lot's prices.
INSERT INTO valto_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_ordem_compra_gado, numero_nota, data_emissao,
  valor_total) VALUES (903, 1007, '001233', '2026-12-22', 312400.00);
INSERT INTO valto_pec.item_nota_fiscal_produtor (id_item_nota_fiscal_produtor, id_nota_fiscal_produtor, id_especie_gado,
  quantidade, peso, valor_unitario, valor_total) VALUES
  (9031, 903, 1, 80, 21840.000, 2920.00, 233600.00),
  (9032, 903, 2, 30, 8190.000, 2626.67, 78800.00);

-- Keys of new rows continue after the demo rows.
DO $$
BEGIN
  PERFORM setval('valto_ven.sq_entidade', 1000);
  PERFORM setval('valto_pec.sq_item_ordem_compra_gado', 1000);
  PERFORM setval('valto_pec.sq_forma_pagamento_compra', 1000);
  PERFORM setval('valto_pec.sq_pecuarista_assinatura', 1000);
  PERFORM setval('valto_pec.sq_hist_bloqueio_propriedade', 1000);
  PERFORM setval('valto_pec.sq_item_recebimento_gado', 1000);
  PERFORM setval('valto_pec.sq_lote_abate_curral', 1000);
  PERFORM setval('valto_pec.sq_carcaca_pesagem', greatest(1000, (SELECT max(id_carcaca_pesagem) FROM valto_pec.carcaca_pesagem)::bigint));
  PERFORM setval('valto_pec.sq_lote_abate_preco', greatest(1000, (SELECT max(id_lote_abate_preco) FROM valto_pec.lote_abate_preco)::bigint));
  PERFORM setval('valto_pec.sq_acerto', 1000);
  PERFORM setval('valto_pec.sq_liberacao_cota', 1000);
  PERFORM setval('valto_pec.sq_preco_originacao_item_oc', 1000);
  PERFORM setval('valto_pec.sq_ordem_compra_guia_rec_icms', 1000);
END
$$;
