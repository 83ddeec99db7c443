-- Schema VALTO_PEC: cattle purchase. Company parameters, approvers, slaughter
-- destinations, farms, ranchers, purchase orders with their approval history,
-- modification rows, receivings with their signature checks, slaughter lots,
-- and the state routines of the purchase-order package.

-- Purchase settings per company.
CREATE TABLE valto_pec.parametros (
  codigo_empresa                  numeric(6) PRIMARY KEY REFERENCES valto_fis.empresa,
  aprovacao_ordem_compra          numeric(1) DEFAULT 0,   -- 1: orders need approval
  ativa_alcada_compra             numeric(1),             -- 1: daily purchase ceiling (null read as 0)
  filtra_ordem_fechada            numeric(1) DEFAULT 0,
  bloq_negociacao_oc_aprovada     numeric(1) DEFAULT 0,
  imprime_despesas_acessorias_oc  numeric(1) DEFAULT 0,
  utiliza_validade_oc             numeric(1) DEFAULT 0,
  funcao                          varchar(30),
  imprime_inss                    numeric(1) DEFAULT 0,
  digita_funrural_ordem_compra    numeric(1) DEFAULT 0,
  funrural_pessoa_fisica          numeric,
  descricao_funrural              varchar(60),
  utiliza_aliquota_desconto       numeric(1) DEFAULT 0
);

-- Price-control and workflow switches of the purchase orders, per company.
CREATE TABLE valto_pec.parametro_ordem_compra_gado (
  codigo_empresa                 numeric(6) PRIMARY KEY REFERENCES valto_fis.empresa,
  unidade_compra                 varchar(1) DEFAULT 'A',   -- 'A' arroba (15 kg), otherwise as stored
  utiliza_fechamento_previsao    numeric(1) DEFAULT 0,
  validar_cota_oc                numeric(1) DEFAULT 0 CHECK (validar_cota_oc IN (0, 1, 2)),
  cota_abate_data_digitacao      numeric(1) DEFAULT 0,
  aprovacao_preco_acima_wf       numeric(1) DEFAULT 0,
  aceite_negociacao_futura       numeric(1) DEFAULT 0,
  valida_cadast_ambiental_rural  numeric(1) DEFAULT 0,
  informar_comprador_oc          numeric(1) DEFAULT 0,
  utiliza_contrato_mp            numeric(1) CHECK (utiliza_contrato_mp IN (0, 1, 2)),
  categoria_entrada_ct           numeric(6),
  visualiza_compra_transferencia numeric(1) DEFAULT 0,
  utiliza_liberacao_preco        numeric(1) DEFAULT 0,
  programa_bonus                 numeric(1) DEFAULT 0,
  controle_desconto              numeric(1) DEFAULT 0,
  conta_bancaria_favorecido      numeric(1) DEFAULT 0,
  utiliza_integracao_niceplanet  numeric(1) DEFAULT 0,
  niceplanet_codigo_unidade      varchar(30),
  visualiza_negociacao_peso_vivo numeric(1) DEFAULT 0,
  validar_cota_metodo            varchar(1) CHECK (validar_cota_metodo IN ('G', 'F')),
  segmentar_acerto_vivo_destino  numeric(1) DEFAULT 0,
  negociacao_peso_vivo_lote      numeric(1) DEFAULT 0,
  informar_guia_recolhimento     numeric(1),
  obrigat_numero_monitoramento   numeric(1) DEFAULT 0,
  informar_preco_tabela_oc       numeric(1) DEFAULT 0
);

-- Approvers of a company's purchase orders.
CREATE TABLE valto_pec.permissao_aprovacao (
  codigo_empresa  numeric(6) NOT NULL REFERENCES valto_fis.empresa,
  usuario         varchar(60) NOT NULL,
  PRIMARY KEY (codigo_empresa, usuario)
);

-- Slaughter destinations ("procedência").
CREATE TABLE valto_pec.destino_abate (
  id_destino_abate              numeric(10) PRIMARY KEY,
  sigla                         varchar(10) NOT NULL,
  descricao                     varchar(60),
  tipo_destino                  varchar(1) DEFAULT 'P',
  ativo                         numeric(1) DEFAULT 1,
  rastreado                     numeric(1) DEFAULT 0,
  exige_conferencia_assinatura  numeric(1)   -- 1: needs a receiving with accepted documentation
);
CREATE SEQUENCE valto_pec.sq_destino_abate START 100;

