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
  cotacao         numeric DEFAULT 1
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

-- Clients of the ERP; the taxpayer-registry query reads a client's state
-- registration by its CNPJ.
CREATE TABLE valto_fin.cliente (
  codigo_cliente      numeric(10) PRIMARY KEY,
  nome                varchar(120) NOT NULL,
  cgc                 varchar(18),
  inscricao_estadual  varchar(20)
);
