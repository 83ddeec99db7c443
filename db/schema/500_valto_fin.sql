-- Schema VALTO_FIN: payable titles, currencies, postal codes, financial
-- parameters and business days.

-- Due-date releases granted to a user for a supplier's title.
CREATE TABLE valto_fin.liberacao_vencimento_pagar (
  codigo_empresa     numeric(6) NOT NULL,
  codigo_fornecedor  numeric(12) NOT NULL,
  numero_titulo      varchar(30) NOT NULL,
  usuario_liberado   varchar(60) NOT NULL,
  data_vencimento    timestamp(0) NOT NULL
);

-- VALTO_FIN.PKG_TITULO_PAGAR.LiberacaoVencimentoPagar: 1 when the due date is released.
CREATE FUNCTION valto_fin.pkg_titulo_pagar__liberacaovencimentopagar(
  p_codigo_empresa numeric, p_codigo_fornecedor numeric, p_numero_titulo text,
  p_usuario_liberado text, p_data_vencimento timestamp) RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (
    SELECT 1 FROM valto_fin.liberacao_vencimento_pagar l
     WHERE l.codigo_empresa = p_codigo_empresa AND l.codigo_fornecedor = p_codigo_fornecedor
       AND l.numero_titulo = p_numero_titulo AND upper(l.usuario_liberado) = upper(p_usuario_liberado)
       AND l.data_vencimento::date = p_data_vencimento::date) THEN 1 ELSE 0 END
$$;

-- Currency and price indices; COTACAO is one unit in the national currency.
CREATE TABLE valto_fin.indice (
  codigo_indice   numeric(6) PRIMARY KEY,
  descricao       varchar(60) NOT NULL,
  cifra           varchar(5),
  mascara_moeda   varchar(30),
  cotacao         numeric(18,8) DEFAULT 1
);