-- Ranchers: the purchase side of an entity.
CREATE TABLE valto_pec.pecuarista (
  id_pecuarista     numeric(12) PRIMARY KEY,
  id_entidade       numeric(12) NOT NULL UNIQUE REFERENCES valto_ven.entidade,
  destaca_funrural  numeric(1) DEFAULT 0,
  possui_cnpj       numeric(1) DEFAULT 0,
  habilitado_ue     numeric(1) DEFAULT 0
);
CREATE SEQUENCE valto_pec.sq_pecuarista START 1000;

-- Farms of the ranchers.
CREATE TABLE valto_pec.propriedade_rural (
  id_propriedade_rural  numeric(12) PRIMARY KEY,
  id_entidade           numeric(12) NOT NULL REFERENCES valto_ven.entidade,
  descricao             varchar(100) NOT NULL,
  inscricao_produtor    varchar(30),
  cep                   varchar(9),
  numero_car            varchar(60),
  cnpj_propriedade      varchar(18),
  latitude              varchar(30),
  longitude             varchar(30),
  roteiro               varchar(4000),
  habilitado_ue         numeric(1) DEFAULT 0
);
CREATE SEQUENCE valto_pec.sq_propriedade_rural START 1000;

-- Cattle purchase orders. The list shows TIPO_REGISTRO 'C' only and never
-- writes the column, so a new order is a cattle purchase by default.
CREATE SEQUENCE valto_pec.sq_ordem_compra_gado START 1;
CREATE TABLE valto_pec.ordem_compra_gado (
  id_ordem_compra_gado            numeric(12) PRIMARY KEY,
  tipo_registro                   varchar(1) NOT NULL DEFAULT 'C',
  codigo_empresa                  numeric(6) NOT NULL REFERENCES valto_fis.empresa,
  id_linha_producao               numeric(10),
  situacao                        varchar(2) NOT NULL DEFAULT 'PE'
                                  CHECK (situacao IN ('PE', 'FE', 'AP', 'AC', 'RE', 'CA')),
  -- where an undone cancellation or calculation returns to (kept by the package)
  situacao_anterior               varchar(2),
  data_compra                     timestamp(0),
  data_emissao                    timestamp(0),
  usuario                         varchar(60),
  valor_total                     numeric DEFAULT 0,
  id_propriedade_rural            numeric(12) REFERENCES valto_pec.propriedade_rural,
  id_entidade_acessor             numeric(12) REFERENCES valto_ven.entidade,
  id_entidade_proprietario        numeric(12) REFERENCES valto_ven.entidade,
  data_embarque                   timestamp(0),
  data_abate                      timestamp(0),
  pesar_balanca                   numeric(1) DEFAULT 1,
  peso_morto                      numeric(1) DEFAULT 1,
  funrural_livre                  numeric(1) DEFAULT 0,
  observacao                      varchar(4000),
  observacao_recebimento          varchar(4000),
  aliquota_icms                   numeric DEFAULT 0,
  reducao_icms                    numeric DEFAULT 0,
  valor_icms                      numeric DEFAULT 1,
  aliquota_funrural               numeric DEFAULT 0,
  valor_funrural                  numeric DEFAULT 0,
  data_fechamento                 timestamp(0),
  usuario_fechamento              varchar(60),
  data_aprovacao                  timestamp(0),
  usuario_aprovacao               varchar(60),
  porcentagem_comissao            numeric,
  valor_comissao                  numeric,
  quantidade_caminhao             numeric(5),
  km_frete                        numeric DEFAULT 0,
  valor_total_frete               numeric DEFAULT 0,
  total_pauta                     numeric DEFAULT 0,
  cabeca                          numeric(8) DEFAULT 0,
  compra_transferencia            numeric(1) DEFAULT 0,
  codigo_indice                   numeric(6) DEFAULT 1,
  tipo_frete                      varchar(1) DEFAULT 'C',
  sequencial_transportadora       numeric(12),
  tipo_abate                      varchar(1) DEFAULT 'P',
  participa_programa_bonus        numeric(1) DEFAULT 0,
  codigo_funcionario              numeric(10),
  justificativa_cancelamento      varchar(4000),
  desconsidera_despesa_acessoria  numeric(1) DEFAULT 0,
  rastreado                       numeric(1) DEFAULT 0,
  id_destino_abate                numeric(10) REFERENCES valto_pec.destino_abate,
  numero_monitoramento_tac        varchar(60),
  id_ordem_compra_integracao      varchar(60),
  peso_origem                     numeric(15,3),
  rendimento_negociado            numeric,
  rendimento_real                 numeric,
  quebra_peso_viagem_cb           numeric(15,3),
  quebra_sobra_cb                 numeric(15,3),
  prejuizo_lucro_lote             numeric,
  aumento_diminuicao_custo        numeric,
  observacao_transporte           varchar(4000),
  id_entidade_responsavel_abate   numeric(12) REFERENCES valto_ven.entidade,
  prioridade_solicitacao          numeric(2) DEFAULT 0,
  id_preco_originacao             numeric(12),
  justificativa_acima_tabela      varchar(4000),
  id_propriedade_rural_receb      numeric(12) REFERENCES valto_pec.propriedade_rural,
  id_entidade_proprietario_receb  numeric(12) REFERENCES valto_ven.entidade,
  numero_monit_tac_receb          varchar(60),
  negociacao_mercado_futuro       numeric(1) DEFAULT 0,
  situacao_negociacao_m_futuro    varchar(1) CHECK (situacao_negociacao_m_futuro IN ('P', 'A', 'R')),
  resposta_negociacao_m_futuro    timestamp(0),
  justifica_recusa_negociacao     varchar(4000),
  pdf_aceite_negociacao_m_futuro  bytea,
  imprimir_etiqueta_couro         numeric(1) DEFAULT 0,
  dias_prazo_negociado            numeric(5),
  id_contrato_mp                  numeric(12),
  peso_aplicado_contrato          numeric,
  valor_base_macho                numeric DEFAULT 0,
  percentual_acrescimo_funrural   numeric,
  ajuste_macho_prazo              numeric,
  tipo_ajuste_macho_prazo         varchar(1),
  liberado_para_acerto            numeric(1),
  data_liberacao_acerto           timestamp(0),
  usuario_liberacao_acerto        varchar(60),
  id_modifica_oc                  numeric(12),   -- a modification of an approved order is under way
  data_validade                   timestamp(0),
  id_ordem_recebimento            numeric(12) REFERENCES valto_pec.ordem_compra_gado
);
CREATE INDEX ON valto_pec.ordem_compra_gado (codigo_empresa, data_abate);

