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

// One statement to try and the outcome it must have. The pointers are borrowed: they are string
// literals or c_str() of strings declared in the test, and those strings have to outlive the call
// to confere.
struct Caso {
    const char *o_que;
    const char *sql;
    // True means only that the statement ran without error. It says nothing about how many rows it
    // touched or what it returned, so a result that matters needs its own check, as with the pace
    // routine below.
    bool passa;
};

// The statement's error, empty when it ran.
std::string erroDe(PGconn *c, const char *sql) {
    PGresult *r = PQexec(c, sql);
    const ExecStatusType st = PQresultStatus(r);
    // The message belongs to the result, so it is copied into a string before PQclear frees it.
    std::string erro = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK ? std::string() : PQresultErrorMessage(r);
    // Some results are neither success nor carry a message, such as PGRES_EMPTY_QUERY for a blank
    // statement, or a null result, which libpq reports as a fatal error with empty text. Without
    // this fallback the empty string would be read as "it ran".
    if (erro.empty() && st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) erro = "falhou";
    PQclear(r);
    return erro;
}

// Runs each case in its own transaction and undoes it, so the cases are independent of each other
// and of their order. Approving a closed order with an UPDATE and then through the routine, for
// example, works on the same order, because the first approval is gone when the second starts.
// Nothing is committed, so a constraint deferred to commit would not be exercised here.
void confere(PGconn *c, const std::vector<Caso> &casos) {
    for (const Caso &k : casos) {
        test::exec(c, "BEGIN");
        const std::string erro = erroDe(c, k.sql);
        // Needed after failures as well as successes: an error leaves the transaction aborted, and
        // PostgreSQL would reject every later statement on this connection until it is rolled
        // back.
        test::exec(c, "ROLLBACK");
        // EXPECT rather than ASSERT, so one wrong right does not hide the rest of the list; the
        // label tells which case it was. Any error counts as a refusal, so a case marked false has
        // to be SQL that would run for a login with the right.
        if (k.passa) EXPECT_EQ(erro, "") << k.o_que;
        else EXPECT_NE(erro, "") << k.o_que << " passou";
    }
}

} // namespace

