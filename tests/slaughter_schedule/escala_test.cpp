/*
 * Checks the schedule of one slaughter day against a PostgreSQL test database, first through the
 * escala functions and then through the Qt windows built on them. A typical test seeds lots with
 * lote(), acts through the application session in database, and reads the stored result back
 * through the admin connection, often as the compact string built by ordem(). Errors that reach
 * the global handler are collected in erros, so a window test can tell a clean click from a
 * refused one. Modal dialogs block the code that opens them, so their answers are registered
 * before the click. Settings are changed by SQL before the window or call that has to see them.
 */
#include "framework/core/session.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/errorwindow.h"
#include "framework/guard.h"
#include "framework/pesquisaglobal.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"
#include "slaughter_schedule/altera_escala_abate.h"
#include "slaughter_schedule/altera_escala_abate_detalhe.h"
#include "slaughter_schedule/core/lote_curral.h"
#include "slaughter_schedule/ordem_compra_altera_escala_abate.h"
#include "slaughter_schedule/core/escala_abate.h"
#include "framework/modal.h"
#include "support/tecla_f3.h"
#include "support/relogio.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QDateEdit>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>
#include <algorithm>
#include <thread>

using namespace valto;
using namespace valto::ui;

namespace {

// The same day is written out as '2027-01-10' in the SQL of lote() and ordem() and as 10/01/2027
// in the expected dialog texts, so changing this constant alone would separate the rows from the
// selections.
const QDate kDia(2027, 1, 10);

// GoogleTest builds a new fixture object for each test, so the database members and the error list
// start afresh and no test depends on the rows or messages of another.
class Escala : public ::testing::Test {
protected:
    void SetUp() override {
        // This function works on state outside the fixture, so a log session left by an earlier
        // test is dropped before the new session is handed over.
        closeAutonomousDatabase();
        tdb.openSession(database); // the log's own session opens from its hand-over
        // The session takes company 1, the company that lote() writes into its orders and that
        // dia() selects.
        database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
        // Baseline for the calculations below: scheduling by line ('L'), start at 06:00, 12 hours
        // of rest, 100 heads an hour and closing in use. At this rate 200 heads take two hours.
        // Tests that need another value override it after this point.
        tdb.admin("UPDATE valto_pec.parametros SET forma_escala_abate = 'L', hora_inicio_abate = '06:00',"
                  " limite_horas_inicio_abate = '12:00', quantidade_cabeca_abate_hora = 100,"
                  " fechamento_escala_abate = 1 WHERE codigo_empresa = 1");
        // The handler keeps a pointer to this fixture, which is why TearDown has to remove it
        // before the object goes away.
        setErrorHandler([this](std::exception_ptr e) {
            try {
                // An exception_ptr can't be inspected directly; rethrowing it is the way to reach
                // the message.
                std::rethrow_exception(e);
            } catch (const std::exception &x) {
                // The message is read as UTF-8, which the accented Portuguese texts need in order
                // to compare equal.
                erros << QString::fromUtf8(x.what());
            }
        });
    }
    // Runs before the members are destroyed. The handler goes first so that nothing raised later
    // can call into a dead fixture, and the log session is closed while the test database object
    // still exists.
    void TearDown() override {
        setErrorHandler(nullptr);
        closeAutonomousDatabase();
    }

    // A lot of its own order, receiving and corral on the day, line 1 of company 1.
    void lote(int id, int seq, int numero, int cabecas, int especie = 1, const char *chegada = "2027-01-09 20:00",
              int linha = 1) {
        // One id drives the whole chain: lote(2, ...) writes order, receiving, item, lot and
        // corral all with key 9002, and the corral gets the number C2. Owner 101 and farm 1001 are
        // the same for every lot, so lots differ in owner or farm only if a test changes them
        // afterwards.
        char sql[2048];
        // The arguments follow the placeholders by position alone, so a column added to one
        // statement needs its argument at the matching place in the list. The line is stored on
        // the purchase order; the lot reaches it through that order.
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao,"
                      " situacao, data_abate, id_entidade_proprietario, id_propriedade_rural)"
                      " VALUES (%d, 1, %d, 'AP', '2027-01-10', 101, 1001);"
                      "INSERT INTO valto_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, data_chegada,"
                      " id_entidade, id_propriedade_rural) VALUES (%d, %d, '%s', 101, 1001);"
                      "INSERT INTO valto_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado,"
                      " id_especie_gado, quantidade) VALUES (%d, %d, %d, %d);"
                      "INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data, sequencia, numero_lote)"
                      " VALUES (%d, %d, '2027-01-10', %d, %d);"
                      "INSERT INTO valto_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_item_recebimento_gado,"
                      " numero_curral, quantidade) VALUES (%d, %d, %d, 'C%d', %d);",
                      9000 + id, linha, 9000 + id, 9000 + id, chegada, 9000 + id, 9000 + id, especie, cabecas, 9000 + id,
                      9000 + id, seq, numero, 9000 + id, 9000 + id, 9000 + id, id, cabecas);
        tdb.admin(sql);
    }
    // The value comes back as text, so counts and keys are compared with strings such as "0" or
    // "9001".
    std::string admin(const std::string &sql) { return tdb.adminScalar(sql); }
    escala::Selecao dia(qlonglong linha = 1) const { return {kDia, 1, linha}; }
    // The day's lots as "id:sequence:number" in slaughter order.
    std::string ordem() {
        // Lot 9003 in place 2 with number 3 prints as "3:2:3", and a lot without a number shows 0.
        // Lots of every line of the day are included, and two lots with the same sequence are
        // ordered by id, which keeps the string stable.
        return admin("SELECT string_agg(id_lote_abate - 9000 || ':' || sequencia || ':' || coalesce(numero_lote, 0), ' '"
                     " ORDER BY sequencia, id_lote_abate) FROM valto_pec.lote_abate WHERE data = '2027-01-10'");
    }

    // Members are destroyed in reverse order of declaration, so the application session ends
    // before the test database it is connected to. Keep tdb first.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    QStringList erros;
};

} // namespace

// The stored rate is raised when the day needs more heads an hour and is left alone when it is
// already higher. The return value tells whether something was written.
TEST_F(Escala, CabecasPorHoraSoCresce) {
    // The rate is the whole part of heads / 23 + 1: 1000 / 23 + 1 is 44.47, which gives 44, and no
    // heads at all give 1.
    EXPECT_EQ(escala::cabecasPorHora(1000), 44);
    EXPECT_EQ(escala::cabecasPorHora(0), 1);
    // an empty day writes nothing
    tdb.admin("UPDATE valto_pec.parametros SET quantidade_cabeca_abate_hora = 40 WHERE codigo_empresa = 1");
    EXPECT_FALSE(escala::atualizaCabecasPorHora(database, dia()));
    // Together the two lots make 1000 heads over two species. That needs 44 an hour, more than the
    // stored 40, so the setting is written.
    lote(1, 1, 1, 600);
    lote(2, 2, 2, 400, 2);
    EXPECT_TRUE(escala::atualizaCabecasPorHora(database, dia()));
    EXPECT_EQ(admin("SELECT quantidade_cabeca_abate_hora FROM valto_pec.parametros WHERE codigo_empresa = 1"), "44");
    // With 50 stored, the same 1000 heads still need just 44, so the call reports no change and 50
    // stays.
    tdb.admin("UPDATE valto_pec.parametros SET quantidade_cabeca_abate_hora = 50 WHERE codigo_empresa = 1");
    EXPECT_FALSE(escala::atualizaCabecasPorHora(database, dia()));
    EXPECT_EQ(admin("SELECT quantidade_cabeca_abate_hora FROM valto_pec.parametros WHERE codigo_empresa = 1"), "50");
}

TEST_F(Escala, PrevisaoInicioESomaCorrenteEmLinhasVermelhas) {
    // 100 heads an hour from 06:00; rest of 12 h after arrival
    lote(1, 1, 1, 200, 1, "2027-01-09 20:00"); // starts 06:00, released 08:00: red
    lote(2, 2, 2, 150, 2, "2027-01-09 10:00"); // starts 08:00, released 22:00 the day before
    lote(3, 3, 3, 50, 4, "2027-01-09 22:00");  // starts 09:30, released 10:00: red
    // Runs the list's own SQL without a window, so forecast, release time and totals are checked
    // as the database calculates them.
    db::Query q(&database);
    q.setSql(escala::sqlListaEscala());
    q.paramByName(QStringLiteral("DATA_ABATE")).setValue(kDia);
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(1);
    q.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setValue(1);
    q.open();
    ASSERT_EQ(q.recordCount(), 3);
    // Each start is 06:00 plus the heads of the lots before it divided by 100: 0 heads give 06:00,
    // 200 give 08:00, and 200 + 150 = 350 give 09:30.
    const char *previsto[] = {"2027-01-10 06:00", "2027-01-10 08:00", "2027-01-10 09:30"};
    const bool vermelha[] = {true, false, true};
    for (int i = 0; i < 3; ++i) {
        // Record numbers start at 0, so i is also the index into the arrays of expected values.
        q.setRecNo(i);
        const QDateTime p = q.fieldByName(QStringLiteral("PREVISAO_INICIO")).asDateTime();
        const QDateTime l = q.fieldByName(QStringLiteral("INICIO_ABATE_LIBERADO")).asDateTime();
        EXPECT_EQ(p.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString(), previsto[i]) << i;
        // A lot is red when its rest ends after its forecast start. The comparison is strict, so a
        // release at exactly the forecast time would not count.
        EXPECT_EQ(l > p, vermelha[i]) << i;
    }
    // The loop left the cursor on the last lot, where the totals cover the whole day: 200 + 150 +
    // 50 = 400.
    EXPECT_EQ(q.fieldByName(QStringLiteral("QUANTIDADE_TOTAL")).asInteger(), 400);
    // Species 1 and 4 fall into this total, 200 + 50, while the 150 heads of species 2 go to the
    // cow total below.
    EXPECT_EQ(q.fieldByName(QStringLiteral("QUANTIDADE_BOI_TOTAL")).asInteger(), 250); // oxen and bulls
    EXPECT_EQ(q.fieldByName(QStringLiteral("QUANTIDADE_VACA_TOTAL")).asInteger(), 150);
    // a stored rate of 0 counts as 1 head an hour, not as a failed list
    tdb.admin("UPDATE valto_pec.parametros SET quantidade_cabeca_abate_hora = 0 WHERE codigo_empresa = 1");
    // The query keeps its parameters, so reopening reads the same day with the changed rate.
    q.reopen();
    q.setRecNo(1);
    // The first lot's 200 heads now take 200 hours, which is 8 days and 8 hours after 06:00 on the
    // 10th, so the second lot starts at 14:00 on the 18th.
    EXPECT_EQ(q.fieldByName(QStringLiteral("PREVISAO_INICIO")).asDateTime(),
              QDateTime(QDate(2027, 1, 18), QTime(14, 0)));
}

