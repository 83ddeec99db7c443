// The order editor's monitoring controls driven offscreen on demo order 1001
// (farm 1001, answered request row 1) against the local monitoring fake.

#include "../framework/modal.h"
#include "farms/prioridade_monitoramento.h"
#include "framework/core/session.h"
#include "framework/guard.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "purchase_orders/editor_janela/monitoramento_ordem_janela.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/editor_janela/precos_lote.h"
#include "support/fake_niceplanet.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"
#include "framework/pesquisaglobal.h"
#include "platform/core/errors.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

using namespace valto;
using namespace valto::ordens;
using test::FakeNicePlanet;
using test::ScriptedDialogs;
using json = nlohmann::ordered_json;

namespace {

// Stands in for the order list that the editor works on. LEFT JOINs keep an order in the result
// when its advisor, owner, farm or receiving farm is null, as the receiving side of order 1001 is
// at first. PostgreSQL's xmin names the transaction that wrote the row version, so versao_registro
// changes once another transaction updates the order. The row must carry this value because the
// list saves under a version check.
const char *kLista =
    "SELECT o.id_ordem_compra_gado AS \"Número Ordem Compra\", o.id_ordem_compra_gado, o.codigo_empresa AS \"Empresa\",\n"
    "       o.situacao, o.id_modifica_oc, o.id_entidade_acessor, ea.codigo_entidade AS \"Código Assessor\",\n"
    "       ea.nome AS \"Assessor Pecuário\", o.id_entidade_proprietario, ep.codigo_entidade AS \"Código Pecuarista\",\n"
    "       ep.nome AS \"Pecuarista\", o.id_propriedade_rural, o.observacao, o.data_compra AS \"Data\",\n"
    "       o.data_abate AS \"Data Abate\", o.id_preco_originacao, pr.numero_car, o.prioridade_solicitacao,\n"
    "       o.numero_monitoramento_tac, o.id_propriedade_rural_receb, o.numero_monit_tac_receb,\n"
    "       o.id_entidade_proprietario_receb, er.codigo_entidade AS codigo_entidade_receb,\n"
    "       er.nome AS nome_entidade_receb, prr.descricao AS desc_propriedade_recebimento, o.xmin::text AS versao_registro\n"
    "  FROM valto_pec.ordem_compra_gado o\n"
    "  LEFT JOIN valto_ven.entidade er ON er.id_entidade = o.id_entidade_proprietario_receb\n"
    "  LEFT JOIN valto_pec.propriedade_rural prr ON prr.id_propriedade_rural = o.id_propriedade_rural_receb\n"
    "  LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor\n"
    "  LEFT JOIN valto_ven.entidade ep ON ep.id_entidade = o.id_entidade_proprietario\n"
    "  LEFT JOIN valto_pec.propriedade_rural pr ON pr.id_propriedade_rural = o.id_propriedade_rural\n"
    " WHERE o.codigo_empresa = 1\n"
    " ORDER BY o.id_ordem_compra_gado";

// Shared ground for the editor tests. A test prepares rows through tdb.admin, opens the list on
// one order, registers its checks with whenModal and then calls AlteraRegistro, which runs the
// editor as a modal window. The checks therefore execute inside that call, while the window is on
// screen.
class MonitoramentoEditor : public ::testing::Test {
protected:
    void SetUp() override {
        // The session comes first, since the list, the editor and the fake's registration all work
        // on this database. The autonomous connection is closed here and again in TearDown, so
        // that one test does not hand it to the next.
        tdb.openSession(database);
        closeAutonomousDatabase();
        fake.registra(tdb);
        lista.setSql(QString::fromUtf8(kLista));
        // Only these five columns are written back. Joined fields such as NOME_ENTIDADE_RECEB or
        // DESC_PROPRIEDADE_RECEBIMENTO can be edited in the list, but they exist only on screen.
        // The OLD_ parameter finds the row by the key it had when it was read.
        atualiza.modifySql = QStringList{QStringLiteral(
            "UPDATE valto_pec.ordem_compra_gado SET numero_monitoramento_tac = :NUMERO_MONITORAMENTO_TAC,"
            " numero_monit_tac_receb = :NUMERO_MONIT_TAC_RECEB, prioridade_solicitacao = :PRIORIDADE_SOLICITACAO,"
            " id_propriedade_rural_receb = :ID_PROPRIEDADE_RURAL_RECEB,"
            " id_entidade_proprietario_receb = :ID_ENTIDADE_PROPRIETARIO_RECEB"
            " WHERE id_ordem_compra_gado = :OLD_ID_ORDEM_COMPRA_GADO")};
        // With cached updates an edit stays in the dataset until it is applied, so a test can tell
        // a typed value from a stored one.
        lista.setCachedUpdates(true);
        // the stand-in list writes its rows under their version, as the order list does
        atualiza.version = {QStringLiteral("valto_pec.ordem_compra_gado"),
                            {{QStringLiteral("id_ordem_compra_gado"), QStringLiteral("ID_ORDEM_COMPRA_GADO")}}};
        lista.setUpdateObject(&atualiza);
    }
    void TearDown() override { closeAutonomousDatabase(); }
    // Call this after the tdb.admin preparation, so that the list reads the changed rows. A failed
    // ASSERT inside a helper leaves only the helper; the calling test carries on.
    void abreLista() {
        lista.open();
        ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), 1001));
    }
    // Reads the stored row through the admin access instead of the list's dataset, so a value
    // still cached in the editor does not show up here.
    std::string sql(const std::string &s) const { return tdb.adminScalar(s); }
    // Arms the answer to the priority dialog and returns at once, so it has to be called before
    // the click that opens the dialog: that click does not come back until the dialog is closed.
    // The lambda copies confirma because it runs after this function has returned.
    void respondePrioridade(bool confirma) {
        test::whenModal([=](QDialog *d) {
            auto *p = qobject_cast<ui::TF_OrdemCompraDetalhePrioridadeMonitoramento *>(d);
            ASSERT_NE(p, nullptr);
            EXPECT_FALSE(p->pnlPropriedade->isVisible());   // one farm offered
            if (confirma) p->btnSolicitar->click();
            else p->B_Sair->click();
        });
    }

    // Declaration order matters: lista takes the address of database, and members are destroyed in
    // reverse, so the query goes before its database and the test database goes last.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    db::Query lista{&database};
    db::UpdateSql atualiza;
    FakeNicePlanet fake;
};