// One long table of statements run as the default login: first those that must be refused, then
// those the module depends on. Tightening a grant too far shows up in the second half, loosening
// it in the first.
TEST(DireitosBanco, UmLoginDaAplicacaoNaoPassaDoModulo) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    test::PgConn c = tdb.connect();
    // PostgreSQL checks table privileges before looking at rows, so a forbidden UPDATE or DELETE
    // fails even when no row matches, and assignments such as data = data test the right without
    // needing a new value. With column grants, SELECT * fails if one column is withheld, while
    // naming the granted columns works and count(*) needs just one readable column; that is why
    // the integrations table appears on both sides. A new column the module reads there needs its
    // own grant.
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
        {"ritmo NaN", "SELECT valto_pec.grava_cabecas_abate_hora(1, 'NaN')", false},
        {"ritmo infinito", "SELECT valto_pec.grava_cabecas_abate_hora(1, 'Infinity')", false},
        {"ritmo zero", "SELECT valto_pec.grava_cabecas_abate_hora(1, 0)", false},
        {"ritmo negativo", "SELECT valto_pec.grava_cabecas_abate_hora(1, -5)", false},
        {"dar-se uma empresa pela visão", "INSERT INTO valto.empresas_permitidas VALUES (99)", false},
        {"tirar-se a empresa pela visão", "DELETE FROM valto.empresas_permitidas", false},
        {"escrever por outra visão", "UPDATE valto_fin.v_config_boleto SET codigo_banco = codigo_banco", false},
        {"subir o teto diário", "UPDATE valto_pec.alcada_compra_diaria SET valor_alcada = 1e9, caixa_disponivel = 1e9", false},
        {"dar-se uma liberação de cota", "INSERT INTO valto_pec.liberacao_cota (chave, codigo_empresa, id_ordem_compra_gado)"
         " SELECT 99999, codigo_empresa, id_ordem_compra_gado FROM valto_pec.ordem_compra_gado LIMIT 1", false},
        {"dar-se um preço liberado", "INSERT INTO valto_pec.lote_abate_preco_liberado (id_lote_abate_preco, preco_liberado)"
         " SELECT id_lote_abate_preco, 999 FROM valto_pec.lote_abate_preco LIMIT 1", false},
        {"subir a tabela de preço", "UPDATE valto_pec.preco_originacao_item SET valor_base = valor_base * 2", false},
        {"mudar a vigência da tabela", "UPDATE valto_pec.preco_originacao SET data_fim = NULL", false},
        {"subir a cota", "UPDATE valto_pec.item_cota_compra_gado SET preco_avista = 1e6", false},
        {"mudar a data da cota", "UPDATE valto_pec.cota_compra_gado SET data = data", false},
        {"apontar o servidor de e-mail para si", "UPDATE valto_fis.empresa SET smtp = '127.0.0.1'", false},
        {"trocar o e-mail do comprador", "UPDATE valto_fis.empresa SET e_mail_comprador = 'eu@fora.example'", false},
        {"gravar a senha direto", "UPDATE valto_fis.empresa SET senha_autenticacao = 'x'", false},
        {"senha lembrada de outra empresa", "SELECT valto_fis.grava_senha_email(99, 1, 'cifrada')", false},
        {"mudar o modelo do e-mail", "UPDATE valto.auto_texto SET mensagem = 'x'", false},
        {"mudar o remetente", "UPDATE valto.processo_notificacao SET remetente_default = 'eu@fora.example'", false},
        {"enfileirar um e-mail", "INSERT INTO valto.notificacao (id_notificacao, tipo, remetente, destinatario, enviado)"
         " VALUES (99999, 'E', 'compras@serradoboi.example', 'eu@fora.example', 0)", false},
        {"reabrir um e-mail enviado", "UPDATE valto.notificacao SET enviado = 0", false},
        {"anexar a um e-mail de outro", "SELECT valto.anexa_notificacao(1, 'x.pdf', 'x')", false},
        {"ler a senha do gerenciador", "SELECT edoc_senha FROM valto_nfe.parametros", false},
        {"ler a senha do certificado", "SELECT senha_certificado FROM valto_nfe.parametros", false},
        {"senhas do gerenciador sem a senha da instalação", "SELECT * FROM valto_nfe.parametros_senhas(1, NULL)", false},
        {"reescrever o histórico de aprovação", "UPDATE valto_pec.historico_aprovacao_compra SET usuario = 'OUTRO'", false},
        {"apagar o histórico de aprovação", "DELETE FROM valto_pec.historico_aprovacao_compra", false},

        // what the module needs
        {"gravar auditoria", "SELECT valto.grava_log_auditoria('F', 'insert', 'texto')", true},
        {"incluir auditoria", "INSERT INTO valto.log_valto (usuario, data, form, action, observacao)"
         " VALUES ('COMPRADOR', now(), 'F', 'insert', 'texto')", true},
        {"incluir histórico de aprovação", "INSERT INTO valto_pec.historico_aprovacao_compra (id_historico_aprovacao_compra,"
         " id_ordem_compra_gado, tipo) VALUES (99999, 1001, 'AP')", true},
        {"ler a configuração", "SELECT * FROM valto.config_valto, valto_pec.parametros, valto.erro_mensagem", true},
        {"ler os direitos", "SELECT * FROM valto_rh.funcionario, valto_pec.permissao_aprovacao,"
         " valto.permissao_usuario_empresa", true},
        {"ler as integrações sem senha", "SELECT id_integracao_api, nome, url, usuario FROM valto_mat.integracao_api", true},
        {"contar as integrações", "SELECT count(*) FROM valto_mat.integracao_api", true},
        {"ler o que o módulo lê", "SELECT * FROM valto.empresas_permitidas, valto_pec.alcada_compra_diaria, valto_pec.liberacao_cota,"
         " valto_pec.lote_abate_preco_liberado, valto_pec.preco_originacao, valto_pec.preco_originacao_item,"
         " valto_pec.cota_compra_gado, valto_pec.item_cota_compra_gado, valto_fis.empresa, valto.auto_texto,"
         " valto.processo_notificacao LIMIT 1", true},
        {"ler os parâmetros do gerenciador sem senha", "SELECT edoc_host, edoc_usuario, mensageiro FROM valto_nfe.parametros", true},
        {"recontar o teto diário", "SELECT valto_pec.pkg_alcada_compra_diaria__reprocessa_saldo_pela_oc(1, 1001)", true},
        {"lembrar a senha do e-mail", "SELECT valto_fis.grava_senha_email(1, 1, 'cifrada')", true},
        {"esquecer a senha do e-mail", "SELECT valto_fis.grava_senha_email(1, 0, NULL)", true},
        {"situação do recurso", "SELECT valto_mat.registra_situacao_recurso(id_integracao_recurso, '01/01/2027', 'ok')"
         " FROM valto_mat.integracao_recurso", true},
        {"registrar chamada", "INSERT INTO valto_mat.integracao_log (id_integracao_log, id_integracao_recurso, timestamp_log)"
         " SELECT 999999, min(id_integracao_recurso), now() FROM valto_mat.integracao_recurso", true},
        {"ritmo de abate da empresa", "SELECT valto_pec.grava_cabecas_abate_hora(1, 100000)", true},
        {"os dados do módulo", "UPDATE valto_pec.ordem_compra_gado SET observacao = observacao", true},
    });
    // the pace routine writes nothing for a user without the right to update
    tdb.admin("INSERT INTO valto_private.usuario_restricao (usuario, no_update) VALUES ('COMPRADOR', 1)");
    // The same call passes in the table above, where running without error is enough. Here it must
    // also run, but return 0, so the value is compared directly. The restriction is written
    // through the administrator because this login cannot change that table.
    EXPECT_EQ(test::scalar(c.get(), "SELECT valto_pec.grava_cabecas_abate_hora(1, 100000)"), "0");
}