// The button rules are a plain function from inputs to states, so each case is checked without
// rows or a window.
TEST_F(Escala, RegrasDosBotoes) {
    // One row of the table: the input and the expected state of each button. The field mover
    // stands for both move buttons, which are expected to switch together.
    struct Caso {
        const char *nome;
        escala::EntradaBotoes e;
        bool novo, altera, exclui, mover, exportar, fechar;
    };
    // The starting point is an open day with lots, closing in use and VAVO present. Fields not set
    // here keep their defaults, and the "dia aberto" row shows that those defaults leave every
    // button on.
    escala::EntradaBotoes base;
    base.listaVazia = false;
    base.fechamentoEscala = true;
    base.vavo = true;
    // Each case changes its own copy of base, so the rows don't influence each other and each
    // states just what differs from an ordinary open day.
    auto com = [&](auto f) {
        escala::EntradaBotoes e = base;
        f(e);
        return e;
    };
    // Three rules are easy to miss here. Weighed carcasses stop the moves while closing is in use,
    // but not with fechamentoEscala false. A closed or exported day leaves fechar alone enabled.
    // The right to alter also governs moving, exporting and closing, so without it a closed day
    // has no button left.
    const Caso casos[] = {
        {"dia vazio", com([](auto &e) { e.listaVazia = true; }), true, false, false, false, false, false},
        {"dia aberto", base, true, true, true, true, true, true},
        {"carcaças pesadas", com([](auto &e) { e.abatidos = 3; }), true, true, true, false, true, true},
        {"pesadas sem fechamento", com([](auto &e) { e.abatidos = 3; e.fechamentoEscala = false; }), true, true, true,
         true, true, false},
        {"fechado", com([](auto &e) { e.fechada = true; }), false, false, false, false, false, true},
        {"exportado", com([](auto &e) { e.exportada = true; }), false, false, false, false, false, true},
        {"sem VAVO", com([](auto &e) { e.vavo = false; }), true, true, true, true, false, true},
        {"sem incluir", com([](auto &e) { e.podeIncluir = false; }), false, true, true, true, true, true},
        {"sem alterar", com([](auto &e) { e.podeAlterar = false; }), true, false, true, false, false, false},
        {"sem excluir", com([](auto &e) { e.podeExcluir = false; }), true, true, false, true, true, true},
        {"fechado sem alterar", com([](auto &e) { e.fechada = true; e.podeAlterar = false; }), false, false, false,
         false, false, false},
    };
    // The case name is added to each failure message, since all rows share the same assertions.
    for (const Caso &c : casos) {
        const escala::EstadoBotoes b = escala::regrasBotoes(c.e);
        EXPECT_EQ(b.novo, c.novo) << c.nome;
        EXPECT_EQ(b.altera, c.altera) << c.nome;
        EXPECT_EQ(b.exclui, c.exclui) << c.nome;
        EXPECT_EQ(b.adianta, c.mover) << c.nome;
        EXPECT_EQ(b.retarda, c.mover) << c.nome;
        EXPECT_EQ(b.exportar, c.exportar) << c.nome;
        EXPECT_EQ(b.fechar, c.fechar) << c.nome;
    }
}

// Moving a lot exchanges its place with its neighbour's. The lot number travels with the lot and
// is not recalculated by a move.
TEST_F(Escala, MoverLotes) {
    lote(1, 1, 1, 10);
    lote(2, 2, 2, 10);
    lote(3, 3, 3, 10);
    // The flag true means earlier: 9003 goes from place 3 to 2 and 9002 takes place 3, each
    // keeping its number.
    escala::moveLote(database, 9003, dia(), true);
    EXPECT_EQ(ordem(), "1:1:1 3:2:3 2:3:2");
    // The flag false means later: 9001 leaves place 1 and 9003 takes it.
    escala::moveLote(database, 9001, dia(), false);
    EXPECT_EQ(ordem(), "3:1:3 1:2:1 2:3:2");
    escala::moveLote(database, 9003, dia(), true); // already first
    EXPECT_EQ(ordem(), "3:1:3 1:2:1 2:3:2");
}

// Two users adding a lot to the same day at once must not get the same place. The test holds the
// first session's transaction open while the second asks.
TEST_F(Escala, DuasSessoesTomamSequenciasDistintas) {
    lote(1, 1, 1, 10);
    db::Database outra{QStringLiteral("outra")};
    // The second session uses another database account and its own connection, because two
    // transactions that wait for each other can't share one.
    outra.open(tdb.settings(test::kOther, test::kOtherPassword));
    // The transaction has to span both the question and the insert. The place stays reserved for
    // this session until the commit below.
    db::Transaction t1(database);
    EXPECT_EQ(escala::proximaSequencia(database, dia()), 2);
    // This stores a second lot in place 2, still uncommitted, so the other session could not count
    // it if it read now.
    database.exec(QStringLiteral("INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data, sequencia)"
                                 " VALUES (9101, 9001, '2027-01-10', 2)"));
    // Written by the thread and read after join(), which makes the value visible here without a
    // lock.
    qlonglong segunda = 0;
    std::thread th([&] {
        db::Transaction t2(outra);
        segunda = escala::proximaSequencia(outra, dia()); // waits for the first session's commit
        t2.commit();
    });
    // Gives the thread time to reach its wait. A call that did not wait would return 2 in this
    // interval and fail the check below; a thread that starts late still gets 3.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The commit must come before join(), otherwise the main thread would wait for a thread that
    // is itself waiting for this transaction.
    t1.commit();
    th.join();
    EXPECT_EQ(segunda, 3);
}

// Lots may share a number when they stand next to each other. Here the numbers run 1, 7, 2, 7, so
// the two lots numbered 7 are separated and the closing is refused.
TEST_F(Escala, NumerosDeLoteForaDeSequenciaRecusamOFechamento) {
    lote(1, 1, 1, 10);
    lote(2, 2, 7, 10);
    lote(3, 3, 2, 10);
    lote(4, 4, 7, 10);
    // No callback is set, so the closing is exercised without publishing the day anywhere.
    escala::Publicacao p;
    try {
        escala::fechaEscala(database, dia(), p, nullptr);
        // Reached when the closing raises nothing; FAIL() then ends the test instead of letting
        // the later checks mislead.
        FAIL() << "closed";
    } catch (const Error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), escala::kMsgAdjacencia);
    }
    // The refusal has to leave every lot open, not just the ones in conflict.
    EXPECT_EQ(admin("SELECT count(*) FROM valto_pec.lote_abate WHERE data = '2027-01-10' AND data_fechamento IS NOT NULL"),
              "0");
    escala::moveLote(database, 9004, dia(), true); // 7s now at places 2 and 3
    escala::fechaEscala(database, dia(), p, nullptr);
    // Closing renumbers without gaps in slaughter order: 1 stays 1, both 7s become 2 and keep
    // sharing a number, and the old 2 becomes 3.
    EXPECT_EQ(ordem(), "1:1:1 2:2:2 4:3:2 3:4:3");
    // Each of the four lots must carry the closing date and the closing user together.
    EXPECT_EQ(admin("SELECT count(*) FROM valto_pec.lote_abate WHERE data = '2027-01-10' AND data_fechamento IS NOT NULL"
                    " AND usuario_fechamento = 'COMPRADOR'"),
              "4");
}

// Once a carcass has been weighed, its lot number is in use, so the closing stamps the day but
// keeps the numbers as they are.
TEST_F(Escala, FechamentoComAbatidosAvisaENaoRenumera) {
    lote(1, 1, 5, 10);
    lote(2, 2, 9, 10);
    // One weighed carcass on the first lot is enough to affect the whole day.
    tdb.admin("INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate) VALUES (99001, 9001)");
    int avisos = 0;
    // The last argument is called to warn the user. Counting the calls shows that the warning
    // comes once for the day and not once for each lot.
    escala::fechaEscala(database, dia(), {}, [&] { ++avisos; });
    EXPECT_EQ(avisos, 1);
    // Without the carcass, 5 and 9 would have become 1 and 2.
    EXPECT_EQ(ordem(), "1:1:5 2:2:9");
    EXPECT_EQ(admin("SELECT count(*) FROM valto_pec.lote_abate WHERE data = '2027-01-10' AND data_fechamento IS NOT NULL"),
              "2");
}

