-- Payable titles: suppliers in every situation, species by user, both charts
-- of accounts' settings, an entry invoice and titles approved and in a
-- foreign currency with payments.

UPDATE valto_fis.empresa SET codigo_indice = 1;
UPDATE valto.config_valto SET aprovacao_pagamento = 1, plano_contas_unificado = 0, mascara_cpf = '999.999.999-99;1;_';

-- COMPRADOR may change cost rows, also of approved titles; OUTRO may not touch them.
UPDATE valto_rh.funcionario SET permite_excluir_distrib_fin = 1, alterar_distribuicao = 1 WHERE username = 'COMPRADOR';
UPDATE valto_rh.funcionario SET permite_excluir_distrib_fin = 1 WHERE username = 'VALTO';

INSERT INTO valto_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia, cgc, tipo_pessoa, situacao,
  bloqueado, id_entidade) VALUES
  (101, 'Agropecuária Três Lagoas Ltda', 'Três Lagoas', '45.723.174/0001-10', 'J', 'A', 0, 101),
  (102, 'José Aparecido Moreira', NULL, '123.456.789-09', 'F', 'A', 0, 102),
  (103, 'Maria Helena Duarte', NULL, '987.654.321-00', 'F', 'I', 0, 103),
  (104, 'Pecuária Rio Verde S.A.', 'Rio Verde', '11.222.333/0001-81', 'J', 'A', 0, 104),
  (105, 'Transportes Pantanal Ltda', 'Pantanal', '22.333.444/0001-05', 'J', 'A', 1, NULL);

-- Species: DUP demands the cost distribution; OUTRO may use only NP.
INSERT INTO valto_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao,
  obrigatorio_rateio_custo_pagar) VALUES (4, 'DUP', 'Duplicata Mercantil', 1), (5, 'TIT', 'Título Avulso', 0);
INSERT INTO valto_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES
  (3, 'COMPRADOR'), (4, 'COMPRADOR'), (5, 'COMPRADOR'), (2, 'OUTRO'),
  (1, 'VALTO'), (2, 'VALTO'), (3, 'VALTO'), (4, 'VALTO'), (5, 'VALTO');
UPDATE valto_fin.parametros SET codigo_empresa_local_tit_pagar = 1, dias_vencimento_futuro_pagar = 180,
  altera_titulo_pagar = 1 WHERE codigo_empresa = 1;
UPDATE valto_fin.parametros SET altera_titulo_pagar = 0 WHERE codigo_empresa = 2;

INSERT INTO valto_mat.nota_entrada (id_nota_entrada, numero_nota, serie, data_emissao, codigo_fornecedor, valor_total)
  VALUES (5001, 1520, '1', '2026-11-20', 101, 12500.00);

INSERT INTO valto_fin.titulo_pagar (sequencial_titulo_pagar, codigo_fornecedor, data_emissao,
  data_vencimento_original, data_vencimento, valor, numero_titulo, sequencial_especie_titulo, origem,
  codigo_empresa, codigo_indice, numero_titulo_banco, codigo_empresa_local, situacao_aprovacao,
  sequencial_nota_entrada, usuario_criacao, modalidade_pagamento) VALUES
  (1, 101, '2026-11-20', '2026-12-20', '2026-12-20', 12500.00, '1520', 4, 'M', 1, 1, '.', 1, 'A', 5001,
   'COMPRADOR', '00'),
  (2, 102, '2026-12-01', '2026-12-30', '2026-12-30', 3000.00, 'DESP-77', 5, 'D', 2, 1, '.', 2, 'V', NULL,
   'VALTO', '00'),
  (3, 104, '2026-10-15', '2026-11-15', '2026-11-15', 2000.00, 'IMP-2026-9', 5, 'D', 1, 2, '.', 1, 'A', NULL,
   'VALTO', '00');
INSERT INTO valto_fin.titulo_pagar_aprovacao (id_titulo_pagar_aprovacao, sequencial_titulo_pagar, tipo, usuario,
  data) VALUES (1, 1, 'A', 'VALTO', '2026-11-21 10:00'), (2, 2, 'V', 'VALTO', '2026-12-02 09:30'),
  (3, 3, 'A', 'VALTO', '2026-10-16 14:00');
INSERT INTO valto_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho, valor,
  origem) VALUES (1, 1, '3.1.01.001', 12500.00, 'M');
-- The dollar title was paid in two parts; the second payment was reversed.
INSERT INTO valto_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento, valor_bruto,
  valor_liquido, codigo_indice) VALUES (1, 3, '2026-11-15', 800.00, 800.00, 2), (2, 3, '2026-11-30', 500.00, 500.00, 2);
INSERT INTO valto_fin.estorno_pagamento (id_estorno_pagamento, id_pagamento_titulo, data) VALUES (1, 2, '2026-12-01');

