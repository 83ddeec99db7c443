-- The owners' addresses and identities and the producer invoices of orders 502
-- and 504, as the traceability document of a closed day carries them.
UPDATE valto_ven.entidade e SET cep = v.cep, endereco = v.endereco, numero = v.numero, bairro = v.bairro,
       rg_inscricao = v.rg_inscricao, data_nascimento = v.nascimento
  FROM (VALUES
    (101, '79601-001', 'Avenida Capitão Olinto Mancini', '2100', 'Centro', '28.345.110-4', NULL::date),
    (102, '79804-970', 'Rodovia MS-162', 'km 8', 'Zona Rural', '1.234.567', DATE '1968-04-15'),
    (103, '79400-000', 'Rua Frei Mariano', '455', 'Centro', '2.345.678', DATE '1975-09-30'),
    (104, '78200-000', 'Avenida Getúlio Vargas', '900', 'Centro', '13.221.880-5', NULL::date),
    (105, '68500-000', 'Rodovia BR-230', 'km 45', 'Zona Rural', '4.567.890', DATE '1981-11-02'))
    AS v(id, cep, endereco, numero, bairro, rg_inscricao, nascimento)
 WHERE e.id_entidade = v.id;

INSERT INTO valto_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_ordem_compra_gado, numero_nota, serie,
  chave_acesso, data_emissao, valor_total, id_propriedade_rural, id_entidade)
SELECT v.id, o.id_ordem_compra_gado, v.numero, v.serie, v.chave, '2027-01-19', v.valor, o.id_propriedade_rural,
       o.id_entidade_proprietario
  FROM (VALUES
    (5021, 502, '000412', '1', '50270198765432100001550010000004121000004127', 98600.00),
    (5022, 502, '000413', '1', '50270198765432100001550010000004131000004132', 12400.00),
    (5041, 504, '001907', '2', '50270145723174000110550020000019071000019075', 87300.00))
    AS v(id, ordem, numero, serie, chave, valor)
  JOIN valto_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = v.ordem;