// Closing tells the back end first and the traceability service after it. A failure of the second
// has to take back the first and leave the stored day untouched; the three phases below cover
// failure late, failure early and success.
TEST_F(Escala, FalhaDaRastreabilidadeRetiraDoBackEndEDesfazTudo) {
    lote(1, 1, 4, 10);
    lote(2, 2, 8, 10);
    tdb.admin("INSERT INTO valto_fin.previsao_escala_empresa (id_previsao_escala_empresa, codigo_empresa_filial,"
              " id_linha_producao, data, situacao) VALUES (9901, 1, 1, '2027-01-10', 'P')");
    // Together with the forecast row in situation 'P' above, this setting makes the closing run
    // for a company that also closes its forecast.
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET utiliza_fechamento_previsao = 1 WHERE codigo_empresa = 1");
    // The callbacks add their names here, so the list proves the order of the calls as well as
    // their number.
    QStringList chamadas;
    escala::Publicacao p;
    p.enviaBackEnd = [&](const QDate &) { chamadas << QStringLiteral("envia"); };
    p.retiraBackEnd = [&](const QDate &) { chamadas << QStringLiteral("retira"); };
    p.rastreabilidadeAtiva = [] { return true; };
    // Fails after enviaBackEnd has already succeeded, which is the case that needs the withdrawal.
    p.enviaRastreabilidade = [] { throw Error(QStringLiteral("falha")); };
    EXPECT_THROW(escala::fechaEscala(database, dia(), p, nullptr), Error);
    // The sending comes first and then its withdrawal; the error still reaches the caller.
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("envia"), QStringLiteral("retira")}));
    EXPECT_EQ(ordem(), "1:1:4 2:2:8"); // numbering as it was
    EXPECT_EQ(admin("SELECT count(*) FROM valto_pec.lote_abate WHERE data = '2027-01-10' AND data_fechamento IS NOT NULL"),
              "0");
    // a back-end refusal leaves everything as it was too, with nothing to withdraw
    chamadas.clear();
    // This callback throws before it records anything, so an empty list shows that retiraBackEnd
    // was not called for a day the back end never accepted.
    p.enviaBackEnd = [&](const QDate &) { throw Error(QStringLiteral("recusado")); };
    EXPECT_THROW(escala::fechaEscala(database, dia(), p, nullptr), Error);
    EXPECT_TRUE(chamadas.isEmpty());
    EXPECT_EQ(ordem(), "1:1:4 2:2:8");
    // success: closed, renumbered, forecast situation written
    p.enviaBackEnd = [&](const QDate &) { chamadas << QStringLiteral("envia"); };
    // Replaces the failing callback; rastreabilidadeAtiva still answers true, so the traceability
    // step runs again, this time to its end.
    p.enviaRastreabilidade = [&] { chamadas << QStringLiteral("rastreio"); };
    escala::fechaEscala(database, dia(), p, nullptr);
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("envia"), QStringLiteral("rastreio")}));
    // The numbers 4 and 8 survived both failures and become 1 and 2 now that the closing goes
    // through.
    EXPECT_EQ(ordem(), "1:1:1 2:2:2");
    EXPECT_EQ(admin("SELECT count(*) FROM valto_pec.lote_abate WHERE data = '2027-01-10' AND data_fechamento IS NOT NULL"),
              "2");
}

// A closed day that came from the API can't be reopened here, and one such lot is enough to hold
// the whole day.
TEST_F(Escala, DesfazerRecusaDiaVindoDaApiEmQualquerLote) {
    lote(1, 1, 1, 10);
    lote(2, 2, 2, 10);
    escala::fechaEscala(database, dia(), {}, nullptr);
    // The mark is set on the second lot alone, so a check that looked at just the first lot would
    // let the day through.
    tdb.admin("UPDATE valto_pec.lote_abate SET id_lote_abate_integra = 77 WHERE id_lote_abate = 9002");
    QStringList chamadas;
    escala::Publicacao p;
    p.retiraBackEnd = [&](const QDate &) { chamadas << QStringLiteral("retira"); };
    try {
        escala::desfazFechamento(database, dia(), p);
        FAIL() << "reopened";
    } catch (const Error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), escala::kMsgOrigemApi);
    }
    // The origin is checked before anything is withdrawn, so a refused reopening leaves the back
    // end as it was.
    EXPECT_TRUE(chamadas.isEmpty());
    tdb.admin("UPDATE valto_pec.lote_abate SET id_lote_abate_integra = NULL");
    escala::desfazFechamento(database, dia(), p);
    // With the mark gone, the back end is asked once to withdraw the day and the closing dates are
    // cleared.
    EXPECT_EQ(chamadas, QStringList{QStringLiteral("retira")});
    EXPECT_EQ(admin("SELECT count(*) FROM valto_pec.lote_abate WHERE data = '2027-01-10' AND data_fechamento IS NOT NULL"),
              "0");
}

// The first export turns exportada() from false to true and writes one row for the one lot. The
// second raises an error and adds no row.
TEST_F(Escala, ExportacaoUmaVez) {
    lote(1, 1, 1, 10);
    EXPECT_FALSE(escala::exportada(database, dia()));
    escala::exportaEscala(database, dia());
    EXPECT_TRUE(escala::exportada(database, dia()));
    EXPECT_EQ(admin("SELECT count(*) FROM vavo.escala_abate WHERE data = '2027-01-10'"), "1");
    EXPECT_THROW(escala::exportaEscala(database, dia()), std::exception);
    EXPECT_EQ(admin("SELECT count(*) FROM vavo.escala_abate WHERE data = '2027-01-10'"), "1");
}

// The window ---------------------------------------------------------------------

namespace {

// Loads the test day into the window the way a user would: date, line, then search. The line is
// found by the key stored with the entry, not by its caption. The handler is called directly, so
// the list is loaded when this returns.
void escolheDia(TF_AlteraEscalaAbate &w, int linha = 1) {
    w.AdrockDateTimeEdit1->setDate(kDia);
    w.DBLookupComboBoxLinha->setCurrentIndex(w.DBLookupComboBoxLinha->findData(linha));
    w.B_LocalizaClick();
}

} // namespace

TEST_F(Escala, JanelaMostraODiaEMoveLotes) {
    // The window proposes the current day, so the clock is held at 07:00 on the test day for the
    // date check below to work on any real date.
    test::RelogioFixo relogio(QDateTime(kDia, QTime(7, 0)));
    lote(1, 1, 1, 200);
    lote(2, 2, 2, 150, 2, "2027-01-09 10:00");
    lote(3, 1, 1, 30, 1, "2027-01-09 10:00", 2); // another line
    TF_AlteraEscalaAbate w;
    w.show();
    // The window has to fit a screen of 1280 by 800.
    EXPECT_LE(w.width(), 1280);
    EXPECT_LE(w.height(), 800);
    EXPECT_EQ(w.AdrockDateTimeEdit1->date(), kDia);
    EXPECT_TRUE(w.DBLookupComboBoxLinha->isEnabled());
    escolheDia(w);
    ASSERT_EQ(w.MainTable->recordCount(), 2);
    EXPECT_EQ(w.lblTotal->text(), QStringLiteral("350"));
    EXPECT_EQ(w.grdEscala->model()->headerData(w.grdEscala->columnOfField(QStringLiteral("PREVISAO_INICIO_TEXTO")),
                                               Qt::Horizontal).toString(),
              QStringLiteral("Previsão Início"));
    // A result of -1 means that the field has no column: the key is in the data but is not shown.
    EXPECT_EQ(w.grdEscala->columnOfField(QStringLiteral("ID_LOTE_ABATE")), -1);
    // Reads the text colour through the model, as the grid does when painting; column 0 stands for
    // the row.
    auto cor = [&](int row) {
        return w.grdEscala->model()->data(w.grdEscala->model()->index(row, 0), Qt::ForegroundRole).value<QBrush>().color();
    };
    // Lot 1 arrived at 20:00 and is released at 08:00, after its 06:00 start, so it is red. Lot 2
    // arrived at 10:00 the day before and had its 12 hours long before its 08:00 start.
    EXPECT_EQ(cor(0), QColor(Qt::red));
    EXPECT_EQ(cor(1), QColor(Qt::black));
    EXPECT_TRUE(w.SpeedButton3->isEnabled());
    // Selects the second row, lot 9002, for the move to an earlier place.
    w.MainTable->setRecNo(1);
    w.SpeedButton3->click();
    EXPECT_EQ(ordem(), "2:1:2 3:1:1 1:2:1");
    // The cursor follows the moved lot to its new row, so repeated clicks keep moving the same
    // lot.
    EXPECT_EQ(w.MainTable->fieldByName(QStringLiteral("ID_LOTE_ABATE")).asInteger(), 9002);
    EXPECT_EQ(w.MainTable->recNo(), 0);
    // the setting grew for the day's 350 heads: Trunc(350 / 23 + 1) = 16 is less than 100, kept
    EXPECT_EQ(admin("SELECT quantidade_cabeca_abate_hora FROM valto_pec.parametros WHERE codigo_empresa = 1"), "100");
    // weighed carcasses stop the reordering of a closing company
    tdb.admin("INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate) VALUES (99001, 9001)");
    // The button states come from the last read, so the weighing inserted behind the window shows
    // after a new search.
    w.B_LocalizaClick();
    EXPECT_FALSE(w.SpeedButton3->isEnabled());
    EXPECT_FALSE(w.SpeedButton1->isEnabled());
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Escala, JanelaPorEmpresaTomaTodasAsLinhas) {
    tdb.admin("UPDATE valto_pec.parametros SET forma_escala_abate = 'E' WHERE codigo_empresa = 1");
    lote(1, 1, 1, 20);
    lote(2, 2, 2, 20, 1, "2027-01-09 10:00", 2);
    TF_AlteraEscalaAbate w;
    w.show();
    EXPECT_FALSE(w.DBLookupComboBoxLinha->isEnabled());
    EXPECT_EQ(w.DBLookupComboBoxLinha->currentText(), QStringLiteral("<Todas>"));
    // escolheDia() is not used here, because it would pick a line and this form has none to pick.
    w.AdrockDateTimeEdit1->setDate(kDia);
    w.B_LocalizaClick();
    EXPECT_EQ(w.MainTable->recordCount(), 2);
    EXPECT_EQ(w.selecao().linha, 0);
}