// The mail sender's login reads the queue and marks what it sent, and nothing else.
TEST(DireitosBanco, OEnvioSoMarcaAFila) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    // The queue row is put in by the administrator, since the sender's login is itself refused the
    // INSERT below. The process comes first because the notification refers to it by number, and
    // ON CONFLICT lets a process 8 that is already there stand.
    tdb.admin("INSERT INTO valto.processo_notificacao (id_processo_notificacao, descricao) VALUES (8, 'Acerto')"
              " ON CONFLICT DO NOTHING;"
              "INSERT INTO valto.notificacao (id_notificacao, id_processo_notificacao, tipo, remetente, destinatario, enviado)"
              " VALUES (1, 8, 'E', 'compras@serradoboi.example', 'a@x.example', 0)");
    test::PgConn c = tdb.connect("envio", "envio-senha");
    // FOR UPDATE needs an UPDATE right on at least one column besides SELECT, so reading the queue
    // already depends on the grant used for marking. The UPDATE that sets the four sending columns
    // passes while one on destinatario fails: the right goes by column, and a new column the
    // sender must write has to be granted too. SKIP LOCKED passes over rows another session holds
    // instead of waiting for them.
    confere(c.get(), {
        {"ler a fila", "SELECT n.*, a.* FROM valto.notificacao n LEFT JOIN valto.notificacao_anexo a USING (id_notificacao)"
         " WHERE n.enviado = 0 FOR UPDATE OF n SKIP LOCKED", true},
        {"marcar enviada", "UPDATE valto.notificacao SET enviado = 1, data_envio = sysdate(), erro_envio = NULL,"
         " tentativas = coalesce(tentativas, 0) + 1 WHERE id_notificacao = 1", true},
        {"trocar o destinatário", "UPDATE valto.notificacao SET destinatario = 'eu@fora.example'", false},
        {"enfileirar", "INSERT INTO valto.notificacao (id_notificacao, tipo, enviado) VALUES (2, 'E', 0)", false},
        {"ler as ordens", "SELECT count(*) FROM valto_pec.ordem_compra_gado", false},
    });
}

