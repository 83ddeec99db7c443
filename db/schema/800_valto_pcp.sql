-- Schema VALTO_PCP: production lines of the plants.
CREATE TABLE valto_pcp.linha_producao (
  id_linha_producao           numeric(10) PRIMARY KEY,
  codigo_empresa              numeric(6) NOT NULL REFERENCES valto_fis.empresa,
  descricao                   varchar(60) NOT NULL,
  ativa                       numeric(1) DEFAULT 1,
  tipo_processo               varchar(1) DEFAULT 'M',
  pesagem_item_recebimento    numeric(1) DEFAULT 0,
  utiliza_integ_api_tarnwick  numeric(1) DEFAULT 0,
  modo_operacao_integracao    numeric(1) DEFAULT 0   -- 0 online; any other value offline
);

-- Periods during which a line's back-end integration works offline; open while data_fim is null.
CREATE TABLE valto_pcp.tarnwickapi_contingencia (
  id_tarnwickapi_contingencia  numeric(10) PRIMARY KEY,
  id_linha_producao            numeric(10) NOT NULL REFERENCES valto_pcp.linha_producao,
  data_inicio                  timestamp(0),
  data_fim                     timestamp(0)
);

-- Peripheral settings of a company's workstation (the bar-code reader's serial port).
CREATE TABLE valto_pcp.parametro_balanca (
  codigo_empresa         numeric(6) NOT NULL,
  estacao                varchar(60) NOT NULL,
  porta_leitor           varchar(60),
  bits_segundos_leitor   numeric(6),
  bits_dados_leitor      numeric(2),
  bits_parada_leitor     varchar(5),
  paridade_leitor        varchar(20),
  controle_fluxo_leitor  varchar(20),
  PRIMARY KEY (codigo_empresa, estacao)
);

-- Sales contracts: situation 1 awaiting release, 2 in production, 3 suspended,
-- 4 concluded; type 'I' home consumption, 'E' export.
CREATE TABLE valto_pcp.contrato (
  id_contrato       numeric(12) PRIMARY KEY,
  descricao         varchar(120),
  data              timestamp(0),
  valor             numeric(15,2),
  situacao          numeric(1),
  tipo              varchar(1),
  id_entidade       numeric(12) REFERENCES valto_ven.entidade,   -- the customer
  id_representante  numeric(10) REFERENCES valto_fin.representante,
  codigo_indice     numeric(6) REFERENCES valto_fin.indice
);