// The same button closes and reopens the day, so its caption is the sign of which state the window
// has read.
TEST_F(Escala, JanelaFechaEDesfaz) {
    tdb.admin("DELETE FROM valto_mat.integracao_recurso WHERE id_integracao_api IN"
              " (SELECT id_integracao_api FROM valto_mat.integracao_api WHERE nome = 'ECOTRACE');"
              "DELETE FROM valto_mat.integracao_api WHERE nome = 'ECOTRACE'"); // traceability off
    // The numbers 3 and 6 are chosen so that the renumbering to 1 and 2 is visible after the
    // closing.
    lote(1, 1, 3, 20);
    lote(2, 2, 6, 20);
    TF_AlteraEscalaAbate w;
    w.show();
    escolheDia(w);
    EXPECT_TRUE(w.SpeedButton4->isVisible());
    EXPECT_EQ(w.SpeedButton4->text(), QStringLiteral("Fec&har"));
    {
        // The expected question and its answer must be in place before the click, since the dialog
        // appears while click() is still running. The block ends the script before the next one
        // starts.
        test::ScriptedDialogs dlg;
        dlg.expect(QStringLiteral("Deseja fechar a escala de abate de 10/01/2027 ?"), Yes);
        w.SpeedButton4->click();
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    // The window has read the day again after closing: the caption offers the opposite action, and
    // the buttons for new lots and moves are off.
    EXPECT_EQ(w.SpeedButton4->text(), QStringLiteral("&Desfazer Fechar"));
    EXPECT_EQ(ordem(), "1:1:1 2:2:2");
    EXPECT_FALSE(w.B_Novo->isEnabled());
    EXPECT_FALSE(w.SpeedButton3->isEnabled());
    EXPECT_FALSE(w.USUARIO_FECHAMENTO->text().isEmpty());
    {
        test::ScriptedDialogs dlg;
        dlg.expect(QStringLiteral("Deseja desfazer o fechamento da escala de abate de 10/01/2027 ?"), Yes);
        w.SpeedButton4->click();
    }
    EXPECT_EQ(w.SpeedButton4->text(), QStringLiteral("Fec&har"));
    EXPECT_TRUE(w.SpeedButton3->isEnabled());
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

// Validation happens when the row is posted, before anything is written. Each refusal shows its
// own message and leaves the row in edit, so the user can correct it.
TEST_F(Escala, AntesDeGravarRecusaComAMensagemDaParte) {
    lote(1, 1, 1, 20);
    // An approved order on the same date but of company 2, used to show that an order's existence
    // is not enough.
    tdb.admin("INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao,"
              " situacao, data_abate) VALUES (9500, 2, 4, 'AP', '2027-01-10')");
    TF_AlteraEscalaAbate w;
    w.show();
    escolheDia(w);
    struct Caso {
        const char *nome;
        QVariant ordem;
        QString sigla;
        const char *mensagem;
    };
    // The rows go from no order, to an order of another company, to a valid order with a
    // destination code that is not accepted, so each case gets past the check before it.
    const Caso casos[] = {
        {"sem ordem", QVariant(), QString(), "É necessário selecionar a Ordem de Compra!"},
        {"outra empresa", 9500, QString(), "Ordem de Compra 9500 não encontrada na empresa 1!"},
        {"sigla inativa", 9001, QStringLiteral("HL"), "Sigla Inválida!!"},
    };
    // Taken before the attempts and compared at the end, to show that no refused row reached the
    // table.
    const std::string antes = ordem();
    for (const Caso &c : casos) {
        w.MainTable->insert();
        w.MainTable->fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(c.ordem);
        w.MainTable->fieldByName(QStringLiteral("SIGLA")).setValue(c.sigla);
        test::ScriptedDialogs dlg;
        dlg.expect(QString::fromUtf8(c.mensagem));
        // guard() returns false when the action inside it failed, so the error does not end the
        // test.
        EXPECT_FALSE(guard([&] { w.MainTable->post(); })) << c.nome;
        EXPECT_TRUE(w.MainTable->editing()) << c.nome;
        // Discards the refused row; otherwise the next insert() would start with the dataset still
        // editing.
        w.MainTable->cancel();
    }
    // With this setting on, order 9001, valid in itself, is refused for its missing destination
    // code.
    tdb.admin("UPDATE valto_pec.parametros SET habilitado_ue = 1 WHERE codigo_empresa = 1");
    w.MainTable->insert();
    w.MainTable->fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(9001);
    {
        test::ScriptedDialogs dlg;
        dlg.expect(QStringLiteral("É obrigatório informar a PROCEDÊNCIA neste caso."));
        EXPECT_FALSE(guard([&] { w.MainTable->post(); }));
    }
    w.MainTable->cancel();
    EXPECT_EQ(ordem(), antes);
}

// A new lot takes the next place of its day, and a lot moved to another date takes the next place
// there instead of carrying its old sequence along.
TEST_F(Escala, NovoLoteGravaSequenciaDoDiaEMudarDataTomaANova) {
    lote(1, 1, 1, 20);
    lote(2, 2, 2, 20);
    TF_AlteraEscalaAbate w;
    w.show();
    escolheDia(w);
    w.MainTable->insert();
    // Two lots exist, so the new row already shows place 3, together with situation "C", before
    // the user types anything.
    EXPECT_EQ(w.MainTable->fieldByName(QStringLiteral("SEQUENCIA")).asInteger(), 3);
    EXPECT_EQ(w.MainTable->fieldByName(QStringLiteral("SITUACAO_LOTE")).asString(), QStringLiteral("C"));
    w.MainTable->fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(9001);
    w.MainTable->post();
    {
        db::Transaction t(database);
        // post() keeps the row in the dataset; applyUpdates() is what writes it, and it runs in a
        // transaction so that the row and the place it takes are stored together.
        w.MainTable->applyUpdates();
        t.commit();
    }
    // Read after the write, to find the stored row by the key of the record just saved.
    const qlonglong id = w.MainTable->fieldByName(QStringLiteral("ID_LOTE_ABATE")).asInteger();
    EXPECT_EQ(admin("SELECT sequencia FROM valto_pec.lote_abate WHERE id_lote_abate = " + std::to_string(id)), "3");
    // moved to a day that has one lot: stored as its second
    tdb.admin("INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data, sequencia)"
              " VALUES (9200, 9002, '2027-01-11', 1)");
    // Brings the window back to the saved record before it is edited again.
    w.Reposiciona_Registro();
    w.MainTable->edit();
    // The lot has place 3 on the 10th. The 11th holds one lot, so the new place there is 2.
    w.MainTable->fieldByName(QStringLiteral("DATA")).setValue(QDate(2027, 1, 11));
    w.MainTable->post();
    {
        db::Transaction t(database);
        w.MainTable->applyUpdates();
        t.commit();
    }
    EXPECT_EQ(admin("SELECT data || ' ' || sequencia FROM valto_pec.lote_abate WHERE id_lote_abate = " +
                    std::to_string(id)),
              "2027-01-11 2");
}

// The lot editor ---------------------------------------------------------------------

namespace {

// A received corral of the lot's order still free (no lot).
void curralLivre(test::TestDatabase &tdb, int id, int ordem, int rastreado = 0, const char *situacao = "NULL",
                 int entidade = 101) {
    // Unlike lote(), this takes the full key: 9301 is used as it is for receiving, item and
    // corral, and the corral number becomes L9301.
    char sql[1024];
    // The corral row names no lot, which is what makes it free, and the receiving has a closing
    // date, so it counts as finished. The situacao text goes into the SQL unquoted, so a caller
    // passing a value has to bring its own quotes.
    std::snprintf(sql, sizeof sql,
                  "INSERT INTO valto_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, data_chegada,"
                  " data_fechamento, id_entidade, id_propriedade_rural) VALUES (%d, %d, '2027-01-09', '2027-01-09', %d, 1001);"
                  "INSERT INTO valto_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado,"
                  " id_especie_gado, quantidade) VALUES (%d, %d, 1, 10);"
                  "INSERT INTO valto_pec.lote_abate_curral (id_lote_abate_curral, id_item_recebimento_gado, numero_curral,"
                  " quantidade, rastreado, situacao) VALUES (%d, %d, 'L%d', 10, %d, %s);",
                  id, ordem, entidade, id, id, id, id, id, rastreado, situacao);
    tdb.admin(sql);
}

} // namespace

// The allocation check is a plain function, so configuration, corral and lot contents are combined
// here without a database.
TEST_F(Escala, ChecagensDaAlocacao) {
    escala::Curral livre;
    livre.proprietario = 101;
    livre.propriedade = 1001;
    livre.fechamentoRecebimento = QDateTime(kDia, QTime(5, 0));
    // The corral already in the lot is a copy of the free one, so they agree until a case changes
    // the candidate. Any refusal for mixing then comes from that one change.
    escala::Curral alocado = livre;
    // The configuration flags are, in order: receiving must be closed, tracked and untracked may
    // be mixed, and every lot needs a destination code.
    struct Caso {
        const char *nome;
        escala::ConfigAlocacao cfg;
        std::function<void(escala::Curral &)> muda;
        bool temAlocado;
        bool rastreado;
        QString sigla;
        QString mensagem; // empty: allowed
    };
    // The mixing flag relaxes the tracked rule alone. A different owner is refused with and
    // without it, but with a different message, because the text for companies that mix does not
    // speak of tracking.
    const Caso casos[] = {
        {"livre", {}, [](auto &) {}, false, false, {}, {}},
        {"recebimento aberto", {true, false, false}, [](auto &c) { c.fechamentoRecebimento = {}; }, false, false, {},
         escala::kMsgRecebimentoAberto},
        {"outro proprietário", {}, [](auto &c) { c.proprietario = 102; }, true, false, {}, escala::kMsgMisturaRastreado},
        {"outro proprietário com mistura", {false, true, false}, [](auto &c) { c.proprietario = 102; }, true, false, {},
         escala::kMsgMistura},
        {"rastreado com não rastreado", {}, [](auto &c) { c.rastreado = 1; }, true, false, {},
         escala::kMsgMisturaRastreado},
        {"rastreado com mistura permitida", {false, true, false}, [](auto &c) { c.rastreado = 1; }, true, false, {}, {}},
        {"rastreado sem procedência", {}, [](auto &) {}, false, true, {}, escala::kMsgProcedenciaObrigatoria},
        {"rastreado com procedência", {}, [](auto &) {}, false, true, QStringLiteral("UE"), {}},
        {"rastreabilidade geral", {false, false, true}, [](auto &) {}, false, false, {},
         escala::kMsgProcedenciaObrigatoria},
    };
    for (const Caso &c : casos) {
        escala::Curral d = livre;
        c.muda(d);
        // An empty lot is passed as nullopt: the first corral has nothing to be compared with, so
        // no mixing rule applies to it.
        auto r = escala::validaAlocacao(c.cfg, d, c.temAlocado ? std::optional(alocado) : std::nullopt, c.rastreado,
                                        c.sigla);
        // No result means that the allocation is allowed; it is turned into an empty string to
        // match the cases without a message.
        EXPECT_EQ(r ? r->mensagem : QString(), c.mensagem) << c.nome;
    }
}

// Putting a corral into a lot and recalculating the lot's prices succeed or fail together, and the
// same holds when the corral is taken out.
TEST_F(Escala, AlocarELiberarRecalculamPrecosNumaTransacao) {
    lote(1, 1, 1, 10);
    curralLivre(tdb, 9301, 9001);
    // The arguments name the lot first, then the corral, and end with the line; the failing call
    // further down differs from this one in the line alone.
    escala::alocaCurral(database, 9001, 9301, 1, 1);
    EXPECT_EQ(admin("SELECT id_lote_abate FROM valto_pec.lote_abate_curral WHERE id_lote_abate_curral = 9301"), "9001");
    escala::liberaCurral(database, 9001, 9301, 1, 1);
    EXPECT_EQ(admin("SELECT coalesce(id_lote_abate::text, 'livre') FROM valto_pec.lote_abate_curral"
                    " WHERE id_lote_abate_curral = 9301"),
              "livre");
    // a failed recompute (the lot is not of that line) leaves the corral free
    EXPECT_THROW(escala::alocaCurral(database, 9001, 9301, 1, 2), std::exception);
    // The corral must read as free again: the assignment was made before the recalculation failed,
    // so this shows that it was undone too.
    EXPECT_EQ(admin("SELECT coalesce(id_lote_abate::text, 'livre') FROM valto_pec.lote_abate_curral"
                    " WHERE id_lote_abate_curral = 9301"),
              "livre");
}

// A lot counts as released for billing when it has both a release date and prices. The steps set
// up date alone, prices alone and then both, and the last state locks the corrals.
TEST_F(Escala, LoteLiberadoParaFaturamentoTravaOsCurrais) {
    lote(1, 1, 1, 10);
    tdb.admin("UPDATE valto_pec.lote_abate SET data_liberacao_fat = '2027-01-10' WHERE id_lote_abate = 9001");
    EXPECT_FALSE(escala::loteLiberadoFaturamento(database, 9001)); // released without prices
    tdb.admin("UPDATE valto_pec.lote_abate SET data_liberacao_fat = NULL WHERE id_lote_abate = 9001");
    // Takes an existing classification from the database, so the price row refers to a valid one
    // without fixing its key in the test.
    tdb.admin("INSERT INTO valto_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, tipo_peso, id_classificacao_pesagem)"
              " SELECT 9001, 9001, 'M', min(id_classificacao_pesagem) FROM valto_pec.classificacao_pesagem");
    EXPECT_FALSE(escala::loteLiberadoFaturamento(database, 9001)); // prices, not released
    tdb.admin("UPDATE valto_pec.lote_abate SET data_liberacao_fat = '2027-01-10' WHERE id_lote_abate = 9001");
    EXPECT_TRUE(escala::loteLiberadoFaturamento(database, 9001));
    // the editor refuses both corral buttons with its message
    TF_AlteraEscalaAbate w;
    w.show();
    escolheDia(w);
    TF_AlteraEscalaAbateDetalhe ed(&w);
    // Goes through the two handlers by member pointer, so adding and removing a corral are held to
    // the same refusal.
    for (auto botao : {&TF_AlteraEscalaAbateDetalhe::SpeedButton1Click, &TF_AlteraEscalaAbateDetalhe::SpeedButton3Click}) {
        test::ScriptedDialogs dlg;
        dlg.expect(QStringLiteral("Este lote já foi liberado para o Faturamento."));
        EXPECT_FALSE(guard([&] { (ed.*botao)(); }));
    }
    // The lot still has the one corral that lote() gave it.
    EXPECT_EQ(admin("SELECT count(*) FROM valto_pec.lote_abate_curral WHERE id_lote_abate = 9001"), "1");
}

// A company can choose the name of the place where animals are received, and that name appears as
// the column title in the main list and in both corral grids of the editor.
TEST_F(Escala, OsCurraisTomamONomeDoLocalDeRecebimentoDaEmpresa) {
    // the demo calls its receiving place "Curral"
    ASSERT_EQ(admin("SELECT local_recebimento_animais FROM valto_pec.parametros WHERE codigo_empresa = 1"), "Curral");
    lote(1, 1, 1, 10);
    curralLivre(tdb, 9301, 9001);
    TF_AlteraEscalaAbate w;
    w.show();
    escolheDia(w);
    auto titulo = [](DbGrid *g, int coluna) { return g->model()->headerData(coluna, Qt::Horizontal).toString(); };
    EXPECT_EQ(titulo(w.grdEscala, w.grdEscala->columnOfField(QStringLiteral("CURRAL"))), QStringLiteral("Curral"));
    QStringList titulos;
    // The callback is registered first because B_AlteraClick() does not return until the editor
    // closes. The checks therefore run inside the dialog, and the titles are carried out through
    // titulos.
    test::whenModal([&](QDialog *d) {
        auto *ed = qobject_cast<TF_AlteraEscalaAbateDetalhe *>(d);
        ASSERT_NE(ed, nullptr);
        EXPECT_EQ(ed->Q_CurralDisponivel->recordCount(), 1);
        EXPECT_EQ(ed->Q_CurralAlocado->recordCount(), 1);
        for (DbGrid *g : {ed->grdDisponiveis, ed->grdAlocados}) {
            // The field keeps its fixed name while the header shows the company's word, so code
            // looks the column up by field and never by title.
            EXPECT_EQ(g->columnOfField(QStringLiteral("Número Curral")), 1);
            titulos << titulo(g, 1);
        }
        // The row is in edit while the editor is open; it is cancelled before the dialog is
        // rejected so that no change stays pending.
        ed->MainTable->cancel();
        d->reject();
    });
    w.B_AlteraClick();
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Curral"), QStringLiteral("Curral")}));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

// A lot can't exist without a corral, so an order with no free corral ends the insertion at once.
TEST_F(Escala, NovoLoteSemCurralLivreECancelado) {
    lote(1, 1, 1, 10); // its only corral is in its lot
    TF_AlteraEscalaAbate w;
    w.show();
    escolheDia(w);
    TF_AlteraEscalaAbateDetalhe ed(&w);
    w.MainTable->insert();
    w.MainTable->fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(9001);
    {
        test::ScriptedDialogs dlg;
        dlg.expect(QStringLiteral("Não é possível incluir um novo Lote."));
        // Called directly in place of leaving the order field. It finds no free corral for order
        // 9001, shows the message and cancels the new row.
        ed.ordemSaida();
    }
    // The dataset is out of insertion and holds just the original lot, so the user can't go on
    // filling in a lot that could not be saved.
    EXPECT_NE(w.MainTable->state(), db::DataSetState::Insert);
    EXPECT_EQ(w.MainTable->recordCount(), 1);
    EXPECT_EQ(admin("SELECT count(*) FROM valto_pec.lote_abate WHERE data = '2027-01-10'"), "1");
}

// A new lot is written to the database together with its first corral. Until then it exists only
// as a row in the dataset.
TEST_F(Escala, NovoLoteExisteComOPrimeiroCurral) {
    lote(1, 1, 1, 10);
    curralLivre(tdb, 9301, 9001);
    TF_AlteraEscalaAbate w;
    w.show();
    escolheDia(w);
    TF_AlteraEscalaAbateDetalhe ed(&w);
    // The editor is built here without the window's own button, so it is given the window's
    // dataset, and both work on the same pending row.
    ed.MainTable = w.MainTable;
    w.MainTable->insert();
    w.MainTable->fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(9001);
    ed.ordemSaida();
    ASSERT_EQ(ed.Q_CurralDisponivel->recordCount(), 1);
    // Adds the selected free corral, which first saves the new lot so that the corral has a stored
    // key to refer to.
    ed.SpeedButton1Click();
    const std::string id = std::to_string(w.MainTable->fieldByName(QStringLiteral("ID_LOTE_ABATE")).asInteger());
    // Place 2, after the one existing lot, and the situation that a new lot starts with.
    EXPECT_EQ(admin("SELECT sequencia || ' ' || situacao_lote FROM valto_pec.lote_abate WHERE id_lote_abate = " + id),
              "2 C");
    EXPECT_EQ(admin("SELECT id_lote_abate FROM valto_pec.lote_abate_curral WHERE id_lote_abate_curral = 9301"), id);
    EXPECT_EQ(ed.Q_CurralAlocado->recordCount(), 1);
    w.MainTable->cancel(); // the editor cancelled: the lot stays
    EXPECT_EQ(admin("SELECT count(*) FROM valto_pec.lote_abate WHERE id_lote_abate = " + id), "1");
}

// A manual lot number is proposed from a lot of the day with the same owner,
// farm and situation; its tracked flag counts only when the company keeps
// tracked and untracked cattle apart. Lot 1 (number 7) holds an untracked
// corral; the new lot's first corral is tracked.
TEST_F(Escala, NumeroPropostoIgnoraORastreadoQuandoAEmpresaMistura) {
    // When the company mixes, the untracked lot still matches and its number 7 is proposed. When
    // it keeps them apart there is no match, and the proposal is 8, one above the 7 in use.
    struct Caso {
        int mistura;
        const char *proposto;
    } casos[] = {{1, "7"}, {0, "8"}};
    lote(1, 1, 7, 10);
    tdb.admin("UPDATE valto_pec.lote_abate_curral SET rastreado = 0 WHERE id_lote_abate_curral = 9001");
    curralLivre(tdb, 9301, 9001, 1);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mistura);
        // 'M' selects manual lot numbers. The settings are written before the window is created,
        // so each pass reads its own value.
        tdb.admin("UPDATE valto_pec.parametros SET tipo_lote_abate = 'M', incluir_rastreado_mesmo_lote = " +
                  std::to_string(c.mistura) + " WHERE codigo_empresa = 1");
        TF_AlteraEscalaAbate w;
        w.show();
        escolheDia(w);
        TF_AlteraEscalaAbateDetalhe ed(&w);
        ed.MainTable = w.MainTable;
        w.MainTable->insert();
        w.MainTable->fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(9001);
        // Leaving the order field loads its free corrals and fills in the proposed number.
        ed.ordemSaida();
        ASSERT_EQ(ed.Q_CurralDisponivel->recordCount(), 1);
        EXPECT_EQ(w.MainTable->fieldByName(QStringLiteral("NUMERO_LOTE")).asString().toStdString(), c.proposto);
        // the first corral's allocation asks the same question and gets the same answer
        const escala::Curral curral = *escala::leCurral(database, 9301);
        // The editor's proposal and the one used in allocation must agree, or the number shown
        // would differ from the one stored.
        EXPECT_EQ(escala::numeroLoteProposto(database, escala::leConfigAlocacao(database, 1), 9001, curral, QVariant(),
                                             QVariant(), kDia),
                  std::stoll(c.proposto));
        // Nothing was saved, so the next case starts from the same rows.
        w.MainTable->cancel();
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

// Follows one new lot through both searches of the editor and checks what each choice fills in,
// then the cases in which a search changes nothing or does not open.
TEST_F(Escala, EditorPesquisaOrdemEProcedenciaPorF3ETrazObservacoesDosCurrais) {
    lote(1, 1, 1, 10);
    lote(2, 2, 2, 10, 1, "2027-01-09 10:00", 2); // an order of line 2
    curralLivre(tdb, 9301, 9001);
    curralLivre(tdb, 9302, 9002);
    curralLivre(tdb, 9303, 9001);
    // Each corral gets a distinct word, so the combined text shows exactly which corrals were
    // read. 9302 belongs to order 9002 and its word must not appear.
    tdb.admin("UPDATE valto_pec.lote_abate_curral SET observacao = CASE id_lote_abate_curral WHEN 9301 THEN 'Manco'"
              " WHEN 9303 THEN 'Bravo' WHEN 9001 THEN 'Alocado' ELSE 'Outro' END WHERE id_lote_abate_curral IN (9301, 9302, 9303, 9001)");
    TF_AlteraEscalaAbate w;
    w.show();
    escolheDia(w);
    TF_AlteraEscalaAbateDetalhe ed(&w);
    ed.MainTable = w.MainTable;
    w.MainTable->insert();
    auto f3 = [](QWidget *campo) { test::teclaF3(campo); };

    // F3 in the lot number: the company's line-1 orders with free corrals, newest first
    std::vector<qlonglong> listadas;
    // The callback reads the whole result list before choosing, because the query belongs to the
    // dialog and is out of reach once that closes.
    test::whenModal([&](QDialog *d) {
        auto *p = qobject_cast<TF_PesquisaGlobal5 *>(d);
        ASSERT_NE(p, nullptr);
        for (p->Query->first(); !p->Query->eof(); p->Query->next())
            listadas.push_back(p->Query->fieldByName(QStringLiteral("Número Ordem Compra")).asInteger());
        ASSERT_TRUE(p->Query->locate(QStringLiteral("Número Ordem Compra"), 9001));
        // The owner's code is padded to eight digits and followed by " - ", which makes the eleven
        // characters compared here.
        EXPECT_EQ(p->Query->fieldByName(QStringLiteral("Pecuarista")).asString().left(11), QStringLiteral("00000101 - "));
        p->B_OK->click();
    });
    f3(ed.edtNumeroLote);
    EXPECT_NE(std::find(listadas.begin(), listadas.end(), 9001), listadas.end());
    EXPECT_EQ(std::find(listadas.begin(), listadas.end(), 9002), listadas.end());
    // Ascending when read from the back means that the list itself runs from the highest order
    // number down.
    EXPECT_TRUE(std::is_sorted(listadas.rbegin(), listadas.rend()));
    EXPECT_EQ(w.MainTable->fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).asInteger(), 9001);
    // Corrals 9301 and 9303 are the free ones of order 9001; its third corral is already in lot
    // 9001.
    EXPECT_EQ(ed.Q_CurralDisponivel->recordCount(), 2); // the order's defaults ran
    ed.atualizaObservacoesLote();
    EXPECT_EQ(w.MainTable->fieldByName(QStringLiteral("OBSERVACOES")).asString(), QStringLiteral("Alocado, Bravo, Manco")); // every corral of the order, not another order's
    w.MainTable->fieldByName(QStringLiteral("OBSERVACOES")).setValue(QStringLiteral("Já escrita"));
    ed.atualizaObservacoesLote(); // typed observations stay
    EXPECT_EQ(w.MainTable->fieldByName(QStringLiteral("OBSERVACOES")).asString(), QStringLiteral("Já escrita"));

    // F3 in the destination: the active destinations; the chosen one checked and described
    test::whenModal([&](QDialog *d) {
        auto *p = qobject_cast<TF_PesquisaGlobal5 *>(d);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->Query->locate(QStringLiteral("Sigla"), QStringLiteral("UE")));
        p->B_OK->click();
    });
    f3(ed.DBEdit2);
    // One choice fills the code, the key and the description together, so the three fields stay in
    // agreement.
    EXPECT_EQ(w.MainTable->fieldByName(QStringLiteral("SIGLA")).asString(), QStringLiteral("UE"));
    EXPECT_EQ(w.MainTable->fieldByName(QStringLiteral("ID_DESTINO_ABATE")).asInteger(), 2);
    EXPECT_EQ(w.MainTable->fieldByName(QStringLiteral("DESCRICAO_DESTINO_ABATE")).asString(), QStringLiteral("União Européia"));

    // a cancelled search changes nothing; with the order fixed (a lot being changed) no search opens
    test::whenModal([](QDialog *d) { d->reject(); });
    ed.SpeedButton2Click();
    EXPECT_EQ(w.MainTable->fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).asInteger(), 9001);
    // The read-only order field is what tells the editor that the order is fixed.
    ed.DBEdit1->setReadOnly(true);
    ed.SpeedButton2Click(); // no dialog: none is answered
    w.MainTable->cancel();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

// The schedule change from an order ------------------------------------------------

namespace {

// The order list's row and the editor's lots as the dialog reads them.
struct OrdemNaLista {
    // Stands in for the two datasets that the order window hands to the dialog. The quoted aliases
    // are the field names the dialog looks up, so their spelling and accents matter. The object is
    // declared before the dialog in each test, so the queries outlive it.
    explicit OrdemNaLista(db::Database &d, int ordem) : lista(&d), lotes(&d) {
        lista.setSql(QStringLiteral("SELECT O.ID_ORDEM_COMPRA_GADO AS \"Número Ordem Compra\", O.ID_LINHA_PRODUCAO,"
                                    " O.DATA_ABATE AS \"Data Abate\", 'Pecuarista' AS \"Pecuarista\""
                                    " FROM VALTO_PEC.ORDEM_COMPRA_GADO O WHERE O.ID_ORDEM_COMPRA_GADO = :ID"));
        lista.paramByName(QStringLiteral("ID")).setValue(ordem);
        lista.open();
        lotes.setSql(QStringLiteral("SELECT DATA FROM VALTO_PEC.LOTE_ABATE WHERE ID_ORDEM_COMPRA_GADO = :ID"));
        lotes.paramByName(QStringLiteral("ID")).setValue(ordem);
        lotes.open();
    }
    db::Query lista, lotes;
};

} // namespace

// Works through the dialog opened from a purchase order: adding the order's lot, refusing to
// delete one with corrals, then moving and deleting the new one.
TEST_F(Escala, MudancaDaOrdemIncluiExcluiEMove) {
    lote(1, 1, 1, 10);
    lote(2, 2, 2, 10);
    // This order has no receiving, corral or lot, so the day starts with the two lots above and
    // the order's own lot has to be created by the dialog.
    tdb.admin("INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao,"
              " situacao, data_abate) VALUES (9600, 1, 1, 'AP', '2027-01-10')");
    OrdemNaLista o(database, 9600);
    int pedidos = 0;
    bool permite = false;
    // The dialog asks this callback, with the order's key, before it adds a lot. The answer is
    // read from permite at the time of the click, so the test can change it while the window is
    // open.
    TF_OrdemCompraAlteraEscalaAbate w(o.lista, o.lotes, [&](qlonglong id) {
        ++pedidos;
        EXPECT_EQ(id, 9600);
        return permite;
    });
    w.show();
    EXPECT_EQ(w.AdrockDateTimeEdit1->date(), kDia); // the order's date: its lot has none yet
    // The day belongs to the order and can't be changed here.
    EXPECT_FALSE(w.AdrockDateTimeEdit1->isEnabled());
    ASSERT_EQ(w.MainTable->recordCount(), 2);
    // the expected heads stand in the totals row with their caption
    EXPECT_EQ(w.lblPrevisto->text(), QStringLiteral("20"));
    // The caption is found as the layout item directly before the value, so the check fails if
    // another widget is put between them. The assertion that follows keeps previsto - 1 a valid
    // index.
    const int previsto = w.Totais->indexOf(w.lblPrevisto);
    ASSERT_GT(previsto, 0);
    auto *legenda = qobject_cast<QLabel *>(w.Totais->itemAt(previsto - 1)->widget());
    ASSERT_NE(legenda, nullptr);
    EXPECT_EQ(legenda->text(), QStringLiteral("Total Previsto"));
    EXPECT_EQ(w.capMachos->text(), QStringLiteral("Bois"));
    EXPECT_EQ(w.capFemeas->text(), QStringLiteral("Vacas"));
    EXPECT_EQ(w.capTotal->text(), QStringLiteral("Total de Gado"));
    w.B_Novo->click(); // refused by the order's own check
    EXPECT_EQ(w.MainTable->recordCount(), 2);
    permite = true;
    w.B_Novo->click();
    // The callback was asked on both clicks: the earlier refusal is not remembered.
    EXPECT_EQ(pedidos, 2);
    EXPECT_EQ(admin("SELECT sequencia FROM valto_pec.lote_abate WHERE id_ordem_compra_gado = 9600"), "3");
    ASSERT_EQ(w.MainTable->recordCount(), 3);
    // a lot with corrals stays
    w.MainTable->locate(QStringLiteral("ID_LOTE_ABATE"), 9001);
    {
        test::ScriptedDialogs dlg;
        dlg.expect(QStringLiteral("O Lote não pode ser excluído."));
        // Lot 9001 holds a corral from lote(), so the deletion is refused with a message and the
        // row stays.
        w.B_Exclui->click();
    }
    EXPECT_EQ(admin("SELECT count(*) FROM valto_pec.lote_abate WHERE id_lote_abate = 9001"), "1");
    // Back to the order's own lot, since the buttons act on the current record.
    w.MainTable->locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), 9600);
    // Moves the lot from place 3 to place 2, ahead of lot 9002.
    w.SpeedButton3->click();
    EXPECT_EQ(admin("SELECT sequencia FROM valto_pec.lote_abate WHERE id_ordem_compra_gado = 9600"), "2");
    // The lot has no corral, so it is deleted without a refusal.
    w.B_Exclui->click();
    EXPECT_EQ(admin("SELECT count(*) FROM valto_pec.lote_abate WHERE id_ordem_compra_gado = 9600"), "0");
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

