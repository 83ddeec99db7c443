-- Schema VALTO_GER: apportionment tables of the cost distribution.

CREATE TABLE valto_ger.tabela_rateio (
  id_tabela_rateio  numeric(10) PRIMARY KEY,
  descricao         varchar(60) NOT NULL
);
CREATE TABLE valto_ger.tabela_rateio_item (
  id_tabela_rateio     numeric(10) NOT NULL REFERENCES valto_ger.tabela_rateio,
  codigo_empenho       varchar(30) NOT NULL,
  codigo_objeto_custo  numeric(10),
  percentual           numeric(7,4) NOT NULL
);

-- VALTO_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR: the title's
-- cost rows become the table's items, each its percentage of the value in
-- cents; the last row takes what rounding left over.
CREATE FUNCTION valto_ger.pkg_tabela_rateio_item__incluir_custo_titulo_pagar(
  p_id_tabela_rateio numeric, p_sequencial_titulo_pagar numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_valor numeric;
  v_resto numeric;
  v_parte numeric;
  r record;
  n integer := (SELECT count(*) FROM valto_ger.tabela_rateio_item WHERE id_tabela_rateio = p_id_tabela_rateio);
  i integer := 0;
BEGIN
  IF n = 0 THEN
    RAISE EXCEPTION 'Tabela de rateio % sem itens', p_id_tabela_rateio;
  END IF;
  -- the title held first: two sessions distributing it take turns, and the
  -- value shared out is the one stored then
  SELECT valor INTO v_valor FROM valto_fin.titulo_pagar
   WHERE sequencial_titulo_pagar = p_sequencial_titulo_pagar FOR UPDATE;
  v_resto := v_valor;
  DELETE FROM valto_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = p_sequencial_titulo_pagar;
  FOR r IN SELECT * FROM valto_ger.tabela_rateio_item WHERE id_tabela_rateio = p_id_tabela_rateio
            ORDER BY codigo_empenho, codigo_objeto_custo LOOP
    i := i + 1;
    v_parte := CASE WHEN i = n THEN v_resto ELSE round(v_valor * r.percentual / 100, 2) END;
    v_resto := v_resto - v_parte;
    INSERT INTO valto_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_objeto_custo,
      codigo_empenho, valor)
    VALUES (nextval('valto_fin.sq_custo_titulo_pagar'), p_sequencial_titulo_pagar, r.codigo_objeto_custo,
      r.codigo_empenho, v_parte);
  END LOOP;
END $$;

-- Budget commitments ("empenhos"), their groups ('D' expenses, 'I' non-operating,
-- others such as 'R' revenue), cost objects, the objects each employee may use,
-- and which commitment goes with which company and object (object 0: none).
CREATE TABLE valto_ger.grupo_empenho (
  id_grupo_empenho  numeric(10) PRIMARY KEY,
  descricao         varchar(60),
  tipo              varchar(1) NOT NULL
);
CREATE TABLE valto_ger.empenho (
  codigo_empenho            varchar(30) PRIMARY KEY,
  descricao                 varchar(60),
  ativo                     numeric(1) DEFAULT 1,
  tipo_empenho_financeiro   numeric(1) DEFAULT 1,
  id_grupo_empenho          numeric(10) REFERENCES valto_ger.grupo_empenho
);
CREATE TABLE valto_ger.objeto_custo (
  codigo_objeto_custo  numeric(10) PRIMARY KEY,
  descricao            varchar(60),
  ativo                numeric(1) DEFAULT 1
);
CREATE TABLE valto_ger.objeto_custo_funcionario (
  codigo_objeto_custo  numeric(10) NOT NULL,
  codigo_funcionario   numeric(10) NOT NULL,
  PRIMARY KEY (codigo_objeto_custo, codigo_funcionario)
);
CREATE TABLE valto_ger.empenho_conta (
  codigo_empenho       varchar(30) NOT NULL,
  codigo_empresa       numeric(6) NOT NULL,
  codigo_objeto_custo  numeric(10) NOT NULL DEFAULT 0
);