// Prints the requests of order 1001 in key order as farm:request:status:number, with '-' for a
// null. "1001:7001:0:-" is request 7001 for farm 1001 with status 0 and no monitoring number yet.
// Farm-only rows have a null order and so do not appear.
const std::string kLinhas = "SELECT string_agg(id_propriedade_rural || ':' || coalesce(id_solicitacao, '-') || ':' ||"
                            " situacao_solicitacao || ':' || coalesce(id_monitoramento::text, '-'), ',' ORDER BY"
                            " id_ordem_compra_monitoramento) FROM valto_pec.ordem_compra_monitoramento"
                            " WHERE id_ordem_compra_gado = 1001";

} // namespace

// The service parameter is left as the demo database has it; the other tests set it to 1 before
// they open the window.
TEST_F(MonitoramentoEditor, HiddenWhenTheCompanyDoesNotUseTheService) {
    abreLista();
    auto janela = std::make_unique<TF_OrdemCompraDetalhe>();
    // Set at the end of the callback and checked after AlteraRegistro. Without it the test would
    // pass if the window never opened, or if an ASSERT left the callback early.
    bool passou = false;
    // Has to be registered before AlteraRegistro, which blocks while the window is open. Qt's
    // isVisible is also false for a child of a window not yet shown, so these checks mean
    // something only from inside the modal run.
    test::whenModal([&](QDialog *) {
        TMonitoramentoOrdem &m = *janela->Monitoramento;
        EXPECT_FALSE(m.pnlNumeroMonitoramentoTac->isVisible());
        EXPECT_FALSE(janela->PageControl2->isTabVisible(janela->PageControl2->indexOf(janela->tabMonitoramento)));
        EXPECT_FALSE(janela->PageControl1->isTabVisible(janela->PageControl1->indexOf(janela->tbPropriedadeRecebimento)));
        passou = true;
    });
    janela->AlteraRegistro(lista);
    EXPECT_TRUE(passou);
}

