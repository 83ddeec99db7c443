-- Demo registrations of the back-end and traceability interfaces. Every
-- production line keeps the back-end integration off, and the addresses point
-- at nothing, so no demo action reaches an outside service. A schedule closing
-- publishes to the traceability service whenever an API named ECOTRACE exists:
-- its registration waits under another name, so the demo's days close.
INSERT INTO valto_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) VALUES
  (901, 'TARNWICKAPI', 'http://127.0.0.1:9', 'demo', 'demo'),
  (902, 'ECOTRACE (desligada)', 'http://127.0.0.1:9', 'demo@frigorifico.local', 'demo');
INSERT INTO valto_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) VALUES
  (9011, 901, 'EscalaAbate', '/api/escala-abate'),
  (9012, 901, 'PesagemAbate', '/api/pesagem-abate'),
  (9013, 901, 'Recebimento', '/api/recebimento'),
  (9021, 902, 'EscalaAbate', '/escala-abate'),
  (9022, 902, 'ConsultaSequencial', '/consulta-sequencial'),
  (9023, 902, 'SolicitaCodigoBarras', '/codigo-barras'),
  (9024, 902, 'EnviaClassificacaoAbate', '/classificacao-abate'),
  (9025, 902, 'EnviaCorrelacionamentoAbate', '/correlacionamento-abate'),
  (9026, 902, 'AtualizaPesoResgate', '/peso-resgate'),
  (9027, 902, 'AtualizaPeso', '/peso'),
  (9028, 902, 'CancelaPeso', '/cancela-peso'),
  (9029, 902, 'CancelaPesoMorto', '/cancela-peso-morto');
INSERT INTO valto_pcp.tarnwickapi_contingencia (id_tarnwickapi_contingencia, id_linha_producao, data_inicio, data_fim)
  VALUES (1, 1, '2026-11-02 06:00:00', '2026-11-02 09:30:00');
-- The supplier-monitoring service, likewise pointing at nothing; the purchase
-- settings keep it off (utiliza_integracao_niceplanet 0).
INSERT INTO valto_mat.integracao_api (id_integracao_api, nome, url, usuario, senha, dominio) VALUES
  (903, 'SMGEO', 'http://127.0.0.1:9', 'demo@frigorifico.local', 'demo', 'frigorifico');
INSERT INTO valto_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) VALUES
  (9031, 903, 'autenticacao', '/api/autenticacao'),
  (9032, 903, 'solicitacao', '/api/solicitacao'),
  (9033, 903, 'solicitacao_consulta', '/api/solicitacao'),
  (9034, 903, 'monitoramento', '/api/monitoramento'),
  (9035, 903, 'pecuarista', '/api/pecuarista'),
  (9036, 903, 'propriedade', '/api/propriedade'),
  (9037, 903, 'vinculos', '/api/vinculos'),
  (9038, 903, 'pecuarista_novo', '/api/pecuarista_novo'),
  (9039, 903, 'propriedade_nova', '/api/propriedade_nova'),
  (9040, 903, 'vinculo_novo', '/api/vinculo_novo'),
  (9041, 903, 'pecuarista_files_novo', '/api/pecuarista_files_novo'),
  (9042, 903, 'propriedade_files_novo', '/api/propriedade_files_novo'),
  (9043, 903, 'gta_nova', '/api/gta_nova'),
  (9044, 903, 'nfe_nova', '/api/nfe_nova'),
  (9045, 903, 'pecuarista_editar', '/api/pecuarista_editar'),
  (9046, 903, 'propriedade_editar', '/api/propriedade_editar'),
  (9047, 903, 'vinculo_editar', '/api/vinculo_editar'),
  (9048, 903, 'pecuarista_files_editar', '/api/pecuarista_files_editar'),
  (9049, 903, 'propriedade_files_editar', '/api/propriedade_files_editar'),
  (9050, 903, 'nfe_editar', '/api/nfe_editar');
UPDATE valto_pec.parametro_ordem_compra_gado SET niceplanet_id_api = 903, niceplanet_codigo_unidade = 'UN-01';
UPDATE valto_pec.propriedade_rural SET codigo_fazenda_integracao = '7' || id_propriedade_rural,
  id_integracao_vinculo = '8' || id_propriedade_rural WHERE id_propriedade_rural IN (1001, 1002);
UPDATE valto_pec.pecuarista SET id_integracao = 9000 + id_pecuarista WHERE id_pecuarista < 1000;
