// Two terminals on the same rows: terminal A reads, terminal B does exactly
// what the module does for its action between A's read and A's write (or holds
// its write uncommitted while A writes), then A writes. What is stored must be
// what one order of the two actions, one after the other, would have stored,
// and A is told when its action no longer applies.
#include "farms/core/bloqueio_propriedade.h"
#include "farms/core/monitoramento_propriedade.h"
#include "farms/prioridade_monitoramento.h"
#include "farms/propriedade_rural.h"
#include "farms/propriedade_rural_detalhe.h"
#include "framework/core/session.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/modal.h"
#include "framework/numedit.h"
#include "payables/core/bancos.h"
#include "payables/core/custos_titulo.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/refusals.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"
#include "slaughter_schedule/core/escala_abate.h"
#include "slaughter_schedule/core/reclassificacao.h"
#include "slaughter_schedule/gera_pesagem_carcaca.h"
#include "support/fake_niceplanet.h"
#include "support/testdb.h"

#include <QDialog>
#include <QLineEdit>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

using namespace valto;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Terminal A's user: answers every question yes and notes every message.
class UsuarioA : public ui::DialogResponder {
public:
    explicit UsuarioA(QStringList &vistas) : vistas_(vistas) { ui::setResponder(this); }
    ~UsuarioA() override { ui::setResponder(nullptr); }
    int message(const ui::MessageRequest &req) override {
        vistas_ << req.text;
        return req.buttons & ui::Yes ? ui::Yes : ui::Ok;
    }
    std::optional<QString> input(const ui::InputRequest &) override { return QStringLiteral("terminal A"); }

private:
    QStringList &vistas_;
};

class DuasSessoesMais : public ::testing::Test {
protected:
    void SetUp() override {
        ui::setErrorHandler([this](std::exception_ptr e) { vistas << vista(e); });
    }
    void TearDown() override {
        ui::setErrorHandler(nullptr);
        outra.close();
        database.close();
        closeAutonomousDatabase();
    }
    // Each case starts from its own copy of the demo data, both terminals connected to it.
    void novaBase() {
        outra.close();
        database.close();
        closeAutonomousDatabase();
        base = std::make_unique<test::TestDatabase>("valto_demo_tpl");
        base->openSession(database);
        database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
        outra.open(base->settings(test::kOther, test::kOtherPassword));
        // a row B holds refuses A's write at once instead of after the usual wait
        database.setLockTimeout(300);
    }

    // The text the user reads for a failure of A's write, worded by the database
    // as the error window words it.
    QString vista(std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const db::DbError &x) {
            return db::wordRefusal(x, &database);
        } catch (const Error &x) {
            return x.message();
        } catch (const std::exception &x) {
            return QString::fromUtf8(x.what());
        }
    }

    // A lot of its own order, receiving and corral on 10/01/2027, line 1 of company 1.
    void lote(int id, int seq) {
        const std::string n = std::to_string(9000 + id);
        base->admin("INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao,"
                  " situacao, data_abate, id_entidade_proprietario, id_propriedade_rural)"
                  " VALUES (" + n + ", 1, 1, 'AP', '2027-01-10', 101, 1001);"
                  "INSERT INTO valto_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, data_chegada,"
                  " id_entidade, id_propriedade_rural) VALUES (" + n + ", " + n + ", '2027-01-09 20:00', 101, 1001);"
                  "INSERT INTO valto_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado,"
                  " id_especie_gado, quantidade) VALUES (" + n + ", " + n + ", 1, 10);"
                  "INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data, sequencia, numero_lote)"
                  " VALUES (" + n + ", " + n + ", '2027-01-10', " + std::to_string(seq) + ", " + std::to_string(seq) +
                  ");"
                  "INSERT INTO valto_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_item_recebimento_gado,"
                  " numero_curral, quantidade) VALUES (" + n + ", " + n + ", " + n + ", 'C" + std::to_string(id) +
                  "', 10);");
    }
    void escalaComFechamento() {
        base->admin("UPDATE valto_pec.parametros SET forma_escala_abate = 'L', fechamento_escala_abate = 1"
                  " WHERE codigo_empresa = 1");
        lote(1, 1);
        lote(2, 2);
    }
    static escala::Selecao dia() { return {QDate(2027, 1, 10), 1, 1}; }

    bancos::Interacao interacao() {
        bancos::Interacao i;
        i.recusa = [this](const QString &m) { vistas << m; };
        i.informa = [this](const QString &m) { vistas << m; };
        i.confirma = [](const QString &) { return true; };
        return i;
    }

    std::unique_ptr<test::TestDatabase> base;
    db::Database database{QStringLiteral("Data_Base")};
    db::Database outra{QStringLiteral("outra")};
    QStringList vistas; // what terminal A was told
};

} // namespace