-- VALTO_FIN.PKG_INDICE.CIFRA_MOEDA: the currency sign of an index.
CREATE FUNCTION valto_fin.pkg_indice__cifra_moeda(p_codigo_indice numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT cifra::text FROM valto_fin.indice WHERE codigo_indice = p_codigo_indice
$$;

-- Cities (CODIGO is the ERP's city code, kept equal to ID_CIDADE by the postal-code
-- lookup) and the local register of postal codes ("00000-000").
CREATE SEQUENCE valto_fin.sq_cidade;
CREATE TABLE valto_fin.cidade (
  id_cidade              numeric(8) PRIMARY KEY,
  codigo                 numeric(8),
  descricao              varchar(80) NOT NULL,
  uf                     varchar(2) REFERENCES valto_mat.estado,
  codigo_municipio_ibge  numeric(7)
);
-- One city per state and name: two sessions registering a new city take one row.
CREATE UNIQUE INDEX cidade_uf_descricao ON valto_fin.cidade (uf, descricao);
CREATE TABLE valto_fin.cep (
  cep            varchar(9) PRIMARY KEY,
  logradouro     varchar(120),
  bairro         varchar(100),
  codigo_cidade  numeric(8) REFERENCES valto_fin.cidade
);

-- Kinds of payable title.
CREATE TABLE valto_fin.especie_titulo (
  sequencial_especie_titulo  numeric(6) PRIMARY KEY,
  codigo_especie             varchar(10) NOT NULL UNIQUE,
  descricao                  varchar(60)
);

-- Financial parameters per company and the minimum due days per budget item.
CREATE TABLE valto_fin.parametros (
  codigo_empresa          numeric(6) PRIMARY KEY REFERENCES valto_fis.empresa,
  dias_minimo_vencimento  numeric(5)
);
CREATE TABLE valto_fin.parametros_empenho (
  codigo_empresa          numeric(6) NOT NULL REFERENCES valto_fin.parametros,
  codigo_empenho          varchar(30) NOT NULL,
  dias_minimo_vencimento  numeric(5),
  PRIMARY KEY (codigo_empresa, codigo_empenho)
);

-- Holidays; a row without a company holds for every company.
CREATE TABLE valto_fin.feriado (
  data            date NOT NULL,
  codigo_empresa  numeric(6) REFERENCES valto_fis.empresa,
  descricao       varchar(60)
);
CREATE INDEX ON valto_fin.feriado (data);

-- VALTO_FIN.PKG_FINANCEIRO.DIA_UTIL: the date itself when it is a business day
-- of the company, else the next one (weekends and holidays skipped).
CREATE FUNCTION valto_fin.pkg_financeiro__dia_util(p_codigo_empresa numeric, p_data timestamp) RETURNS timestamp(0)
LANGUAGE plpgsql STABLE AS $$
DECLARE d date := p_data::date;
BEGIN
  IF d IS NULL THEN
    RETURN NULL;
  END IF;
  WHILE extract(isodow FROM d) IN (6, 7)
        OR EXISTS (SELECT 1 FROM valto_fin.feriado f
                    WHERE f.data = d AND (f.codigo_empresa IS NULL OR f.codigo_empresa = p_codigo_empresa)) LOOP
    d := d + 1;
  END LOOP;
  RETURN d::timestamp(0);
END
$$;

-- VALTO.DIAS_UTEIS: how many business days of the company lie from one date to
-- another, both included (weekends and holidays skipped as DIA_UTIL skips them).
CREATE FUNCTION valto.dias_uteis(p_codigo_empresa numeric, p_inicio timestamp, p_fim timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT count(*)::numeric
    FROM generate_series(p_inicio::date, p_fim::date, interval '1 day') d
   WHERE extract(isodow FROM d) NOT IN (6, 7)
     AND NOT EXISTS (SELECT 1 FROM valto_fin.feriado f
                      WHERE f.data = d::date AND (f.codigo_empresa IS NULL OR f.codigo_empresa = p_codigo_empresa))
$$;

-- Slaughter forecast of a branch per production line and day: 'P' open,
-- 'F' closed. The forecast closing writes it; the purchase orders read it.
CREATE TABLE valto_fin.previsao_escala_empresa (
  id_previsao_escala_empresa  numeric(12) PRIMARY KEY,
  id_previsao_escala_abate    numeric(12),   -- the month's forecast of the head company
  codigo_empresa_filial       numeric(6) NOT NULL,
  id_linha_producao           numeric(10) NOT NULL,
  data                        timestamp(0) NOT NULL,
  situacao                    varchar(1) NOT NULL DEFAULT 'P' CHECK (situacao IN ('P', 'F'))
);
CREATE INDEX ON valto_fin.previsao_escala_empresa (codigo_empresa_filial, data);

-- ---------------------------------------------------------------------------
-- Payable titles.

ALTER TABLE valto_fin.especie_titulo
  ADD COLUMN obrigatorio_rateio_custo_pagar numeric(1) DEFAULT 0;   -- 1: cost rows must add up to the value
-- Species each database user (upper case) may use.
CREATE TABLE valto_fin.especie_titulo_usuario (
  id_especie_titulo  numeric(6) NOT NULL REFERENCES valto_fin.especie_titulo,
  usuario            varchar(60) NOT NULL,
  PRIMARY KEY (id_especie_titulo, usuario)
);
ALTER TABLE valto_fin.parametros
  ADD COLUMN codigo_empresa_local_tit_pagar  numeric(6),
  ADD COLUMN dias_vencimento_futuro_pagar    numeric(5),
  ADD COLUMN altera_titulo_pagar             numeric(1) DEFAULT 1;   -- 0: stamped or approved titles are view-only

CREATE TABLE valto_fin.tipo_contrato (
  id_tipo_contrato         numeric(10) PRIMARY KEY,
  tipo                     varchar(2) NOT NULL,
  codigo_fornecedor_tit    numeric(12)
);
CREATE TABLE valto_fin.contrato (
  id_contrato        numeric(12) PRIMARY KEY,
  id_tipo_contrato   numeric(10) NOT NULL REFERENCES valto_fin.tipo_contrato,
  codigo_empresa     numeric(6),
  codigo_fornecedor  numeric(12)
);
-- Payee accounts of an entity; ID_ENTIDADE_FAVORECIDO receives the money.
CREATE TABLE valto_fin.conta_corrente_entidade (
  id_conta_corrente_entidade  numeric(12) PRIMARY KEY,
  id_entidade                 numeric(12) NOT NULL,
  id_entidade_favorecido      numeric(12),
  codigo_banco                numeric(5),
  agencia                     varchar(10),
  digito_agencia              varchar(2),
  conta                       varchar(20),
  digito_conta                varchar(2),
  tipo_pessoa_favorecido      varchar(1)
);

CREATE SEQUENCE valto_fin.sq_titulo_pagar START 1000;
CREATE TABLE valto_fin.titulo_pagar (
  sequencial_titulo_pagar        numeric(12) PRIMARY KEY,
  codigo_objeto_custo            numeric(10),
  codigo_empenho                 varchar(30),
  codigo_fornecedor              numeric(12),
  data_emissao                   timestamp(0),
  data_vencimento_original       timestamp(0),
  data_vencimento                timestamp(0),
  valor                          numeric(15,2) NOT NULL DEFAULT 0,
  numero_titulo                  varchar(30),
  multa                          numeric(15,2) DEFAULT 0,
  mora_diaria                    numeric(15,2) DEFAULT 0,
  desconto                       numeric(15,2) DEFAULT 0,
  data_desconto                  timestamp(0),
  data_baixa                     timestamp(0),
  valor_pago                     numeric(15,2) DEFAULT 0,
  sequencial_especie_titulo      numeric(6) NOT NULL REFERENCES valto_fin.especie_titulo,
  origem                         varchar(1),
  justificativa                  varchar(400),
  usuario_baixa                  varchar(60),
  abatimento                     numeric(15,2) DEFAULT 0,
  despesas                       numeric(15,2) DEFAULT 0,
  codigo_empresa                 numeric(6) NOT NULL REFERENCES valto_fis.empresa,
  codigo_indice                  numeric(6) NOT NULL REFERENCES valto_fin.indice,
  numero_titulo_banco            varchar(30),
  codigo_tipo_baixa              varchar(10),
  numero_recno_dataflex          numeric(12),
  codigo_usuario                 numeric(12),
  codigo_banco                   numeric(5),
  desconto_diario                numeric(15,2) DEFAULT 0,
  sequencial_nota_entrada        numeric(12),
  juros_multa                    numeric(7,4) DEFAULT 0,
  juros_mora                     numeric(7,4) DEFAULT 0,
  observacao                     varchar(4000),
  codigo_cliente                 numeric(12),
  pedido_cheque                  numeric(1) DEFAULT 0,
  codigo_banco_fornecedor        numeric(5),
  codigo_agencia_fornecedor      varchar(10),
  digito_agencia_fornecedor      varchar(2),
  conta_corrente_fornecedor      varchar(20),
  digito_conta_fornecedor        varchar(2),
  tipo_conta                     varchar(2),
  nosso_numero                   varchar(30),
  carteira                       varchar(10),
  valor_documento                numeric(15,2) DEFAULT 0,
  fator_vencimento               varchar(10),
  campo_livre                    varchar(30),
  digito_codigo_barra            varchar(2),
  modalidade_pagamento           varchar(2),
  finalidade_doc                 varchar(5),
  tipo_documento                 varchar(5),
  instrucao                      varchar(100),
  id_contrato                    numeric(12),
  valor_juros                    numeric(15,2) DEFAULT 0,
  situacao_aprovacao             varchar(1) DEFAULT 'N',
  documento                      varchar(30),
  usuario_criacao                varchar(60),
  codigo_empresa_local           numeric(6) NOT NULL REFERENCES valto_fis.empresa,
  data_integracao                timestamp(0),
  data_criacao                   timestamp(0) DEFAULT sysdate(),
  razao_social_favorecido        varchar(120),
  tipo_pessoa_favorecido         varchar(1),
  cnpj_cpf_favorecido            varchar(18),
  valor_carteira                 numeric(15,2) DEFAULT 0,
  taxa_boleto                    numeric(15,2) DEFAULT 0,
  tipo_desconto                  varchar(1) DEFAULT 'P',
  data_fechamento_cambio         timestamp(0),
  valor_fechamento_cambio        numeric(18,8) DEFAULT 0,
  compra_gado_aprovada           numeric(1),
  id_boletim_ocorrencia_dev      numeric(12),
  id_boletim_ocorrencia_gnre     numeric(12),
  sequencial_tributacao_entrada  numeric(12),
  codigo_favorecido              numeric(12),
  id_cte_viagem                  numeric(12),
  id_adiantamento_fornecedor     numeric(12),
  sequencial_romaneio            numeric(12),
  observacao_pagfor              varchar(40),
  id_conta_corrente_entidade     numeric(12),
  id_contrato_cambio             numeric(12),
  id_ordem_venda                 numeric(12)
);
CREATE INDEX ON valto_fin.titulo_pagar (codigo_fornecedor);
CREATE INDEX ON valto_fin.titulo_pagar (sequencial_nota_entrada);

-- A title's number is checked against the titles of its company, supplier and
-- species (the instalment generation refuses a number taken there). Every
-- writer of a number holds that key until its transaction ends, so the check,
-- run after taking it, sees whatever another session wrote under the same key.
CREATE FUNCTION valto_fin.trava_numeracao_titulo(p_empresa numeric, p_fornecedor numeric, p_especie numeric)
RETURNS void LANGUAGE sql VOLATILE AS $$
  -- one key per company, supplier and species, however the numbers were written
  SELECT pg_advisory_xact_lock(7117, hashtext(concat_ws('/', trim_scale(p_empresa),
                                                        coalesce(trim_scale(p_fornecedor)::text, '-'), trim_scale(p_especie))))
$$;
CREATE FUNCTION valto_fin.titulo_pagar_trava_numeracao() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  PERFORM valto_fin.trava_numeracao_titulo(NEW.codigo_empresa, NEW.codigo_fornecedor, NEW.sequencial_especie_titulo);
  RETURN NEW;
END$$;
CREATE TRIGGER titulo_pagar_trava_numeracao
  BEFORE INSERT OR UPDATE OF numero_titulo, codigo_empresa, codigo_fornecedor, sequencial_especie_titulo
  ON valto_fin.titulo_pagar FOR EACH ROW EXECUTE FUNCTION valto_fin.titulo_pagar_trava_numeracao();

-- Approval steps: 'V' stamp, 'A' approval, 'R' redirection, 'N' rejection.
CREATE TABLE valto_fin.titulo_pagar_aprovacao (
  id_titulo_pagar_aprovacao  numeric(12) PRIMARY KEY,
  sequencial_titulo_pagar    numeric(12) NOT NULL REFERENCES valto_fin.titulo_pagar ON DELETE CASCADE,
  tipo                       varchar(1) NOT NULL,
  usuario                    varchar(60),
  data                       timestamp(0)
);

CREATE SEQUENCE valto_fin.sq_custo_titulo_pagar START 1000;
CREATE TABLE valto_fin.custo_titulo_pagar (
  id_custo_titulo_pagar    numeric(12) PRIMARY KEY,
  sequencial_titulo_pagar  numeric(12) NOT NULL REFERENCES valto_fin.titulo_pagar ON DELETE CASCADE,
  codigo_objeto_custo      numeric(10),
  codigo_empenho           varchar(30) NOT NULL,
  valor                    numeric(15,2) NOT NULL DEFAULT 0,
  origem                   varchar(1),
  observacao               varchar(500),
  id_historico             numeric(10)
);
CREATE INDEX ON valto_fin.custo_titulo_pagar (sequencial_titulo_pagar);

-- Occurrences of a title; those that update the title's rebate carry the amount as text.
CREATE TABLE valto_fin.ocorrencia_pagar (
  codigo_ocorrencia   numeric(6) PRIMARY KEY,
  descricao           varchar(60),
  tipo_complemento    varchar(1),
  campo_modificacao   varchar(1),
  tipo_modificacao    varchar(1),
  atualiza_titulo     numeric(1) DEFAULT 0
);
CREATE TABLE valto_fin.historico_ocorrencia (
  id_historico_ocorrencia  numeric(12) PRIMARY KEY,
  sequencial_titulo_pagar  numeric(12) NOT NULL REFERENCES valto_fin.titulo_pagar ON DELETE CASCADE,
  codigo_ocorrencia        numeric(6) NOT NULL REFERENCES valto_fin.ocorrencia_pagar,
  complemento              varchar(100)
);

-- Payments of a title. SITUACAO 'A' approved; a payment tied to a payment
-- instruction names it. A reversal keeps the payment and adds its row here.
CREATE TABLE valto_fin.pagamento_titulo (
  id_pagamento_titulo         numeric(12) PRIMARY KEY,
  sequencial_titulo_pagar     numeric(12) NOT NULL REFERENCES valto_fin.titulo_pagar ON DELETE CASCADE,
  data_pagamento              timestamp(0) NOT NULL,
  valor_bruto                 numeric(15,2) NOT NULL,
  valor_liquido               numeric(15,2) NOT NULL,
  codigo_indice               numeric(6),
  situacao                    varchar(1) NOT NULL DEFAULT 'A',
  id_titulo_pagar_modalidade  numeric(12)
);
CREATE TABLE valto_fin.estorno_pagamento (
  id_estorno_pagamento  numeric(12) PRIMARY KEY,
  id_pagamento_titulo   numeric(12) NOT NULL REFERENCES valto_fin.pagamento_titulo ON DELETE CASCADE,
  data                  timestamp(0) NOT NULL
);

-- VALTO_FIN.VALOR_INDICE: the index's rate (the stand-in keeps one rate per index).
CREATE FUNCTION valto_fin.valor_indice(p_codigo_indice numeric, p_data timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT i.cotacao FROM valto_fin.indice i WHERE i.codigo_indice = p_codigo_indice), 1)
$$;
-- VALTO_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO: the gross amount a title has
-- paid, the one rule every figure of it reads: the walk over the movements its
-- payment history lists (VALTO_FIN.V_BAIXA_TITULO_PAGAR), each added and a
-- reversal's subtracted. Every movement listed counts, whatever its date, as
-- the history shows it; the date is kept for the callers' sake. With a
-- currency, only what was paid in it; p_sem_instrucao leaves out the payments
-- tied to a payment instruction (these cover themselves). PL/pgSQL: the view
-- comes later.
CREATE FUNCTION valto_fin.pkg_titulo_pagar__valor_liquidado(p_sequencial numeric, p_data timestamp,
                                                            p_codigo_indice numeric DEFAULT NULL,
                                                            p_sem_instrucao boolean DEFAULT false) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN (SELECT coalesce(sum(CASE WHEN h.estorno = 0 THEN h.valor_bruto ELSE -h.valor_bruto END), 0)
            FROM valto_fin.v_baixa_titulo_pagar h
           WHERE h.sequencial_titulo_pagar = p_sequencial
             AND (p_codigo_indice IS NULL OR h.moeda_baixa = p_codigo_indice)
             AND NOT (p_sem_instrucao AND h.id_titulo_pagar_modalidade IS NOT NULL));
END
$$;
-- VALTO_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO: value less rebate and what was paid;
-- never below 0, and nothing once settled (a settlement by compensation leaves
-- no payment rows behind).
CREATE FUNCTION valto_fin.pkg_titulo_pagar__valor_aberto(p_sequencial numeric, p_data timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN t.data_baixa IS NOT NULL THEN 0 ELSE
           greatest(t.valor - coalesce(t.abatimento, 0)
                    - valto_fin.pkg_titulo_pagar__valor_liquidado(p_sequencial, p_data), 0) END
    FROM valto_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = p_sequencial
$$;
-- VALTO_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO: the open value plus expenses
-- and, once past the original due date, fine and daily interest.
CREATE FUNCTION valto_fin.pkg_titulo_pagar__valor_atualizado(p_sequencial numeric, p_data timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN t.data_baixa IS NOT NULL THEN 0 ELSE
           valto_fin.pkg_titulo_pagar__valor_aberto(p_sequencial, p_data) + coalesce(t.despesas, 0)
           + CASE WHEN p_data::date > t.data_vencimento_original::date
                  THEN coalesce(t.multa, 0) + coalesce(t.mora_diaria, 0) * (p_data::date - t.data_vencimento_original::date)
                  ELSE 0 END END
    FROM valto_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = p_sequencial
$$;
-- VALTO_FIN.DESCRICAO_TITULO: who the title is owed to.
CREATE FUNCTION valto_fin.descricao_titulo(p_sequencial numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT f.razao_social::text FROM valto_fin.titulo_pagar t
    JOIN valto_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor
   WHERE t.sequencial_titulo_pagar = p_sequencial
$$;
-- Clients of the ERP; the taxpayer-registry query reads a client's state
-- registration by its CNPJ.
CREATE TABLE valto_fin.cliente (
  codigo_cliente      numeric(10) PRIMARY KEY,
  nome                varchar(120) NOT NULL,
  cgc                 varchar(18),
  inscricao_estadual  varchar(20)
);

-- Banks, their slip field layouts and bar-code types, and the payment
-- instructions of a payable title with their electronic-payment items.
CREATE TABLE valto_fin.banco (
  codigo_banco               numeric(5) PRIMARY KEY,
  nome                       varchar(60) NOT NULL,
  home_page                  varchar(120),
  sequencial_conta_corrente  numeric(12),
  procedure_imprime_boleto   varchar(60),
  leiaute_pagfor             varchar(30)
);
CREATE TABLE valto_fin.tipo_codbar (
  id_tipo_codbar       numeric(6) PRIMARY KEY,
  descricao            varchar(60) NOT NULL,
  codigo_banco         numeric(5) REFERENCES valto_fin.banco,
  codigo_barra_padrao  numeric(1) NOT NULL DEFAULT 0
);
CREATE SEQUENCE valto_fin.sq_config_boleto START 1000;
CREATE TABLE valto_fin.config_boleto (
  sequencial_config_boleto  numeric(12) PRIMARY KEY,
  ordem                     numeric(6),
  codigo_banco              numeric(5) REFERENCES valto_fin.banco,
  nome_campo                varchar(60),
  posicao                   numeric(4),
  tamanho                   numeric(4),
  descricao                 varchar(60),
  tipo                      numeric(1) NOT NULL DEFAULT 0,
  id_tipo_codbar            numeric(6) REFERENCES valto_fin.tipo_codbar
);
CREATE VIEW valto_fin.v_config_boleto AS SELECT * FROM valto_fin.config_boleto;
CREATE TABLE valto_rh.parametro_pagamento_inss (
  id_parametro_pagamento_inss  numeric(12) PRIMARY KEY,
  codigo                       varchar(10) NOT NULL,
  descricao                    varchar(1000)
);
ALTER TABLE valto_mat.fornecedor
  ADD COLUMN codigo_banco numeric(5), ADD COLUMN codigo_agencia varchar(10), ADD COLUMN digito_agencia varchar(2),
  ADD COLUMN conta_corrente_fornecedor varchar(20), ADD COLUMN digito_conta_corrente varchar(2),
  ADD COLUMN tipo_conta varchar(2), ADD COLUMN tipo_chave varchar(2), ADD COLUMN chave_pix varchar(100);
ALTER TABLE valto_fin.conta_corrente_entidade ADD COLUMN ativa numeric(1) NOT NULL DEFAULT 1;
ALTER TABLE valto_fis.empresa ADD COLUMN IF NOT EXISTS tipo_pessoa varchar(1) DEFAULT 'J';
CREATE SEQUENCE valto_fin.sq_titulo_pagar_modalidade START 1000;
CREATE TABLE valto_fin.titulo_pagar_modalidade (
  id_titulo_pagar_modalidade     numeric(12) PRIMARY KEY,
  sequencial_titulo_pagar        numeric(12) NOT NULL REFERENCES valto_fin.titulo_pagar ON DELETE CASCADE,
  valor                          numeric(15,2) NOT NULL DEFAULT 0,
  modalidade_pagamento           varchar(3),
  razao_social_favorecido        varchar(120),
  tipo_pessoa_favorecido         varchar(1),
  cnpj_cpf_favorecido            varchar(20),
  codigo_banco_fornecedor        numeric(5),
  codigo_agencia_fornecedor      varchar(10),
  digito_agencia_fornecedor      varchar(2),
  conta_corrente_fornecedor      varchar(20),
  digito_conta_fornecedor        varchar(2),
  tipo_documento                 varchar(3),
  campo_livre                    varchar(30),
  finalidade_doc                 varchar(5),
  tipo_conta                     varchar(2),
  instrucao                      varchar(200),
  carteira                       varchar(5),
  valor_documento                numeric(15,2),
  fator_vencimento               varchar(4),
  codigo_banco                   numeric(5),
  codigo_empresa_local           varchar(20),
  digito_codigo_barra            varchar(1),
  nosso_numero                   varchar(20),
  hora_consulta_saldo            varchar(6),
  codigo_banco_modalidade        numeric(5),
  codigo_compensacao             varchar(3),
  id_parametro_pagamento_inss    numeric(12),
  descricao_modalidade           varchar(100),
  tipo_contribuinte              varchar(2),
  id_contribuinte                varchar(20),
  nome_contribuinte              varchar(120),
  codigo_receita_tributo         varchar(10),
  numero_referencia_tributo      varchar(30),
  codigo_divida_ativa            varchar(30),
  inscricao_estadual             varchar(20),
  numero_parcela_notificacao     varchar(20),
  exercicio                      varchar(8),  -- the tax sheets take DDMMAAAA, AAAAMMDD, MMAAAA or AAAA
  renavam                        varchar(20),
  unidade_federativa             varchar(2),
  codigo_municipio               varchar(10),
  placa                          varchar(10),
  valor_receita_bruta_acumulada  numeric(15,2),
  pagamento_fgts                 numeric(1),
  id_fgts                        varchar(20),
  numero_lacre_conect_social     varchar(20),
  digito_lacre_conect_social     varchar(2),
  codigo_filial                  varchar(3),
  linha_digitavel_boleto         varchar(60),
  valor_honorario                numeric(15,2),
  codigo_indice                  numeric(6),
  codigo_barra_boleto            varchar(60),
  valor_outras_entidades         numeric(15,2),
  id_tipo_codbar                 numeric(6),
  novo_renavam                   varchar(20),
  codigo_rastreamento            varchar(30),
  reconhecimento_divida          varchar(2),
  codigo_motivo_alegacao         varchar(5),
  moeda                          varchar(2),
  data_vencimento_boleto         timestamp(0),
  data_pagamento_boleto          timestamp(0),
  razao_social_pagador           varchar(120),
  tipo_pessoa_pagador            varchar(1),
  cnpj_cpf_pagador               varchar(20),
  razao_social_sacador           varchar(120),
  tipo_pessoa_sacador            varchar(1),
  cnpj_cpf_sacador               varchar(20),
  tipo_chave                     varchar(2),
  chave_pix                      varchar(100),
  pix_qrcode                     varchar(1000),
  indicativo_forma_pagamento     varchar(2),
  comp_tipo_servico              varchar(5),
  finalidade_ted                 varchar(5),
  observacao_pagfor              varchar(200)
);
CREATE INDEX ON valto_fin.titulo_pagar_modalidade (sequencial_titulo_pagar);
CREATE TABLE valto_fin.item_pagamento_eletronico (
  id_item_pagamento_eletronico  numeric(12) PRIMARY KEY,
  id_titulo_pagar_modalidade    numeric(12) NOT NULL,
  retorno                       varchar(1)
);

-- What the title editor's contract search lists.
ALTER TABLE valto_fin.contrato
  ADD COLUMN data_emissao timestamp(0), ADD COLUMN data_vencimento timestamp(0), ADD COLUMN valor numeric(15,2);

-- Traders of the sales contracts.
CREATE TABLE valto_fin.representante (
  id_representante  numeric(10) PRIMARY KEY,
  nome              varchar(120) NOT NULL
);

-- Banks that send electronic payment files, and the payment modes, DOC
-- purposes, service complements and TED purposes each such bank accepts.
ALTER TABLE valto_fin.banco ADD COLUMN IF NOT EXISTS remessa_pagamento_eletronico varchar(30);
CREATE TABLE valto_fin.modalidade_pagto_banco (
  codigo_banco          numeric(5) NOT NULL REFERENCES valto_fin.banco,
  modalidade_pagamento  varchar(3) NOT NULL,
  descricao_modalidade  varchar(100) NOT NULL,
  tipo                  varchar(2),
  eviar_observacao      numeric(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (codigo_banco, modalidade_pagamento)
);
CREATE VIEW valto_fin.v_descricao_modalidade_pagto AS
  SELECT modalidade_pagamento, descricao_modalidade, codigo_banco, tipo, eviar_observacao
    FROM valto_fin.modalidade_pagto_banco;
CREATE TABLE valto_fin.finalidade_doc_pagto (
  codigo_banco              numeric(5) NOT NULL REFERENCES valto_fin.banco,
  finalidade_doc            varchar(5) NOT NULL,
  descricao_finalidade_doc  varchar(100) NOT NULL,
  PRIMARY KEY (codigo_banco, finalidade_doc)
);
CREATE VIEW valto_fin.v_finalidade_doc_pagto AS
  SELECT finalidade_doc, descricao_finalidade_doc, codigo_banco FROM valto_fin.finalidade_doc_pagto;
CREATE TABLE valto_fin.comp_tipo_servico_pagto (
  codigo_banco                 numeric(5) NOT NULL REFERENCES valto_fin.banco,
  comp_tipo_servico            varchar(5) NOT NULL,
  descricao_comp_tipo_servico  varchar(100) NOT NULL,
  PRIMARY KEY (codigo_banco, comp_tipo_servico)
);
CREATE VIEW valto_fin.v_comp_tipo_servico_pagto AS
  SELECT comp_tipo_servico, descricao_comp_tipo_servico, codigo_banco FROM valto_fin.comp_tipo_servico_pagto;
CREATE TABLE valto_fin.finalidade_ted_pagto (
  codigo_banco              numeric(5) NOT NULL REFERENCES valto_fin.banco,
  finalidade_ted            varchar(5) NOT NULL,
  descricao_finalidade_ted  varchar(100) NOT NULL,
  PRIMARY KEY (codigo_banco, finalidade_ted)
);
CREATE VIEW valto_fin.v_finalidade_ted_pagto AS
  SELECT finalidade_ted, descricao_finalidade_ted, codigo_banco FROM valto_fin.finalidade_ted_pagto;