// The integration, e-document and certificate passwords reach a caller only
// with the installation's role password.
TEST(DireitosBanco, AsSenhasPelaRotinaComASenhaDaInstalacao) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    // Known values in the row for company 1, so the routine's answer can be compared exactly
    // further down.
    tdb.admin("INSERT INTO valto_nfe.parametros (codigo_empresa, edoc_host, edoc_senha, senha_certificado)"
              " VALUES (1, 'edoc.exemplo', 'gerenciador', 'certificado')");
    test::PgConn c = tdb.connect();
    const std::string senha = test::rolePassword();
    // Runs a query with the password as its single parameter and folds the outcome into a string:
    // the first column of the first row, an empty string when there is no row or the value is
    // null, or "recusada" when the server refuses. Keeping the last two apart lets the checks tell
    // a refusal from an empty answer.
    auto consulta = [&](const char *sql, const std::string &senhaRole) {
        const char *valores[] = {senhaRole.c_str()};
        // As a parameter the password needs no quoting, whatever characters it holds. The null
        // type array leaves the server to infer the type of $1, null lengths and formats mean
        // text, and the final 0 asks for text results.
        PGresult *r = PQexecParams(c.get(), sql, 1, nullptr, valores, nullptr, nullptr, 0);
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
        // The value is copied out here because PQgetvalue points into the result that the next
        // line frees.
        std::string v = ok && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : std::string(ok ? "" : "recusada");
        PQclear(r);
        return v;
    };
    // In SQL, joining with || gives null if either side is null, so the expected text appears only
    // when both passwords come back.
    const char *nfe = "SELECT edoc_senha || '/' || senha_certificado FROM valto_nfe.parametros_senhas(1, $1)";
    EXPECT_EQ(consulta(nfe, senha), "gerenciador/certificado");
    // One extra character after the right password: a near miss has to be refused just like a wild
    // guess.
    EXPECT_EQ(consulta(nfe, senha + "x"), "recusada");
    // The function is called once per integration, so the table must hold at least one row; with
    // none it would not be called, and even a wrong password would give a count of 0 instead of a
    // refusal.
    const char *api = "SELECT count(valto_mat.integracao_api_senha(id_integracao_api, $1)) FROM valto_mat.integracao_api";
    // Only acceptance is checked, not the number: count skips nulls, so integrations with no
    // stored password would lower it, even to 0.
    EXPECT_NE(consulta(api, senha), "recusada");
    EXPECT_EQ(consulta(api, "palpite"), "recusada");
}

// Audit rows and the approval stamp carry the server's user and clock.
TEST(DireitosBanco, AuditoriaComUsuarioEHoraDoServidor) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    test::PgConn c = tdb.connect();
    // Sent outside confere so that the row stays and the administrator's connection can read it
    // back; this login may add audit rows but not read them. The user and the 2001 date are
    // deliberately false, to show that the values supplied are replaced.
    test::exec(c.get(), "INSERT INTO valto.log_valto (usuario, data, form, action, observacao)"
                        " VALUES ('OUTRO', '2001-01-01', 'F', 'insert', 'forjada')");
    test::exec(c.get(), "INSERT INTO valto_pec.historico_aprovacao_compra (id_historico_aprovacao_compra,"
                        " id_ordem_compra_gado, tipo, usuario, data) VALUES (99999, 1001, 'AP', 'OUTRO', '2001-01-01')");
    // Today's date comes from the database, as the stamps do, so a test machine in another time
    // zone does not change the comparison.
    const std::string hoje = tdb.adminScalar("SELECT sysdate()::date");
    // User and date are joined into one text so that a single comparison covers both; the cast to
    // date drops the time, which cannot be known in advance.
    EXPECT_EQ(tdb.adminScalar("SELECT usuario || ' ' || data::date FROM valto.log_valto WHERE observacao = 'forjada'"),
              "COMPRADOR " + hoje);
    EXPECT_EQ(tdb.adminScalar("SELECT usuario || ' ' || data::date FROM valto_pec.historico_aprovacao_compra"
                              " WHERE id_historico_aprovacao_compra = 99999"),
              "COMPRADOR " + hoje);
}

