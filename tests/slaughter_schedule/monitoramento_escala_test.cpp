/*
 * Tests the walk that requests or consults farm monitoring for the orders of a slaughter day,
 * first called directly and then through the button of the schedule window. A fake service stands
 * in for the remote one and records the requests it receives. The fixture seeds orders whose farms
 * are in different states, runs the walk over the schedule list, and compares the stored request
 * rows as one string. The window fixture builds on the same data and adds the company's monitoring
 * switch, an error collector and a reader for grid cells.
 */
#include "framework/core/session.h"
#include "framework/dbgrid.h"
#include "framework/guard.h"
#include "slaughter_schedule/altera_escala_abate.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/values.h"
#include "slaughter_schedule/core/escala_abate.h"
#include "slaughter_schedule/core/monitoramento_escala.h"
#include "support/fake_niceplanet.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using valto::test::FakeNicePlanet;
using json = nlohmann::ordered_json;

namespace {

// Order 9001 has lots 1, 2 and 4, order 9003 (with the receiving farm 1002)
// lot 3: the walk meets 9001, 9003, 9001.
class MonitoramentoEscala : public ::testing::Test {
protected:
    // The company is set on the session before the data is seeded, and the fake is registered
    // against this test's database before a walk can call the service.
    void SetUp() override {
        closeAutonomousDatabase();
        tdb.openSession(database);
        database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
        fake.registra(tdb);
        tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET niceplanet_codigo_unidade = 'UN-01';"
                  "UPDATE valto_pec.propriedade_rural SET numero_car = 'MS-' || id_propriedade_rural"
                  " WHERE id_propriedade_rural IN (1001, 1002);"
                  "INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao,"
                  " situacao, data_abate, id_entidade_proprietario, id_propriedade_rural, id_propriedade_rural_receb)"
                  " VALUES (9001, 1, 1, 'AP', '2027-01-10', 101, 1001, NULL),"
                  " (9003, 1, 1, 'AP', '2027-01-10', 101, 1001, 1002);"
                  "INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data, sequencia, numero_lote)"
                  " VALUES (9001, 9001, '2027-01-10', 1, 1), (9002, 9001, '2027-01-10', 2, 2),"
                  " (9003, 9003, '2027-01-10', 3, 3), (9004, 9001, '2027-01-10', 4, 4);"
                  // 9001's farm was answered; 9003's farm has an open request the service answered since
                  "INSERT INTO valto_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento, id_ordem_compra_gado,"
                  " id_propriedade_rural, id_solicitacao, situacao_solicitacao, id_monitoramento, situacao_monitoramento)"
                  " VALUES (801, 9001, 1001, '6900', 2, 111, 1), (802, 9003, 1001, '7100', 0, NULL, 0);");
        // The service already holds an answer for 7100 while the stored row 802 is still open, so
        // consulting it has something to bring back: state 2 and number 260500.
        fake.pedido(7100, "2", "", json::array({FakeNicePlanet::resposta(260500, 2)}));
    }
    void TearDown() override { closeAutonomousDatabase(); }

    // Runs the walk as a day's list would feed it: the orders are taken from the opened query in
    // sequence, then handed over with a service client.
    void caminha() {
        db::Query lista(&database);
        lista.setSql(escala::sqlListaEscala());
        lista.paramByName(QStringLiteral("DATA_ABATE")).setValue(QDate(2027, 1, 10));
        lista.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(1);
        lista.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setValue(1);
        lista.open();
        integrations::tNicePlanetAPI api;
        escala::solicitaMonitoramento(database, escala::ordensDaLista(lista), api);
    }
    // order/farm/request/state/number per row, oldest first
    std::string linhas() {
        // A null request or number shows as `-`, since a null would otherwise blank the whole row.
        // For example, `9001/1001/7001/0/-` is an open request without an answer.
        return tdb.adminScalar(
            "SELECT string_agg(id_ordem_compra_gado || '/' || id_propriedade_rural || '/' || coalesce(id_solicitacao, '-')"
            " || '/' || situacao_solicitacao || '/' || coalesce(id_monitoramento::text, '-'), ' '"
            " ORDER BY id_ordem_compra_monitoramento) FROM valto_pec.ordem_compra_monitoramento"
            " WHERE id_ordem_compra_gado IN (9001, 9003)");
    }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    FakeNicePlanet fake;
};

} // namespace

