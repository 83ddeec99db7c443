-- Schema VALTO_PEC: cattle purchase. Company parameters, approvers, slaughter
-- destinations, farms, ranchers, purchase orders with their approval history,
-- modification rows, receivings with their signature checks, slaughter lots,
-- and the state routines of the purchase-order package; then the order's
-- parties, items, payment terms, the daily purchase ceiling, settlements and
-- the slaughter lots' price lines with the routines that generate them.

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
  funrural_pessoa_fisica          numeric(7,4),
  descricao_funrural              varchar(60),
  utiliza_aliquota_desconto       numeric(1) DEFAULT 0,
  funrural_pessoa_juridica        numeric(7,4),
  empenho_transferencia           varchar(30),            -- budget item of a transfer purchase
  validar_especie_negociada_oc    numeric(1) DEFAULT 0,
  utiliza_motivo_reclassificacao  numeric(1) DEFAULT 0,
  imprimir_etiqueta_couro_p1      numeric(1) DEFAULT 0,
  dias_limite_abate               numeric(4)              -- slaughter dates allowed: server date +/- these days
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
  exige_conferencia_assinatura  numeric(1),  -- 1: needs a receiving with accepted documentation
  acrescimo_habilitacao         numeric(15,4) DEFAULT 0,   -- surcharge on lot prices of this destination
  tp_acrescimo_habilitacao      varchar(1) DEFAULT 'P'  -- 'V' value, otherwise percent
);
CREATE SEQUENCE valto_pec.sq_destino_abate START 100;

-- Ranchers: the purchase side of an entity.
CREATE TABLE valto_pec.pecuarista (
  id_pecuarista     numeric(12) PRIMARY KEY,
  id_entidade       numeric(12) NOT NULL UNIQUE REFERENCES valto_ven.entidade,
  destaca_funrural  numeric(1) DEFAULT 0,
  possui_cnpj       numeric(1) DEFAULT 0,
  habilitado_ue     numeric(1) DEFAULT 0,
  tipo_pessoa               varchar(1) DEFAULT 'F',   -- 'F' person, 'J' company
  previdencia_contribuicao  varchar(1),               -- 'I' individual contributor, 'S' special insured
  incidencia_funrural       varchar(1),               -- 'R' company rate (null read as 'R'), 'F' own rate
  aliquota_funrural         numeric(7,4),
  cpf_cnpj                  varchar(18)               -- the rancher's own number; null: the entity's
);
CREATE SEQUENCE valto_pec.sq_pecuarista START 1000;

-- Farms of the ranchers. Yes/no columns are 0/1; the address is limited to 60
-- characters by the editor only, so older rows keep longer ones.
CREATE TABLE valto_pec.propriedade_rural (
  id_propriedade_rural       numeric(12) PRIMARY KEY,
  id_entidade                numeric(12) NOT NULL REFERENCES valto_ven.entidade,
  descricao                  varchar(100) NOT NULL,
  inscricao_produtor         varchar(30),   -- state or producer registration; 'ISENTO' when exempt
  cep                        varchar(9),
  numero_car                 varchar(60),
  cnpj_propriedade           varchar(18),
  latitude                   varchar(30),
  longitude                  varchar(30),
  roteiro                    varchar(4000),
  habilitado_ue              numeric(1) DEFAULT 0,
  endereco                   varchar(120),
  numero                     varchar(10),
  telefone                   varchar(20),
  distancia_asfalto          numeric(9,2) DEFAULT 0,
  distancia_terra            numeric(9,2) DEFAULT 0,
  aliquota_funrural          numeric(7,4),
  bairro                     varchar(60),
  observacao                 varchar(4000),
  nirf                       varchar(30),
  incra                      varchar(30),
  ccir                       varchar(30),
  numero_matricula           varchar(30),
  numero_titulo              varchar(30),
  numero_inscricao_fundepec  varchar(30),
  numero_adepara             varchar(30),
  caepf                      varchar(30),
  area_propriedade           numeric(15,3),
  tipo_estabelecimento       varchar(1) DEFAULT 'C' CHECK (tipo_estabelecimento IN ('C', 'O')),   -- breeding, feedlot
  municipio_proximo          varchar(60),
  acesso_propriedade         varchar(250),
  classificacao_produtor     varchar(30),
  -- infrastructure
  curral_apartacao           numeric(1) DEFAULT 0,
  embarcadouro               numeric(1) DEFAULT 0,
  conchos                    numeric(1) DEFAULT 0,
  insumos                    numeric(1) DEFAULT 0,
  silos                      numeric(1) DEFAULT 0,
  maquinas_equipamento       numeric(1) DEFAULT 0,
  dejetos                    numeric(1) DEFAULT 0,
  suinocultura               numeric(1) DEFAULT 0,
  brete_contentacao          numeric(1) DEFAULT 0,
  instalacao_confinamento    numeric(1) DEFAULT 0,
  balanca                    numeric(1) DEFAULT 0,
  farmacia_veterinaria       numeric(1) DEFAULT 0,
  fabrica_racao              numeric(1) DEFAULT 0,
  escritorio                 numeric(1) DEFAULT 0,
  coletores_lixo             numeric(1) DEFAULT 0,
  avicultura                 numeric(1) DEFAULT 0,
  -- kinds of cattle raising
  pecuaria_cria              numeric(1) DEFAULT 0,
  pecuaria_recria            numeric(1) DEFAULT 0,
  pecuaria_engorda           numeric(1) DEFAULT 0,
  pecuaria_leite             numeric(1) DEFAULT 0,
  criacao_alimentacao        varchar(1) DEFAULT 'I' CHECK (criacao_alimentacao IN ('I', 'S', 'E')),
  pastagem                   varchar(1024),
  tipos_aguada               varchar(1024),
  tipos_rocada               varchar(1) DEFAULT 'M' CHECK (tipos_rocada IN ('M', 'E', 'H', 'O')),
  destino_animal_morto       varchar(1) DEFAULT 'C' CHECK (destino_animal_morto IN ('C', 'E', 'O')),
  destino_morto_outros       varchar(500)
);
CREATE INDEX ON valto_pec.propriedade_rural (id_entidade);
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
  valor_total                     numeric(15,2) DEFAULT 0,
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
  aliquota_icms                   numeric(7,4) DEFAULT 0,
  reducao_icms                    numeric(7,4) DEFAULT 0,
  valor_icms                      numeric(15,2) DEFAULT 1,
  aliquota_funrural               numeric(7,4) DEFAULT 0,
  valor_funrural                  numeric(15,2) DEFAULT 0,
  data_fechamento                 timestamp(0),
  usuario_fechamento              varchar(60),
  data_aprovacao                  timestamp(0),
  usuario_aprovacao               varchar(60),
  porcentagem_comissao            numeric(7,4),
  valor_comissao                  numeric(15,2),
  quantidade_caminhao             numeric(5),
  km_frete                        numeric(9,2) DEFAULT 0,
  valor_total_frete               numeric(15,2) DEFAULT 0,
  total_pauta                     numeric(15,2) DEFAULT 0,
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
  rendimento_negociado            numeric(7,4),
  rendimento_real                 numeric(7,4),
  quebra_peso_viagem_cb           numeric(15,3),
  quebra_sobra_cb                 numeric(15,3),
  prejuizo_lucro_lote             numeric(15,2),
  aumento_diminuicao_custo        numeric(15,2),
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
  peso_aplicado_contrato          numeric(15,3),
  valor_base_macho                numeric(15,4) DEFAULT 0,
  percentual_acrescimo_funrural   numeric(7,4),
  ajuste_macho_prazo              numeric(15,4),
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
CREATE TRIGGER historico_aprovacao_compra_carimbo BEFORE INSERT ON valto_pec.historico_aprovacao_compra
  FOR EACH ROW EXECUTE FUNCTION valto.carimba_auditoria('usuario', 'data');