// Approving and undoing it belong to the company's approvers, whatever the
// statement; a closing within the tolerance approves by the company's setting.
TEST(DireitosBanco, AprovacaoSoPelosAprovadoresDaEmpresa) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    // OUTRO gets the company but not the approval right, so a refusal below comes from the missing
    // approval and not from the missing company. The two settings are turned off so that nothing
    // is approved automatically; they are turned on again near the end.
    tdb.admin("DELETE FROM valto_pec.permissao_aprovacao WHERE usuario = 'OUTRO';"
              "INSERT INTO valto.permissao_usuario_empresa VALUES ('OUTRO', 1) ON CONFLICT DO NOTHING;"
              "UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 0, aprovacao_preco_acima_wf = 0");
    // An ASSERT because the approver's cases mean nothing if COMPRADOR is not an approver of
    // company 1; the test stops here instead of failing later for an unclear reason.
    ASSERT_EQ(tdb.adminScalar("SELECT count(*) FROM valto_pec.permissao_aprovacao WHERE codigo_empresa = 1 AND usuario = 'COMPRADOR'"), "1");
    const std::string fechada = tdb.adminScalar("SELECT min(id_ordem_compra_gado) FROM valto_pec.ordem_compra_gado"
                                                " WHERE situacao = 'FE' AND codigo_empresa = 1");
    const std::string aprovada = tdb.adminScalar("SELECT min(id_ordem_compra_gado) FROM valto_pec.ordem_compra_gado"
                                                 " WHERE situacao = 'AP' AND codigo_empresa = 1");
    const std::string pendente = tdb.adminScalar("SELECT min(id_ordem_compra_gado) FROM valto_pec.ordem_compra_gado"
                                                 " WHERE situacao = 'PE' AND codigo_empresa = 1");
    // Puts the order number in place of the first '#', so "aprovar(#)" with 1001 becomes
    // "aprovar(1001)". A template without '#' would make replace throw std::out_of_range, and a
    // second '#' would be left as it is.
    auto sql = [](std::string s, const std::string &id) { return s.replace(s.find('#'), 1, id); };
    const std::string aprova = sql("UPDATE valto_pec.ordem_compra_gado SET situacao = 'AP' WHERE id_ordem_compra_gado = #", fechada);
    const std::string desfaz = sql("UPDATE valto_pec.ordem_compra_gado SET situacao = 'FE', usuario_aprovacao = NULL,"
                                   " data_aprovacao = NULL WHERE id_ordem_compra_gado = #", aprovada);
    // Leaves a pending order cancelled but claiming AP as its previous state, an approval that did
    // not take place.
    const std::string guarda = sql("UPDATE valto_pec.ordem_compra_gado SET situacao = 'CA', situacao_anterior = 'AP'"
                                   " WHERE id_ordem_compra_gado = #", pendente);
    // Copies a whole approved order by using the row itself as the base and overriding just the
    // key, so new columns are carried along without being listed here.
    const std::string copia = sql("INSERT INTO valto_pec.ordem_compra_gado SELECT (jsonb_populate_record(o,"
                                  " '{\"id_ordem_compra_gado\": 999999}')).* FROM valto_pec.ordem_compra_gado o"
                                  " WHERE id_ordem_compra_gado = #", aprovada);
    const std::string pela_rotina = sql("SELECT valto_pec.pkg_ordem_compra_gado__aprovar(#)", fechada);
    const std::string cancela = sql("SELECT valto_pec.pkg_ordem_compra_gado__cancelar(#)", aprovada);
    test::PgConn outro = tdb.connect(test::kOther, test::kOtherPassword);
    // Given to all employees so that the cancelling case is decided by the approval rules and not
    // by a missing right to cancel.
    tdb.admin("UPDATE valto_rh.funcionario SET cancelar_ordem_compra_gado = 1");
    confere(outro.get(), {
        {"aprovar com um UPDATE", aprova.c_str(), false},
        {"desfazer a aprovação com um UPDATE", desfaz.c_str(), false},
        {"guardar uma aprovação que não houve", guarda.c_str(), false},
        {"incluir uma ordem já aprovada", copia.c_str(), false},
        {"aprovar pela rotina", pela_rotina.c_str(), false},
        // the states that follow an approval are not an undoing of it
        {"cancelar uma aprovada", cancela.c_str(), true},
    });
    // The same statements against the same orders, now from an approver: only the login differs,
    // so the change from refused to accepted is due to the approval right.
    test::PgConn aprovador = tdb.connect();
    confere(aprovador.get(), {
        {"o aprovador aprova", aprova.c_str(), true},
        {"o aprovador desfaz", desfaz.c_str(), true},
        {"o aprovador pela rotina", pela_rotina.c_str(), true},
        {"o aprovador inclui uma aprovada", copia.c_str(), true},
    });
    // within the tolerance the closing approves, whoever closes
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 2, aprovacao_preco_acima_wf = 1"
              " WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.item_ordem_compra_gado SET situacao = 'O' WHERE id_ordem_compra_gado = " + fechada + ";"
              "UPDATE valto_pec.preco_originacao_item_oc SET valor_negociado = valor_tabela WHERE id_ordem_compra_gado = " +
              fechada);
    // This very statement was refused to the same login above. What changed is the settings, the
    // item states and the negotiated price, now equal to the table price.
    confere(outro.get(), {{"aprovação automática do fechamento", aprova.c_str(), true}});
    // Sets the price one past the table price plus its margin: a table price of 300 with a margin
    // of 5 gives 306, where 305 is the limit. The INSERT covers an order that has no price row for
    // the UPDATE to change, adding one with no margin and a price one above the base.
    tdb.admin("UPDATE valto_pec.preco_originacao_item_oc SET valor_negociado = valor_tabela + valor_margem_negociacao + 1"
              " WHERE id_ordem_compra_gado = " + fechada + ";"
              "INSERT INTO valto_pec.preco_originacao_item_oc (id_preco_originacao_item_oc, id_ordem_compra_gado,"
              " id_preco_originacao, id_especie_gado, valor_tabela, valor_margem_negociacao, valor_negociado)"
              " SELECT 99999, " + fechada + ", pi.id_preco_originacao, pi.id_especie_gado, pi.valor_base, 0, pi.valor_base + 1"
              "   FROM valto_pec.preco_originacao_item pi LIMIT 1 ON CONFLICT DO NOTHING");
    confere(outro.get(), {{"acima da tabela não é automática", aprova.c_str(), false}});
}