TEST_F(MonitoramentoEscala, CadaOrdemUmaVezPorSequenciaComAFazendaDeRecebimento) {
    // The list is read here without walking it, so the order of the entries can be checked before
    // a request is sent.
    const auto ordens = [&] {
        db::Query lista(&database);
        lista.setSql(escala::sqlListaEscala());
        lista.paramByName(QStringLiteral("DATA_ABATE")).setValue(QDate(2027, 1, 10));
        lista.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(1);
        lista.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setValue(1);
        lista.open();
        return escala::ordensDaLista(lista);
    }();
    // Four lots give three entries: lots 1 and 2 are neighbours of the same order and merge, while
    // lot 4 comes after another order and brings 9001 in again.
    ASSERT_EQ(ordens.size(), 3u);
    EXPECT_EQ(ordens[0].ordem.toLongLong(), 9001);
    EXPECT_EQ(ordens[1].ordem.toLongLong(), 9003);
    EXPECT_EQ(ordens[2].ordem.toLongLong(), 9001);

    caminha();
    // 9001: answered before, so a new request (7001); 9003: its farm's open
    // request consulted, its receiving farm a new request (7002); 9001 again:
    // its new open request consulted (the service has no answer yet)
    const auto pedidos = fake.chamadas("POST", "/api/solicitacao");
    ASSERT_EQ(pedidos.size(), 2u);
    for (const auto &p : pedidos) EXPECT_EQ(json::parse(p.body).value("unidade_origem", ""), "UN-01");
    // The fallback `?` tells a missing key from an empty text: the field must be sent, and sent
    // empty.
    EXPECT_EQ(json::parse(pedidos[0].body).value("observacoes", "?"), "");
    EXPECT_EQ(fake.chamadas("GET", "/api/solicitacao/7100").size(), 1u);
    EXPECT_EQ(fake.chamadas("GET", "/api/solicitacao/7001").size(), 1u);
    // Request 7002 is made at the second entry, and order 9003 does not come up again, so there is
    // no later turn to consult it.
    EXPECT_EQ(fake.chamadas("GET", "/api/solicitacao/7002").size(), 0u);
    // Rows 801 and 802 come first. 6900 is untouched, 7100 took the answer in place, and the two
    // new requests follow in the order they were made.
    EXPECT_EQ(linhas(), "9001/1001/6900/2/111 9003/1001/7100/2/260500 9001/1001/7001/0/- 9003/1002/7002/0/-");
    EXPECT_EQ(tdb.adminScalar("SELECT situacao_monitoramento || ' ' || to_char(data_conclusao, 'DD/MM/YYYY HH24:MI')"
                              " FROM valto_pec.ordem_compra_monitoramento WHERE id_solicitacao = '7100'"),
              "2 16/12/2026 11:20");
    // A consultation without an answer leaves the request open and records the reason in its
    // message.
    EXPECT_EQ(tdb.adminScalar("SELECT mensagem FROM valto_pec.ordem_compra_monitoramento WHERE id_solicitacao = '7001'"),
              "Monitoramento não localizado!");
}

TEST_F(MonitoramentoEscala, ConsultaSemIdDeixaAAbertaComoEstava) {
    // a request the service does not find: no answer with its id
    tdb.admin("UPDATE valto_pec.ordem_compra_monitoramento SET id_solicitacao = '7199'"
              " WHERE id_ordem_compra_monitoramento = 802");
    // Leaves 9003 as the only order on the list, so its two farms are the whole walk.
    tdb.admin("DELETE FROM valto_pec.lote_abate WHERE id_ordem_compra_gado = 9001");
    caminha();
    // The consultation without a result neither closes 7199 nor replaces it with a new request,
    // and the walk goes on to the receiving farm. That one gets 7001, the first number the fake
    // hands out here.
    EXPECT_EQ(linhas(), "9001/1001/6900/2/111 9003/1001/7199/0/- 9003/1002/7001/0/-");
}

