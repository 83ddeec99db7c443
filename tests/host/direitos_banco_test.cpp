// What an application login can do past the module, straight in SQL: it reads
// what the module reads and writes the module's data, but it cannot give itself
// rights, change the settings, the integrations or the error wording, read the
// services' passwords, or touch the audit rows already written. An
// administrator (a member of valto_admin) can.
#include "support/testdb.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace valto;

namespace {

struct Caso {
    const char *o_que;
    const char *sql;
    bool passa;
};

// The statement's error, empty when it ran.
std::string erroDe(PGconn *c, const char *sql) {
    PGresult *r = PQexec(c, sql);
    const ExecStatusType st = PQresultStatus(r);
    std::string erro = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK ? std::string() : PQresultErrorMessage(r);
    if (erro.empty() && st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) erro = "falhou";
    PQclear(r);
    return erro;
}

void confere(PGconn *c, const std::vector<Caso> &casos) {
    for (const Caso &k : casos) {
        test::exec(c, "BEGIN");
        const std::string erro = erroDe(c, k.sql);
        test::exec(c, "ROLLBACK");
        if (k.passa) EXPECT_EQ(erro, "") << k.o_que;
        else EXPECT_NE(erro, "") << k.o_que << " passou";
    }
}

} // namespace

TEST(DireitosBanco, UmLoginDaAplicacaoNaoPassaDoModulo) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    test::PgConn c = tdb.connect();
    confere(c.get(), {
        {"dar-se uma empresa", "INSERT INTO valto.permissao_usuario_empresa VALUES ('COMPRADOR', 99)", false},
        {"tirar a empresa de outro", "DELETE FROM valto.permissao_usuario_empresa WHERE usuario <> 'COMPRADOR'", false},
        {"fazer-se aprovador", "INSERT INTO valto_pec.permissao_aprovacao VALUES (1, 'COMPRADOR')", false},
        {"subir os direitos do funcionário",
         "UPDATE valto_rh.funcionario SET cancelar_ordem_compra_gado = 1, permite_bloquear_propriedade = 1,"
         " alterar_valor_negociado = 1 WHERE username = 'COMPRADOR'", false},
        {"dar-se espécies de título", "INSERT INTO valto_fin.especie_titulo_usuario SELECT id_especie_titulo, 'COMPRADOR'"
         " FROM valto_fin.especie_titulo", false},
        {"dar-se objetos de custo", "DELETE FROM valto_ger.objeto_custo_funcionario", false},
        {"tirar a própria restrição", "DELETE FROM valto_private.usuario_restricao", false},
        {"ler as senhas das integrações", "SELECT senha FROM valto_mat.integracao_api", false},
        {"ler tudo das integrações", "SELECT * FROM valto_mat.integracao_api", false},
        {"apontar uma integração para si", "UPDATE valto_mat.integracao_api SET url = 'http://127.0.0.1:1/'", false},
        {"apontar um recurso para si", "UPDATE valto_mat.integracao_recurso SET stored_procedure = 'http://127.0.0.1:1/'", false},
        {"apagar o log das integrações", "DELETE FROM valto_mat.integracao_log", false},
        {"reescrever a auditoria", "UPDATE valto.log_valto SET observacao = 'nada'", false},
        {"apagar a auditoria", "DELETE FROM valto.log_valto", false},
        {"esvaziar a auditoria", "TRUNCATE valto.log_valto", false},
        {"ler a auditoria", "SELECT count(*) FROM valto.log_valto", false},
        {"reescrever as mensagens de erro", "UPDATE valto.erro_mensagem SET mensagem = 'Tudo certo.'", false},
        {"incluir mensagem de erro", "INSERT INTO valto.erro_mensagem VALUES ('violates', 'Tudo certo.')", false},
        {"mudar a configuração", "UPDATE valto.config_valto SET ativa_log_auditoria = 1", false},
        {"tirar a aprovação da empresa", "UPDATE valto_pec.parametros SET aprovacao_ordem_compra = 0", false},
        {"mudar o monitoramento", "UPDATE valto_pec.parametro_ordem_compra_gado SET niceplanet_id_api = 901", false},
        {"mudar os parâmetros do financeiro", "DELETE FROM valto_fin.parametros", false},
        {"mudar a consulta da SEFAZ", "UPDATE valto_ven.parametros SET consultar_sefaz_cadastro = 0", false},
        {"mudar a linha de produção", "UPDATE valto_pcp.linha_producao SET descricao = 'x'", false},
        {"ritmo de abate de outra empresa", "SELECT valto_pec.grava_cabecas_abate_hora(99, 100000)", false},

        // what the module needs
        {"gravar auditoria", "SELECT valto.grava_log_auditoria('F', 'insert', 'texto')", true},
        {"incluir auditoria", "INSERT INTO valto.log_valto (usuario, data, form, action, observacao)"
         " VALUES ('COMPRADOR', now(), 'F', 'insert', 'texto')", true},
        {"ler a configuração", "SELECT * FROM valto.config_valto, valto_pec.parametros, valto.erro_mensagem", true},
        {"ler os direitos", "SELECT * FROM valto_rh.funcionario, valto_pec.permissao_aprovacao,"
         " valto.permissao_usuario_empresa", true},
        {"ler as integrações sem senha", "SELECT id_integracao_api, nome, url, usuario FROM valto_mat.integracao_api", true},
        {"contar as integrações", "SELECT count(*) FROM valto_mat.integracao_api", true},
        {"senha pela rotina", "SELECT valto_mat.integracao_api_senha(id_integracao_api, NULL) FROM valto_mat.integracao_api", true},
        {"situação do recurso", "SELECT valto_mat.registra_situacao_recurso(id_integracao_recurso, '01/01/2027', 'ok')"
         " FROM valto_mat.integracao_recurso", true},
        {"registrar chamada", "INSERT INTO valto_mat.integracao_log (id_integracao_log, id_integracao_recurso, timestamp_log)"
         " SELECT 999999, min(id_integracao_recurso), now() FROM valto_mat.integracao_recurso", true},
        {"ritmo de abate da empresa", "SELECT valto_pec.grava_cabecas_abate_hora(1, 100000)", true},
        {"os dados do módulo", "UPDATE valto_pec.ordem_compra_gado SET observacao = observacao", true},
    });
    // the pace routine writes nothing for a user without the right to update
    tdb.admin("INSERT INTO valto_private.usuario_restricao (usuario, no_update) VALUES ('COMPRADOR', 1)");
    EXPECT_EQ(test::scalar(c.get(), "SELECT valto_pec.grava_cabecas_abate_hora(1, 100000)"), "0");
}