// Follows one order through the button's whole cycle. The newest request decides the caption:
// answered gives "Solicitar", a new request turns it to "Consultar", and the service's answer
// turns it back. Each stage builds on the rows left by the one before, so the blocks cannot be
// reordered.
TEST_F(MonitoramentoEditor, RequestPendingRefusalConsultAndCarWarning) {
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET utiliza_integracao_niceplanet = 1");
    abreLista();
    auto janela = std::make_unique<TF_OrdemCompraDetalhe>();
    bool passou = false;
    test::whenModal([&](QDialog *) {
        TMonitoramentoOrdem &m = *janela->Monitoramento;
        EXPECT_TRUE(m.pnlNumeroMonitoramentoTac->isVisible());
        EXPECT_TRUE(m.DBEdtNumeroTAC->isEnabled());   // the order is pending
        ASSERT_NE(m.grdSolicitacao->dataset(), nullptr);
        // The single row is the demo's answered request 5501, which is why the button starts out
        // offering a new request.
        EXPECT_EQ(m.grdSolicitacao->dataset()->recordCount(), 1);
        EXPECT_EQ(m.btnIntegracaoNicePlanet->text(), QStringLiteral("Solicitar Monitoramento"));

        // Expected messages are queued before each click, because the click runs through its
        // dialogs before it returns.
        ScriptedDialogs dialogos;
        // the newest request is answered: a new request for the order's farm
        dialogos.expect(QStringLiteral("Operação realizada com sucesso!"));
        // Registered from inside the editor's own callback, so this handler meets the next modal
        // window, the priority dialog opened by the click below.
        respondePrioridade(true);
        m.btnIntegracaoNicePlanet->click();
        // The answered row stays as it was and a second one is added. 7001 is the number the fake
        // gave the request; status 0 and '-' show that it is stored but not yet answered.
        EXPECT_EQ(sql(kLinhas), "1001:5501:2:260091,1001:7001:0:-");
        EXPECT_EQ(m.btnIntegracaoNicePlanet->text(), QStringLiteral("Consultar Monitoramento"));
        EXPECT_EQ(fake.chamadas("POST", "/api/solicitacao").size(), 1u);

        // a new request for the same farm is refused while it is pending
        dialogos.expect(QStringLiteral("Operação não permitida! Já existe uma Solicitação Pendente"));
        respondePrioridade(true);
        m.bNovaSolicitacao->click();
        // The count stays at one: the refusal comes after the priority dialog is confirmed but
        // before anything is posted to the service.
        EXPECT_EQ(fake.chamadas("POST", "/api/solicitacao").size(), 1u);

        // the farm button now consults; the answer's number lands in the order
        fake.pedido(7001, "2", "", json::array({FakeNicePlanet::resposta(260500, 1)}));
        dialogos.expect(QStringLiteral("Operação realizada com sucesso!"));
        // The same button as before, now in its other mode: no priority dialog is armed, because a
        // consult does not ask for one.
        m.btnIntegracaoNicePlanet->click();
        // The answer updates the pending row in place, from 0:- to 2:260500, and adds no third
        // row. The older request keeps its own number, 260091.
        EXPECT_EQ(sql(kLinhas), "1001:5501:2:260091,1001:7001:2:260500");
        // The request was for the order's own farm, so only numero_monitoramento_tac receives
        // 260500; the receiving farm's number stays null and prints as '-'.
        EXPECT_EQ(sql("SELECT numero_monitoramento_tac || '|' || coalesce(numero_monit_tac_receb, '-')"
                      " FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1001"),
                  "260500|-");
        EXPECT_EQ(sql("SELECT bioma FROM valto_pec.ordem_compra_monitoramento WHERE id_solicitacao = '7001'"),
                  "Cerrado");
        // The newest request is answered again, so the caption returns to where the cycle began.
        EXPECT_EQ(m.btnIntegracaoNicePlanet->text(), QStringLiteral("Solicitar Monitoramento"));
        EXPECT_EQ(m.Q_Monitoramento->recordCount(), 1);

        // the order has no receiving farm: its request ends with the CAR warning
        dialogos.expect(QStringLiteral("É Necessário informar o número do car"));
        // Written out instead of using respondePrioridade, because that helper also checks that
        // pnlPropriedade is hidden, which is not asserted for this button.
        test::whenModal([](QDialog *d) {
            auto *p = qobject_cast<ui::TF_OrdemCompraDetalhePrioridadeMonitoramento *>(d);
            ASSERT_NE(p, nullptr);
            p->btnSolicitar->click();
        });
        m.btnSolicitacaoReceb->click();
        // Still the one request from the first click: the CAR warning ends the action before the
        // service is called.
        EXPECT_EQ(fake.chamadas("POST", "/api/solicitacao").size(), 1u);
        passou = true;
    });
    janela->AlteraRegistro(lista);
    EXPECT_TRUE(passou);
}