// The insert for farm 1002 fails at the second entry. The new request of 9001 and the answer to
// 7100 were written before it and must survive, so the walk cannot be one transaction.
TEST_F(MonitoramentoEscala, FalhaDeGravacaoParaOPercursoEMantemAsLinhasJaGravadas) {
    // The trigger acts on inserts for one farm and passes the others through, so the failure
    // strikes halfway and not at the first write.
    tdb.admin("CREATE FUNCTION valto_pec.t_recusa_1002() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
              " IF NEW.id_propriedade_rural = 1002 THEN RAISE EXCEPTION 'recusada'; END IF; RETURN NEW; END $$;"
              "CREATE TRIGGER recusa_1002 BEFORE INSERT ON valto_pec.ordem_compra_monitoramento"
              " FOR EACH ROW EXECUTE FUNCTION valto_pec.t_recusa_1002();");
    EXPECT_ANY_THROW(caminha());
    EXPECT_EQ(linhas(), "9001/1001/6900/2/111 9003/1001/7100/2/260500 9001/1001/7001/0/-");
    EXPECT_EQ(fake.chamadas("GET", "/api/solicitacao/7001").size(), 0u); // the walk stopped
}

namespace {

// The schedule window on the walk's day, with the company's monitoring on or off.
class JanelaMonitoramentoEscala : public MonitoramentoEscala {
protected:
    void SetUp() override {
        MonitoramentoEscala::SetUp();
        // Errors go into a list instead of a dialog, so a test can count them and read their text.
        ui::setErrorHandler([this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception &x) {
                erros << QString::fromUtf8(x.what());
            }
        });
    }
    void TearDown() override {
        // The handler captures this fixture, so it is removed before the rest is torn down.
        ui::setErrorHandler(nullptr);
        MonitoramentoEscala::TearDown();
    }
    void abre(ui::TF_AlteraEscalaAbate &w, int monitoramento) {
        // The switch is written when the window is already constructed but not yet shown, so a
        // window that read it in its constructor would miss the value.
        tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET utiliza_integracao_niceplanet = " +
                  std::to_string(monitoramento) + " WHERE codigo_empresa = 1");
        w.show();
        w.AdrockDateTimeEdit1->setDate(QDate(2027, 1, 10));
        // The line is found by its data value, not by its position in the list.
        w.DBLookupComboBoxLinha->setCurrentIndex(w.DBLookupComboBoxLinha->findData(1));
        w.B_LocalizaClick();
    }
    // A cell of the lot's row under a field's column, as shown.
    QString celula(ui::TF_AlteraEscalaAbate &w, qlonglong lote, const char *campo) {
        // The record number in the query serves as the row in the grid, but a field's index there
        // is not its column, so the column is looked up by field name. A lot that is not listed
        // gives `?`, which no expected value matches.
        db::Query &q = *w.MainTable;
        const int f = q.fieldIndex(QStringLiteral("ID_LOTE_ABATE"));
        for (int linha = 0; linha < q.recordCount(); ++linha)
            if (db::variantToInt(q.valueAt(linha, f)) == lote) {
                const int c = w.grdEscala->columnOfField(QString::fromLatin1(campo));
                return w.grdEscala->model()->data(w.grdEscala->model()->index(linha, c)).toString();
            }
        return QStringLiteral("?");
    }
    QStringList erros;
};

} // namespace

