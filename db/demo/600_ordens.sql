-- Demo purchase orders: production lines, purchase settings, buyers and
-- approvers, destinations, farms and orders in every situation for both plants,
-- slaughtered around December 2026.

INSERT INTO valto_ven.entidade (id_entidade, nome, cpf_cnpj, ativa, ignorar_consulta_sefaz) VALUES
  (201, 'Carlos Eduardo Nogueira Assessoria Pecuária', '321.654.987-00', 1, 0),
  (202, 'Marcos Vinícius Ribeiro', '741.852.963-00', 1, 0);

INSERT INTO valto_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo,
  pesagem_item_recebimento, utiliza_integ_api_tarnwick) VALUES
  (1, 1, 'Abate Bovino - Matriz', 1, 'M', 0, 0),
  (2, 1, 'Abate Bovino - Exportação', 1, 'M', 1, 0),
  (3, 1, 'Graxaria', 1, 'G', 0, 0),
  (4, 2, 'Abate Bovino - Araguaia', 1, 'M', 0, 0);

INSERT INTO valto_pec.parametros (codigo_empresa, aprovacao_ordem_compra, ativa_alcada_compra, filtra_ordem_fechada,
  bloq_negociacao_oc_aprovada, imprime_despesas_acessorias_oc, utiliza_validade_oc, imprime_inss,
  funrural_pessoa_fisica, descricao_funrural) VALUES
  (1, 1, 1, 0, 1, 1, 0, 1, 1.5, 'Funrural Pessoa Física'),
  (2, 1, 0, 0, 0, 0, 0, 0, 1.5, 'Funrural Pessoa Física');

-- The two plants take the exclusive choices (see docs/settings.md): the Matriz
-- prices by its purchase table with negotiated prices, works with supply
-- contracts and negotiates live weight per order; the Araguaia plant checks
-- the day's purchase quota when an order is saved and negotiates live weight
-- per slaughter lot.
INSERT INTO valto_pec.parametro_ordem_compra_gado (codigo_empresa, unidade_compra, utiliza_fechamento_previsao,
  validar_cota_oc, aprovacao_preco_acima_wf, aceite_negociacao_futura, informar_comprador_oc, utiliza_contrato_mp,
  controle_desconto, validar_cota_metodo, informar_guia_recolhimento, informar_preco_tabela_oc,
  visualiza_negociacao_peso_vivo, negociacao_peso_vivo_lote) VALUES
  (1, 'A', 1, 2, 0, 1, 1, 1, 1, 'G', 1, 1, 1, 0),
  (2, 'K', 0, 1, 0, 0, 0, 0, 0, 'G', NULL, 0, 1, 1);

-- Buyers. COMPRADOR may cancel orders and approves for the Matriz; the
-- Araguaia plant is approved by VALTO only.
INSERT INTO valto_rh.funcionario (codigo_funcionario, nome, username, cancelar_ordem_compra_gado,
  altera_tab_desconto_gado, permite_alterar_precos_lote, permissao_ordem_compra_gado) VALUES
  (1, 'João Batista Ferreira', 'COMPRADOR', 1, 1, 1, 1),
  (2, 'Ana Paula Souza', 'OUTRO', 0, 0, 0, 1),
  (3, 'Administrador do Sistema', 'VALTO', 1, 1, 1, 1);

INSERT INTO valto_pec.permissao_aprovacao (codigo_empresa, usuario) VALUES
  (1, 'COMPRADOR'), (1, 'VALTO'), (2, 'VALTO');

INSERT INTO valto_pec.destino_abate (id_destino_abate, sigla, descricao, tipo_destino, ativo, rastreado,
  exige_conferencia_assinatura) VALUES
  (1, 'MI', 'Mercado Interno', 'P', 1, 0, 0),
  (2, 'UE', 'União Européia', 'P', 1, 1, 1),
  (3, 'CN', 'China', 'P', 1, 1, NULL),
  (4, 'HL', 'Cota Hilton', 'P', 0, 1, 1);