// Covers two days that limit the order dialog: one with weighed carcasses, which still accepts a
// new lot, and one already exported, which accepts no change.
TEST_F(Escala, MudancaDaOrdemEmDiaExportadoOuPesado) {
    lote(1, 1, 1, 10);
    OrdemNaLista o(database, 9001);
    tdb.admin("INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate) VALUES (99001, 9001)");
    {
        // The block closes this window before the data changes, so the second window below reads
        // the exported day from the start.
        TF_OrdemCompraAlteraEscalaAbate w(o.lista, o.lotes, [](qlonglong) { return true; });
        w.show();
        EXPECT_TRUE(w.B_Novo->isEnabled());
        EXPECT_FALSE(w.SpeedButton3->isEnabled()); // weighed day of a closing company
    }
    tdb.admin("DELETE FROM valto_pec.carcaca_pesagem WHERE id_carcaca_pesagem = 99001");
    escala::exportaEscala(database, dia());
    // The export is taken into account where the other system's database user exists, so the role
    // is created when absent.
    tdb.admin("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'vavo') THEN CREATE ROLE vavo LOGIN; END IF; END $$");
    TF_OrdemCompraAlteraEscalaAbate w(o.lista, o.lotes, [](qlonglong) { return true; });
    w.show();
    // The states are copied first so that the role can be dropped right away: PostgreSQL roles
    // belong to the whole server, not to this test's database, and would be seen by other tests.
    const bool novo = w.B_Novo->isEnabled(), exclui = w.B_Exclui->isEnabled(), move = w.SpeedButton3->isEnabled();
    tdb.admin("DROP ROLE IF EXISTS vavo");
    EXPECT_FALSE(novo);
    EXPECT_FALSE(exclui);
    EXPECT_FALSE(move);
}

