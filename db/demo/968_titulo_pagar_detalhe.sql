-- Occurrence types of each kind, who may use them, a history on the entry
-- invoice's title, and attachments of that title and of its invoice.

INSERT INTO valto_fin.ocorrencia_pagar (codigo_ocorrencia, descricao, tipo_complemento, campo_modificacao,
  tipo_modificacao, atualiza_titulo, complemento) VALUES
  (11, 'Alteração do número do título', 'C', 'U', 'A', 1, 1),
  (12, 'Número do título no banco', 'C', 'R', 'A', 1, 1),
  (13, 'Baixa sem complemento', 'C', 'G', NULL, 0, 1),
  (14, 'Nova data de pagamento combinada', 'D', NULL, NULL, 0, 1),
  (15, 'Título enviado ao cartório', 'V', NULL, NULL, 0, 1),
  (16, 'Aviso ao fornecedor', NULL, NULL, NULL, 0, 0),
  (17, 'Cancelamento de protesto', 'C', NULL, NULL, 0, 1);
INSERT INTO valto_fin.ocorrencia_pagar_usuario (codigo_ocorrencia, usuario)
  SELECT o, u FROM generate_series(11, 16) o CROSS JOIN (VALUES ('COMPRADOR'), ('VALTO')) x(u);
INSERT INTO valto_fin.ocorrencia_pagar_usuario (codigo_ocorrencia, usuario) VALUES (17, 'VALTO');
UPDATE valto_rh.funcionario SET permite_excluir_ocorrencia = 1 WHERE username IN ('COMPRADOR', 'VALTO');

INSERT INTO valto_fin.historico_ocorrencia (id_historico_ocorrencia, sequencial_titulo_pagar, codigo_ocorrencia,
  complemento, data, usuario, observacao, data_criacao) VALUES
  (11, 1, 14, '05012027', '2026-11-25', 'COMPRADOR', 'Fornecedor aceitou pagar em janeiro.', '2026-11-25 09:12:00'),
  (12, 1, 16, '.', '2026-11-26', 'COMPRADOR', NULL, '2026-11-26 14:30:00'),
  (13, 1, 17, 'Cartório de Três Lagoas', '2026-11-28', 'VALTO', 'Protesto cancelado após acordo.', '2026-11-28 10:05:00');

INSERT INTO valto_fin.titulo_pagar_anexos (id_titulo_pagar_anexos, sequencial_titulo_pagar, descricao, nome_arquivo,
  arquivo) VALUES (11, 1, 'Boleto da nota 1520', 'boleto-1520.txt', convert_to('Boleto da nota 1520', 'UTF8'));
INSERT INTO valto_mat.nota_entrada_anexos (id_nota_entrada_anexos, sequencial_nota_entrada, descricao, nome_arquivo,
  arquivo) VALUES (11, 5001, 'Nota fiscal 1520 digitalizada', 'nf-1520.txt', convert_to('NF 1520', 'UTF8'));