-- Modifications of an approved order, with the items and terms they touched.
CREATE SEQUENCE valto_pec.sq_modifica_oc START 1;
CREATE TABLE valto_pec.modifica_oc (
  id_modifica_oc        numeric(12) PRIMARY KEY,
  id_ordem_compra_gado  numeric(12) NOT NULL REFERENCES valto_pec.ordem_compra_gado,
  data                  timestamp(0) DEFAULT sysdate(),
  usuario               varchar(60) DEFAULT valto.usuario(),
  data_aprovacao        timestamp(0),
  usuario_aprovacao     varchar(60)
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
  id_recebimento_gado_assinatura  numeric(12) REFERENCES valto_pec.recebimento_gado_assinatura,
  id_entidade                     numeric(12) REFERENCES valto_ven.entidade,   -- owner of the cattle received
  id_propriedade_rural            numeric(12) REFERENCES valto_pec.propriedade_rural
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
  habilitado_ue            numeric(1) DEFAULT 0,
  data_inicio              timestamp(0),   -- slaughter of the lot started / ended
  data_fim                 timestamp(0),
  data_encerramento        timestamp(0),   -- lot closed at slaughter
  usuario_encerramento     varchar(60),
  integral                 numeric(1) DEFAULT 0,
  qtde_graxa_boi           numeric(8),
  qtde_graxa_vaca          numeric(8)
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

-- A user whose changes are restricted changes no order's situation.
CREATE FUNCTION valto_pec.pkg_ordem_compra_gado__confere_alteracao() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF coalesce(valto.pkg_valto__get_no_update(), 0) = 1 THEN
    RAISE EXCEPTION 'Usuário sem permissão para esta operação!';
  END IF;
END
$$;

-- Whether the session's user may cancel orders: the employee row of that user (exact name).
CREATE FUNCTION valto_pec.pkg_ordem_compra_gado__confere_cancelamento() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM valto_pec.pkg_ordem_compra_gado__confere_alteracao();
  IF NOT EXISTS (SELECT 1 FROM valto_rh.funcionario f
                  WHERE trim(f.username) = valto.usuario() AND f.cancelar_ordem_compra_gado = 1) THEN
    RAISE EXCEPTION 'Usuário sem permissão para esta operação!';
  END IF;
END
$$;

CREATE FUNCTION valto_pec.pkg_ordem_compra_gado__fechar(p_id numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF valto_pec.pkg_ordem_compra_gado__situacao_para_alterar(p_id) <> 'PE' THEN
    RAISE EXCEPTION 'Somente uma Ordem de Compra pendente pode ser fechada!';
  END IF;
  PERFORM valto_pec.pkg_ordem_compra_gado__confere_alteracao();
  UPDATE valto_pec.ordem_compra_gado SET situacao = 'FE' WHERE id_ordem_compra_gado = p_id;
END
$$;

CREATE FUNCTION valto_pec.pkg_ordem_compra_gado__desfazer_fechar(p_id numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF valto_pec.pkg_ordem_compra_gado__situacao_para_alterar(p_id) <> 'FE' THEN
    RAISE EXCEPTION 'Somente uma Ordem de Compra fechada pode ser reaberta!';
  END IF;
  PERFORM valto_pec.pkg_ordem_compra_gado__confere_alteracao();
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
  PERFORM valto_pec.pkg_ordem_compra_gado__confere_cancelamento();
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
  PERFORM valto_pec.pkg_ordem_compra_gado__confere_cancelamento();
  UPDATE valto_pec.ordem_compra_gado SET situacao = coalesce(situacao_anterior, 'PE'), situacao_anterior = NULL
   WHERE id_ordem_compra_gado = p_id;
END
$$;

-- Whether the session's user approves the orders of the order's company (exact name).
CREATE FUNCTION valto_pec.pkg_ordem_compra_gado__confere_aprovador(p_id numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM valto_pec.ordem_compra_gado o
                   JOIN valto_pec.permissao_aprovacao a ON a.codigo_empresa = o.codigo_empresa
                  WHERE o.id_ordem_compra_gado = p_id AND trim(a.usuario) = valto.usuario()) THEN
    RAISE EXCEPTION 'Usuário sem permissão para esta operação!';
  END IF;
END
$$;

CREATE FUNCTION valto_pec.pkg_ordem_compra_gado__aprovar(p_id numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF valto_pec.pkg_ordem_compra_gado__situacao_para_alterar(p_id) <> 'FE' THEN
    RAISE EXCEPTION 'Somente uma Ordem de Compra fechada pode ser aprovada!';
  END IF;
  PERFORM valto_pec.pkg_ordem_compra_gado__confere_alteracao();
  PERFORM valto_pec.pkg_ordem_compra_gado__confere_aprovador(p_id);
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
  PERFORM valto_pec.pkg_ordem_compra_gado__confere_alteracao();
  PERFORM valto_pec.pkg_ordem_compra_gado__confere_aprovador(p_id);
  UPDATE valto_pec.ordem_compra_gado
     SET situacao = 'FE', data_aprovacao = NULL, usuario_aprovacao = NULL
   WHERE id_ordem_compra_gado = p_id;
END
$$;

-- Approval and its undo belong to the approvers of the order's company,
-- whatever statement makes them. The automatic approval of a closing within
-- the price table's tolerance is the company's setting, not the closer's
-- right; an undone cancellation or settlement gives back the state it kept,
-- and an approved order goes back to closed for a modification.
CREATE FUNCTION valto_pec.confere_aprovacao_ordem() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_antes text := CASE WHEN TG_OP = 'UPDATE' THEN OLD.situacao END;
  v_anterior text := CASE WHEN TG_OP = 'UPDATE' THEN OLD.situacao_anterior END;
  v_aprova boolean := NEW.situacao = 'AP' AND v_antes IS DISTINCT FROM 'AP';
  v_desfaz boolean := v_antes = 'AP' AND NEW.situacao = 'FE';
BEGIN
  -- an approved order reopened for a modification under way is not an undone approval
  IF v_desfaz AND EXISTS (SELECT 1 FROM valto_pec.modifica_oc m
                           WHERE m.id_modifica_oc = NEW.id_modifica_oc AND m.data_aprovacao IS NULL) THEN
    v_desfaz := false;
  END IF;
  IF valto.sessao_do_dono() THEN
    RETURN NEW;
  END IF;
  -- the kept state is the one the order had
  IF NEW.situacao_anterior = 'AP' AND v_anterior IS DISTINCT FROM 'AP' AND v_antes IS DISTINCT FROM 'AP' THEN
    RAISE EXCEPTION 'Usuário sem permissão para esta operação!';
  END IF;
  IF v_aprova AND v_antes IN ('CA', 'AC') AND v_anterior = 'AP' THEN
    v_aprova := false;
  END IF;
  IF v_aprova AND v_antes = 'FE'
     AND EXISTS (SELECT 1 FROM valto_pec.parametro_ordem_compra_gado pc
                  WHERE pc.codigo_empresa = NEW.codigo_empresa
                    AND pc.validar_cota_oc = 2 AND pc.aprovacao_preco_acima_wf = 1)
     AND NOT EXISTS (SELECT 1 FROM valto_pec.item_ordem_compra_gado i
                      WHERE i.id_ordem_compra_gado = NEW.id_ordem_compra_gado AND i.situacao = 'AM')
     AND NOT EXISTS (SELECT 1 FROM valto_pec.preco_originacao_item_oc oc
                       JOIN valto_pec.preco_originacao_item pi ON pi.id_preco_originacao = oc.id_preco_originacao
                        AND pi.id_especie_gado = oc.id_especie_gado
                      WHERE oc.id_ordem_compra_gado = NEW.id_ordem_compra_gado
                        AND oc.valor_negociado > oc.valor_tabela + oc.valor_margem_negociacao) THEN
    v_aprova := false;
  END IF;
  IF (v_aprova OR v_desfaz)
     AND NOT EXISTS (SELECT 1 FROM valto_pec.permissao_aprovacao a
                      WHERE a.codigo_empresa = NEW.codigo_empresa AND trim(a.usuario) = valto.usuario()) THEN
    RAISE EXCEPTION 'Usuário sem permissão para esta operação!';
  END IF;
  -- the approval stamp is the server's
  IF TG_OP = 'INSERT' OR NEW.usuario_aprovacao IS DISTINCT FROM OLD.usuario_aprovacao
     OR NEW.data_aprovacao IS DISTINCT FROM OLD.data_aprovacao THEN
    IF NEW.usuario_aprovacao IS NOT NULL THEN
      NEW.usuario_aprovacao := valto.usuario();
    END IF;
    IF NEW.data_aprovacao IS NOT NULL THEN
      NEW.data_aprovacao := public.sysdate();
    END IF;
  END IF;
  RETURN NEW;
END
$$;
CREATE TRIGGER ordem_compra_gado_aprovacao BEFORE INSERT OR UPDATE ON valto_pec.ordem_compra_gado
  FOR EACH ROW EXECUTE FUNCTION valto_pec.confere_aprovacao_ordem();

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

-- Parties of the order header -----------------------------------------------------

-- Signature cards of the ranchers; the newest one counts.
CREATE SEQUENCE valto_pec.sq_pecuarista_assinatura START 1000;
CREATE TABLE valto_pec.pecuarista_assinatura (
  id_pecuarista_assinatura   numeric(12) PRIMARY KEY,
  id_pecuarista              numeric(12) NOT NULL REFERENCES valto_pec.pecuarista,
  data_inclusao              timestamp(0) NOT NULL DEFAULT sysdate(),
  data_vigencia              timestamp(0),   -- filled when the card expired
  cartao_assinatura_nome     varchar(260),
  cartao_assinatura_arquivo  bytea
);
CREATE INDEX ON valto_pec.pecuarista_assinatura (id_pecuarista, data_inclusao);

-- Block ('B') and unblock ('D') history of the farms. The newest row (latest
-- DATA, then the highest key) tells the state; DATA is the server's time.
CREATE SEQUENCE valto_pec.sq_hist_bloqueio_propriedade START 1000;
CREATE TABLE valto_pec.historico_bloqueio_propriedade (
  sequencial_historico_bloqueio  numeric(12) PRIMARY KEY,
  id_propriedade_rural           numeric(12) NOT NULL REFERENCES valto_pec.propriedade_rural,
  data                           timestamp(0) NOT NULL DEFAULT sysdate(),
  tipo                           varchar(1) NOT NULL CHECK (tipo IN ('B', 'D')),
  motivo                         varchar(4000),
  situacao_aprovacao             varchar(1),   -- 'A' approved
  usuario                        varchar(60) DEFAULT trim(valto.usuario())
);
CREATE INDEX ON valto_pec.historico_bloqueio_propriedade (id_propriedade_rural, data);

-- Road distances from a farm to each plant, split into paved and dirt road.
CREATE SEQUENCE valto_pec.sq_propriedade_rural_distancia START 1000;
CREATE TABLE valto_pec.propriedade_rural_distancia (
  id_propriedade_rural_distancia numeric(12) PRIMARY KEY,
  id_propriedade_rural  numeric(12) NOT NULL REFERENCES valto_pec.propriedade_rural,
  codigo_empresa        numeric(6)
                        CONSTRAINT propriedade_rural_distancia_empresa_fk REFERENCES valto_fis.empresa,
  distancia_asfalto     numeric(9,2),
  distancia_terra       numeric(9,2),
  -- a second row for one plant would double the farm's kilometres
  CONSTRAINT propriedade_rural_distancia_empresa_uk UNIQUE (id_propriedade_rural, codigo_empresa)
);
INSERT INTO valto.erro_mensagem (trecho, mensagem) VALUES
  ('propriedade_rural_distancia_empresa_uk',
   'Já existe distância cadastrada para esta empresa (Código Empresa) nesta propriedade.'),
  ('propriedade_rural_distancia_empresa_fk',
   'A empresa informada em Código Empresa não está cadastrada.');

-- VALTO_PEC.PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL: kilometres of
-- one road type ('A' paved, 'T' dirt) from the farm to the company's plant, 0 when
-- not registered.
CREATE FUNCTION valto_pec.pkg_propriedade_rural_distanc__distancia_propriedade_rural(
  p_id_propriedade_rural numeric, p_codigo_empresa numeric, p_tipo text) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce(sum(CASE upper(p_tipo) WHEN 'A' THEN d.distancia_asfalto
                                         WHEN 'T' THEN d.distancia_terra END), 0)
    FROM valto_pec.propriedade_rural_distancia d
   WHERE d.id_propriedade_rural = p_id_propriedade_rural
     AND d.codigo_empresa = p_codigo_empresa
$$;

-- Cattle species, breeds and the reference purchase price ("pauta") per state.
CREATE TABLE valto_pec.especie_gado (
  id_especie_gado  numeric(6) PRIMARY KEY,
  descricao        varchar(60) NOT NULL,
  sexo             varchar(1),
  ativo            numeric(1) DEFAULT 1,
  codigo_material_recebimento  numeric(10)   -- the product received for the species
);
CREATE TABLE valto_pec.raca (
  id_raca      numeric(6) PRIMARY KEY,
  codigo_raca  varchar(10) NOT NULL UNIQUE,
  descricao    varchar(60) NOT NULL
);
CREATE SEQUENCE valto_pec.sq_pauta_compra_gado START 1000;
CREATE TABLE valto_pec.pauta_compra_gado (
  id_pauta_compra_gado  numeric(12) PRIMARY KEY,
  uf                    varchar(2) NOT NULL REFERENCES valto_mat.estado,
  id_especie_gado       numeric(6) NOT NULL REFERENCES valto_pec.especie_gado,
  valor                 numeric(15,4) NOT NULL,
  desconto_icms         numeric(7,4) DEFAULT 0,   -- ICMS base reduction, percent (0: none)
  UNIQUE (uf, id_especie_gado)
);

-- Commission types of the livestock advisors: 'P' percent ('E' per species,
-- 'G' one rate) or 'F' a value typed on the order.
CREATE TABLE valto_pec.tipo_comissao (
  id_tipo_comissao             numeric(6) PRIMARY KEY,
  descricao                    varchar(60) NOT NULL,
  metodo_calculo               varchar(1) NOT NULL CHECK (metodo_calculo IN ('P', 'F')),
  tipo_valor_percentual        varchar(1) CHECK (tipo_valor_percentual IN ('E', 'G')),
  alterar_aliquota_negociacao  numeric(1) DEFAULT 0,
  aliquota_comissao            numeric(7,4)
);
CREATE TABLE valto_pec.tipo_comissao_especie (
  id_tipo_comissao   numeric(6) NOT NULL REFERENCES valto_pec.tipo_comissao,
  id_especie_gado    numeric(6) NOT NULL REFERENCES valto_pec.especie_gado,
  aliquota_comissao  numeric(7,4) NOT NULL,
  PRIMARY KEY (id_tipo_comissao, id_especie_gado)
);
CREATE TABLE valto_pec.assessor_pecuario (
  id_assessor_pecuario  numeric(12) PRIMARY KEY,
  id_entidade           numeric(12) NOT NULL UNIQUE REFERENCES valto_ven.entidade,
  id_tipo_comissao      numeric(6) REFERENCES valto_pec.tipo_comissao
);

-- Weighing and pricing classes ---------------------------------------------------

-- Weight classes of a company per species, with the class discount: 'P' percent
-- or 'V' a value in the national currency.
CREATE TABLE valto_pec.classificacao_pesagem (
  id_classificacao_pesagem  numeric(10) PRIMARY KEY,
  codigo_empresa            numeric(6) NOT NULL REFERENCES valto_fis.empresa,
  id_especie_gado           numeric(6) NOT NULL REFERENCES valto_pec.especie_gado,
  descricao                 varchar(60) NOT NULL,
  peso_inicial              numeric(15,3),   -- carcass kg, inclusive
  peso_final                numeric(15,3),
  desconto                  numeric(7,4) DEFAULT 0,
  tipo_desconto             varchar(1) DEFAULT 'P' CHECK (tipo_desconto IN ('P', 'V')),
  ativo                     numeric(1) DEFAULT 1
);
CREATE INDEX ON valto_pec.classificacao_pesagem (codigo_empresa, id_especie_gado);

-- VALTO_PEC.PKG_CLASSIFICACAO_PESAGEM.VALOR_DESCONTO_POR_INDICE: a value discount of
-- the class in the given currency (a percent discount is returned as it is).
CREATE FUNCTION valto_pec.pkg_classificacao_pesagem__valor_desconto_por_indice(
  p_id_classificacao_pesagem numeric, p_codigo_indice numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN c.tipo_desconto = 'V'
              THEN round(coalesce(c.desconto, 0)
                         / coalesce((SELECT nullif(i.cotacao, 0) FROM valto_fin.indice i
                                      WHERE i.codigo_indice = p_codigo_indice), 1), 2)
              ELSE c.desconto END
    FROM valto_pec.classificacao_pesagem c
   WHERE c.id_classificacao_pesagem = p_id_classificacao_pesagem
$$;

CREATE TABLE valto_pec.tipificacao_gado (
  id_tipificacao_gado  numeric(6) PRIMARY KEY,
  descricao            varchar(60) NOT NULL,
  desconto             numeric(7,4) DEFAULT 0,   -- percent
  tipificacao_normal   numeric(1) DEFAULT 1
);
CREATE TABLE valto_pec.qualidade_carcaca (
  id_qualidade_carcaca  numeric(6) PRIMARY KEY,
  descricao             varchar(60) NOT NULL
);
CREATE TABLE valto_pec.idade (
  faixa_idade  numeric(4) PRIMARY KEY,
  descricao    varchar(60) NOT NULL
);
CREATE TABLE valto_pec.linha_abate (
  id_linha_abate  numeric(6) PRIMARY KEY,
  descricao       varchar(60) NOT NULL
);
CREATE TABLE valto_pec.motivo_reclassificacao (
  id_motivo_reclassificacao  numeric(6) PRIMARY KEY,
  descricao                  varchar(100) NOT NULL
);

-- Items of the orders -------------------------------------------------------------

CREATE SEQUENCE valto_pec.sq_item_ordem_compra_gado START 1000;
CREATE TABLE valto_pec.item_ordem_compra_gado (
  id_item_ordem_compra_gado  numeric(12) PRIMARY KEY,
  id_ordem_compra_gado       numeric(12) NOT NULL REFERENCES valto_pec.ordem_compra_gado,
  id_especie_gado            numeric(6) NOT NULL REFERENCES valto_pec.especie_gado,
  quantidade                 numeric(8),
  peso_medio                 numeric(15,4),   -- per head, in the company's purchase unit
  valor_pauta                numeric(15,2),
  valor_arroba               numeric(15,4),   -- price per purchase unit
  forma_pagamento            varchar(2) DEFAULT 'VI' CHECK (forma_pagamento IN ('VI', 'PR')),
  id_raca                    numeric(6) REFERENCES valto_pec.raca,
  situacao                   varchar(2) DEFAULT 'O' CHECK (situacao IN ('O', 'L', 'A', 'PO', 'DM', 'AM')),
  aliquota_comissao          numeric(7,2),
  observacao                 varchar(4000),
  justificativa              varchar(4000),
  usuario_criacao            varchar(60),
  data_criacao               timestamp(0),
  de_classificacao           numeric(10) REFERENCES valto_pec.classificacao_pesagem,
  para_classificacao         numeric(10) REFERENCES valto_pec.classificacao_pesagem,
  quantidade_tolerancia      numeric(8),
  modificado                 numeric(1) DEFAULT 0
);
CREATE INDEX ON valto_pec.item_ordem_compra_gado (id_ordem_compra_gado);

-- Daily purchase quotas of a company: cash and term price per species and state.
CREATE SEQUENCE valto_pec.sq_cota_compra_gado START 1000;
CREATE TABLE valto_pec.cota_compra_gado (
  id_cota_compra_gado  numeric(12) PRIMARY KEY,
  codigo_empresa       numeric(6) NOT NULL REFERENCES valto_fis.empresa,
  data                 timestamp(0) NOT NULL
);
CREATE INDEX ON valto_pec.cota_compra_gado (codigo_empresa, data);
CREATE TABLE valto_pec.item_cota_compra_gado (
  id_item_cota_compra_gado  numeric(12) PRIMARY KEY,
  id_cota_compra_gado       numeric(12) NOT NULL REFERENCES valto_pec.cota_compra_gado,
  id_especie_gado           numeric(6) NOT NULL REFERENCES valto_pec.especie_gado,
  uf                        varchar(2) NOT NULL REFERENCES valto_mat.estado,
  preco_avista              numeric(15,4) DEFAULT 0,
  preco_aprazo              numeric(15,4) DEFAULT 0
);
-- Price releases above the quota for an order's species and payment form.
CREATE SEQUENCE valto_pec.sq_liberacao_cota START 1000;
CREATE TABLE valto_pec.liberacao_cota (
  chave                  numeric(12) PRIMARY KEY,
  codigo_empresa         numeric(6) NOT NULL REFERENCES valto_fis.empresa,
  id_ordem_compra_gado   numeric(12) NOT NULL REFERENCES valto_pec.ordem_compra_gado,
  id_especie_gado        numeric(6) REFERENCES valto_pec.especie_gado,
  forma_pagamento        varchar(2),
  data_vencimento        timestamp(0),
  valor_arroba_liberado  numeric(15,4),
  id_lote_abate_preco    numeric(12),
  usuario                varchar(60) DEFAULT valto.usuario(),
  data                   timestamp(0) DEFAULT sysdate()
);
CREATE INDEX ON valto_pec.liberacao_cota (id_ordem_compra_gado);

-- Purchase price tables ("originação") and the prices negotiated per order.
CREATE TABLE valto_pec.preco_originacao (
  id_preco_originacao       numeric(12) PRIMARY KEY,
  codigo_empresa            numeric(6) NOT NULL REFERENCES valto_fis.empresa,
  descricao                 varchar(100) NOT NULL,
  data_inicio               timestamp(0),
  data_fim                  timestamp(0),
  utiliza_preco_dias_prazo  numeric(1) DEFAULT 0
);
CREATE TABLE valto_pec.preco_originacao_item (
  id_preco_originacao_item  numeric(12) PRIMARY KEY,
  id_preco_originacao       numeric(12) NOT NULL REFERENCES valto_pec.preco_originacao,
  id_especie_gado           numeric(6) NOT NULL REFERENCES valto_pec.especie_gado,
  valor_base                numeric(15,4) NOT NULL,
  valor_margem_negociacao   numeric(15,4) DEFAULT 0,
  UNIQUE (id_preco_originacao, id_especie_gado)
);
CREATE SEQUENCE valto_pec.sq_preco_originacao_item_oc START 1000;
CREATE TABLE valto_pec.preco_originacao_item_oc (
  id_preco_originacao_item_oc  numeric(12) PRIMARY KEY,
  id_ordem_compra_gado         numeric(12) NOT NULL REFERENCES valto_pec.ordem_compra_gado,
  id_preco_originacao          numeric(12) REFERENCES valto_pec.preco_originacao,
  id_especie_gado              numeric(6) NOT NULL REFERENCES valto_pec.especie_gado,
  valor_tabela                 numeric(15,4),
  valor_margem_negociacao      numeric(15,4) DEFAULT 0,
  valor_negociado              numeric(15,4)
);
-- one negotiated price per species of an order
CREATE UNIQUE INDEX preco_originacao_item_oc_especie_uk
  ON valto_pec.preco_originacao_item_oc (id_ordem_compra_gado, id_especie_gado);

-- VALTO_PEC.PKG_PRECO_ORIGINACAO.CARREGAR_PRECOS_NEGOCIACAO: the order's negotiated
-- prices from its price table; a species already negotiated keeps its price and
-- takes the table's current values, one no longer in the table is dropped.
-- The order row is held, so a second load waits and then finds the rows stored.
CREATE FUNCTION valto_pec.pkg_preco_originacao__carregar_precos_negociacao(p_id_ordem_compra_gado numeric)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  v_tabela numeric;
BEGIN
  SELECT id_preco_originacao INTO v_tabela FROM valto_pec.ordem_compra_gado
   WHERE id_ordem_compra_gado = p_id_ordem_compra_gado FOR UPDATE;
  IF v_tabela IS NULL THEN
    RAISE EXCEPTION 'A Ordem de Compra % não possui Tabela de Preço Originação!', p_id_ordem_compra_gado;
  END IF;
  DELETE FROM valto_pec.preco_originacao_item_oc n
   WHERE n.id_ordem_compra_gado = p_id_ordem_compra_gado
     AND NOT EXISTS (SELECT 1 FROM valto_pec.preco_originacao_item i
                      WHERE i.id_preco_originacao = v_tabela AND i.id_especie_gado = n.id_especie_gado);
  UPDATE valto_pec.preco_originacao_item_oc n
     SET id_preco_originacao = v_tabela, valor_tabela = i.valor_base,
         valor_margem_negociacao = i.valor_margem_negociacao
    FROM valto_pec.preco_originacao_item i
   WHERE n.id_ordem_compra_gado = p_id_ordem_compra_gado
     AND i.id_preco_originacao = v_tabela AND i.id_especie_gado = n.id_especie_gado;
  INSERT INTO valto_pec.preco_originacao_item_oc (id_preco_originacao_item_oc, id_ordem_compra_gado,
    id_preco_originacao, id_especie_gado, valor_tabela, valor_margem_negociacao, valor_negociado)
  SELECT nextval('valto_pec.sq_preco_originacao_item_oc'), p_id_ordem_compra_gado, v_tabela, i.id_especie_gado,
         i.valor_base, i.valor_margem_negociacao, i.valor_base
    FROM valto_pec.preco_originacao_item i
   WHERE i.id_preco_originacao = v_tabela
     AND NOT EXISTS (SELECT 1 FROM valto_pec.preco_originacao_item_oc n
                      WHERE n.id_ordem_compra_gado = p_id_ordem_compra_gado AND n.id_especie_gado = i.id_especie_gado)
   ORDER BY i.id_especie_gado;
END
$$;

-- Payment terms and the daily purchase ceiling ------------------------------------

-- Payment and title-kind codes stay without foreign keys: the editor writes 0
-- for a code that does not exist.
CREATE SEQUENCE valto_pec.sq_forma_pagamento_compra START 1000;
CREATE TABLE valto_pec.forma_pagamento_ordem_compra (
  id_forma_pagamen_ordem_compra  numeric(12) PRIMARY KEY,
  id_ordem_compra_gado           numeric(12) NOT NULL REFERENCES valto_pec.ordem_compra_gado,
  codigo_forma_pagamento         numeric(6),
  porcentagem                    numeric(7,4),
  data                           timestamp(0),
  sequencial_especie_titulo      numeric(6),
  forma_pagamento                varchar(2),
  valor_parcela                  numeric(15,2) DEFAULT 0,
  caixa_disponivel               numeric(15,2) DEFAULT 0
);
CREATE INDEX ON valto_pec.forma_pagamento_ordem_compra (id_ordem_compra_gado);

-- Cash a company may commit to cattle purchases due on each day, and what is left.
CREATE TABLE valto_pec.alcada_compra_diaria (
  codigo_empresa    numeric(6) NOT NULL REFERENCES valto_fis.empresa,
  data              timestamp(0) NOT NULL,   -- the day, at midnight
  valor_alcada      numeric(15,2) NOT NULL DEFAULT 0,
  caixa_disponivel  numeric(15,2) NOT NULL DEFAULT 0,
  caixa_previsto    numeric(15,2),                 -- planned cash of the day
  valor_comprado    numeric(15,2),                 -- bought for the day
  valor_faturado    numeric(15,2),                 -- billed for the day
  realizado         numeric(15,2),                 -- paid out
  PRIMARY KEY (codigo_empresa, data)
);

-- VALTO_PEC.PKG_ALCADA_COMPRA_DIARIA.REPROCESSA_SALDO_PELA_OC: recomputes the cash left
-- on every day of the order's company. An instalment uses the ceiling of its due
-- day once its order has left "PE" and unless the order is cancelled or all its
-- lots are cancelled for billing.
-- Recounts of one company take its day rows in turn: the count is made once
-- the rows are held, so it sees what an earlier recount's writer committed.
CREATE FUNCTION valto_pec.pkg_alcada_compra_diaria__reprocessa_saldo_pela_oc(
  p_codigo_empresa numeric, p_id_ordem_compra_gado numeric) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  -- the ceiling is the administrator's; a user's session only recounts what is left of it
  IF NOT pg_has_role(session_user, 'valto_user', 'MEMBER') THEN
    RAISE EXCEPTION 'Usuário sem permissão na empresa %', p_codigo_empresa;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM valto_pec.ordem_compra_gado
                  WHERE id_ordem_compra_gado = p_id_ordem_compra_gado AND codigo_empresa = p_codigo_empresa) THEN
    RAISE EXCEPTION 'Ordem de Compra % não pertence à empresa %!', p_id_ordem_compra_gado, p_codigo_empresa;
  END IF;
  PERFORM 1 FROM valto_pec.alcada_compra_diaria
    WHERE codigo_empresa = p_codigo_empresa ORDER BY data FOR UPDATE;
  UPDATE valto_pec.alcada_compra_diaria a
     SET caixa_disponivel = a.valor_alcada - coalesce((
           SELECT sum(coalesce(f.valor_parcela, 0))
             FROM valto_pec.forma_pagamento_ordem_compra f
             JOIN valto_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = f.id_ordem_compra_gado
            WHERE o.codigo_empresa = a.codigo_empresa
              AND date_trunc('day', f.data) = a.data
              AND o.situacao NOT IN ('PE', 'CA')
              AND (NOT EXISTS (SELECT 1 FROM valto_pec.lote_abate l
                                WHERE l.id_ordem_compra_gado = o.id_ordem_compra_gado)
                   OR EXISTS (SELECT 1 FROM valto_pec.lote_abate l
                               WHERE l.id_ordem_compra_gado = o.id_ordem_compra_gado
                                 AND coalesce(l.situacao, 'A') <> 'C'))), 0)
   WHERE a.codigo_empresa = p_codigo_empresa;
END
$$;

-- VALTO_PEC.PKG_ORDEM_COMPRA_GADO.GERA_APROV_MODIFICACAO_OC: approves the modification
-- under way on the order (the first approval stamp stays).
CREATE FUNCTION valto_pec.pkg_ordem_compra_gado__gera_aprov_modificacao_oc(p_id numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE v_modifica numeric;
BEGIN
  SELECT id_modifica_oc INTO v_modifica FROM valto_pec.ordem_compra_gado
   WHERE id_ordem_compra_gado = p_id FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Ordem de Compra % não encontrada!', p_id;
  END IF;
  IF v_modifica IS NULL THEN
    RAISE EXCEPTION 'A Ordem de Compra % não possui modificação a aprovar!', p_id;
  END IF;
  UPDATE valto_pec.modifica_oc
     SET data_aprovacao = sysdate(), usuario_aprovacao = valto.usuario()
   WHERE id_modifica_oc = v_modifica AND data_aprovacao IS NULL;
END
$$;

-- Settlements and invoices ---------------------------------------------------------

CREATE SEQUENCE valto_pec.sq_acerto START 1000;
CREATE TABLE valto_pec.acerto (
  id_acerto             numeric(12) PRIMARY KEY,
  id_ordem_compra_gado  numeric(12) NOT NULL REFERENCES valto_pec.ordem_compra_gado,
  codigo_empresa        numeric(6) NOT NULL REFERENCES valto_fis.empresa,
  data_acerto           timestamp(0) DEFAULT sysdate(),
  encerrado             numeric(1) DEFAULT 0,
  cancelado             numeric(1) DEFAULT 0,
  valor_despesas        numeric(15,2) DEFAULT 0,
  valor_funrural        numeric(15,2) DEFAULT 0,
  valor_adiantamento    numeric(15,2) DEFAULT 0
);
CREATE INDEX ON valto_pec.acerto (id_ordem_compra_gado);
CREATE TABLE valto_pec.acerto_lote (
  id_acerto      numeric(12) NOT NULL REFERENCES valto_pec.acerto,
  id_lote_abate  numeric(12) NOT NULL REFERENCES valto_pec.lote_abate,
  PRIMARY KEY (id_acerto, id_lote_abate)
);
CREATE INDEX ON valto_pec.acerto_lote (id_lote_abate);
CREATE TABLE valto_pec.acerto_nota_fiscal (
  id_acerto        numeric(12) NOT NULL REFERENCES valto_pec.acerto,
  id_nota_entrada  numeric(12) NOT NULL REFERENCES valto_mat.nota_entrada,
  tipo_nota        varchar(1),   -- 'C' complementary
  PRIMARY KEY (id_acerto, id_nota_entrada)
);

-- ICMS collection slips paid for an order, with the entry invoice they belong to.
CREATE SEQUENCE valto_pec.sq_ordem_compra_guia_rec_icms START 1000;
CREATE TABLE valto_pec.ordem_compra_guia_rec_icms (
  id_ordem_compra_guia_rec_icms  numeric(12) PRIMARY KEY,
  id_ordem_compra_gado           numeric(12) NOT NULL REFERENCES valto_pec.ordem_compra_gado,
  id_nota_entrada                numeric(12) REFERENCES valto_mat.nota_entrada,
  numero_guia                    varchar(60),
  data_pagamento                 timestamp(0),
  valor_guia                     numeric(15,2),
  valor_icms                     numeric(15,2),
  valor_pagamento                numeric(15,2),
  frete                          numeric(15,2),
  icms_pauta                     numeric(15,2),
  taxa                           numeric(15,2),
  aproveitamento                 numeric(15,2)
);
CREATE INDEX ON valto_pec.ordem_compra_guia_rec_icms (id_ordem_compra_gado);

-- Received cattle, corrals and carcass weighings of the lots ------------------------

CREATE SEQUENCE valto_pec.sq_item_recebimento_gado START 1000;
CREATE TABLE valto_pec.item_recebimento_gado (
  id_item_recebimento_gado  numeric(12) PRIMARY KEY,
  id_recebimento_gado       numeric(12) NOT NULL REFERENCES valto_pec.recebimento_gado,
  id_especie_gado           numeric(6) REFERENCES valto_pec.especie_gado,
  quantidade                numeric(8)
);
CREATE INDEX ON valto_pec.item_recebimento_gado (id_recebimento_gado);

-- Heads of a received item put in a corral of a lot.
CREATE SEQUENCE valto_pec.sq_lote_abate_curral START 1000;
CREATE TABLE valto_pec.lote_abate_curral (
  id_lote_abate_curral      numeric(12) PRIMARY KEY,
  id_lote_abate             numeric(12) NOT NULL REFERENCES valto_pec.lote_abate,
  id_item_recebimento_gado  numeric(12) REFERENCES valto_pec.item_recebimento_gado,
  curral                    varchar(20),
  quantidade                numeric(8),
  quantidade_morto          numeric(8),
  quantidade_rejeitado      numeric(8),
  quantidade_emergencia     numeric(8),
  situacao                  varchar(2)
);
CREATE INDEX ON valto_pec.lote_abate_curral (id_lote_abate);

-- One row per slaughtered head: two half carcasses in kg.
CREATE SEQUENCE valto_pec.sq_carcaca_pesagem START 1000;
CREATE TABLE valto_pec.carcaca_pesagem (
  id_carcaca_pesagem        numeric(12) PRIMARY KEY,
  id_lote_abate             numeric(12) NOT NULL REFERENCES valto_pec.lote_abate,
  sequencia                 numeric(6),
  id_classificacao_pesagem  numeric(10) REFERENCES valto_pec.classificacao_pesagem,
  id_tipificacao_gado       numeric(6) REFERENCES valto_pec.tipificacao_gado,
  id_especie_gado           numeric(6) REFERENCES valto_pec.especie_gado,
  id_qualidade_carcaca      numeric(6) REFERENCES valto_pec.qualidade_carcaca,
  faixa_idade               numeric(4) REFERENCES valto_pec.idade,
  peso1                     numeric(10,3),
  peso2                     numeric(10,3),
  origem                    varchar(1),   -- 'M' generated
  modificado                numeric(1) DEFAULT 0,
  liberado_entrada          numeric(1) DEFAULT 0,
  graxaria                  numeric(1) DEFAULT 0,  -- 1: sent to the rendering plant
  carcaca1                  varchar(40),
  carcaca2                  varchar(40),
  id_tipificacao_carcaca    numeric(6),
  id_endereco_almoxarifado  numeric(10),
  tara                      numeric(10,3),
  id_ocorrencia_abate       numeric(10),
  nome_terminal             varchar(60)
);
CREATE INDEX ON valto_pec.carcaca_pesagem (id_lote_abate);

-- Traceability bar codes obtained for the half-carcasses of a weighing, one
-- row per code; data_abate is the text dd/mm/yyyy.
CREATE TABLE valto_pec.carcaca_pesagem_ecotrace (
  id_carcaca_pesagem  numeric(12) NOT NULL REFERENCES valto_pec.carcaca_pesagem,
  codigo_barra        varchar(100) NOT NULL,
  data_abate          varchar(10),
  sequencial          numeric(10),
  numero_lote_abate   varchar(40),
  tipo_selo           varchar(40),
  peso_vivo           numeric(15,3),
  peso_carcaca        numeric(15,3),
  peso_pagadoria      numeric(15,3),
  numero_lado         numeric(2)
);
CREATE INDEX ON valto_pec.carcaca_pesagem_ecotrace (id_carcaca_pesagem);

-- Slaughter-lot prices -------------------------------------------------------------

-- One price line per weight class, typing, quality, species and age band of a
-- lot, by weight type ('V' live, 'M' carcass).
CREATE SEQUENCE valto_pec.sq_lote_abate_preco START 1000;
CREATE TABLE valto_pec.lote_abate_preco (
  id_lote_abate_preco             numeric(12) PRIMARY KEY,
  id_lote_abate                   numeric(12) NOT NULL REFERENCES valto_pec.lote_abate ON DELETE CASCADE,
  tipo_peso                       varchar(1) NOT NULL CHECK (tipo_peso IN ('V', 'M')),
  id_classificacao_pesagem        numeric(10) NOT NULL REFERENCES valto_pec.classificacao_pesagem,
  id_tipificacao_gado             numeric(6) REFERENCES valto_pec.tipificacao_gado,
  id_qualidade_carcaca            numeric(6) REFERENCES valto_pec.qualidade_carcaca,
  faixa_idade                     numeric(4) REFERENCES valto_pec.idade,
  id_linha_abate                  numeric(6) REFERENCES valto_pec.linha_abate,
  id_destino_abate                numeric(10) REFERENCES valto_pec.destino_abate,
  quantidade                      numeric(8,1) DEFAULT 0,
  quantidade_acerto               numeric(8,1),
  peso                            numeric(15,3) DEFAULT 0,
  peso_liquido                    numeric(15,3) DEFAULT 0,
  desconto_peso                   numeric(15,3) DEFAULT 0,   -- kg
  desconto                        numeric(7,4) DEFAULT 0,         -- percent
  percentual_aproveitamento       numeric(7,4) DEFAULT 100,
  valor_unitario                  numeric(15,4) DEFAULT 0,
  valor_unitario_original         numeric(15,4) DEFAULT 0,
  id_especie_gado_nota            numeric(6) REFERENCES valto_pec.especie_gado,
  especie_pauta                   numeric(6) REFERENCES valto_pec.especie_gado,
  valor_desconto_funrural         numeric(15,4) DEFAULT 0,
  rastreado                       numeric(1) DEFAULT 0,
  id_lote_abate_preco_condenacao  numeric(12),
  justificativa_alteracao_valor   varchar(4000),
  situacao_aprovacao              varchar(1),
  id_motivo_reclassificacao       numeric(6) REFERENCES valto_pec.motivo_reclassificacao,
  tipo_bonus                      varchar(1),   -- 'V' value, otherwise percent
  valor_bonus                     numeric(15,4) DEFAULT 0,
  tipo_valor                      varchar(1),   -- of the contract bonus or discount
  valor_bonus_desconto            numeric(15,4) DEFAULT 0
);
CREATE INDEX ON valto_pec.lote_abate_preco (id_lote_abate);

-- Unit prices released above the quota for a price line.
CREATE TABLE valto_pec.lote_abate_preco_liberado (
  id_lote_abate_preco  numeric(12) PRIMARY KEY REFERENCES valto_pec.lote_abate_preco ON DELETE CASCADE,
  preco_liberado       numeric(15,4) NOT NULL,
  usuario              varchar(60) DEFAULT valto.usuario(),
  data                 timestamp(0) DEFAULT sysdate()
);

-- Bonus programme: loyalty bonus of a rancher and the bonuses earned by a lot
-- (percent). A lot's bonus row names the rancher's bonus row it was earned
-- under, which carries the loyalty percentage.
CREATE SEQUENCE valto_pec.sq_bonus_pecuarista START 1000;
CREATE TABLE valto_pec.bonus_pecuarista (
  id_bonus_pecuarista  numeric(12) PRIMARY KEY DEFAULT nextval('valto_pec.sq_bonus_pecuarista'),
  id_entidade          numeric(12) NOT NULL REFERENCES valto_ven.entidade,
  codigo_empresa       numeric(6) NOT NULL REFERENCES valto_fis.empresa,
  bonus_fidelidade     numeric(15,4) DEFAULT 0,
  UNIQUE (id_entidade, codigo_empresa)
);
CREATE TABLE valto_pec.bonus_pecuarista_lote (
  id_lote_abate        numeric(12) PRIMARY KEY REFERENCES valto_pec.lote_abate,
  id_bonus_pecuarista  numeric(12) REFERENCES valto_pec.bonus_pecuarista,
  bonus_ue          numeric(15,4) DEFAULT 0,
  bonus_peso        numeric(15,4) DEFAULT 0,
  bonus_acabamento  numeric(15,4) DEFAULT 0,
  bonus_idade       numeric(15,4) DEFAULT 0
);

-- VALTO_PEC.PKG_LOTE_ABATE ---------------------------------------------------------

-- Corrals of the lot, in order.
CREATE FUNCTION valto_pec.pkg_lote_abate__currais(p_id_lote_abate numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(DISTINCT c.curral, ', ' ORDER BY c.curral)
    FROM valto_pec.lote_abate_curral c
   WHERE c.id_lote_abate = p_id_lote_abate AND c.curral IS NOT NULL
$$;

-- Owners of the cattle received into the lot's corrals.
CREATE FUNCTION valto_pec.pkg_lote_abate__nome_pecuarista_lote(p_id_lote_abate numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(DISTINCT e.nome, ' / ' ORDER BY e.nome)
    FROM valto_pec.lote_abate_curral c
    JOIN valto_pec.item_recebimento_gado i ON i.id_item_recebimento_gado = c.id_item_recebimento_gado
    JOIN valto_pec.recebimento_gado r ON r.id_recebimento_gado = i.id_recebimento_gado
    JOIN valto_ven.entidade e ON e.id_entidade = r.id_entidade
   WHERE c.id_lote_abate = p_id_lote_abate
$$;

-- The order's rancher.
CREATE FUNCTION valto_pec.pkg_lote_abate__nome_pecuarista(p_id_ordem_compra_gado numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT e.nome::text
    FROM valto_pec.ordem_compra_gado o
    JOIN valto_ven.entidade e ON e.id_entidade = o.id_entidade_proprietario
   WHERE o.id_ordem_compra_gado = p_id_ordem_compra_gado
$$;

-- Farms of the cattle received into the lot's corrals.
CREATE FUNCTION valto_pec.pkg_lote_abate__propriedade_rural_lote(p_id_lote_abate numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(DISTINCT p.descricao, ' / ' ORDER BY p.descricao)
    FROM valto_pec.lote_abate_curral c
    JOIN valto_pec.item_recebimento_gado i ON i.id_item_recebimento_gado = c.id_item_recebimento_gado
    JOIN valto_pec.recebimento_gado r ON r.id_recebimento_gado = i.id_recebimento_gado
    JOIN valto_pec.propriedade_rural p ON p.id_propriedade_rural = r.id_propriedade_rural
   WHERE c.id_lote_abate = p_id_lote_abate
$$;

-- The order's farm.
CREATE FUNCTION valto_pec.pkg_lote_abate__propriedade_rural(p_id_ordem_compra_gado numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT p.descricao::text
    FROM valto_pec.ordem_compra_gado o
    JOIN valto_pec.propriedade_rural p ON p.id_propriedade_rural = o.id_propriedade_rural
   WHERE o.id_ordem_compra_gado = p_id_ordem_compra_gado
$$;

-- Heads of the lot sent to the rendering plant.
CREATE FUNCTION valto_pec.pkg_lote_abate__quantidade_graxaria(p_id_lote_abate numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT count(*)::numeric FROM valto_pec.carcaca_pesagem
   WHERE id_lote_abate = p_id_lote_abate AND graxaria = 1
$$;

-- VALTO_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO: names of the species of a lot (those
-- received into its corrals, else those of its price lines) or, without a lot or
-- when the lot has neither, of the order's items (one item when given).
CREATE FUNCTION valto_pec.pkg_especie_gado__especie_gado(
  p_id_ordem_compra_gado numeric, p_id_item_ordem_compra_gado numeric, p_id_lote_abate numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT coalesce(
    (SELECT string_agg(DISTINCT e.descricao, ', ' ORDER BY e.descricao)
       FROM valto_pec.lote_abate_curral c
       JOIN valto_pec.item_recebimento_gado i ON i.id_item_recebimento_gado = c.id_item_recebimento_gado
       JOIN valto_pec.especie_gado e ON e.id_especie_gado = i.id_especie_gado
      WHERE c.id_lote_abate = p_id_lote_abate),
    (SELECT string_agg(DISTINCT e.descricao, ', ' ORDER BY e.descricao)
       FROM valto_pec.lote_abate_preco lp
       JOIN valto_pec.classificacao_pesagem cp ON cp.id_classificacao_pesagem = lp.id_classificacao_pesagem
       JOIN valto_pec.especie_gado e ON e.id_especie_gado = cp.id_especie_gado
      WHERE lp.id_lote_abate = p_id_lote_abate AND lp.quantidade > 0),
    (SELECT string_agg(DISTINCT e.descricao, ', ' ORDER BY e.descricao)
       FROM valto_pec.item_ordem_compra_gado i
       JOIN valto_pec.especie_gado e ON e.id_especie_gado = i.id_especie_gado
      WHERE i.id_ordem_compra_gado = p_id_ordem_compra_gado
        AND (p_id_item_ordem_compra_gado IS NULL OR i.id_item_ordem_compra_gado = p_id_item_ordem_compra_gado)))
$$;

-- VALTO_PEC.PKG_LOTE_ABATE_PRECO ---------------------------------------------------

-- The package variable G_GERAR_REGISTROS lives in the session: the editor raises it
-- while an order is open and lowers it when it closes.
CREATE FUNCTION valto_pec.pkg_lote_abate_preco__set_g_gerar_registros(p_valor numeric) RETURNS void
LANGUAGE sql AS $$
  SELECT set_config('valto_pec.g_gerar_registros', coalesce(p_valor, 0)::text, false);
$$;
CREATE FUNCTION valto_pec.pkg_lote_abate_preco__g_gerar_registros() RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT coalesce(nullif(current_setting('valto_pec.g_gerar_registros', true), '')::numeric, 0)::integer
$$;

-- Weight class of a company's species for a carcass weight in kg: the active class
-- whose range holds the weight, else the species' first active class.
CREATE FUNCTION valto_pec.pkg_lote_abate_preco__classe_pesagem(
  p_codigo_empresa numeric, p_id_especie_gado numeric, p_peso_kg numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT c.id_classificacao_pesagem
    FROM valto_pec.classificacao_pesagem c
   WHERE c.codigo_empresa = p_codigo_empresa AND c.id_especie_gado = p_id_especie_gado
     AND coalesce(c.ativo, 1) = 1
   ORDER BY CASE WHEN p_peso_kg >= coalesce(c.peso_inicial, 0)
                  AND p_peso_kg <= coalesce(c.peso_final, p_peso_kg) THEN 0 ELSE 1 END,
            c.id_classificacao_pesagem
   LIMIT 1
$$;

-- Generates the price lines of a lot. Carcass ('M') lines come from the lot's
-- carcass weighings; without weighings a dead-weight lot is priced from the
-- order's items (heads allocated to the lot's corrals, else the item's heads not
-- yet priced in the order's other lots, at the item's average weight). Live-weight
-- lots always get 'V' lines from the items, and 'M' lines once weighed.
-- A line that exists again keeps what was typed on it (unit price, discounts,
-- usable percentage, invoice and price-list species, justification); lines
-- that no longer have heads are removed.
-- The heads left for a lot are what the order's other lots have not taken:
-- the lot and then its order are held (the order every parent lock takes)
-- before anything is read, so two lots of one order are priced in turn.
CREATE FUNCTION valto_pec.pkg_lote_abate_preco__gera_registros(p_id_lote_abate numeric, p_peso_morto numeric)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_ordem       numeric;
  v_lote        record;
  v_peso_morto  numeric;
  v_fator       numeric;
  v_pesado      boolean;
  v_alocado     boolean;
  v_tipo        text;
  v_mantidas    numeric[];
  v_id          numeric;
  r             record;
  e             record;
BEGIN
  SELECT id_ordem_compra_gado INTO v_ordem FROM valto_pec.lote_abate WHERE id_lote_abate = p_id_lote_abate FOR UPDATE;
  PERFORM 1 FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = v_ordem FOR UPDATE;
  SELECT l.id_lote_abate, l.id_ordem_compra_gado, l.rastreado, l.data_liberacao_fat, l.data_liberacao_fat_wf,
         coalesce(l.id_destino_abate, o.id_destino_abate) AS id_destino_abate,
         o.codigo_empresa, o.peso_morto, o.situacao
    INTO v_lote
    FROM valto_pec.lote_abate l
    JOIN valto_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = l.id_ordem_compra_gado
   WHERE l.id_lote_abate = p_id_lote_abate
     FOR UPDATE OF l;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Lote de Abate % não encontrado!', p_id_lote_abate;
  END IF;
  IF coalesce(v_lote.data_liberacao_fat, v_lote.data_liberacao_fat_wf) IS NOT NULL THEN
    RAISE EXCEPTION 'Atenção! Não é possivel alterar as informações pois o lote ja foi liberado para o Faturamento. Por favor, verifique.';
  END IF;
  IF EXISTS (SELECT 1 FROM valto_pec.acerto a JOIN valto_pec.acerto_lote al ON al.id_acerto = a.id_acerto
              WHERE al.id_lote_abate = p_id_lote_abate AND a.encerrado = 1 AND a.cancelado = 0) THEN
    RAISE EXCEPTION '%', 'Operação não Permitida!' || chr(13) || chr(10) || 'Ordem de Compra Faturada!';
  END IF;

  v_peso_morto := coalesce(p_peso_morto, v_lote.peso_morto, 1);
  SELECT CASE WHEN coalesce(p.unidade_compra, 'A') = 'A' THEN 15 ELSE 1 END INTO v_fator
    FROM valto_fis.empresa emp
    LEFT JOIN valto_pec.parametro_ordem_compra_gado p ON p.codigo_empresa = emp.codigo_empresa
   WHERE emp.codigo_empresa = v_lote.codigo_empresa;
  v_fator := coalesce(v_fator, 15);
  v_pesado := EXISTS (SELECT 1 FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = p_id_lote_abate);
  v_alocado := EXISTS (SELECT 1 FROM valto_pec.lote_abate_curral WHERE id_lote_abate = p_id_lote_abate);

  FOREACH v_tipo IN ARRAY ARRAY['V', 'M'] LOOP
    CONTINUE WHEN v_tipo = 'V' AND v_peso_morto = 1;
    CONTINUE WHEN v_tipo = 'M' AND v_peso_morto <> 1 AND NOT v_pesado;
    v_mantidas := ARRAY[]::numeric[];

    FOR r IN
      -- from the carcass weighings
      SELECT coalesce(c.id_classificacao_pesagem,
                      valto_pec.pkg_lote_abate_preco__classe_pesagem(v_lote.codigo_empresa, c.id_especie_gado,
                                                                    coalesce(c.peso1, 0) + coalesce(c.peso2, 0)))
               AS id_classificacao_pesagem,
             c.id_tipificacao_gado, c.id_qualidade_carcaca, c.faixa_idade,
             count(*)::numeric AS quantidade,
             sum(coalesce(c.peso1, 0) + coalesce(c.peso2, 0)) AS peso
        FROM valto_pec.carcaca_pesagem c
       WHERE c.id_lote_abate = p_id_lote_abate AND v_tipo = 'M' AND v_pesado
       GROUP BY 1, 2, 3, 4
      UNION ALL
      -- from the order's items
      SELECT valto_pec.pkg_lote_abate_preco__classe_pesagem(v_lote.codigo_empresa, i.id_especie_gado,
                                                           coalesce(i.peso_medio, 0) * v_fator),
             NULL, NULL, NULL, q.cabecas, q.cabecas * coalesce(i.peso_medio, 0) * v_fator
        FROM valto_pec.item_ordem_compra_gado i
        CROSS JOIN LATERAL (
          SELECT CASE WHEN v_alocado THEN
                   coalesce((SELECT sum(c.quantidade)
                               FROM valto_pec.lote_abate_curral c
                               JOIN valto_pec.item_recebimento_gado ir
                                 ON ir.id_item_recebimento_gado = c.id_item_recebimento_gado
                              WHERE c.id_lote_abate = p_id_lote_abate
                                AND ir.id_especie_gado = i.id_especie_gado), 0)
                 ELSE
                   greatest(coalesce(i.quantidade, 0) - coalesce((
                     SELECT sum(lp.quantidade)
                       FROM valto_pec.lote_abate_preco lp
                       JOIN valto_pec.lote_abate l2 ON l2.id_lote_abate = lp.id_lote_abate
                       JOIN valto_pec.classificacao_pesagem cp ON cp.id_classificacao_pesagem = lp.id_classificacao_pesagem
                      WHERE l2.id_ordem_compra_gado = i.id_ordem_compra_gado
                        AND l2.id_lote_abate <> p_id_lote_abate
                        AND lp.tipo_peso = v_tipo
                        AND cp.id_especie_gado = i.id_especie_gado), 0), 0)
                 END AS cabecas) q
       WHERE i.id_ordem_compra_gado = v_lote.id_ordem_compra_gado
         AND NOT (v_tipo = 'M' AND v_pesado)
    LOOP
      CONTINUE WHEN r.id_classificacao_pesagem IS NULL OR coalesce(r.quantidade, 0) <= 0;

      SELECT lp.* INTO e
        FROM valto_pec.lote_abate_preco lp
       WHERE lp.id_lote_abate = p_id_lote_abate AND lp.tipo_peso = v_tipo
         AND lp.id_classificacao_pesagem = r.id_classificacao_pesagem
         AND lp.id_tipificacao_gado IS NOT DISTINCT FROM r.id_tipificacao_gado
         AND lp.id_qualidade_carcaca IS NOT DISTINCT FROM r.id_qualidade_carcaca
         AND lp.faixa_idade IS NOT DISTINCT FROM r.faixa_idade
         AND lp.id_lote_abate_preco <> ALL (v_mantidas)
       ORDER BY lp.id_lote_abate_preco
       LIMIT 1;

      IF FOUND THEN
        v_id := e.id_lote_abate_preco;
        UPDATE valto_pec.lote_abate_preco lp
           SET quantidade = r.quantidade,
               quantidade_acerto = least(coalesce(lp.quantidade_acerto, r.quantidade), r.quantidade),
               peso = r.peso,
               peso_liquido = round((r.peso - coalesce(lp.desconto_peso, 0) - r.peso * coalesce(lp.desconto, 0) / 100)
                                    * coalesce(lp.percentual_aproveitamento, 100) / 100, 3),
               valor_unitario_original = coalesce(pr.valor_arroba, lp.valor_unitario_original),
               valor_unitario = CASE WHEN coalesce(lp.valor_unitario, 0) = 0
                                     THEN coalesce(pr.valor_arroba, 0) ELSE lp.valor_unitario END
          FROM (SELECT max(i.valor_arroba) AS valor_arroba
                  FROM valto_pec.item_ordem_compra_gado i
                  JOIN valto_pec.classificacao_pesagem cp ON cp.id_especie_gado = i.id_especie_gado
                 WHERE i.id_ordem_compra_gado = v_lote.id_ordem_compra_gado
                   AND cp.id_classificacao_pesagem = r.id_classificacao_pesagem) pr
         WHERE lp.id_lote_abate_preco = v_id;
      ELSE
        v_id := nextval('valto_pec.sq_lote_abate_preco');
        INSERT INTO valto_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, tipo_peso, id_classificacao_pesagem,
          id_tipificacao_gado, id_qualidade_carcaca, faixa_idade, id_destino_abate, quantidade, quantidade_acerto,
          peso, peso_liquido, desconto_peso, desconto, percentual_aproveitamento, valor_unitario,
          valor_unitario_original, id_especie_gado_nota, especie_pauta, valor_desconto_funrural, rastreado)
        SELECT v_id, p_id_lote_abate, v_tipo, r.id_classificacao_pesagem, r.id_tipificacao_gado,
               r.id_qualidade_carcaca, r.faixa_idade, v_lote.id_destino_abate, r.quantidade, r.quantidade,
               r.peso, round(r.peso, 3), 0, 0, 100, coalesce(pr.valor_arroba, 0), coalesce(pr.valor_arroba, 0),
               cp.id_especie_gado, cp.id_especie_gado, 0, coalesce(v_lote.rastreado, 0)
          FROM valto_pec.classificacao_pesagem cp
          LEFT JOIN LATERAL (SELECT max(i.valor_arroba) AS valor_arroba
                               FROM valto_pec.item_ordem_compra_gado i
                              WHERE i.id_ordem_compra_gado = v_lote.id_ordem_compra_gado
                                AND i.id_especie_gado = cp.id_especie_gado) pr ON true
         WHERE cp.id_classificacao_pesagem = r.id_classificacao_pesagem;
      END IF;
      v_mantidas := v_mantidas || v_id;
    END LOOP;

    DELETE FROM valto_pec.lote_abate_preco
     WHERE id_lote_abate = p_id_lote_abate AND tipo_peso = v_tipo
       AND id_lote_abate_preco <> ALL (v_mantidas);
  END LOOP;
END
$$;

-- VALTO_PEC.PKG_ORDEM_COMPRA_GADO.GERAR_LOTE_ABATE_PRECO_LOTE: the lot's prices by the
-- order's weight type.
CREATE FUNCTION valto_pec.pkg_ordem_compra_gado__gerar_lote_abate_preco_lote(p_id_lote_abate numeric) RETURNS void
LANGUAGE sql AS $$
  SELECT valto_pec.pkg_lote_abate_preco__gera_registros(p_id_lote_abate, NULL);
$$;

-- VALTO_PEC.PKG_LOTE_ABATE_CURRAL.ATUALIZA_LOTE_ABATE_PRECO: the lot's prices after a
-- change of its corrals, by the weight type given; the lot must belong to the
-- production line given (null: any).
CREATE FUNCTION valto_pec.pkg_lote_abate_curral__atualiza_lote_abate_preco(
  p_id_lote_abate numeric, p_peso_morto numeric, p_id_linha_producao numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF p_id_linha_producao IS NOT NULL AND EXISTS (
       SELECT 1 FROM valto_pec.lote_abate
        WHERE id_lote_abate = p_id_lote_abate AND id_linha_producao IS DISTINCT FROM p_id_linha_producao) THEN
    RAISE EXCEPTION 'O Lote de Abate % não pertence à linha de produção %!', p_id_lote_abate, p_id_linha_producao;
  END IF;
  PERFORM valto_pec.pkg_lote_abate_preco__gera_registros(p_id_lote_abate, p_peso_morto);
END
$$;

-- State actions: what stops them and the modification of an approved order -------

-- Transport plans of an order; a finished one keeps the order from being reopened.
CREATE SEQUENCE valto_pec.sq_transporte_animal START 1000;
CREATE TABLE valto_pec.transporte_animal (
  id_transporte_animal  numeric(12) PRIMARY KEY,
  id_ordem_compra_gado  numeric(12) NOT NULL REFERENCES valto_pec.ordem_compra_gado,
  data_planejamento     timestamp(0),
  data_encerramento     timestamp(0)   -- the plan was finished
);
CREATE INDEX ON valto_pec.transporte_animal (id_ordem_compra_gado);

-- Producer invoices of an order; one keeps the order from being cancelled.
CREATE SEQUENCE valto_pec.sq_nota_fiscal_produtor START 1000;
CREATE TABLE valto_pec.nota_fiscal_produtor (
  id_nota_fiscal_produtor  numeric(12) PRIMARY KEY,
  id_ordem_compra_gado     numeric(12) NOT NULL REFERENCES valto_pec.ordem_compra_gado,
  numero_nota              varchar(20),
  data_emissao             timestamp(0),
  valor_total              numeric(15,2)
);
CREATE INDEX ON valto_pec.nota_fiscal_produtor (id_ordem_compra_gado);

-- Supplier-monitoring requests of a farm, for an order or for the farm alone.
CREATE SEQUENCE IF NOT EXISTS valto_pec.sq_ordem_compra_monitoramento START 1000;
CREATE TABLE IF NOT EXISTS valto_pec.ordem_compra_monitoramento (
  id_ordem_compra_monitoramento  numeric(12) PRIMARY KEY,
  id_ordem_compra_gado           numeric(12) REFERENCES valto_pec.ordem_compra_gado,
  id_propriedade_rural           numeric(12) REFERENCES valto_pec.propriedade_rural,
  id_monitoramento               numeric(12),    -- the service's request id
  situacao_solicitacao           numeric(1) DEFAULT 0,
  numero_monitoramento           varchar(60),
  parecer                        numeric(1) DEFAULT 0,
  detalhes                       varchar(4000),
  data                           timestamp(0) DEFAULT sysdate(),
  usuario                        varchar(60) DEFAULT valto.usuario()
);
CREATE INDEX IF NOT EXISTS ordem_compra_monitoramento_ordem_idx
  ON valto_pec.ordem_compra_monitoramento (id_ordem_compra_gado);

-- VALTO_PEC.PKG_ORDEM_COMPRA_GADO.GERA_LOG_MODIFICAO_OC: opens a modification of an
-- approved or received order and gives the order its id.
CREATE FUNCTION valto_pec.pkg_ordem_compra_gado__gera_log_modificao_oc(p_id numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  s text;
  v_modifica numeric;
BEGIN
  s := valto_pec.pkg_ordem_compra_gado__situacao_para_alterar(p_id);
  IF s NOT IN ('AP', 'RE') THEN
    RAISE EXCEPTION 'Somente uma Ordem de Compra aprovada ou recebida pode ser modificada!';
  END IF;
  v_modifica := nextval('valto_pec.sq_modifica_oc');
  INSERT INTO valto_pec.modifica_oc (id_modifica_oc, id_ordem_compra_gado) VALUES (v_modifica, p_id);
  UPDATE valto_pec.ordem_compra_gado SET id_modifica_oc = v_modifica WHERE id_ordem_compra_gado = p_id;
END
$$;

-- Discount tables, advances and payee accounts of an order --------------------------

-- A company's discount percentage per weight class, typing and carcass quality,
-- and each order's own copy of the lines of the species it buys.
CREATE SEQUENCE valto_pec.sq_tabela_desconto START 1000;
CREATE TABLE valto_pec.tabela_desconto (
  id_tabela_desconto        numeric(12) PRIMARY KEY,
  codigo_empresa            numeric(6) NOT NULL REFERENCES valto_fis.empresa,
  id_classificacao_pesagem  numeric(10) NOT NULL REFERENCES valto_pec.classificacao_pesagem,
  id_tipificacao_gado       numeric(6) NOT NULL REFERENCES valto_pec.tipificacao_gado,
  id_qualidade_carcaca      numeric(6) NOT NULL REFERENCES valto_pec.qualidade_carcaca,
  percentual_desconto       numeric(7,4) DEFAULT 0
);
CREATE SEQUENCE valto_pec.sq_ordem_compra_tabela_descont START 1000;
CREATE TABLE valto_pec.ordem_compra_tabela_desconto (
  id_oc_tabela_desconto  numeric(12) PRIMARY KEY,
  id_tabela_desconto     numeric(12) NOT NULL REFERENCES valto_pec.tabela_desconto,
  id_ordem_compra_gado   numeric(12) NOT NULL REFERENCES valto_pec.ordem_compra_gado,
  percentual_desconto    numeric(7,4),
  data_criacao           timestamp(0),
  usuario_criacao        varchar(60),
  data_alteracao         timestamp(0),
  usuario_alteracao      varchar(60)
);
-- An order holds a company line once.
CREATE UNIQUE INDEX ON valto_pec.ordem_compra_tabela_desconto (id_ordem_compra_gado, id_tabela_desconto);

-- Advances paid to the rancher on an order.
CREATE SEQUENCE valto_pec.sq_adiantamento_compra_gado START 1000;
CREATE TABLE valto_pec.adiantamento_compra_gado (
  id_adiantamento_compra_gado  numeric(12) PRIMARY KEY,
  id_ordem_compra_gado         numeric(12) NOT NULL REFERENCES valto_pec.ordem_compra_gado,
  data_pagamento               timestamp(0),
  valor                        numeric(15,2) DEFAULT 0,
  observacao                   varchar(4000),
  sequencial_titulo_pagar      numeric(12),
  id_acerto                    numeric(12) REFERENCES valto_pec.acerto
);
CREATE INDEX ON valto_pec.adiantamento_compra_gado (id_ordem_compra_gado);

-- Bank accounts that receive an order's settlement.
CREATE SEQUENCE valto_pec.sq_acerto_conta_bancaria START 1000;
CREATE TABLE valto_pec.acerto_conta_bancaria (
  id_acerto_conta_bancaria  numeric(12) PRIMARY KEY,
  id_ordem_compra_gado      numeric(12) NOT NULL REFERENCES valto_pec.ordem_compra_gado,
  id_conta_corrente_entidade  numeric(12)
);
CREATE INDEX ON valto_pec.acerto_conta_bancaria (id_ordem_compra_gado);

-- What the order list reads besides the order: raw-material contracts, the
-- farm-scale weighings of an order (one per trip), the receiving order's
-- origin and the monitoring verdict of a request.
CREATE TABLE IF NOT EXISTS valto_pec.contrato_mp (
  id_contrato_mp          numeric(12) PRIMARY KEY,
  codigo_empresa          numeric(6) REFERENCES valto_fis.empresa,
  situacao_aprovacao      varchar(1),     -- 'A' approved
  data_vigencia_inicial   timestamp(0),
  data_vigencia_final     timestamp(0),
  dias_media_indicadores  numeric(4)
);
CREATE TABLE IF NOT EXISTS valto_pec.pesagem_gado (
  id_pesagem_gado       numeric(12) PRIMARY KEY,
  id_ordem_compra_gado  numeric(12) REFERENCES valto_pec.ordem_compra_gado,
  data_pesagem          timestamp(0),
  placa_caminhao        varchar(10),
  peso_liquido          numeric(15,3)
);
CREATE INDEX IF NOT EXISTS pesagem_gado_ordem_idx ON valto_pec.pesagem_gado (id_ordem_compra_gado);
ALTER TABLE valto_pec.ordem_compra_gado ADD COLUMN IF NOT EXISTS procedencia varchar(200);
-- 0 "Em Aberto", 1 "Liberado", 2 "Alerta", 3 "Bloqueado"
ALTER TABLE valto_pec.ordem_compra_monitoramento ADD COLUMN IF NOT EXISTS situacao_monitoramento numeric(1);

-- VALTO_PEC.PKG_ORDEM_COMPRA_GADO.STATUS_MONITORAMENTO: the state of the
-- order's newest monitoring request: its verdict once answered ("Em Aberto",
-- "Liberado", "Alerta", "Bloqueado"), "Em Análise" while the service works on
-- it, "Dados Insuficientes" when refused; NULL when none was filed.
CREATE FUNCTION valto_pec.pkg_ordem_compra_gado__status_monitoramento(p_id numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE m.situacao_solicitacao
           WHEN 2 THEN CASE coalesce(m.situacao_monitoramento, 0)
                         WHEN 1 THEN 'Liberado' WHEN 2 THEN 'Alerta' WHEN 3 THEN 'Bloqueado'
                         ELSE 'Em Aberto' END
           WHEN 3 THEN 'Dados Insuficientes'
           ELSE 'Em Análise' END
    FROM valto_pec.ordem_compra_monitoramento m
   WHERE m.id_ordem_compra_gado = p_id
   ORDER BY m.id_ordem_compra_monitoramento DESC
   LIMIT 1
$$;

-- VALTO_PEC.PKG_ESCALA_ORDEM_COMPRA.SITUACAO_PREVISAO_EMPRESA: 'F' when the
-- slaughter forecast of the company's line (0: every line that has one) on
-- the day is closed, otherwise 'P'.
CREATE FUNCTION valto_pec.pkg_escala_ordem_compra__situacao_previsao_empresa(
  p_id_linha_producao numeric, p_data timestamp, p_codigo_empresa numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN count(*) > 0 AND bool_and(p.situacao = 'F') THEN 'F' ELSE 'P' END
    FROM valto_fin.previsao_escala_empresa p
   WHERE p.codigo_empresa_filial = p_codigo_empresa
     AND p.data = p_data::date
     AND (coalesce(p_id_linha_producao, 0) = 0 OR p.id_linha_producao = p_id_linha_producao)
$$;

-- Farm documents (licences, registrations), classified by the monitoring
-- service's document types and subtypes. A document sent to the service keeps
-- its integration id and is only marked excluded.
CREATE TABLE valto_pec.tipo_doc_propriedade_smgeo (
  codigo     numeric(6) PRIMARY KEY,
  descricao  varchar(200) NOT NULL
);
CREATE TABLE valto_pec.subtipo_doc_propriedade_smgeo (
  codigo       numeric(6) PRIMARY KEY,
  codigo_tipo  numeric(6) NOT NULL REFERENCES valto_pec.tipo_doc_propriedade_smgeo,
  descricao    varchar(200) NOT NULL
);
CREATE VIEW valto_pec.v_tipo_doc_propriedade_smgeo AS
  SELECT codigo, descricao FROM valto_pec.tipo_doc_propriedade_smgeo;
CREATE VIEW valto_pec.v_subtipo_doc_propried_smgeo AS
  SELECT codigo, codigo_tipo, descricao FROM valto_pec.subtipo_doc_propriedade_smgeo;

CREATE SEQUENCE valto_pec.sq_propriedade_rural_doctos START 1000;
CREATE TABLE valto_pec.propriedade_rural_documentos (
  id_propriedade_rural_doctos  numeric(12) PRIMARY KEY,
  id_propriedade_rural         numeric(12) NOT NULL REFERENCES valto_pec.propriedade_rural,
  descricao                    varchar(200),
  tipo                         numeric(6),
  sub_tipo                     numeric(6),
  numero                       varchar(60),
  data_validade                date,
  arquivo                      bytea,
  nome_arquivo                 varchar(260),
  url_retorno_niceplanet       varchar(1000),
  id_integracao                numeric(12),
  excluido                     numeric(1) NOT NULL DEFAULT 0
);
CREATE INDEX ON valto_pec.propriedade_rural_documentos (id_propriedade_rural);

-- Supplier monitoring: the monitoring API of the purchase parameters, the
-- service's own ids of farm, farm-rancher link and rancher, and the request
-- rows in their final form: the service's request id in id_solicitacao, the
-- monitoring number (a number, as the order webhook sends it) in
-- id_monitoramento, and the columns of the monitoring answer.
ALTER TABLE valto_pec.parametro_ordem_compra_gado ADD COLUMN IF NOT EXISTS niceplanet_id_api numeric(10);
ALTER TABLE valto_pec.pecuarista ADD COLUMN IF NOT EXISTS id_integracao numeric(12);
ALTER TABLE valto_pec.propriedade_rural ADD COLUMN IF NOT EXISTS codigo_fazenda_integracao varchar(60),
  ADD COLUMN IF NOT EXISTS id_integracao_vinculo varchar(60);
ALTER TABLE valto_pec.ordem_compra_monitoramento RENAME COLUMN id_monitoramento TO id_solicitacao;
ALTER TABLE valto_pec.ordem_compra_monitoramento RENAME COLUMN data TO data_solicitacao;
ALTER TABLE valto_pec.ordem_compra_monitoramento RENAME COLUMN usuario TO usuario_solicitacao;
ALTER TABLE valto_pec.ordem_compra_monitoramento
  ALTER COLUMN id_solicitacao TYPE varchar(60),
  ALTER COLUMN situacao_solicitacao DROP DEFAULT,
  DROP COLUMN numero_monitoramento, DROP COLUMN parecer, DROP COLUMN detalhes,
  ADD COLUMN id_monitoramento numeric(12),
  ADD COLUMN data_conclusao timestamp(0),
  ADD COLUMN mensagem varchar(4000),
  ADD COLUMN bioma varchar(200),
  ADD COLUMN latitude varchar(60),
  ADD COLUMN longitude varchar(60),
  ADD COLUMN coordenadas_alteradas varchar(60),
  ADD COLUMN parecer varchar(4000),
  ADD COLUMN tipo_monitoramento varchar(200),
  ADD COLUMN data_monitoramento timestamp(0),
  ADD COLUMN anotacoes varchar(4000),
  ADD COLUMN status varchar(200),
  ADD COLUMN latitude_decimal varchar(60),
  ADD COLUMN longitude_decimal varchar(60),
  ADD COLUMN id_smba varchar(60),
  ADD COLUMN comercializacao varchar(60),
  ADD COLUMN data_cadastro_partida timestamp(0),
  ADD COLUMN usuario_alteracao_pertida varchar(200),
  ADD COLUMN blockchainhash varchar(500),
  ADD COLUMN analise_cartografica_compl text,
  ADD COLUMN analise_cartografica_parecer varchar(4000),
  ADD COLUMN link_pdf_resultado varchar(1000);

-- What a cattle receiving carries to the back end: the trip, its checker and
-- the distances, and the items of the rancher's invoices (the arrival, closing,
-- remark and the corral's traceability flag come with the schedule's tables).
ALTER TABLE valto_pec.recebimento_gado
  ADD COLUMN data_emissao          timestamp(0),
  ADD COLUMN conferente            varchar(60),
  ADD COLUMN id_pesagem_gado       numeric(12) REFERENCES valto_pec.pesagem_gado,
  ADD COLUMN meio_transporte       varchar(30),
  ADD COLUMN pecuarista_principal  varchar(100),
  ADD COLUMN km_recebimento        numeric(10,2),
  ADD COLUMN km_negociado          numeric(10,2),
  ADD COLUMN data_embarque         timestamp(0),
  ADD COLUMN placa_caminhao        varchar(10),
  ADD COLUMN valor_frete           numeric(15,2),
  ADD COLUMN km_negociado_terra    numeric(10,2),
  ADD COLUMN tempo_viagem          numeric(8,2),   -- hours
  ADD COLUMN cabecas_negociada     numeric(8),
  ADD COLUMN uf_placa              varchar(2),
  ADD COLUMN usuario_fechamento    varchar(30);
ALTER TABLE valto_pec.item_recebimento_gado ADD COLUMN id_raca numeric(6) REFERENCES valto_pec.raca;
CREATE TABLE valto_pec.item_nota_fiscal_produtor (
  id_item_nota_fiscal_produtor  numeric(12) PRIMARY KEY,
  id_nota_fiscal_produtor       numeric(12) NOT NULL REFERENCES valto_pec.nota_fiscal_produtor,
  id_especie_gado               numeric(6) REFERENCES valto_pec.especie_gado,
  quantidade                    numeric(8),
  peso                          numeric(15,3),
  valor_unitario                numeric(15,2),
  valor_total                   numeric(15,2)
);
CREATE INDEX ON valto_pec.item_nota_fiscal_produtor (id_nota_fiscal_produtor);
-- Live-weight negotiation: farm weight and negotiated yield per lot, the
-- order's big-scale net weight, the kilo discounts of slaughter occurrences
-- and the company's settlement by animal age.
ALTER TABLE valto_pec.lote_abate ADD COLUMN peso_fazenda numeric(15,3), ADD COLUMN rendimento_negociado numeric(7,4);
ALTER TABLE valto_pec.ordem_compra_gado ADD COLUMN peso_liquido_balancao numeric(15,3);
ALTER TABLE valto_pec.parametro_ordem_compra_gado ADD COLUMN acerto_por_idade_animal numeric(1) DEFAULT 0;
-- A slaughter started for a lot.
CREATE TABLE valto_pec.registro_abate (
  id_registro_abate  numeric(12) PRIMARY KEY,
  id_lote_abate      numeric(12) NOT NULL REFERENCES valto_pec.lote_abate,
  data               timestamp(0)
);
CREATE TABLE valto_pec.registro_abate_ocorrencia (
  id_registro_abate_ocorrencia  numeric(12) PRIMARY KEY,
  id_registro_abate             numeric(12) NOT NULL REFERENCES valto_pec.registro_abate,
  desconto_quilos               numeric(10,3)
);
CREATE INDEX ON valto_pec.registro_abate (id_lote_abate);
CREATE INDEX ON valto_pec.registro_abate_ocorrencia (id_registro_abate);
-- Billing release of a lot and the supply-contract pricing of an order:
-- rendering-plant typings, the contract's farms and price indices with their
-- daily quotes, the rancher's hedge contracts and the weight each order takes
-- of them, the indicators stored when an order is released for settlement
-- and the order's sales contracts.
ALTER TABLE valto_pec.tipificacao_gado ADD COLUMN graxaria numeric(1) DEFAULT 0;
ALTER TABLE valto_pec.contrato_mp
  ADD COLUMN codigo_fornecedor              numeric(12) REFERENCES valto_mat.fornecedor,
  ADD COLUMN ajuste_preco_macho_aprazo      numeric(15,4) DEFAULT 0,
  ADD COLUMN tp_ajuste_preco_macho_aprazo   varchar(1),   -- 'P' percent, otherwise value
  ADD COLUMN acrescimo_percentual_funrural  numeric(7,4) DEFAULT 0;

-- What the order's save checks read and write: the producer invoices follow
-- the order's rancher and farm; price tables are active ('A') until closed;
-- a raw-material contract lists the farms it covers.
ALTER TABLE valto_pec.nota_fiscal_produtor
  ADD COLUMN id_propriedade_rural numeric(12) REFERENCES valto_pec.propriedade_rural,
  ADD COLUMN id_entidade numeric(12) REFERENCES valto_ven.entidade;
ALTER TABLE valto_pec.preco_originacao
  ADD COLUMN situacao varchar(1) DEFAULT 'A',
  ADD COLUMN encerrada numeric(1) DEFAULT 0;
CREATE TABLE valto_pec.contrato_mp_propriedades (
  id_contrato_mp        numeric(12) NOT NULL REFERENCES valto_pec.contrato_mp,
  id_propriedade_rural  numeric(12) NOT NULL REFERENCES valto_pec.propriedade_rural,
  PRIMARY KEY (id_contrato_mp, id_propriedade_rural)
);
CREATE TABLE valto_pec.indice_preco_mp (
  id_indice_preco_mp  numeric(10) PRIMARY KEY,
  descricao           varchar(60) NOT NULL
);
CREATE TABLE valto_pec.regiao_compra_materia_prima (
  id_regiao_compra_materia_prima  numeric(10) PRIMARY KEY,
  descricao                       varchar(60) NOT NULL
);
CREATE TABLE valto_pec.indice_preco_mp_movimento (
  id_indice_preco_mp_movimento    numeric(12) PRIMARY KEY,
  id_indice_preco_mp              numeric(10) NOT NULL REFERENCES valto_pec.indice_preco_mp,
  data                            timestamp(0) NOT NULL,
  uf                              varchar(2),
  id_regiao_compra_materia_prima  numeric(10) REFERENCES valto_pec.regiao_compra_materia_prima,
  valor_macho                     numeric(15,4),
  valor_femea                     numeric(15,4)
);
CREATE INDEX ON valto_pec.indice_preco_mp_movimento (id_indice_preco_mp, data);
CREATE TABLE valto_pec.contrato_mp_indice_preco_mp (
  id_contrato_mp      numeric(12) NOT NULL REFERENCES valto_pec.contrato_mp,
  id_indice_preco_mp  numeric(10) NOT NULL REFERENCES valto_pec.indice_preco_mp,
  PRIMARY KEY (id_contrato_mp, id_indice_preco_mp)
);
CREATE TABLE valto_pec.contrato_hedge (
  id_contrato_hedge  numeric(12) PRIMARY KEY,
  codigo_hedge       varchar(30) NOT NULL,
  codigo_fornecedor  numeric(12) NOT NULL REFERENCES valto_mat.fornecedor
);
-- A hedge locked ('L') at a price: capacity peso_arroba_por_contrato x quantidade_contratos.
CREATE TABLE valto_pec.contrato_hedge_negociado (
  id_contrato_hedge_negociado  numeric(12) PRIMARY KEY,
  id_contrato_hedge            numeric(12) NOT NULL REFERENCES valto_pec.contrato_hedge,
  situacao_hedge               varchar(1),
  data_trava                   timestamp(0),
  valor_arroba                 numeric(15,4),
  valor_arroba_liberado        numeric(15,4),
  peso_arroba_por_contrato     numeric(15,3),
  quantidade_contratos         numeric(6),
  observacao                   varchar(250)
);
CREATE SEQUENCE valto_pec.sq_contrato_hedge_negociado_oc START 1000;
CREATE TABLE valto_pec.contrato_hedge_negociado_oc (
  id_contrato_hedge_negociado_oc  numeric(12) PRIMARY KEY,
  id_contrato_hedge_negociado     numeric(12) NOT NULL REFERENCES valto_pec.contrato_hedge_negociado,
  id_ordem_compra_gado            numeric(12) NOT NULL REFERENCES valto_pec.ordem_compra_gado,
  peso_utilizado                  numeric(15,3)
);
CREATE INDEX ON valto_pec.contrato_hedge_negociado_oc (id_ordem_compra_gado);
CREATE SEQUENCE valto_pec.sq_ordem_compra_gado_indicador START 1000;
CREATE TABLE valto_pec.ordem_compra_gado_indicador (
  id_ordem_compra_gado_indicador  numeric(12) PRIMARY KEY,
  id_indice_preco_mp_movimento    numeric(12) REFERENCES valto_pec.indice_preco_mp_movimento,
  data_indicador                  timestamp(0),
  id_regiao_compra_materia_prima  numeric(10),
  uf                              varchar(2),
  valor_macho                     numeric(15,4),
  valor_femea                     numeric(15,4),
  id_ordem_compra_gado            numeric(12) NOT NULL REFERENCES valto_pec.ordem_compra_gado
);
CREATE INDEX ON valto_pec.ordem_compra_gado_indicador (id_ordem_compra_gado);
CREATE SEQUENCE valto_pec.sq_ordem_compra_gado_contrato START 1000;
CREATE TABLE valto_pec.ordem_compra_gado_contrato (
  id_ordem_compra_gado_contrato  numeric(12) PRIMARY KEY,
  id_ordem_compra_gado           numeric(12) NOT NULL REFERENCES valto_pec.ordem_compra_gado,
  id_contrato                    numeric(12) NOT NULL   -- VALTO_PCP.CONTRATO
);
CREATE INDEX ON valto_pec.ordem_compra_gado_contrato (id_ordem_compra_gado);

-- VALTO_PEC.PKG_LOTE_ABATE.LIBERAR_FATURAMENTO / DESFAZER_LIBERACAO_FATURAMENTO:
-- the lot goes to billing or comes back; a lot a live settlement uses stays.
CREATE FUNCTION valto_pec.pkg_lote_abate__liberar_faturamento(p_id_lote_abate numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  -- the lot is held until the release commits: a second release waits, then finds it released
  PERFORM 1 FROM valto_pec.lote_abate WHERE id_lote_abate = p_id_lote_abate FOR UPDATE;
  IF EXISTS (SELECT 1 FROM valto_pec.lote_abate WHERE id_lote_abate = p_id_lote_abate
                AND coalesce(data_liberacao_fat, data_liberacao_fat_wf) IS NOT NULL) THEN
    RAISE EXCEPTION 'Lote já liberado para o faturamento.';
  END IF;
  UPDATE valto_pec.lote_abate SET data_liberacao_fat = sysdate() WHERE id_lote_abate = p_id_lote_abate;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Lote de abate não encontrado.';
  END IF;
END
$$;
CREATE FUNCTION valto_pec.pkg_lote_abate__desfazer_liberacao_faturamento(p_id_lote_abate numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM valto_pec.acerto a JOIN valto_pec.acerto_lote al ON al.id_acerto = a.id_acerto
              WHERE al.id_lote_abate = p_id_lote_abate AND coalesce(a.cancelado, 0) = 0) THEN
    RAISE EXCEPTION 'Lote utilizado em acerto. Não é possível desfazer a liberação do faturamento.';
  END IF;
  UPDATE valto_pec.lote_abate SET data_liberacao_fat = NULL, data_liberacao_fat_wf = NULL
   WHERE id_lote_abate = p_id_lote_abate;
END
$$;
-- VALTO_PEC.PKG_ORDEM_COMPRA_GADO.LIBERAR_ACERTO: the order's stored indicators
-- are what the settlement prices on; an order without them is refused.
CREATE FUNCTION valto_pec.pkg_ordem_compra_gado__liberar_acerto(p_id_ordem_compra_gado numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM valto_pec.ordem_compra_gado_indicador
                  WHERE id_ordem_compra_gado = p_id_ordem_compra_gado) THEN
    RAISE EXCEPTION 'Ordem de Compra sem indicadores gravados.';
  END IF;
  IF EXISTS (SELECT 1 FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = p_id_ordem_compra_gado
                AND situacao = 'CA') THEN
    RAISE EXCEPTION 'Ordem de Compra cancelada não pode ser liberada para acerto.';
  END IF;
END
$$;