// With traceability on but not answering, the closing fails, the user is told, and the day stays
// open.
TEST_F(Escala, JanelaRastreabilidadeForaDoArNaoFecha) {
    // the demo's traceability registration, switched on, answers nowhere
    tdb.admin("UPDATE valto_mat.integracao_api SET nome = 'ECOTRACE' WHERE id_integracao_api = 902");
    // Taken before the attempt, to be compared with the count after it.
    const std::string logs = admin("SELECT count(*) FROM valto_mat.integracao_log");
    lote(1, 1, 3, 20);
    lote(2, 2, 6, 20);
    TF_AlteraEscalaAbate w;
    w.show();
    escolheDia(w);
    {
        test::ScriptedDialogs dlg;
        dlg.expect(QStringLiteral("Deseja fechar a escala de abate de 10/01/2027 ?"), Yes);
        // Dialogs are listed in the order they appear: the question, then the failure message once
        // the service could not be reached.
        dlg.expect(escala::kMsgFalhaRastreabilidade);
        w.SpeedButton4->click();
    }
    EXPECT_EQ(w.SpeedButton4->text(), QStringLiteral("Fec&har"));
    EXPECT_EQ(ordem(), "1:1:3 2:2:6"); // numbering as it was
    EXPECT_EQ(admin("SELECT count(*) FROM valto_pec.lote_abate WHERE data = '2027-01-10' AND data_fechamento IS NOT NULL"),
              "0");
    // The closing was undone but the log rows remain, because the log writes through a session of
    // its own, outside the transaction that is rolled back.
    EXPECT_NE(admin("SELECT count(*) FROM valto_mat.integracao_log"), logs); // the attempts stay logged
}

