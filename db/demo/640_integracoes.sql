-- Demo registrations of the back-end and traceability interfaces. Every
-- production line keeps the back-end integration off, and the addresses point
-- at nothing, so no demo action reaches an outside service.
INSERT INTO valto_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) VALUES
  (901, 'TARNWICKAPI', 'http://127.0.0.1:9', 'demo', 'demo'),
  (902, 'ECOTRACE', 'http://127.0.0.1:9', 'demo@frigorifico.local', 'demo');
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
