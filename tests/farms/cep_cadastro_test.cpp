/*
 * Drives the Cep register through its real windows: listing, adding, changing a key, deleting, a
 * refused duplicate, printing, and opening it from the property editor. A modal window holds up
 * the click that opens it, so the steps to perform inside are queued with whenModal beforehand and
 * must end with that window closed. Errors raised on the way are collected in erros by the
 * fixture's handler, and palavras turns them into the text a user would read. Stored results are
 * compared with the table as read through the admin side.
 */
#include "farms/cep_cadastro.h"
#include "farms/propriedade_rural.h"
#include "farms/propriedade_rural_detalhe.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/errorwindow.h"
#include "framework/guard.h"
#include "framework/modal.h"
#include "framework/preview.h"
#include "platform/db/database.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ui;

namespace {

class CepCadastro : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before database opens, so that nothing read through that connection can find the
        // flag switched on.
        tdb.admin("UPDATE valto.config_valto SET utiliza_webservice_cep = 0");
        database.open(tdb.settings());
        setErrorHandler([this](std::exception_ptr e) { erros.push_back(e); });
    }
    // The handler holds a pointer to this fixture, so it must be removed before the fixture is
    // destroyed; a later error would otherwise write into a dead vector.
    void TearDown() override { setErrorHandler({}); }
    std::string admin(const std::string &sql) { return tdb.adminScalar(sql); }

    // The error window's wording of a reported error.
    static QString palavras(std::exception_ptr e) {
        TF_Erro janela;
        QString mostrado;
        // Queued before Translate, which shows the window. The memo is read while the window is
        // open, and the button click then closes it so that Translate can return.
        test::whenModal([&](QDialog *) {
            mostrado = janela.Memo1->toPlainText();
            janela.SpeedButton1->click();
        });
        janela.Translate(e);
        return mostrado;
    }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    std::vector<std::exception_ptr> erros;
};

// Flattens the rows into cep:street:city, sorted so that the text can be compared exactly, with
// NULL shown as nothing: 68500-000::1504208 has no street. The codes added by these tests start
// with 685 or 686, so a stray row would show up here.
const std::string kCeps = "SELECT string_agg(cep || ':' || coalesce(logradouro, '') || ':' || coalesce(codigo_cidade::text, ''),"
                          " ',' ORDER BY cep) FROM valto_fin.cep WHERE cep LIKE '685%' OR cep LIKE '686%'";

} // namespace