INSERT INTO valto_pec.pecuarista (id_pecuarista, id_entidade, destaca_funrural, possui_cnpj, habilitado_ue) VALUES
  (1, 101, 0, 1, 1), (2, 102, 1, 0, 0), (3, 103, 1, 0, 1), (4, 104, 0, 1, 0);

INSERT INTO valto_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, inscricao_produtor, cep,
  numero_car, latitude, longitude, roteiro, habilitado_ue) VALUES
  (1001, 101, 'Fazenda Três Lagoas', '28.345.112-0', '79600-000', 'MS-5008305-1A2B3C4D5E6F', '-20.7849', '-51.7007',
   'BR-262 sentido Campo Grande, km 38, entrada à direita, 12 km de terra.', 1),
  (1002, 102, 'Sítio Santa Rita', 'ISENTO', '79800-000', 'MS-5003702-9F8E7D6C5B4A', '-22.2211', '-54.8056',
   'Saída para Itaporã, 8 km após o posto, porteira azul.', 0),
  (1003, 103, 'Fazenda Boa Esperança', '28.991.004-7', '79400-000', 'MS-5002704-0A1B2C3D4E5F', '-19.0092', '-57.6530',
   'Estrada do Pantanal, 22 km de terra após a ponte.', 1),
  (1004, 104, 'Fazenda Rio Verde', '13.221.887-2', '78200-000', 'MT-5103403-AB12CD34EF56', '-15.5989', '-56.0949',
   NULL, 0),
  (1005, 101, 'Fazenda Água Limpa', '28.345.113-9', '79620-000', 'MS-5007901-11223344AABB', '-20.4427', '-52.8853',
   'MS-158, km 12, sede a 3 km da rodovia.', 1);

INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao, situacao,
  situacao_anterior, data_compra, data_emissao, usuario, valor_total, id_propriedade_rural, id_entidade_acessor,
  id_entidade_proprietario, data_embarque, data_abate, cabeca, quantidade_caminhao, km_frete, codigo_funcionario,
  id_destino_abate, rastreado, data_fechamento, usuario_fechamento, data_aprovacao, usuario_aprovacao,
  justificativa_cancelamento, negociacao_mercado_futuro, situacao_negociacao_m_futuro, id_modifica_oc,
  observacao) VALUES
  -- Serra do Boi - Matriz
  (1001, 1, 1, 'PE', NULL, '2026-12-14', '2026-12-14', 'COMPRADOR', 0, 1001, 201, 101,
   '2026-12-17', '2026-12-18', 120, 6, 126, 1, 1, 0, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL,
   'Lote de machos castrados, média 18 arrobas.'),
  (1002, 1, 1, 'PE', NULL, '2026-12-15', '2026-12-15', 'OUTRO', 0, 1002, NULL, 102,
   '2026-12-20', '2026-12-21', 45, 3, 64, 2, NULL, 0, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),
  (1003, 1, 2, 'PE', NULL, '2026-12-15', '2026-12-15', 'COMPRADOR', 0, 1003, 202, 103,
   '2026-12-21', '2026-12-22', 80, 4, 310, 1, 2, 1, NULL, NULL, NULL, NULL, NULL, 1, 'P', NULL,
   'Negociação no mercado futuro aguardando aceite do pecuarista.'),
  (1004, 1, 1, 'FE', NULL, '2026-12-10', '2026-12-10', 'COMPRADOR', 0, 1005, 201, 101,
   '2026-12-16', '2026-12-17', 96, 5, 188, 1, 1, 0, '2026-12-14', 'COMPRADOR', NULL, NULL, NULL, 0, NULL, NULL, NULL),
  (1005, 1, 1, 'FE', NULL, '2026-12-04', '2026-12-04', 'COMPRADOR', 0, 1002, NULL, 102,
   '2026-12-18', '2026-12-19', 60, 3, 64, 1, 1, 0, '2026-12-10', 'VALTO', NULL, NULL, NULL, 0, NULL, 1,
   'Aprovada e reaberta para modificação de preço.'),
  (1006, 1, 2, 'AP', NULL, '2026-12-02', '2026-12-02', 'COMPRADOR', 0, 1003, 202, 103,
   '2026-12-15', '2026-12-16', 150, 8, 310, 1, 2, 1, '2026-12-08', 'COMPRADOR', '2026-12-11 10:42:00', 'VALTO',
   NULL, 0, NULL, NULL, NULL),
  (1007, 1, 1, 'AP', NULL, '2026-12-09', '2026-12-09', 'OUTRO', 0, 1001, 201, 101,
   '2026-12-22', '2026-12-23', 110, 6, 126, 2, 1, 0, '2026-12-11', 'OUTRO', '2026-12-12 08:15:00', 'COMPRADOR',
   NULL, 0, NULL, NULL, NULL),
  (1008, 1, 1, 'AC', 'RE', '2026-11-24', '2026-11-24', 'COMPRADOR', 0, 1002, NULL, 102,
   '2026-12-02', '2026-12-03', 38, 2, 64, 1, 1, 0, '2026-11-27', 'COMPRADOR', '2026-11-28 14:05:00', 'COMPRADOR',
   NULL, 0, NULL, NULL, NULL),
  (1009, 1, 2, 'RE', NULL, '2026-11-30', '2026-11-30', 'COMPRADOR', 0, 1005, 201, 101,
   '2026-12-08', '2026-12-09', 72, 4, 188, 1, 1, 0, '2026-12-03', 'COMPRADOR', '2026-12-04 09:30:00', 'VALTO',
   NULL, 0, NULL, NULL, NULL),
  (1010, 1, 1, 'CA', 'PE', '2026-12-05', '2026-12-05', 'OUTRO', 0, 1004, NULL, 104,
   '2026-12-11', '2026-12-12', 50, 3, 540, 2, NULL, 0, NULL, NULL, NULL, NULL,
   'Pecuarista desistiu da venda após nova proposta de outro frigorífico.', 0, NULL, NULL, NULL),
  -- Serra do Boi - Araguaia
  (2001, 2, 4, 'PE', NULL, '2026-12-15', '2026-12-15', 'VALTO', 0, 1003, 202, 103,
   '2026-12-28', '2026-12-29', 64, 4, 420, 3, 1, 0, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),
  (2002, 2, 4, 'FE', NULL, '2026-12-08', '2026-12-08', 'VALTO', 0, 1001, 201, 101,
   '2026-12-18', '2026-12-19', 130, 7, 640, 3, 1, 0, '2026-12-12', 'VALTO', NULL, NULL, NULL, 0, NULL, NULL, NULL),
  (2003, 2, 4, 'AP', NULL, '2026-12-03', '2026-12-03', 'COMPRADOR', 0, 1002, NULL, 102,
   '2026-12-13', '2026-12-14', 40, 2, 980, 1, 1, 0, '2026-12-07', 'COMPRADOR', '2026-12-09 16:20:00', 'VALTO',
   NULL, 0, NULL, NULL, NULL),
  (2004, 2, 4, 'AC', 'RE', '2026-11-20', '2026-11-20', 'VALTO', 0, 1003, 202, 103,
   '2026-11-30', '2026-12-01', 88, 5, 420, 3, 2, 1, '2026-11-24', 'VALTO', '2026-11-25 11:00:00', 'VALTO',
   NULL, 0, NULL, NULL, NULL),
  (2005, 2, 4, 'RE', NULL, '2026-11-27', '2026-11-27', 'VALTO', 0, 1001, 201, 101,
   '2026-12-06', '2026-12-07', 100, 5, 640, 3, 1, 0, '2026-12-01', 'VALTO', '2026-12-02 15:45:00', 'VALTO',
   NULL, 0, NULL, NULL, NULL),
  (2006, 2, 4, 'CA', 'FE', '2026-12-01', '2026-12-01', 'COMPRADOR', 0, 1005, NULL, 101,
   '2026-12-10', '2026-12-11', 30, 2, 700, 1, NULL, 0, '2026-12-04', 'COMPRADOR', NULL, NULL,
   'Cancelada: animais fora do padrão de acabamento.', 0, NULL, NULL, NULL);

