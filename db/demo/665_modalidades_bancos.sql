-- The paying banks send electronic payment files; those without a file layout
-- of their own use the bank's standard one. The four banks whose modes come
-- from the database get their modes and purposes.

UPDATE valto_fin.banco SET remessa_pagamento_eletronico = 'REMESSA_PAGFOR',
       leiaute_pagfor = coalesce(leiaute_pagfor, CASE codigo_banco WHEN 237 THEN 'PAGFOR' ELSE 'CNAB 240' END)
 WHERE codigo_banco IN (1, 33, 41, 237, 341, 356, 399, 409, 422, 637, 745, 756);

INSERT INTO valto_fin.modalidade_pagto_banco (codigo_banco, modalidade_pagamento, descricao_modalidade, tipo,
  eviar_observacao) VALUES
  (41, '01', 'Crédito em Conta Corrente', 'CC', 1), (41, '03', 'DOC', 'CC', 1),
  (41, '05', 'Crédito em Conta Poupança', 'CC', 1), (41, '10', 'Ordem de Pagamento', 'CC', 1),
  (41, '11', 'Pagamento de Contas e Tributos com Código de Barras', 'CB', 0),
  (41, '16', 'Tributo - DARF Normal', 'TR', 0), (41, '17', 'Tributo - GPS', 'TR', 0),
  (41, '18', 'Tributo - DARF Simples', 'TR', 0), (41, '20', 'Pagamento com Autenticação', 'TT', 0),
  (41, '30', 'Liquidação de Títulos do Próprio Banco', 'TT', 0),
  (41, '31', 'Pagamento de Títulos de Outros Bancos', 'TT', 0), (41, '41', 'TED - Outra Titularidade', 'CC', 1),
  (41, '43', 'TED - Mesma Titularidade', 'CC', 1), (41, '45', 'Transferências via PIX', 'PX', 1),
  (422, 'CC', 'Crédito em Conta Corrente', 'CC', 1), (422, 'DOC', 'DOC', 'CC', 1), (422, 'TED', 'TED', 'CC', 1),
  (422, 'CHQ', 'Cheque Administrativo', 'CC', 1), (422, 'CAB', 'Liquidação de Cobrança Safra', 'TT', 0),
  (422, 'COB', 'Liquidação de Cobrança Outros Bancos', 'TT', 0),
  (637, '01', 'Crédito em Conta Corrente', 'CC', 1), (637, '03', 'DOC', 'CC', 1),
  (637, '04', 'Cartão Salário', 'CC', 1), (637, '05', 'Crédito em Conta Poupança', 'CC', 1),
  (637, '11', 'Pagamento de Contas e Tributos com Código de Barras', 'CB', 0),
  (637, '16', 'Tributo - DARF Normal', 'TR', 0), (637, '17', 'Tributo - GPS', 'TR', 0),
  (637, '18', 'Tributo - DARF Simples', 'TR', 0), (637, '22', 'Tributo - GARE SP ICMS', 'TR', 0),
  (637, '30', 'Liquidação de Títulos do Próprio Banco', 'TT', 0),
  (637, '31', 'Pagamento de Títulos de Outros Bancos', 'TT', 0), (637, '41', 'TED - Outra Titularidade', 'CC', 1),
  (637, '43', 'TED - Mesma Titularidade', 'CC', 1), (637, '44', 'TED para Conta Investimento', 'CC', 1),
  (637, '45', 'PIX Transferência', 'PX', 1), (637, '47', 'PIX QR-CODE', 'PX', 1),
  (637, '50', 'Débito em Conta Corrente', 'CC', 1), (637, '70', 'Extrato para Gestão de Caixa', 'CC', 1),
  (756, '01', 'Crédito em Conta Corrente', 'CC', 1), (756, '03', 'DOC', 'CC', 1),
  (756, '05', 'Crédito em Conta Poupança', 'CC', 1),
  (756, '11', 'Pagamento de Contas e Tributos com Código de Barras', 'CB', 0),
  (756, '16', 'Tributo - DARF Normal', 'TR', 0), (756, '17', 'Tributo - GPS', 'TR', 0),
  (756, '18', 'Tributo - DARF Simples', 'TR', 0), (756, '30', 'Liquidação de Títulos do Próprio Banco', 'TT', 0),
  (756, '31', 'Pagamento de Títulos de Outros Bancos', 'TT', 0), (756, '41', 'TED - Outra Titularidade', 'CC', 1),
  (756, '43', 'TED - Mesma Titularidade', 'CC', 1);

INSERT INTO valto_fin.finalidade_doc_pagto (codigo_banco, finalidade_doc, descricao_finalidade_doc)
  SELECT b, f, d FROM (VALUES (41), (637), (756)) AS bancos(b),
    (VALUES ('01', 'Crédito em Conta'), ('03', 'Pagamento de Duplicata/Títulos'), ('05', 'Pagamento de Salários'),
            ('20', 'Pagamento a Fornecedores'), ('98', 'Pagamentos Diversos'),
            -- what the slip and tribute resets write
            ('3', 'Pagamento de Títulos e Tributos')) AS finalidades(f, d);
INSERT INTO valto_fin.comp_tipo_servico_pagto (codigo_banco, comp_tipo_servico, descricao_comp_tipo_servico)
  SELECT b, c, d FROM (VALUES (41), (637), (756)) AS bancos(b),
    (VALUES ('01', 'Crédito em Conta'), ('02', 'Pagamento de Aluguel/Condomínio'),
            ('07', 'Pagamento a Fornecedores')) AS complementos(c, d);
INSERT INTO valto_fin.finalidade_ted_pagto (codigo_banco, finalidade_ted, descricao_finalidade_ted)
  SELECT b, t, d FROM (VALUES (41), (637), (756)) AS bancos(b),
    (VALUES ('1', 'Pagamento de Impostos'), ('5', 'Pagamento a Fornecedores'),
            ('10', 'Crédito em Conta')) AS finalidades(t, d);