TEST_F(CepCadastro, ListaComTitulosNovoTrocaDeChaveEExclusao) {
    TF_CepCadastro w;
    w.show();
    db::Query &q = *w.Q_Cep;
    ASSERT_TRUE(q.active());
    EXPECT_EQ(std::to_string(q.recordCount()), admin("SELECT count(*) FROM valto_fin.cep"));
    QStringList titulos;
    for (int c = 0; c < w.DBGrid1->model()->columnCount(); ++c)
        if (!w.DBGrid1->isColumnHidden(c)) titulos << w.DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Cep"), QStringLiteral("Logradouro"), QStringLiteral("Código Cidade"),
                                    QStringLiteral("Cidade")}));
    EXPECT_LE(w.width(), 1280);
    EXPECT_LE(w.height(), 800);

    // new, with a city looked up by its id, and one whose id does not exist
    TF_CepCadastroDetalhe *d = w.F_CepCadastroDetalhe;
    // The second element is the city name the lookup should show: 1505502 exists, while 4242 does
    // not and must leave the name empty without blocking the entry.
    const std::pair<int, const char *> novos[] = {{1505502, "Paragominas"}, {4242, ""}};
    const char *codigos[] = {"68626-000", "68627-000"};
    for (int i = 0; i < 2; ++i) {
        // Holds i by reference, which works because the click on B_Novo below runs the editor to
        // its end within the same pass of the loop.
        test::whenModal([&](QDialog *) {
            db::Query &m = *d->MainTable;
            EXPECT_EQ(m.state(), db::DataSetState::Insert);
            EXPECT_EQ(d->focusWidget(), d->DBEdit1);
            m.fieldByName(QStringLiteral("CEP")).setValue(QString::fromLatin1(codigos[i]));
            m.fieldByName(QStringLiteral("LOGRADOURO")).setValue(QStringLiteral("RUA NOVA"));
            m.fieldByName(QStringLiteral("CODIGO_CIDADE")).setValue(novos[i].first);
            // Setting the field from code moves no focus, so the exit handler that looks up the
            // city is called by hand.
            d->DBEdit3Exit();
            EXPECT_EQ(d->DBText1->text(), QString::fromUtf8(novos[i].second));
            EXPECT_EQ(m.fieldByName(QStringLiteral("CIDADE")).asString(), QString::fromUtf8(novos[i].second));
            d->B_Grava->click();
            // The first pass saves and the editor closes by itself. In the second the database
            // refuses city 4242, the editor stays open, and it has to be closed here or the click
            // on B_Novo would not return.
            if (i == 1) {
                test::ScriptedDialogs perguntas; // closing asks about the row left unsaved
                perguntas.expect(QString(), No);
                d->close();
            }
        });
        w.B_Novo->click();
    }
    // a city that does not exist is the database's to refuse
    ASSERT_EQ(erros.size(), 1u);
    EXPECT_NE(palavras(erros[0]).indexOf(QStringLiteral("4242")), -1) << palavras(erros[0]).toStdString();
    erros.clear();
    // Only 68626-000 was added; 68627-000, refused for its city, left nothing behind.
    EXPECT_EQ(admin(kCeps), "68500-000::1504208,68625-000::1505502,68626-000:RUA NOVA:1505502");

    // the key changed in place
    ASSERT_TRUE(q.locate(QStringLiteral("CEP"), QStringLiteral("68626-000")));
    test::whenModal([&](QDialog *) {
        d->MainTable->fieldByName(QStringLiteral("CEP")).setValue(QStringLiteral("68629-000"));
        d->B_Grava->click();
    });
    w.B_Altera->click();
    EXPECT_TRUE(erros.empty());
    // The old code is gone and the new one has the same street and city, so the row was updated
    // and not inserted a second time.
    EXPECT_EQ(admin(kCeps), "68500-000::1504208,68625-000::1505502,68629-000:RUA NOVA:1505502");

    // delete, always asked
    {
        test::ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Deseja excluir registro?"), Yes);
        ASSERT_TRUE(q.locate(QStringLiteral("CEP"), QStringLiteral("68629-000")));
        w.B_Exclui->click();
    }
    EXPECT_EQ(admin(kCeps), "68500-000::1504208,68625-000::1505502");
    w.close();
}

TEST_F(CepCadastro, DuplicadoRecusadoPeloBancoComJanelaDeErroEDesfeito) {
    TF_CepCadastro w;
    w.show();
    const std::string antes = admin(kCeps);
    TF_CepCadastroDetalhe *d = w.F_CepCadastroDetalhe;
    bool aberta = false;
    test::whenModal([&](QDialog *) {
        db::Query &m = *d->MainTable;
        // This code is already stored, with city 1504208. The city given next is a valid one, so
        // the duplicate key is the only ground for refusal.
        m.fieldByName(QStringLiteral("CEP")).setValue(QStringLiteral("68500-000"));
        m.fieldByName(QStringLiteral("CODIGO_CIDADE")).setValue(1505502);
        d->B_Grava->click();
        aberta = d->isVisible(); // the editor stays with the row to be mended
        d->close();
    });
    {
        // Lives around the click because the question is asked while B_Novo is still running, from
        // the close inside the queued step.
        test::ScriptedDialogs dialogs; // closing asks about the pending row
        dialogs.expect(QString(), No);
        w.B_Novo->click();
    }
    EXPECT_TRUE(aberta);
    ASSERT_EQ(erros.size(), 1u);
    EXPECT_TRUE(palavras(erros[0]).startsWith(QStringLiteral("Já existe um registro com o mesmo \"Cep\"")))
        << palavras(erros[0]).toStdString();
    EXPECT_NE(palavras(erros[0]).indexOf(QStringLiteral("68500-000")), -1);
    EXPECT_EQ(admin(kCeps), antes);
    // The list must have dropped the refused row as well: its count equals the table's and no
    // change is left waiting to be saved.
    EXPECT_EQ(std::to_string(w.Q_Cep->recordCount()), admin("SELECT count(*) FROM valto_fin.cep"));
    EXPECT_FALSE(w.Q_Cep->updatesPending());
    w.close();
}