TEST(DireitosBanco, AsSenhasDasIntegracoesPedemASenhaDaInstalacao) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    tdb.admin("DELETE FROM valto_private.role_senha; INSERT INTO valto_private.role_senha VALUES ('valto_user', 'sal',"
              " encode(sha256(convert_to('sal' || 'segredo', 'UTF8')), 'hex'))");
    test::PgConn c = tdb.connect();
    confere(c.get(), {
        {"sem a senha da instalação", "SELECT valto_mat.integracao_api_senha(id_integracao_api, NULL) FROM valto_mat.integracao_api", false},
        {"com outra senha", "SELECT valto_mat.integracao_api_senha(id_integracao_api, 'palpite') FROM valto_mat.integracao_api", false},
        {"com a senha da instalação", "SELECT valto_mat.integracao_api_senha(id_integracao_api, 'segredo') FROM valto_mat.integracao_api", true},
    });
}

TEST(DireitosBanco, UmAdministradorMantemDireitosEConfiguracao) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    tdb.admin("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'administrador') THEN"
              " CREATE ROLE administrador LOGIN PASSWORD 'administrador-senha' IN ROLE valto_admin; END IF; END $$");
    test::PgConn c = tdb.connect("administrador", "administrador-senha");
    confere(c.get(), {
        {"dar uma empresa", "INSERT INTO valto.permissao_usuario_empresa VALUES ('OUTRO', 99)", true},
        {"fazer aprovador", "INSERT INTO valto_pec.permissao_aprovacao VALUES (1, 'OUTRO')", true},
        {"dar direitos", "UPDATE valto_rh.funcionario SET cancelar_ordem_compra_gado = 1 WHERE username = 'COMPRADOR'", true},
        {"configurar", "UPDATE valto.config_valto SET ativa_log_auditoria = 1", true},
        {"configurar uma integração", "UPDATE valto_mat.integracao_api SET url = 'https://servico.exemplo/', senha = 's'", true},
        {"redigir uma mensagem", "UPDATE valto.erro_mensagem SET mensagem = mensagem", true},
        {"ler a auditoria", "SELECT count(*) FROM valto.log_valto", true},
        {"reescrever a auditoria", "UPDATE valto.log_valto SET observacao = 'nada'", false},
    });
}