// The order's save refuses the copied number: the request row and the order stay as they were.
TEST_F(MonitoramentoEditor, AFailingWriteLeavesOrderAndRowAsTheyWere) {
    // Row 40 is an open request newer than the demo's, so the button will consult. The trigger
    // fires on an UPDATE that names numero_monitoramento_tac in its SET list, even with an
    // unchanged value, and the list's update statement does name it. Saving the order therefore
    // raises the exception, while the request row itself can still be written.
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET utiliza_integracao_niceplanet = 1;"
              "INSERT INTO valto_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento, id_ordem_compra_gado,"
              " id_propriedade_rural, id_solicitacao, situacao_solicitacao) VALUES (40, 1001, 1001, '7040', 0);"
              "CREATE FUNCTION public.recusa_numero() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
              " RAISE EXCEPTION 'número recusado'; END $$;"
              "CREATE TRIGGER recusa_numero BEFORE UPDATE OF numero_monitoramento_tac ON valto_pec.ordem_compra_gado"
              " FOR EACH ROW EXECUTE FUNCTION public.recusa_numero()");
    // The service does answer, with number 260777, so the failure can only come from the database
    // write.
    fake.pedido(7040, "2", "", json::array({FakeNicePlanet::resposta(260777, 3)}));
    std::vector<std::string> erros;
    // An exception raised under a button click ends up in this handler instead of in the test
    // body. Rethrowing the pointer is how its text is read. The lambda holds a reference to the
    // local erros, so the handler must be reset before the test returns.
    ui::setErrorHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception &x) {
            erros.push_back(x.what());
        }
    });
    abreLista();
    auto janela = std::make_unique<TF_OrdemCompraDetalhe>();
    bool passou = false;
    test::whenModal([&](QDialog *) {
        ScriptedDialogs dialogos;
        dialogos.expect(QStringLiteral("Operação realizada com sucesso!"));
        janela->Monitoramento->btnIntegracaoNicePlanet->click();
        // The copied number has to leave the dataset too. If it stayed in the list, the editor
        // would show a number that the database had refused, and a later save would send it again.
        EXPECT_TRUE(lista.fieldByName(QStringLiteral("NUMERO_MONITORAMENTO_TAC")).isNull());
        passou = true;
    });
    janela->AlteraRegistro(lista);
    // Drops the handler before erros goes out of scope; a later error would otherwise be written
    // into a destroyed vector.
    ui::setErrorHandler(nullptr);
    EXPECT_TRUE(passou);
    // ASSERT, because erros[0] is read next and must exist.
    ASSERT_EQ(erros.size(), 1u);
    EXPECT_NE(erros[0].find("número recusado"), std::string::npos);
    // The request row was not covered by the trigger, yet it is back at status 0 without a number.
    // That shows the row and the order are written in one transaction and roll back together.
    EXPECT_EQ(sql("SELECT situacao_solicitacao || ':' || coalesce(id_monitoramento::text, '-') FROM"
                  " valto_pec.ordem_compra_monitoramento WHERE id_ordem_compra_monitoramento = 40"),
              "0:-");
    EXPECT_EQ(sql("SELECT coalesce(numero_monitoramento_tac, '-') FROM valto_pec.ordem_compra_gado"
                  " WHERE id_ordem_compra_gado = 1001"),
              "-");
}