// A closed or exported day -----------------------------------------------------------

namespace {

// Both texts are compared as beginnings, which leaves room for detail that the database may add
// after them.
const QString kMsgFechada = QStringLiteral("A Escala de Abate de 10/01/2027 está fechada e não pode ser alterada!");
const QString kMsgExportada = QStringLiteral("A Escala de Abate de 10/01/2027 já foi exportada e não pode ser alterada!");

// Returns the error text of an action, or an empty string when it raised nothing. An empty string
// does not begin with an expected message, so a write that goes through fails the check.
QString mensagemDe(const std::function<void()> &f) {
    try {
        f();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

// Tries each kind of write on a closed day and on an exported one, and checks after every attempt
// that nothing moved. Some writes are plain UPDATE statements, so the refusal has to come from the
// database itself and not just from the escala functions.
TEST_F(Escala, DiaFechadoOuExportadoRecusaCadaEscritaDoDia) {
    lote(1, 1, 1, 10);
    lote(2, 2, 2, 10);
    tdb.admin("INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data, sequencia, numero_lote)"
              " VALUES (9200, 9002, '2027-01-11', 1, 1)"); // a lot of the next day
    curralLivre(tdb, 9301, 9001);
    curralLivre(tdb, 9302, 9002);
    // Puts a corral into lot 9002 so that there is one to take out later.
    tdb.admin("UPDATE valto_pec.lote_abate_curral SET id_lote_abate = 9002 WHERE id_lote_abate_curral = 9302");
    const auto curral = [&](int id) {
        return admin("SELECT coalesce(id_lote_abate::text, 'livre') FROM valto_pec.lote_abate_curral"
                     " WHERE id_lote_abate_curral = " + std::to_string(id));
    };
    struct Escrita {
        const char *nome;
        std::function<void()> f;
    };
    // The writes cover both directions: a lot leaving the day and one arriving from the 11th, a
    // corral entering a lot and one leaving it.
    const Escrita escritas[] = {
        {"mover", [&] { escala::moveLote(database, 9002, dia(), true); }},
        {"lugar de um lote novo",
         [&] {
             // The place is asked for inside a transaction, as when a lot is saved. It is not
             // committed, so the attempt leaves nothing behind.
             db::Transaction t(database);
             escala::proximaSequencia(database, dia());
         }},
        {"excluir", [&] { escala::excluiLote(database, 9002); }},
        {"renumerar",
         [&] { database.exec(QStringLiteral("UPDATE valto_pec.lote_abate SET numero_lote = 7 WHERE id_lote_abate = 9002")); }},
        {"levar para outro dia",
         [&] { database.exec(QStringLiteral("UPDATE valto_pec.lote_abate SET data = '2027-01-12' WHERE id_lote_abate = 9002")); }},
        {"trazer de outro dia",
         [&] { database.exec(QStringLiteral("UPDATE valto_pec.lote_abate SET data = '2027-01-10' WHERE id_lote_abate = 9200")); }},
        {"curral para um lote", [&] { escala::alocaCurral(database, 9001, 9301, 1, 1); }},
        {"curral tirado de um lote", [&] { escala::liberaCurral(database, 9002, 9302, 1, 1); }},
    };
    // The closed state is set by stamping the lots and the exported one by a row in the export
    // history, so each rule is tested apart from the other.
    struct Estado {
        const char *nome;
        const char *sql;
        QString mensagem;
    };
    const Estado estados[] = {
        {"fechado", "UPDATE valto_pec.lote_abate SET data_fechamento = '2027-01-09 18:00', usuario_fechamento = 'OUTRO'"
                    " WHERE data = '2027-01-10'",
         kMsgFechada},
        {"exportado", "INSERT INTO vavo.historico_exportacao_escala (data, codigo_empresa) VALUES ('2027-01-10', 1)",
         kMsgExportada},
    };
    for (const Estado &e : estados) {
        tdb.admin(e.sql);
        for (const Escrita &w : escritas) {
            SCOPED_TRACE(std::string(e.nome) + " / " + w.nome);
            // The text after << is evaluated when the check fails, so the write is tried a second
            // time in that case alone.
            EXPECT_TRUE(mensagemDe(w.f).startsWith(e.mensagem)) << mensagemDe(w.f).toStdString();
            EXPECT_EQ(ordem(), "1:1:1 2:2:2");
            // The lot of the 11th has to stay there: the refusal protects the day it would enter,
            // although its own day is open.
            EXPECT_EQ(admin("SELECT data FROM valto_pec.lote_abate WHERE id_lote_abate = 9200"), "2027-01-11");
            EXPECT_EQ(curral(9301), "livre");
            EXPECT_EQ(curral(9302), "9002");
        }
        // Clears both states after each pass, so the exported case does not start on a day that is
        // still closed.
        tdb.admin("UPDATE valto_pec.lote_abate SET data_fechamento = NULL, usuario_fechamento = NULL;"
                  "DELETE FROM vavo.historico_exportacao_escala WHERE data = '2027-01-10'");
    }
    // a window that read the day open closes it only once
    escala::fechaEscala(database, dia(), {}, nullptr);
    // The second closing gets a message of its own, different from the one for changes to a closed
    // day.
    EXPECT_EQ(mensagemDe([&] { escala::fechaEscala(database, dia(), {}, nullptr); }),
              QStringLiteral("A Escala de Abate de 10/01/2027 já está fechada!"));
    // the stamps the closing leaves and the weighing's own writes are not changes of the day
    database.exec(QStringLiteral("UPDATE valto_pec.lote_abate SET data_inicio = '2027-01-10 06:00' WHERE id_lote_abate = 9001"));
    // After reopening, the move that was refused above works: the two lots change places and keep
    // their numbers.
    escala::desfazFechamento(database, dia(), {});
    escala::moveLote(database, 9002, dia(), true);
    EXPECT_EQ(ordem(), "2:1:2 1:2:1");
}

// The window shows what it last read, so its buttons may still be enabled after another session
// has closed or exported the day. The refusal must then come at the moment of writing.
TEST_F(Escala, JanelaLidaAntesDeOutraSessaoFecharOuExportarNaoMoveNemIncluiLote) {
    lote(1, 1, 1, 10);
    lote(2, 2, 2, 10);
    curralLivre(tdb, 9301, 9001);
    db::Database outra{QStringLiteral("outra")};
    outra.open(tdb.settings(test::kOther, test::kOtherPassword));
    struct Caso {
        const char *nome;
        std::function<void()> outraSessao;
        QString mensagem;
    };
    // Each case lets the second session finish the day while the window still holds it as open.
    const Caso casos[] = {
        {"fechada", [&] { escala::fechaEscala(outra, dia(), {}, nullptr); }, kMsgFechada},
        {"exportada", [&] { escala::exportaEscala(outra, dia()); }, kMsgExportada},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        erros.clear();
        {
            TF_AlteraEscalaAbate w;
            w.show();
            escolheDia(w);
            ASSERT_TRUE(w.SpeedButton3->isEnabled());
            // a new lot typed in the lot editor, and the window's list, both read while the day was open
            TF_AlteraEscalaAbateDetalhe ed(&w);
            ed.MainTable = w.MainTable;
            w.MainTable->insert();
            w.MainTable->fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(9001);
            ed.ordemSaida();
            ASSERT_EQ(ed.Q_CurralDisponivel->recordCount(), 1);
            // Recorded before the other session acts. The numbers are already 1 and 2, so the
            // closing's renumbering does not alter this string.
            const std::string antes = ordem();

            c.outraSessao();

            // the first corral saves the new lot: refused, the corral stays free
            EXPECT_FALSE(guard([&] { ed.SpeedButton1Click(); }));
            EXPECT_EQ(admin("SELECT count(*) FROM valto_pec.lote_abate WHERE data = '2027-01-10'"), "2");
            EXPECT_EQ(admin("SELECT coalesce(id_lote_abate::text, 'livre') FROM valto_pec.lote_abate_curral"
                            " WHERE id_lote_abate_curral = 9301"),
                      "livre");
            ASSERT_FALSE(erros.isEmpty());
            EXPECT_TRUE(erros.last().startsWith(c.mensagem)) << erros.join(QLatin1Char('\n')).toStdString();
            // Removes the unsaved lot from the dataset and from its pending changes, so the move
            // below works on stored rows.
            if (w.MainTable->editing()) w.MainTable->cancel();
            w.MainTable->cancelUpdates();

            // the move button still shows what was read; the move itself is refused
            erros.clear();
            w.MainTable->locate(QStringLiteral("ID_LOTE_ABATE"), 9002);
            // Confirms that the window is still out of date; without this the click would do
            // nothing and the refusal would not be tested.
            ASSERT_TRUE(w.SpeedButton3->isEnabled());
            w.SpeedButton3->click();
            // One click gives one message, not a second one from the reading that follows it.
            EXPECT_EQ(erros.size(), 1);
            EXPECT_TRUE(!erros.isEmpty() && erros.first().startsWith(c.mensagem))
                << erros.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(ordem(), antes);
            // the refusal shows the day as stored: a closed day offers no reordering
            // (an export shows only where the other system's user exists)
            if (c.mensagem == kMsgFechada) {
                EXPECT_FALSE(w.SpeedButton3->isEnabled());
            }
        }
        // Clears the closing stamps, the exported rows and the export history, so the second case
        // starts from an open day.
        tdb.admin("UPDATE valto_pec.lote_abate SET data_fechamento = NULL, usuario_fechamento = NULL;"
                  "DELETE FROM vavo.escala_abate WHERE data = '2027-01-10';"
                  "DELETE FROM vavo.historico_exportacao_escala WHERE data = '2027-01-10'");
    }
}

// When the traceability API is on but its schedule resource is not registered, the user sees the
// error that names the resource, and the day stays open with its numbers.
TEST_F(Escala, JanelaMostraOErroDoRecursoDaRastreabilidadeAusente) {
    // the demo's traceability API switched on, without its schedule resource
    tdb.admin("UPDATE valto_mat.integracao_api SET nome = 'ECOTRACE' WHERE id_integracao_api = 902;"
              "DELETE FROM valto_mat.integracao_recurso WHERE nome_recurso = 'EscalaAbate'");
    lote(1, 1, 3, 20);
    lote(2, 2, 6, 20);
    TF_AlteraEscalaAbate w;
    w.show();
    escolheDia(w);
    {
        test::ScriptedDialogs dlg; // no communication message over the resource's own
        dlg.expect(QStringLiteral("Deseja fechar a escala de abate de 10/01/2027 ?"), Yes);
        w.SpeedButton4->click();
    }
    // Comparing the whole list also shows that no second error was raised.
    EXPECT_EQ(erros, QStringList{QStringLiteral("EscalaAbate , Recurso não encontrado/não cadastrado")});
    EXPECT_EQ(w.SpeedButton4->text(), QStringLiteral("Fec&har"));
    EXPECT_EQ(ordem(), "1:1:3 2:2:6");
    EXPECT_EQ(admin("SELECT count(*) FROM valto_pec.lote_abate WHERE data = '2027-01-10' AND data_fechamento IS NOT NULL"),
              "0");
}

// The window must open without a company, parameters or lots. The fixture is not used because its
// database comes filled with demo data and its SetUp selects company 1.
TEST(EscalaSemEmpresa, JanelaAbreNumBancoVazio) {
    test::TestDatabase tdb;
    db::Database database{QStringLiteral("Data_Base")};
    tdb.openSession(database);
    QStringList erros;
    // The lambda holds a reference to the local erros, so the handler is removed before this
    // function returns.
    setErrorHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception &x) {
            erros << QString::fromUtf8(x.what());
        }
    });
    {
        // The block destroys the window while the handler is still in place, so errors raised on
        // closing are collected as well.
        TF_AlteraEscalaAbate w;
        w.show();
        // An empty list, with the move button off, is the expected state; neither is treated as an
        // error.
        EXPECT_EQ(w.MainTable->recordCount(), 0);
        EXPECT_FALSE(w.SpeedButton3->isEnabled());
    }
    setErrorHandler(nullptr);
    closeAutonomousDatabase();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}