TEST_F(DuasSessoesMais, WhatATerminalStoresIsWhatOneOrderOfTheTwoActionsWouldStore) {
    struct Caso {
        const char *nome;
        std::function<void()> prepara;  // the stored rows both terminals start from
        std::function<void()> aLe;      // terminal A reads what its action decides on
        std::function<void()> bGrava;   // terminal B's action, between A's read and A's write
        std::function<void()> aGrava;   // terminal A's action
        std::function<void()> depois;   // after A's write: B commits what it held open
        std::string consulta, guardado; // what must be stored
        QString mensagem;               // what A is told
    };
    QString tipoLidoPorA; // the farm's block action A's button offered
    std::unique_ptr<db::Transaction> transacaoDeB;
    const auto bAbre = [&] { transacaoDeB = std::make_unique<db::Transaction>(outra); };
    const auto bConfirma = [&] {
        transacaoDeB->commit();
        transacaoDeB.reset();
    };
    const QString emUso = S("Registro em uso por outro usuário. Tente novamente.");
    std::unique_ptr<ui::TF_GeraPesagemCarcaca> geraPesagem; // A's generator, opened on its read
    const escala::ContagemMortos mortos{0, 0, 2};         // the dead counts A typed: none, 2 weighed

    const Caso casos[] = {
        // farms: the block button reads the farm's state when the row is shown
        {"B bloqueia a propriedade que A vai bloquear", [] {},
         [&] { tipoLidoPorA = propriedades::tipoPelaLegenda(propriedades::legendaPelaSituacao(
                   propriedades::situacaoBloqueio(database, 1003))); },
         [&] { propriedades::registraBloqueio(outra, 1003, S("B"), S("terminal B")); },
         [&] { propriedades::registraBloqueio(database, 1003, tipoLidoPorA, S("terminal A")); }, {},
         "SELECT string_agg(motivo, ',' ORDER BY sequencial_historico_bloqueio) FROM"
         " valto_pec.historico_bloqueio_propriedade WHERE id_propriedade_rural = 1003 AND motivo LIKE 'terminal%'",
         "terminal B", propriedades::mensagemSituacaoAlterada()},
        {"B desbloqueia a propriedade que A vai desbloquear", [] {},
         [&] { tipoLidoPorA = propriedades::tipoPelaLegenda(propriedades::legendaPelaSituacao(
                   propriedades::situacaoBloqueio(database, 1004))); },
         [&] { propriedades::registraBloqueio(outra, 1004, S("D"), S("terminal B")); },
         [&] { propriedades::registraBloqueio(database, 1004, tipoLidoPorA, S("terminal A")); }, {},
         "SELECT string_agg(motivo, ',' ORDER BY sequencial_historico_bloqueio) FROM"
         " valto_pec.historico_bloqueio_propriedade WHERE id_propriedade_rural = 1004 AND motivo LIKE 'terminal%'",
         "terminal B", propriedades::mensagemSituacaoAlterada()},
        // farms: a new monitoring request only while the newest one is answered;
        // B files one while A fills in the priority dialog
        {"B solicita monitoramento enquanto A escolhe a prioridade",
         [&] {
             base->admin("UPDATE valto.config_valto SET utiliza_webservice_cep = 0;"
                         "UPDATE valto_pec.parametro_ordem_compra_gado SET utiliza_integracao_niceplanet = 1");
         },
         [] {}, [] {},
         [&] {
             test::FakeNicePlanet servico;
             servico.registra(*base);
             ui::TF_PropriedadeRural w;
             w.show();
             w.Edit1->setText(S("101"));
             w.Edit1Exit();
             ASSERT_TRUE(w.MainTable->locate(S("ID_PROPRIEDADE_RURAL"), 1001));
             ui::TF_PropriedadeRuralDetalhe *ed = w.F_PropriedadeRuralDetalhe;
             test::whenModal([&](QDialog *) {
                 test::whenModal([&](QDialog *d) {
                     outra.exec(S("INSERT INTO valto_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento,"
                                  " id_propriedade_rural, id_solicitacao, data_solicitacao, situacao_solicitacao,"
                                  " usuario_solicitacao) VALUES (nextval('valto_pec.sq_ordem_compra_monitoramento'),"
                                  " 1001, '8001', sysdate(), 0, 'OUTRO')"));
                     qobject_cast<ui::TF_OrdemCompraDetalhePrioridadeMonitoramento *>(d)->btnSolicitar->click();
                 });
                 ed->btnIntegracaoNicePlanet->click();
                 ed->close();
             });
             w.B_Altera->click();
             w.close();
         },
         {},
         "SELECT string_agg(id_solicitacao, ',') FROM valto_pec.ordem_compra_monitoramento"
         " WHERE id_propriedade_rural = 1001 AND id_ordem_compra_gado IS NULL AND situacao_solicitacao IN (0, 1)",
         "8001", propriedades::mensagemSolicitacaoAberta()},

        // slaughter schedule: the export button follows the day's state as read
        {"B fecha a escala que A vai exportar", [&] { escalaComFechamento(); },
         [&] { ASSERT_FALSE(escala::exportada(database, dia())); },
         [&] { escala::fechaEscala(outra, dia(), {}, nullptr); },
         [&] { escala::exportaEscala(database, dia()); }, {},
         "SELECT count(*) FROM vavo.historico_exportacao_escala WHERE data = '2027-01-10'", "0",
         S("A Escala de Abate de 10/01/2027 está fechada e não pode ser alterada! Desfaça o fechamento antes.")},
        {"B exporta a escala que A vai exportar", [&] { escalaComFechamento(); },
         [&] { ASSERT_FALSE(escala::exportada(database, dia())); },
         [&] { escala::exportaEscala(outra, dia()); },
         [&] { escala::exportaEscala(database, dia()); }, {},
         "SELECT count(*) FROM vavo.historico_exportacao_escala WHERE data = '2027-01-10'", "1",
         S("A Escala de Abate de 10/01/2027 já foi exportada")},

        // slaughter schedule: the closing checks the lot numbers' adjacency on the
        // day as stored under its lock; B moves a lot while A waits for the day
        {"B separa lotes de mesmo número enquanto A fecha a escala",
         [&] {
             escalaComFechamento();
             lote(3, 3);
             base->admin("UPDATE valto_pec.lote_abate SET numero_lote = 1 WHERE id_lote_abate = 9002");
         },
         [] {},
         [&] {
             bAbre();
             escala::moveLote(outra, 9002, dia(), false);
         },
         [&] {
             database.setLockTimeout(60000);
             std::exception_ptr falha;
             std::thread a([&] {
                 try {
                     escala::fechaEscala(database, dia(), {}, nullptr);
                 } catch (...) {
                     falha = std::current_exception();
                 }
             });
             // B commits only once A waits for the day
             for (int i = 0; i < 3000 && base->adminScalar("SELECT count(*) FROM pg_stat_activity WHERE"
                                                           " wait_event_type = 'Lock' AND wait_event = 'advisory'") != "1";
                  ++i)
                 QThread::msleep(10);
             bConfirma();
             a.join();
             if (falha) std::rethrow_exception(falha);
         },
         {},
         "SELECT count(*) FROM valto_pec.lote_abate WHERE data = '2027-01-10' AND data_fechamento IS NOT NULL", "0",
         escala::kMsgAdjacencia},
        // slaughter schedule: the generator's limit is the heads the lot's order
        // bought as stored when it writes, not as the dialog read them
        {"B reduz as cabeças da ordem enquanto A gera pesagens",
         [&] {
             lote(1, 1);
             base->admin("UPDATE valto_pec.lote_abate SET codigo_empresa = 1 WHERE id_lote_abate = 9001;"
                         "INSERT INTO valto_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado,"
                         " id_especie_gado, quantidade, valor_arroba) VALUES (9001, 9001, 1, 10, 310)");
         },
         [&] { geraPesagem = std::make_unique<ui::TF_GeraPesagemCarcaca>(database, ui::contextoGeraPesagem(database, 9001)); },
         [&] { outra.exec(S("UPDATE valto_pec.item_ordem_compra_gado SET quantidade = 5 WHERE id_item_ordem_compra_gado = 9001")); },
         [&] {
             geraPesagem->show();
             geraPesagem->NumEdit1->setValueAsDouble(8);
             geraPesagem->NumEdit2->setValueAsDouble(250);
             geraPesagem->NumEdit3->setValueAsDouble(1);
             geraPesagem->B_Sair->click();
             geraPesagem.reset();
         },
         {}, "SELECT count(*) FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 9001", "0", escala::kMsgExcedeLote},
        // slaughter schedule: the dead counts typed are compared with the weighings
        // stored when the lot is closed; B retypes a weighing as dead in transit
        {"B tipifica como morto uma pesagem do lote que A encerra",
         [&] {
             lote(1, 1);
             base->admin("INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_especie_gado,"
                         " id_tipificacao_gado) VALUES (99001, 9001, 1, 54), (99002, 9001, 1, 54)");
         },
         [&] { ASSERT_FALSE(escala::recusaMortos(escala::leDadosMortos(database, 9001, 1), mortos)); },
         [&] { outra.exec(S("UPDATE valto_pec.carcaca_pesagem SET id_tipificacao_gado = 60 WHERE id_carcaca_pesagem = 99002")); },
         [&] { escala::encerraLote(database, 9001, 1, mortos); }, {},
         "SELECT count(*) FROM valto_pec.lote_abate WHERE id_lote_abate = 9001 AND data_encerramento IS NOT NULL", "0",
         S("A quantidade de animais mortos em Viagem não confere com as pesagens")},

        // payables: the bank-slip layouts copied into an empty bank are added, not replaced
        {"B copia leiautes para o banco vazio em que A copia", [] {}, [] {},
         [&] {
             bAbre();
             bancos::Copia c{S("237"), S("341"), true, true};
             bancos::copiaConfiguracao(outra, c, {[](const QString &) {}, [](const QString &) { return true; },
                                                  [](const QString &) {}});
         },
         [&] {
             bancos::Copia c{S("237"), S("341"), true, true};
             bancos::copiaConfiguracao(database, c, interacao());
         },
         bConfirma,
         "SELECT (SELECT count(*) FROM valto_fin.config_boleto WHERE codigo_banco = 341) ||"
         " '/' || (SELECT count(*) FROM valto_fin.config_boleto WHERE codigo_banco = 237)",
         "6/6", emUso},

        // payables: a title's cost rows are rewritten whole by the apportionment table
        {"B distribui o título pela tabela de rateio enquanto A distribui", [] {}, [] {},
         [&] {
             bAbre();
             titulos::aplicaTabelaRateio(outra, 1, 2);
         },
         [&] { titulos::aplicaTabelaRateio(database, 1, 2); }, bConfirma,
         "SELECT count(*) || '/' || sum(valor) FROM valto_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 2",
         "2/3000.00", emUso},
    };

    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        novaBase();
        c.prepara();
        vistas.clear();
        UsuarioA usuario(vistas);
        c.aLe();
        c.bGrava();
        try {
            c.aGrava();
        } catch (...) {
            vistas << vista(std::current_exception());
        }
        if (c.depois) c.depois();
        EXPECT_EQ(base->adminScalar(c.consulta), c.guardado);
        EXPECT_TRUE(std::any_of(vistas.begin(), vistas.end(), [&](const QString &v) { return v.contains(c.mensagem); }))
            << "A viu: " << vistas.join(S(" | ")).toStdString();
    }
}