TEST_F(CepCadastro, ImpressaoMostraAListagemEDepoisORelatorio) {
    TF_CepCadastro w;
    w.show();
    QStringList vistos;
    // A std::function so that the step can queue itself again. Printing opens two previews in
    // turn, and the second step must be queued before this one returns, since the next preview
    // opens once the first has closed. The size check stops it from queueing a third.
    std::function<void(QDialog *)> passo = [&](QDialog *dlg) {
        auto *v = qobject_cast<TF_Preview *>(dlg);
        ASSERT_NE(v, nullptr);
        // The document may not be ready when the preview appears, so its pages are read only once
        // Executed reports true, within five seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return v->Executed(); }, 5000));
        const QStringList textos = v->document().pageTexts(0);
        vistos << textos.join(QLatin1Char('|'));
        v->close();
        if (vistos.size() == 1) test::whenModal(passo);
    };
    test::whenModal(passo);
    w.B_Print->click();
    // A failed ASSERT inside the step leaves only the lambda, so this count is what stops the test
    // before vistos is indexed.
    ASSERT_EQ(vistos.size(), 2);
    EXPECT_NE(vistos[0].indexOf(QStringLiteral("Listagem Cep")), -1) << vistos[0].toStdString();
    EXPECT_NE(vistos[0].indexOf(QStringLiteral("Logradouro")), -1);
    // Splitting undoes the join above, so whole texts can be matched. Unlike the listing, the
    // report must have no Logradouro.
    const QStringList relatorio = vistos[1].split(QLatin1Char('|'));
    EXPECT_EQ(relatorio.mid(0, 3), (QStringList{QStringLiteral("Cep"), QStringLiteral("Cep"), QStringLiteral("Cidade")}))
        << vistos[1].toStdString();
    EXPECT_TRUE(relatorio.contains(QStringLiteral("68625-000")));
    EXPECT_TRUE(relatorio.contains(QStringLiteral("Paragominas")));
    EXPECT_FALSE(relatorio.contains(QStringLiteral("Logradouro")));
    w.close();
}

TEST_F(CepCadastro, EditorDaPropriedadeAbreOCadastro) {
    TF_PropriedadeRural lista;
    TF_PropriedadeRuralDetalhe *ed = lista.F_PropriedadeRuralDetalhe;
    EXPECT_EQ(ed->sbCadastroCep->toolTip(), QStringLiteral("Cadastrar Cep"));
    bool vista = false;
    // the list reads its rows after its first paint, so it is looked at a moment later
    test::whenModal(
        [&](QDialog *dlg) {
            // A QPointer turns null if the window is destroyed before the timer fires. The timer's
            // lambda takes its own copy, because this local is gone 50 ms later.
            QPointer<TF_CepCadastro> c = qobject_cast<TF_CepCadastro *>(dlg);
            ASSERT_NE(c, nullptr);
            QTimer::singleShot(50, [&, c] {
                ASSERT_TRUE(c);
                EXPECT_EQ(c->windowTitle(), QStringLiteral("Cep"));
                EXPECT_EQ(std::to_string(c->Q_Cep->recordCount()), admin("SELECT count(*) FROM valto_fin.cep"));
                vista = true;
                c->close();
            });
        },
        false);
    ed->sbCadastroCepClick();
    // Stays false if the window never opened or the delayed checks stopped early, so the test
    // cannot pass without having looked at the list.
    EXPECT_TRUE(vista);
}
