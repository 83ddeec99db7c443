-- Schema VALTO_RH: employees. The employee row of a database user carries the
-- user's finer rights on the purchase orders (1 = allowed).
CREATE TABLE valto_rh.funcionario (
  codigo_funcionario           numeric(10) PRIMARY KEY,
  nome                         varchar(120) NOT NULL,
  username                     varchar(60),
  id_entidade                  numeric(12) REFERENCES valto_ven.entidade,
  data_demissao                timestamp(0),
  alterar_valor_negociado      numeric(1) DEFAULT 0,
  cancelar_ordem_compra_gado   numeric(1) DEFAULT 0,
  altera_tab_desconto_gado     numeric(1) DEFAULT 0,
  permite_alterar_precos_lote  numeric(1) DEFAULT 0,
  permissao_ordem_compra_gado  numeric(1) DEFAULT 1,
  permite_bloquear_propriedade numeric(1) DEFAULT 0
);
CREATE INDEX ON valto_rh.funcionario (username);

-- Rights on the cost distribution of payable titles.
ALTER TABLE valto_rh.funcionario
  ADD COLUMN permite_excluir_distrib_fin  numeric(1) DEFAULT 0,
  ADD COLUMN alterar_distribuicao         numeric(1) DEFAULT 0;