-- Entry invoices from 01/11/2026 carry their cost rows; one apportionment table.
UPDATE valto.config_valto SET data_sistema_custo_ne = '2026-11-01';
INSERT INTO valto_ger.tabela_rateio (id_tabela_rateio, descricao) VALUES (1, 'Rateio Matriz e Filial');
INSERT INTO valto_ger.tabela_rateio_item (id_tabela_rateio, codigo_empenho, codigo_objeto_custo, percentual) VALUES
  (1, '3.1.01.001', NULL, 60), (1, '3.1.01.002', NULL, 40);

-- Commitments and cost objects: COMPRADOR works with objects 10 and 20.
INSERT INTO valto_ger.grupo_empenho (id_grupo_empenho, descricao, tipo) VALUES
  (1, 'Despesas Operacionais', 'D'), (2, 'Não Operacionais', 'I'), (3, 'Receitas', 'R');
INSERT INTO valto_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro, id_grupo_empenho) VALUES
  ('3.1.01.001', 'Compra de Gado à Vista', 1, 1, 1), ('3.1.01.002', 'Compra de Gado a Prazo', 1, 1, 1),
  ('3.1.01.003', 'Fretes', 1, 1, 1), ('3.1.01.009', 'Compras Antigas', 0, 1, 1),
  ('4.1.01.001', 'Venda de Couro', 1, 1, 3), ('5.1.01.001', 'Multas Diversas', 1, 1, 2);
INSERT INTO valto_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES
  (10, 'Compras Matriz', 1), (20, 'Compras Araguaia', 1), (30, 'Logística', 1);
INSERT INTO valto_ger.objeto_custo_funcionario (codigo_objeto_custo, codigo_funcionario) VALUES
  (10, 1), (20, 1), (10, 3), (20, 3), (30, 3);
INSERT INTO valto_ger.empenho_conta (codigo_empenho, codigo_empresa, codigo_objeto_custo) VALUES
  ('3.1.01.001', 1, 10), ('3.1.01.001', 1, 0), ('3.1.01.002', 1, 20), ('3.1.01.002', 2, 20),
  ('3.1.01.003', 1, 30), ('3.1.01.009', 1, 10), ('4.1.01.001', 1, 10), ('5.1.01.001', 1, 10);
UPDATE valto_mat.nota_entrada SET origem = 'M', data_entrada = '2026-11-21' WHERE id_nota_entrada = 5001;

-- Lookups of the title editor: contracts of two suppliers and one open to any,
-- enrolments of each company's course, a sales order, an account of supplier
-- 101 paying José Aparecido Moreira, and hand-entered titles dated back at
-- most five days.
INSERT INTO valto_fin.tipo_contrato (id_tipo_contrato, tipo, codigo_fornecedor_tit) VALUES
  (1, 'FO', NULL), (2, 'EM', NULL);
INSERT INTO valto_fin.contrato (id_contrato, id_tipo_contrato, codigo_empresa, codigo_fornecedor, data_emissao,
  data_vencimento, valor) VALUES
  (31, 1, 1, 101, '2026-01-10', '2027-01-10', 120000.00), (32, 1, 1, 104, '2026-03-01', '2027-03-01', 45000.00),
  (33, 1, 1, NULL, '2026-06-01', '2026-12-31', 8000.00), (34, 2, 1, 101, '2026-02-01', '2027-02-01', 5000.00);
INSERT INTO valto_acad.pessoa (id_pessoa, codigo, nome) VALUES (1, 501, 'Ana Beatriz Lopes'), (2, 502, 'Bruno Castro');
INSERT INTO valto_acad.curso (id_curso, descricao, codigo_empresa) VALUES (1, 'Técnico em Agropecuária', 1),
  (2, 'Inspeção de Carnes', 2);
INSERT INTO valto_acad.serie (id_serie, id_curso, descricao) VALUES (1, 1, '1º Ano'), (2, 2, 'Módulo I');
INSERT INTO valto_acad.matricula (id_matricula, id_pessoa, id_serie, ano, situacao) VALUES
  (7001, 1, 1, 2026, 'Ativa'), (7002, 2, 2, 2026, 'Ativa');
INSERT INTO valto_ven.ordem_venda (id_ordem_venda, descricao, referencia_frigorifico, referencia_cliente) VALUES
  (9001, 'Exportação Carne Bovina - Lote 12', 'FR-0012', 'CL-7788');
INSERT INTO valto_fin.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, id_entidade_favorecido,
  codigo_banco, agencia, digito_agencia, conta, digito_conta, tipo_pessoa_favorecido) VALUES
  (21, 101, 102, 1, '1234', '5', '56789', '0', 'F');
INSERT INTO valto_fis.parametro_contabil (nome, valor_n) VALUES ('p$dias_emissao_titulo_avulso', 5);