-- Approval history: "AP" approved, "CA" approval undone.
CREATE SEQUENCE valto_pec.sq_historico_aprovacao_compra START 1;
CREATE TABLE valto_pec.historico_aprovacao_compra (
  id_historico_aprovacao_compra  numeric(12) PRIMARY KEY,
  id_ordem_compra_gado           numeric(12) NOT NULL,
  tipo                           varchar(2) NOT NULL CHECK (tipo IN ('AP', 'CA')),
  data                           timestamp(0) NOT NULL DEFAULT sysdate(),
  usuario                        varchar(60) NOT NULL DEFAULT valto.usuario()
);
CREATE INDEX ON valto_pec.historico_aprovacao_compra (id_ordem_compra_gado);

-- Modifications of an approved order, with the items and terms they touched.
CREATE SEQUENCE valto_pec.sq_modifica_oc START 1;
CREATE TABLE valto_pec.modifica_oc (
  id_modifica_oc        numeric(12) PRIMARY KEY,
  id_ordem_compra_gado  numeric(12) NOT NULL REFERENCES valto_pec.ordem_compra_gado,
  data                  timestamp(0) DEFAULT sysdate(),
  usuario               varchar(60) DEFAULT valto.usuario(),
  data_aprovacao        timestamp(0)
);
CREATE TABLE valto_pec.modifica_oc_item (
  id_modifica_oc        numeric(12) NOT NULL REFERENCES valto_pec.modifica_oc,
  id_ordem_compra_gado  numeric(12) NOT NULL REFERENCES valto_pec.ordem_compra_gado,
  id_item_ordem_compra  numeric(12),
  observacao            varchar(4000)
);
CREATE TABLE valto_pec.modifica_oc_prazo (
  id_modifica_oc        numeric(12) NOT NULL REFERENCES valto_pec.modifica_oc,
  id_ordem_compra_gado  numeric(12) NOT NULL REFERENCES valto_pec.ordem_compra_gado,
  id_forma_pagamento    numeric(12),
  observacao            varchar(4000)
);

