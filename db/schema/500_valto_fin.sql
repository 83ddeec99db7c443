-- Schema VALTO_FIN: payable titles (package routines the module calls).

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
