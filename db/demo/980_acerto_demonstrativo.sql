-- The settlement statement and its e-mail: the Matriz prints layout A (order
-- 1008), the Araguaia plant layout B (order 2004, with its producer invoices,
-- which layout C adds).
-- The e-mail template of process 8 and the rancher's personal addresses.
UPDATE valto_pec.parametros SET layout_acerto = 'A', descricao_campo_fundepec = 'Fundepec',
       descricao_campo_fundeinfra = 'Fundeinfra', aliquota_fundepec = 0.2, aliquota_fundeinfra = 1
 WHERE codigo_empresa = 1;
UPDATE valto_pec.parametros SET layout_acerto = 'B', descricao_campo_fundepec = 'Fundesa',
       descricao_campo_fundeinfra = 'Fundeinfra'
 WHERE codigo_empresa = 2;
UPDATE valto_pec.tipificacao_gado SET sigla = 'MC' WHERE id_tipificacao_gado = 1 AND sigla IS NULL;
UPDATE valto_pec.tipificacao_gado SET sigla = 'MI' WHERE id_tipificacao_gado = 2 AND sigla IS NULL;
UPDATE valto_pec.tipificacao_gado SET sigla = 'FE' WHERE id_tipificacao_gado = 3 AND sigla IS NULL;
UPDATE valto_pec.idade SET meses_inicio = CASE faixa_idade WHEN 1 THEN 0 WHEN 2 THEN 25 ELSE 37 END WHERE meses_inicio IS NULL;

INSERT INTO valto.processo_notificacao (id_processo_notificacao, descricao, remetente_default)
  VALUES (8, 'Acerto de compra de gado ao pecuarista', NULL);
INSERT INTO valto.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem) VALUES
  (8, 8, 'Acerto do abate de <DATA_ABATE> - <NOME_FANTASIA_EMPRESA>',
   E'Prezado(a) <NOME_PECUARISTA>,\n\nSegue em anexo o acerto dos animais abatidos em <DATA_ABATE> na unidade '
   '<NOME_FANTASIA_EMPRESA>, <CIDADE_EMPRESA>/<UF_EMPRESA>.\n\nAtenciosamente,\nSetor de Compras de Gado');
INSERT INTO valto_ven.entidade_email (id_entidade_email, id_entidade, e_mail, tipo) VALUES
  (1, 102, 'jose.moreira@fazenda.example', 'PE'),
  (2, 102, 'escritorio.moreira@fazenda.example', 'PE'),
  (3, 101, 'financeiro@treslagoas.example', 'PE');

INSERT INTO valto_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_ordem_compra_gado, numero_nota, data_emissao, valor_total)
  VALUES (2004, 2004, '004512', '2026-11-30', 150000.00);