-- Cattle receivings and the signature check of their documentation.
CREATE TABLE valto_pec.recebimento_gado_assinatura (
  id_recebimento_gado_assinatura  numeric(12) PRIMARY KEY,
  documentacao_aceita             numeric(1),   -- 1 accepted, 0 refused, null not decided
  data_conferencia                timestamp(0),
  usuario_conferencia             varchar(60)
);
CREATE SEQUENCE valto_pec.sq_recebimento_gado_assinatura START 1000;
CREATE TABLE valto_pec.recebimento_gado (
  id_recebimento_gado             numeric(12) PRIMARY KEY,
  id_ordem_compra_gado            numeric(12) NOT NULL REFERENCES valto_pec.ordem_compra_gado,
  data_recebimento                timestamp(0),
  quantidade                      numeric(8),
  id_recebimento_gado_assinatura  numeric(12) REFERENCES valto_pec.recebimento_gado_assinatura
);
CREATE INDEX ON valto_pec.recebimento_gado (id_ordem_compra_gado);
CREATE SEQUENCE valto_pec.sq_recebimento_gado START 1000;

-- Slaughter lots of an order on a slaughter date.
CREATE SEQUENCE valto_pec.sq_lote_abate START 1000;
CREATE TABLE valto_pec.lote_abate (
  id_lote_abate            numeric(12) PRIMARY KEY,
  id_ordem_compra_gado     numeric(12) NOT NULL REFERENCES valto_pec.ordem_compra_gado,
  codigo_empresa           numeric(6) NOT NULL REFERENCES valto_fis.empresa,
  id_linha_producao        numeric(10),
  data_abate               timestamp(0) NOT NULL,
  sequencia                numeric(5),
  numero_lote              numeric(8),
  quantidade               numeric(8),
  situacao                 varchar(2),
  rastreado                numeric(1) DEFAULT 0,
  emergencia               numeric(1) DEFAULT 0,
  periodo_abate            varchar(1),
  id_destino_abate         numeric(10) REFERENCES valto_pec.destino_abate,
  data_fechamento          timestamp(0),
  usuario_fechamento       varchar(60),
  data_fechamento_pesagem  timestamp(0),
  data_liberacao_fat       timestamp(0),
  data_liberacao_fat_wf    timestamp(0),
  observacoes_acerto       varchar(4000),
  habilitado_ue            numeric(1) DEFAULT 0
);
CREATE INDEX ON valto_pec.lote_abate (codigo_empresa, data_abate);
CREATE INDEX ON valto_pec.lote_abate (id_ordem_compra_gado);

-- VALTO_PEC.PKG_ORDEM_COMPRA_GADO -----------------------------------------------

