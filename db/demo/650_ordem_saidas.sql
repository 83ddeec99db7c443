-- The printed order and its e-mail: the companies' addresses and mail servers
-- (no remembered password), acceptance terms, rancher addresses, banks and
-- the advances of order 1004.
UPDATE valto_fis.empresa SET endereco = 'Rodovia BR-262, km 12', numero = 'S/N', cidade = 'Três Lagoas - MS',
       fone = '(67) 3521-4000', fax = '(67) 3521-4001', inscricao_estadual = '28.123.456-7',
       smtp = 'smtp.serradoboi.example', porta = 587, possui_conexao_segura_ssl = 0,
       e_mail_comprador = 'compras@serradoboi.example', utiliza_autenticacao_servidor = 1,
       gravar_senha_autenticacao = 0
 WHERE codigo_empresa = 1;
UPDATE valto_fis.empresa SET endereco = 'Avenida do Araguaia', numero = '1500', cidade = 'Barra do Garças - MT',
       fone = '(66) 3401-2000', smtp = 'smtp.serradoboi.example', porta = 587, possui_conexao_segura_ssl = 0,
       e_mail_comprador = 'compras.araguaia@serradoboi.example', utiliza_autenticacao_servidor = 1
 WHERE codigo_empresa = 2;

UPDATE valto_pec.parametro_ordem_compra_gado
   SET termo_de_aceite = 'Declaro estar de acordo com as condições de compra, preços e prazos desta Ordem de Compra.'
 WHERE codigo_empresa IN (1, 2);

UPDATE valto_ven.entidade SET e_mail = 'contato@treslagoas.example' WHERE id_entidade = 101;
UPDATE valto_ven.entidade SET e_mail = 'boaesperanca@fazenda.example' WHERE id_entidade = 103;

INSERT INTO valto_fin.banco (codigo_banco, nome) VALUES
  (1, 'Banco do Brasil S.A.'), (237, 'Banco Bradesco S.A.'), (756, 'Banco Cooperativo Sicoob S.A.');
UPDATE valto_pec.adiantamento_compra_gado SET tipo = 'COMPRA', favorecido = 'Agropecuária Três Lagoas Ltda',
       codigo_banco = 1, agencia = '1234', conta_corrente = '98765', deduz_acerto_final = 1
 WHERE id_adiantamento_compra_gado = 1;