INSERT INTO valto_pec.modifica_oc (id_modifica_oc, id_ordem_compra_gado, data, usuario) VALUES
  (1, 1005, '2026-12-10 09:12:00', 'VALTO');

INSERT INTO valto_pec.historico_aprovacao_compra (id_historico_aprovacao_compra, id_ordem_compra_gado, tipo, data,
  usuario) VALUES
  (1, 1005, 'AP', '2026-12-07 17:00:00', 'COMPRADOR'),
  (2, 1005, 'CA', '2026-12-10 09:12:00', 'VALTO'),
  (3, 1006, 'AP', '2026-12-11 10:42:00', 'VALTO'),
  (4, 1007, 'AP', '2026-12-12 08:15:00', 'COMPRADOR'),
  (5, 1008, 'AP', '2026-11-28 14:05:00', 'COMPRADOR'),
  (6, 1009, 'AP', '2026-12-04 09:30:00', 'VALTO'),
  (7, 2003, 'AP', '2026-12-09 16:20:00', 'VALTO'),
  (8, 2004, 'AP', '2026-11-25 11:00:00', 'VALTO'),
  (9, 2005, 'AP', '2026-12-02 15:45:00', 'VALTO');

-- Receivings: accepted documentation, refused documentation, never checked.
INSERT INTO valto_pec.recebimento_gado_assinatura (id_recebimento_gado_assinatura, documentacao_aceita,
  data_conferencia, usuario_conferencia) VALUES
  (1, 1, '2026-12-03 06:10:00', 'COMPRADOR'),
  (2, 0, '2026-12-09 05:50:00', 'OUTRO'),
  (3, 1, '2026-12-01 06:30:00', 'VALTO');
INSERT INTO valto_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, data_recebimento, quantidade,
  id_recebimento_gado_assinatura) VALUES
  (1, 1008, '2026-12-03 05:40:00', 38, 1),
  (2, 1009, '2026-12-09 05:20:00', 72, 2),
  (3, 2004, '2026-12-01 06:00:00', 88, 3),
  (4, 2005, '2026-12-07 05:30:00', 100, NULL);

INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, id_linha_producao, data_abate,
  sequencia, numero_lote, quantidade, situacao, rastreado, periodo_abate, id_destino_abate, data_fechamento,
  usuario_fechamento) VALUES
  (1, 1006, 1, 2, '2026-12-16', 1, 1, 150, 'A', 1, 'M', 2, NULL, NULL),
  (2, 1007, 1, 1, '2026-12-23', 1, 1, 110, 'A', 0, 'M', 1, NULL, NULL),
  (3, 1008, 1, 1, '2026-12-03', 1, 1, 38, 'F', 0, 'M', 1, '2026-12-02 18:00:00', 'COMPRADOR'),
  (4, 1009, 1, 2, '2026-12-09', 1, 1, 72, 'F', 0, 'T', 1, '2026-12-08 18:00:00', 'COMPRADOR'),
  (5, 2003, 2, 4, '2026-12-14', 1, 1, 40, 'A', 0, 'M', 1, NULL, NULL),
  (6, 2004, 2, 4, '2026-12-01', 1, 1, 88, 'F', 1, 'M', 2, '2026-11-30 18:00:00', 'VALTO'),
  (7, 2005, 2, 4, '2026-12-07', 1, 1, 100, 'F', 0, 'M', 1, '2026-12-06 18:00:00', 'VALTO');

-- Slaughter dates may move up to a month around the server date.
UPDATE valto_pec.parametros SET dias_limite_abate = 30;

-- Keys of new rows continue after the demo rows.
DO $$
BEGIN
  PERFORM setval('valto_pec.sq_ordem_compra_gado', 2006);
  PERFORM setval('valto_pec.sq_modifica_oc', 1);
  PERFORM setval('valto_pec.sq_historico_aprovacao_compra', 9);
  PERFORM setval('valto_pec.sq_lote_abate', 1000);
END
$$;