TEST_F(JanelaMonitoramentoEscala, OBotaoCaminhaODiaEABandaMostraOPedidoMaisNovoDeCadaOrdem) {
    ui::TF_AlteraEscalaAbate w;
    abre(w, 1);
    ASSERT_EQ(w.MainTable->recordCount(), 4);
    EXPECT_TRUE(w.btnSolicitarMonitoramento->isVisible());
    ASSERT_EQ(w.grdEscala->bands().size(), 2);
    EXPECT_EQ(w.grdEscala->bands()[1].caption, QStringLiteral("Monitoramento"));
    // An empty rectangle would mean that the band is not in view.
    EXPECT_FALSE(w.grdEscala->bandRect(1).isEmpty());
    EXPECT_EQ(w.grdEscala->model()->headerData(w.grdEscala->columnOfField(QStringLiteral("ID_MONITORAMENTO")),
                                               Qt::Horizontal).toString(),
              QStringLiteral("Número TAC"));
    // The state before the click, to be compared with the newer request that replaces it below.
    EXPECT_EQ(celula(w, 9003, "ID_SOLICITACAO"), QStringLiteral("7100"));

    w.btnSolicitarMonitoramento->click();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(fake.chamadas("POST", "/api/solicitacao").size(), 2u);
    // The button gives the same rows as the walk called directly on the same data.
    EXPECT_EQ(linhas(), "9001/1001/6900/2/111 9003/1001/7100/2/260500 9001/1001/7001/0/- 9003/1002/7002/0/-");
    // the list read again, each order showing its newest request
    EXPECT_EQ(celula(w, 9001, "ID_SOLICITACAO"), QStringLiteral("7001"));
    EXPECT_EQ(celula(w, 9004, "DESCRICAO_SOLICITACAO"), QStringLiteral("Em Aberto"));
    // Order 9003 now has two requests, one per farm. Its lot shows 7002, the newer one, although
    // 7100 is the one with an answer.
    EXPECT_EQ(celula(w, 9003, "ID_SOLICITACAO"), QStringLiteral("7002"));
    EXPECT_FALSE(w.grdEscala->bandRect(1).isEmpty());
}

// The same failure as in the direct walk, seen from the window: one error reaches the handler, and
// the list is still read again afterwards.
TEST_F(JanelaMonitoramentoEscala, UmaFalhaNoMeioDoPercursoChegaAJanelaDeErroEMostraAsLinhasJaGravadas) {
    tdb.admin("CREATE FUNCTION valto_pec.t_recusa_1002() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
              " IF NEW.id_propriedade_rural = 1002 THEN RAISE EXCEPTION 'recusada'; END IF; RETURN NEW; END $$;"
              "CREATE TRIGGER recusa_1002 BEFORE INSERT ON valto_pec.ordem_compra_monitoramento"
              " FOR EACH ROW EXECUTE FUNCTION valto_pec.t_recusa_1002();");
    ui::TF_AlteraEscalaAbate w;
    abre(w, 1);
    w.btnSolicitarMonitoramento->click();
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].contains(QStringLiteral("recusada"))) << erros[0].toStdString();
    EXPECT_EQ(linhas(), "9001/1001/6900/2/111 9003/1001/7100/2/260500 9001/1001/7001/0/-");
    // The list showed 6900 for this order before the click, so 7001 here proves the reload.
    EXPECT_EQ(celula(w, 9001, "ID_SOLICITACAO"), QStringLiteral("7001"));
    // The request for farm 1002 was not stored, so 7100 is still the newest of order 9003, now
    // with the answer the walk brought.
    EXPECT_EQ(celula(w, 9003, "DESCRICAO_SOLICITACAO"), QStringLiteral("Respondida"));
}

TEST_F(JanelaMonitoramentoEscala, SemMonitoramentoNaEmpresaBotaoEBandaSomemTambemDepoisDeAtualizar) {
    ui::TF_AlteraEscalaAbate w;
    abre(w, 0);
    EXPECT_FALSE(w.btnSolicitarMonitoramento->isVisible());
    // the refresh of abre() reopened the list after the window was shown
    // no captioned band in view: the grid keeps no empty band row above its header
    EXPECT_TRUE(w.grdEscala->bandRect(1).isEmpty());
    EXPECT_TRUE(w.grdEscala->bandRect(0).isEmpty());
    EXPECT_TRUE(w.grdEscala->isColumnHidden(w.grdEscala->columnOfField(QStringLiteral("ID_SOLICITACAO"))));
    // Opening and refreshing the list must not contact the service by itself.
    EXPECT_EQ(fake.http.requests().size(), 0u);
}