// The selected request's consult copies the greatest number stored for it;
// a farm-only row copies nothing to the order.
TEST_F(MonitoramentoEditor, ConsultOfTheSelectedRequest) {
    // Two open requests for the same farm: 40 belongs to order 1001, 41 has a null order and
    // stands for the farm alone. Number 260999 for row 41 is deliberately the greater of the two
    // answers, so a mix-up between the rows would show in the order.
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET utiliza_integracao_niceplanet = 1;"
              "INSERT INTO valto_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento, id_ordem_compra_gado,"
              " id_propriedade_rural, id_solicitacao, situacao_solicitacao) VALUES (40, 1001, 1001, '7040', 1),"
              " (41, NULL, 1001, '7041', 1)");
    fake.pedido(7040, "2", "", json::array({FakeNicePlanet::resposta(260888, 1)}));
    fake.pedido(7041, "2", "", json::array({FakeNicePlanet::resposta(260999, 1)}));
    abreLista();
    auto janela = std::make_unique<TF_OrdemCompraDetalhe>();
    bool passou = false;
    test::whenModal([&](QDialog *) {
        TMonitoramentoOrdem &m = *janela->Monitoramento;
        db::Query &l = janela->dados()->Q_OrdemCompraMonitoramento;
        ScriptedDialogs dialogos;
        dialogos.expect(QStringLiteral("Operação realizada com sucesso!"));
        // btnAtualizaSolicitacao works on the list's current row, so moving the cursor is what
        // selects the request.
        ASSERT_TRUE(l.locate(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO"), 41));
        m.btnAtualizaSolicitacao->click();
        // The row gets its status and number like the others, and its order stays null: consulting
        // it from inside order 1001 does not attach it to that order.
        EXPECT_EQ(sql("SELECT situacao_solicitacao || ':' || id_monitoramento || ':' ||"
                      " coalesce(id_ordem_compra_gado::text, '-') FROM valto_pec.ordem_compra_monitoramento"
                      " WHERE id_ordem_compra_monitoramento = 41"),
                  "2:260999:-");
        EXPECT_EQ(sql("SELECT coalesce(numero_monitoramento_tac, '-') FROM valto_pec.ordem_compra_gado"
                      " WHERE id_ordem_compra_gado = 1001"),
                  "-");
        // The cursor is still on row 41 after the consult, so the user does not lose the selected
        // request when the list shows the new values.
        EXPECT_EQ(l.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO")).asInteger(), 41);

        dialogos.expect(QStringLiteral("Operação realizada com sucesso!"));
        ASSERT_TRUE(l.locate(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO"), 40));
        m.btnAtualizaSolicitacao->click();
        // The biome stays null here, whereas the consult through btnIntegracaoNicePlanet in the
        // earlier test stored "Cerrado". The two paths do not fill the same columns.
        EXPECT_EQ(sql("SELECT situacao_solicitacao || ':' || id_monitoramento || ':' || coalesce(bioma, '-')"
                      " FROM valto_pec.ordem_compra_monitoramento WHERE id_ordem_compra_monitoramento = 40"),
                  "2:260888:-");
        // 260888 wins although 260999 is now stored for the same farm, because that number belongs
        // to request 7041 and not to the selected 7040.
        EXPECT_EQ(sql("SELECT numero_monitoramento_tac FROM valto_pec.ordem_compra_gado"
                      " WHERE id_ordem_compra_gado = 1001"),
                  "260888");
        passou = true;
    });
    janela->AlteraRegistro(lista);
    EXPECT_TRUE(passou);
}

// The consult saves the order, with a lot price typed and not yet stored, inside
// its own transaction; that COMMIT refused, the price is not taken as stored:
// the next "Grava" stores it.
TEST_F(MonitoramentoEditor, ARefusedConsultLeavesTheTypedLotPriceToBeSaved) {
    // The constraint trigger is deferred, so the updates of the consult all succeed and the
    // exception comes only at COMMIT. This is the point of the test: by then the price has already
    // been sent and could be mistaken for stored. The trigger reacts to UPDATE only, so inserting
    // row 40 does not set it off. The INSERT takes the farm from order 1006 itself, which keeps
    // the request on the order's own farm.
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET utiliza_integracao_niceplanet = 1, controle_desconto = 0;"
              "UPDATE valto_pec.lote_abate SET data_encerramento = '2026-12-16 10:00:00', usuario_encerramento = 'COMPRADOR'"
              " WHERE id_lote_abate = 1;"
              "INSERT INTO valto_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento, id_ordem_compra_gado,"
              " id_propriedade_rural, id_solicitacao, situacao_solicitacao)"
              " SELECT 40, id_ordem_compra_gado, id_propriedade_rural, '7040', 1 FROM valto_pec.ordem_compra_gado"
              " WHERE id_ordem_compra_gado = 1006;"
              "CREATE FUNCTION public.recusa_commit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
              " RAISE EXCEPTION 'gravação recusada'; END $$;"
              "CREATE CONSTRAINT TRIGGER recusa_commit AFTER UPDATE ON valto_pec.ordem_compra_monitoramento"
              " DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION public.recusa_commit()");
    fake.pedido(7040, "2", "", json::array({FakeNicePlanet::resposta(260888, 1)}));
    // The lowest price row of lot 1, kept as text because it is joined into the SQL below and
    // later parsed with stoll for the locate.
    const std::string linha =
        sql("SELECT min(id_lote_abate_preco) FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 1");
    // trim_scale removes trailing zeros, so the numeric column compares as "326" whatever its
    // scale.
    const std::string preco = "SELECT trim_scale(valor_unitario) FROM valto_pec.lote_abate_preco WHERE id_lote_abate_preco = " + linha;
    // Fixes the starting price; the checks below rely on 326 and 330 being the old and the typed
    // value.
    ASSERT_EQ(sql(preco), "326");
    std::vector<std::string> erros;
    ui::setErrorHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception &x) {
            erros.push_back(x.what());
        }
    });
    // abreLista always goes to order 1001, so this test opens the list and finds order 1006 by
    // itself.
    lista.open();
    ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), 1006));
    auto janela = std::make_unique<TF_OrdemCompraDetalhe>();
    bool passou = false;
    test::whenModal([&](QDialog *) {
        TMonitoramentoOrdem &m = *janela->Monitoramento;
        db::Query &precos = janela->dados()->Q_LoteAbatePreco;
        ASSERT_TRUE(precos.active());
        ASSERT_TRUE(precos.locate(QStringLiteral("ID_LOTE_ABATE_PRECO"), std::stoll(linha)));
        ASSERT_EQ(precos.fieldByName(QStringLiteral("VALOR_UNITARIO")).asDecimal(), Decimal(326));
        // The callback ignores its argument and returns 2, so a save that asks for a justification
        // of the price change gets a fixed answer without user input.
        janela->Precos->justificativa = [](qlonglong) { return std::optional<qlonglong>(2); };
        // No post follows the new value: the price row is still being edited when the consult
        // starts its save, just as when a user types a price and clicks straight away.
        precos.edit();
        precos.fieldByName(QStringLiteral("VALOR_UNITARIO")).setAsDecimal(Decimal(330));

        ScriptedDialogs dialogos;
        dialogos.expect(QStringLiteral("Operação realizada com sucesso!"));
        db::Query &l = janela->dados()->Q_OrdemCompraMonitoramento;
        ASSERT_TRUE(l.locate(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO"), 40));
        m.btnAtualizaSolicitacao->click();
        ASSERT_EQ(erros.size(), 1u);
        EXPECT_NE(erros[0].find("gravação recusada"), std::string::npos);
        // Three checks belong together: the table still has 326, the price row still counts as
        // pending, and the field still shows 330. If the pending mark were cleared before COMMIT
        // succeeded, the next save would skip the row and the typed price would be lost without a
        // message.
        EXPECT_EQ(sql(preco), "326");
        EXPECT_TRUE(precos.updatesPending());
        EXPECT_EQ(precos.fieldByName(QStringLiteral("VALOR_UNITARIO")).asDecimal(), Decimal(330));

        // With the trigger gone the next COMMIT can succeed. Grava is called directly, so an
        // exception would reach EXPECT_NO_THROW instead of the error handler.
        tdb.admin("DROP TRIGGER recusa_commit ON valto_pec.ordem_compra_monitoramento");
        EXPECT_NO_THROW(janela->Grava());
        EXPECT_EQ(sql(preco), "330");
        EXPECT_FALSE(precos.updatesPending());
        passou = true;
    });
    janela->AlteraRegistro(lista);
    ui::setErrorHandler(nullptr);
    EXPECT_TRUE(passou);
    // The count is still one, so neither the second save nor closing the window raised a further
    // error.
    EXPECT_EQ(erros.size(), 1u);
}

// The receiving farm's owner and farm through their fields and searches; the
// checks read the real registers (owners 101-104, advisor 202, inactive 204,
// farm 1004 blocked awaiting approval, farm 1002 of owner 102).
TEST_F(MonitoramentoEditor, ReceivingFarmOwnerAndFarmChecks) {
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET utiliza_integracao_niceplanet = 1");
    abreLista();
    auto janela = std::make_unique<TF_OrdemCompraDetalhe>();
    bool passou = false;
    // Reads a field of the order as text. A field without a value gives an empty string, which is
    // how the tables below express "cleared".
    auto texto = [this](const char *c) { return lista.fieldByName(QString::fromUtf8(c)).asString(); };
    test::whenModal([&](QDialog *) {
        TMonitoramentoOrdem &m = *janela->Monitoramento;
        EXPECT_TRUE(janela->PageControl1->isTabVisible(janela->PageControl1->indexOf(janela->tbPropriedadeRecebimento)));
        EXPECT_EQ(m.btnPecuaristaReceb->toolTip(), QStringLiteral("Pesquisa Proprietários"));

        // the farm search asks for the owner first
        {
            // No receiving owner has been entered yet, so the farm search stops at this message
            // and opens no search window.
            ScriptedDialogs dialogos;
            dialogos.expect(QStringLiteral("Informe o pecuarista!!"));
            m.btnPropriedadeReceb->click();
        }

        // One row per typed code. id and nome are what the order's fields must hold afterwards,
        // and aborta says whether the exit handler throws Abort. The farm table further down
        // reuses the struct but reads only codigo, mensagem and nome.
        struct Caso {
            const char *codigo, *mensagem; // mensagem: nullptr when accepted
            bool aborta;
            const char *id, *nome;
        };
        // A refusal does not always clear the id: 202 and 204 exist and leave their id with an
        // empty name, while 999 finds nothing and leaves both empty. The accepted 102 must stay
        // last, since the farm cases that follow run against this owner.
        const Caso donos[] = {
            {"202", "O Código selecionado não é um pecuarista válido! ", false, "202", ""}, // an advisor
            {"204", "encontra-se inativado", true, "204", ""},                            // inactive
            {"999", "encontra-se inativado", true, "", ""},                               // no such entity
            {"", nullptr, false, "", ""},
            {"102", nullptr, false, "102", "José Aparecido Moreira"},
        };
        for (const Caso &c : donos) {
            SCOPED_TRACE(c.codigo);
            // Puts the code in the field as typing would and empties the name, so a name found
            // afterwards can only come from the exit handler.
            lista.fieldByName(QStringLiteral("CODIGO_ENTIDADE_RECEB")).setValue(QString::fromUtf8(c.codigo));
            lista.fieldByName(QStringLiteral("NOME_ENTIDADE_RECEB")).clear();
            ScriptedDialogs dialogos;
            if (c.mensagem) dialogos.expect(QString::fromUtf8(c.mensagem));
            bool abortou = false;
            try {
                // Called directly, not through a focus change, so that Abort travels up to the
                // catch below and can be told apart from a plain return.
                m.edtPecuaristaRecebExit();
            } catch (const Abort &) {
                abortou = true;
            }
            EXPECT_EQ(abortou, c.aborta);
            EXPECT_EQ(texto("ID_ENTIDADE_PROPRIETARIO_RECEB"), QString::fromUtf8(c.id));
            EXPECT_EQ(texto("NOME_ENTIDADE_RECEB"), QString::fromUtf8(c.nome));
            if (c.mensagem && !c.aborta) EXPECT_EQ(dialogos.shown().back().icon, ui::Icon::Information);
        }

        // owner 102: farms refused and accepted through the field
        const Caso fazendas[] = {
            {"1001", "não pertence a este produtor", false, "", ""},
            {"1002", nullptr, false, "", "Sítio Santa Rita"}, // its block was approved
            {"", nullptr, false, "", ""},
        };
        for (const Caso &c : fazendas) {
            SCOPED_TRACE(c.codigo);
            lista.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL_RECEB")).setValue(QString::fromUtf8(c.codigo));
            ScriptedDialogs dialogos;
            if (c.mensagem) dialogos.expect(QString::fromUtf8(c.mensagem));
            m.edtPropriedadeRecebExit();
            if (!c.mensagem) EXPECT_EQ(texto("DESC_PROPRIEDADE_RECEBIMENTO"), QString::fromUtf8(c.nome));
        }

        // a blocked farm keeps the description it had
        tdb.admin("UPDATE valto_pec.propriedade_rural SET id_entidade = 102 WHERE id_propriedade_rural = 1004");
        // A marker text that no farm has. Farm 1004 was first moved to owner 102; with another
        // owner the check would end at "não pertence a este produtor" and never reach the block.
        lista.fieldByName(QStringLiteral("DESC_PROPRIEDADE_RECEBIMENTO")).setValue(QStringLiteral("antes"));
        lista.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL_RECEB")).setValue(1004);
        {
            ScriptedDialogs dialogos;
            dialogos.expect(QStringLiteral("Atenção! Propriedade Rural Bloqueada!\rMotivo: Embargo ambiental"));
            m.edtPropriedadeRecebExit();
            EXPECT_EQ(dialogos.shown().back().title, QStringLiteral("Atenção"));
            EXPECT_EQ(dialogos.shown().back().icon, ui::Icon::Warning);
        }
        EXPECT_EQ(texto("DESC_PROPRIEDADE_RECEBIMENTO"), QStringLiteral("antes"));

        // the owner search
        test::whenModal([](QDialog *d) {
            // Runs the search by its text only and picks no result row itself, so the owner fields
            // checked below are filled by the search.
            auto *pesquisa = qobject_cast<ui::TF_PesquisaGlobal5 *>(d);
            ASSERT_NE(pesquisa, nullptr);
            pesquisa->ComboBox2->setCurrentText(QStringLiteral("Contendo"));
            pesquisa->Word_Search->setText(QStringLiteral("Três Lagoas"));
            pesquisa->B_Localiza()->click();
        });
        {
            ScriptedDialogs nenhum;
            m.btnPecuaristaReceb->click();
        }
        // Owner 101 takes the place of 102, and the code and the internal id change together.
        EXPECT_EQ(texto("CODIGO_ENTIDADE_RECEB"), QStringLiteral("101"));
        EXPECT_EQ(texto("ID_ENTIDADE_PROPRIETARIO_RECEB"), QStringLiteral("101"));

        // the farm search offers the owner's farms whose latest block row is no block
        test::whenModal([](QDialog *d) {
            // The same search window, now limited to the farms of owner 101, so the owner must
            // have been chosen first.
            auto *pesquisa = qobject_cast<ui::TF_PesquisaGlobal5 *>(d);
            ASSERT_NE(pesquisa, nullptr);
            pesquisa->ComboBox2->setCurrentText(QStringLiteral("Contendo"));
            pesquisa->Word_Search->setText(QStringLiteral("Três Lagoas"));
            pesquisa->B_Localiza()->click();
        });
        {
            ScriptedDialogs nenhum;
            m.btnPropriedadeReceb->click();
        }
        EXPECT_EQ(texto("ID_PROPRIEDADE_RURAL_RECEB"), QStringLiteral("1001"));
        EXPECT_EQ(texto("DESC_PROPRIEDADE_RECEBIMENTO"), QStringLiteral("Fazenda Três Lagoas"));

        // the save writes the owner and farm ids
        janela->Grava();
        // The ids reach the table only with Grava; until then they were cached in the list.
        EXPECT_EQ(sql("SELECT id_entidade_proprietario_receb || ':' || id_propriedade_rural_receb"
                      " FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1001"),
                  "101:1001");
        passou = true;
    });
    janela->AlteraRegistro(lista);
    EXPECT_TRUE(passou);
}

// A consult answered from the receiving farm's button: its number goes to the
// receiving farm's field only.
TEST_F(MonitoramentoEditor, ConsultFromTheReceivingFarmButton) {
    // Gives order 1001 a receiving farm and an open request, row 40, for that farm. All of it is
    // stored before the list opens, because the window takes its captions and farm name from these
    // rows.
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET utiliza_integracao_niceplanet = 1;"
              "UPDATE valto_pec.ordem_compra_gado SET id_propriedade_rural_receb = 1002,"
              " id_entidade_proprietario_receb = 102 WHERE id_ordem_compra_gado = 1001;"
              "INSERT INTO valto_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento, id_ordem_compra_gado,"
              " id_propriedade_rural, id_solicitacao, situacao_solicitacao) VALUES (40, 1001, 1002, '7040', 1)");
    fake.pedido(7040, "2", "", json::array({FakeNicePlanet::resposta(260444, 1)}));
    abreLista();
    auto janela = std::make_unique<TF_OrdemCompraDetalhe>();
    bool passou = false;
    test::whenModal([&](QDialog *) {
        TMonitoramentoOrdem &m = *janela->Monitoramento;
        // The newest request is open and belongs to the receiving farm, so it is this farm's
        // button that offers the consult.
        EXPECT_EQ(m.btnSolicitacaoReceb->text(), QStringLiteral("Consultar Monitoramento"));
        EXPECT_EQ(m.txtPropriedadeSec->text(), QStringLiteral("Sítio Santa Rita"));
        ScriptedDialogs dialogos;
        dialogos.expect(QStringLiteral("Operação realizada com sucesso!"));
        m.btnSolicitacaoReceb->click();
        // A consult only asks for the state of an existing request; nothing new is posted.
        EXPECT_EQ(fake.chamadas("POST", "/api/solicitacao").size(), 0u);
        EXPECT_EQ(sql(kLinhas), "1001:5501:2:260091,1002:7040:2:260444");
        // The mirror image of a consult for the order's own farm: here numero_monitoramento_tac
        // stays null and only numero_monit_tac_receb gets 260444.
        EXPECT_EQ(sql("SELECT coalesce(numero_monitoramento_tac, '-') || '|' || numero_monit_tac_receb"
                      " FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1001"),
                  "-|260444");
        // The number must also show in the open window, without the order being reopened.
        EXPECT_EQ(m.edtMonitTacReceb->text(), QStringLiteral("260444"));
        EXPECT_EQ(m.btnSolicitacaoReceb->text(), QStringLiteral("Solicitar Monitoramento"));
        passou = true;
    });
    janela->AlteraRegistro(lista);
    EXPECT_TRUE(passou);
}
