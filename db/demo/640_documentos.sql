-- Document types and subtypes of the monitoring service, and documents of a
-- few farms: one already sent (integration id and return link), others not.
INSERT INTO valto_pec.tipo_doc_propriedade_smgeo (codigo, descricao) VALUES
  (1, 'Licença Ambiental'), (2, 'Cadastro Ambiental Rural'), (3, 'Título de Propriedade');
INSERT INTO valto_pec.subtipo_doc_propriedade_smgeo (codigo, codigo_tipo, descricao) VALUES
  (11, 1, 'Licença Prévia'), (12, 1, 'Licença de Operação'),
  (21, 2, 'Recibo de Inscrição'), (22, 2, 'Demonstrativo'),
  (31, 3, 'Matrícula do Imóvel'), (32, 3, 'Escritura');

INSERT INTO valto_pec.propriedade_rural_documentos (id_propriedade_rural_doctos, id_propriedade_rural, descricao,
  tipo, sub_tipo, numero, data_validade, arquivo, nome_arquivo, url_retorno_niceplanet, id_integracao, excluido) VALUES
  (1, 1001, 'LICENÇA DE OPERAÇÃO 2026', 1, 12, 'LO-4471/2026', '2027-06-30',
   convert_to('%PDF-1.4 demo', 'UTF8'), 'lo_4471.pdf', 'https://monitoramento.example/doc/88121', 88121, 0),
  (2, 1001, 'RECIBO CAR', 2, 21, 'MS-5003207-0A1B', NULL, NULL, NULL, NULL, 0, 0),
  (3, 1002, 'MATRÍCULA', 3, 31, '12.554', NULL, convert_to('%PDF-1.4 demo', 'UTF8'), 'matricula_12554.pdf',
   NULL, NULL, 0);