CREATE FUNCTION valto_pec.pkg_ordem_compra_gado__descricao_situacao(p_situacao text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE upper(trim(p_situacao))
           WHEN 'PE' THEN 'Pendente'
           WHEN 'FE' THEN 'Fechada'
           WHEN 'AP' THEN 'Aprovada'
           WHEN 'AC' THEN 'Calculada'
           WHEN 'RE' THEN 'Recebida'
           WHEN 'CA' THEN 'Cancelada'
         END
$$;

-- The order row locked for a state change; raises when it does not exist.
CREATE FUNCTION valto_pec.pkg_ordem_compra_gado__situacao_para_alterar(p_id numeric) RETURNS text
LANGUAGE plpgsql AS $$
DECLARE s text;
BEGIN
  SELECT situacao INTO s FROM valto_pec.ordem_compra_gado
   WHERE id_ordem_compra_gado = p_id FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Ordem de Compra % não encontrada!', p_id;
  END IF;
  RETURN s;
END
$$;

CREATE FUNCTION valto_pec.pkg_ordem_compra_gado__fechar(p_id numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF valto_pec.pkg_ordem_compra_gado__situacao_para_alterar(p_id) <> 'PE' THEN
    RAISE EXCEPTION 'Somente uma Ordem de Compra pendente pode ser fechada!';
  END IF;
  UPDATE valto_pec.ordem_compra_gado SET situacao = 'FE' WHERE id_ordem_compra_gado = p_id;
END
$$;

CREATE FUNCTION valto_pec.pkg_ordem_compra_gado__desfazer_fechar(p_id numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF valto_pec.pkg_ordem_compra_gado__situacao_para_alterar(p_id) <> 'FE' THEN
    RAISE EXCEPTION 'Somente uma Ordem de Compra fechada pode ser reaberta!';
  END IF;
  UPDATE valto_pec.ordem_compra_gado SET situacao = 'PE' WHERE id_ordem_compra_gado = p_id;
END
$$;

CREATE FUNCTION valto_pec.pkg_ordem_compra_gado__cancelar(p_id numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE s text;
BEGIN
  s := valto_pec.pkg_ordem_compra_gado__situacao_para_alterar(p_id);
  IF s NOT IN ('PE', 'FE', 'AP') THEN
    RAISE EXCEPTION 'Esta Ordem de Compra não pode ser cancelada na situação %!',
      valto_pec.pkg_ordem_compra_gado__descricao_situacao(s);
  END IF;
  UPDATE valto_pec.ordem_compra_gado SET situacao = 'CA', situacao_anterior = s
   WHERE id_ordem_compra_gado = p_id;
END
$$;

CREATE FUNCTION valto_pec.pkg_ordem_compra_gado__desfazer_cancelar(p_id numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF valto_pec.pkg_ordem_compra_gado__situacao_para_alterar(p_id) <> 'CA' THEN
    RAISE EXCEPTION 'Esta Ordem de Compra não está cancelada!';
  END IF;
  UPDATE valto_pec.ordem_compra_gado SET situacao = coalesce(situacao_anterior, 'PE'), situacao_anterior = NULL
   WHERE id_ordem_compra_gado = p_id;
END
$$;

CREATE FUNCTION valto_pec.pkg_ordem_compra_gado__aprovar(p_id numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF valto_pec.pkg_ordem_compra_gado__situacao_para_alterar(p_id) <> 'FE' THEN
    RAISE EXCEPTION 'Somente uma Ordem de Compra fechada pode ser aprovada!';
  END IF;
  UPDATE valto_pec.ordem_compra_gado
     SET situacao = 'AP', data_aprovacao = sysdate(), usuario_aprovacao = valto.usuario()
   WHERE id_ordem_compra_gado = p_id;
END
$$;

CREATE FUNCTION valto_pec.pkg_ordem_compra_gado__desfazer_aprovar(p_id numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF valto_pec.pkg_ordem_compra_gado__situacao_para_alterar(p_id) <> 'AP' THEN
    RAISE EXCEPTION 'Esta Ordem de Compra não está aprovada!';
  END IF;
  UPDATE valto_pec.ordem_compra_gado
     SET situacao = 'FE', data_aprovacao = NULL, usuario_aprovacao = NULL
   WHERE id_ordem_compra_gado = p_id;
END
$$;

CREATE FUNCTION valto_pec.pkg_ordem_compra_gado__calcular(p_id numeric, p_codigo_empresa numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE s text;
BEGIN
  s := valto_pec.pkg_ordem_compra_gado__situacao_para_alterar(p_id);
  IF s = 'AC' THEN
    RAISE EXCEPTION 'O acerto desta Ordem de Compra já foi calculado!';
  END IF;
  UPDATE valto_pec.ordem_compra_gado SET situacao = 'AC', situacao_anterior = s
   WHERE id_ordem_compra_gado = p_id AND codigo_empresa = p_codigo_empresa;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Ordem de Compra % não pertence à empresa %!', p_id, p_codigo_empresa;
  END IF;
END
$$;

CREATE FUNCTION valto_pec.pkg_ordem_compra_gado__desfazer_calcular(p_id numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF valto_pec.pkg_ordem_compra_gado__situacao_para_alterar(p_id) <> 'AC' THEN
    RAISE EXCEPTION 'O acerto desta Ordem de Compra não está calculado!';
  END IF;
  UPDATE valto_pec.ordem_compra_gado SET situacao = coalesce(situacao_anterior, 'RE'), situacao_anterior = NULL
   WHERE id_ordem_compra_gado = p_id;
END
$$;