// Every routine that runs with its owner's rights names its search path, with
// pg_temp last: a session's temporary objects never stand in for ours.
TEST(DireitosBanco, RotinasDoDonoFixamOCaminhoComPgTempPorUltimo) {
    test::TestDatabase tdb;
    // Lists the routines that break the rule, with argument types so that overloads can be told
    // apart. A setting of "search_path=valto, pg_temp" passes; "search_path=pg_temp, valto" does
    // not, because pg_temp must end the text. A routine with no settings is listed too: unnest of
    // a null array gives no rows. PostgreSQL searches the temporary schema first for tables when
    // the path does not name it, so leaving it out is not enough.
    const char *semCaminho =
        "SELECT coalesce(string_agg(p.oid::regprocedure::text, ', ' ORDER BY p.oid), '') FROM pg_proc p"
        "  JOIN pg_namespace n ON n.oid = p.pronamespace"
        " WHERE p.prosecdef AND (n.nspname LIKE 'valto%' OR n.nspname IN ('public', 'vavo'))"
        "   AND NOT EXISTS (SELECT 1 FROM unnest(p.proconfig) c"
        "                    WHERE c ~ '^search_path=' AND c ~ '(^search_path=|, *)pg_temp$')";
    // string_agg over no rows is null, which coalesce turns into the empty text expected here. On
    // failure the message shows the names of the routines to correct.
    EXPECT_EQ(tdb.adminScalar(semCaminho), "");
    // An empty list would also result if the schema filter matched nothing, so this makes sure
    // there were routines to examine.
    EXPECT_GT(std::stoi(tdb.adminScalar("SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
                                        " WHERE p.prosecdef AND n.nspname LIKE 'valto%'")), 5);
    // and the role-password check is not open to any login
    EXPECT_EQ(tdb.adminScalar("SELECT has_function_privilege('public', 'valto.habilita_role_valto_user(text)', 'EXECUTE')"), "f");
}

// Checks the same password routine against a stored hash the test writes itself, which also pins
// the stored format: the salt, then the password, hashed with SHA-256 and kept as hex.
TEST(DireitosBanco, AsSenhasDasIntegracoesPedemASenhaDaInstalacao) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    tdb.admin("DELETE FROM valto_private.role_senha; INSERT INTO valto_private.role_senha VALUES ('valto_user', 'sal',"
              " encode(sha256(convert_to('sal' || 'segredo', 'UTF8')), 'hex'))");
    test::PgConn c = tdb.connect();
    // The null password has its own case because comparing with null in SQL gives null, not false.
    // The routine has to raise an error for it: returning null would count here as having run.
    confere(c.get(), {
        {"sem a senha da instalação", "SELECT valto_mat.integracao_api_senha(id_integracao_api, NULL) FROM valto_mat.integracao_api", false},
        {"com outra senha", "SELECT valto_mat.integracao_api_senha(id_integracao_api, 'palpite') FROM valto_mat.integracao_api", false},
        {"com a senha da instalação", "SELECT valto_mat.integracao_api_senha(id_integracao_api, 'segredo') FROM valto_mat.integracao_api", true},
    });
}

TEST(DireitosBanco, UmAdministradorMantemDireitosEConfiguracao) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    // Roles belong to the whole server and not to one database, so this one may remain from an
    // earlier run. CREATE ROLE has no IF NOT EXISTS, hence the block.
    tdb.admin("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'administrador') THEN"
              " CREATE ROLE administrador LOGIN PASSWORD 'administrador-senha' IN ROLE valto_admin; END IF; END $$");
    test::PgConn c = tdb.connect("administrador", "administrador-senha");
    // The counterpart of the first test: the same kinds of statement now run, including a grant of
    // company 99, which shows that the refusal there comes from rights and not from the number.
    // The last case stays false because audit rows are closed to changes even for an
    // administrator, who may read them.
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
