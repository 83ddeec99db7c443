/*
 * Checks the farm report from the range form to the finished output. The form's range fields and
 * level buttons feed Relatorio(), which fills the form's query and yields a layout; the tests read
 * either the query rows or the text extracted from a PDF of that layout. Further tests drive the
 * buttons themselves, replacing the print step with a callback and answering modal windows from a
 * handler. The company must be set on the connection before any report runs, which the fixture
 * does for each test.
 */
#include "farms/core/relatorio_propriedade.h"
#include "farms/propriedade_rural.h"
#include "farms/r_propriedade_rural.h"
#include "framework/modal.h"
#include "framework/numedit.h"
#include "framework/preview.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ui;

namespace {

// Writes the document to a temporary folder and has pdftotext send the text to standard output
// (the final "-"), in UTF-8 so that accents survive. The text is read before the folder is removed
// on return. If the tool does not run, the result is empty, so the tests' checks for expected
// words fail while those for absent words would pass.
QString textoDoPdf(const report::Document &doc) {
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("relatorio.pdf"));
    doc.writePdf(pdf);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class RelatorioPropriedade : public ::testing::Test {
protected:
    void SetUp() override {
        database.open(tdb.settings());
        // Sets company 1 in this database session, so it has to come after open and on the same
        // connection.
        database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
    }
    // Types a range the way a user would. Setting a value does not by itself stand for leaving the
    // field, so saiPecuarista is called after each one; the caller can then check the name label
    // it updates.
    void faixa(TF_RPropriedadeRural &w, int inicial, int final) {
        w.edtPecuaristaInicial->setValueAsDouble(inicial);
        w.saiPecuarista(w.edtPecuaristaInicial);
        w.edtPecuaristaFinal->setValueAsDouble(final);
        w.saiPecuarista(w.edtPecuaristaFinal);
    }
    // Collects one field from all rows as text, in the query's order. Rows are addressed by
    // number, so duplicates and ordering stay visible to the caller.
    QStringList coluna(db::Query &q, const QString &campo) {
        QStringList out;
        for (int r = 0; r < q.recordCount(); ++r) out << q.valueAt(r, q.fieldIndex(campo)).toString();
        return out;
    }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
};

} // namespace

TEST(RecusaIntervaloPecuarista, FinalMenorOuZeroComInicial) {
    // Equal ends are valid, and so is a start of 0 with any end. A start above the end is refused,
    // which includes an end left at 0: 5..0 fails just like 5..3.
    const std::tuple<int, int, bool> casos[] = {{0, 0, false}, {3, 3, false}, {0, 5, false}, {2, 9, false},
                                                {5, 3, true},  {5, 0, true}};
    for (const auto &[inicial, final, recusa] : casos)
        EXPECT_EQ(propriedades::recusaIntervalo(inicial, final).isEmpty(), !recusa) << inicial << ".." << final;
    EXPECT_EQ(propriedades::recusaIntervalo(5, 0), QStringLiteral("O código do pecuarista inicial não pode ser maior que o final."));
}

// Each level to PDF: title, the range heading, a group per rancher and the farms' fields.
TEST_F(RelatorioPropriedade, CadaNivelEmPdf) {
    TF_RPropriedadeRural w;
    // With no rancher typed, the form stands for all of them; the report heading below must say
    // the same.
    EXPECT_EQ(w.lblPecuaristaInicial->text(), QStringLiteral("< Todos >"));
    struct Caso {
        QRadioButton *botao;
        QStringList esperados;
        QStringList ausentes;
    };
    // The three levels build on each other. Each row lists texts its level must print and texts
    // that belong to a fuller level, so a section printed too early fails as well. The last level
    // has nothing to exclude.
    const Caso casos[] = {
        {w.rbDadosGerais,
         {QStringLiteral("Propriedades Rurais - Dados Gerais"), QStringLiteral("Inscrição Produto"),
          QStringLiteral("Distância KM"), QStringLiteral("FAZENDA SANTA CLARA"), QStringLiteral("Marabá")},
         {QStringLiteral("NIRF:"), QStringLiteral("Curral de Apartação:")}},
        {w.rbComplementares,
         {QStringLiteral("Propriedades Rurais - Dados Gerais e Complementares"), QStringLiteral("Inscrição Produtor:"),
          QStringLiteral("Distância Asfaltada:"), QStringLiteral("N. Título Propriedade:"), QStringLiteral("950.041.012.345-6"),
          QStringLiteral("Asfalto até a sede.")},
         {QStringLiteral("Curral de Apartação:")}},
        {w.rbTodas,
         {QStringLiteral("Propriedades Rurais - Todas as Informações"), QStringLiteral("Curral de Apartação:"),
          QStringLiteral("Destino Animais Mortos:"), QStringLiteral("Cremação"), QStringLiteral("Extensivo"),
          QStringLiteral("Brachiaria brizantha em 1.800 ha.")},
         {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.botao->text().toStdString());
        // The same form serves all three cases, so the level is switched on the live form and
        // Relatorio() is called again for each one.
        c.botao->setChecked(true);
        const QString texto = textoDoPdf(w.Relatorio().layout());
        for (const QString &e : c.esperados) EXPECT_NE(texto.indexOf(e), -1) << e.toStdString();
        for (const QString &e : c.ausentes) EXPECT_EQ(texto.indexOf(e), -1) << e.toStdString();
        // The gap between label and value is matched as any whitespace, since text extraction does
        // not keep a fixed number of spaces.
        EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Pecuarista :\\s+< Todos >")))) << texto.left(400).toStdString();
        EXPECT_NE(texto.indexOf(QStringLiteral("101 - Agropecuária Três Lagoas Ltda")), -1);
        EXPECT_NE(texto.indexOf(QStringLiteral("105 - Luiz Fernando Tavares")), -1);
        EXPECT_NE(texto.indexOf(QStringLiteral("Usuário:")), -1);
        EXPECT_NE(texto.indexOf(QStringLiteral("Emissão:")), -1);
        EXPECT_NE(texto.indexOf(QStringLiteral("Página:")), -1);
    }
}

TEST_F(RelatorioPropriedade, FaixaDeUmPecuaristaECabecalho) {
    TF_RPropriedadeRural w;
    faixa(w, 101, 101);
    EXPECT_EQ(w.lblPecuaristaInicial->text(), QStringLiteral("Agropecuária Três Lagoas Ltda"));
    // Called for its effect on the query; the returned layout is not needed, as the checks read
    // the rows directly.
    w.Relatorio();
    db::Query &q = *w.q_PropriedadeRural;
    QStringList grupos = coluna(q, QStringLiteral("PECUARISTA"));
    // The rancher is repeated on every farm row. One remaining value proves that the range
    // 101..101 let nobody else in.
    grupos.removeDuplicates();
    EXPECT_EQ(grupos, QStringList{QStringLiteral("101 - Agropecuária Três Lagoas Ltda")});
    EXPECT_EQ(q.fieldByName(QStringLiteral("PECUARISTA")).asString(), QStringLiteral("101 - Agropecuária Três Lagoas Ltda"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("INTERVALO_PECUARISTA")).asString(),
              QStringLiteral("Pecuarista :   101 - Agropecuária Três Lagoas Ltda até 101 - Agropecuária Três Lagoas Ltda"));
    // by farm name within the rancher
    QStringList nomes = coluna(q, QStringLiteral("Nome_Propriedade"));
    QStringList ordenados = nomes;
    // QString compares by character code, so this matches the query's order only while the farm
    // names sort the same way in the database.
    std::sort(ordenados.begin(), ordenados.end());
    EXPECT_EQ(nomes, ordenados);
    // With fewer than two names the ordering check above would prove nothing.
    EXPECT_GE(nomes.size(), 3);
}

TEST_F(RelatorioPropriedade, SemCepCadastradoESemPecuaristaDaPecuaria) {
    // a farm whose postal code is not registered, and an entity that is no rancher
    tdb.admin("INSERT INTO valto_ven.entidade (id_entidade, codigo_entidade, nome, ativa) VALUES (150, 150, 'Não Pecuarista', 1);"
              "INSERT INTO valto_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, cep) VALUES"
              " (1500, 150, 'Fazenda Fora', '68625-000'), (1501, 105, 'Fazenda Sem Cep', '11111-111')");
    TF_RPropriedadeRural w;
    w.Relatorio();
    db::Query &q = *w.q_PropriedadeRural;
    // Entity 150 was inserted without being made a rancher, so its farm must stay out although the
    // range is open.
    EXPECT_FALSE(coluna(q, QStringLiteral("Nome_Propriedade")).contains(QStringLiteral("Fazenda Fora")));
    // Moves the query to farm 1501; the fieldByName calls below read that row.
    ASSERT_TRUE(q.locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), 1501));
    // The farm still appears although its postal code matches no city: city and state are null
    // instead of the row being dropped. With no distance recorded, the distance reads as 0.
    EXPECT_TRUE(q.fieldByName(QStringLiteral("Cidade")).isNull());
    EXPECT_TRUE(q.fieldByName(QStringLiteral("UF")).isNull());
    EXPECT_EQ(q.fieldByName(QStringLiteral("Distancia KM")).asFloat(), 0);
    EXPECT_EQ(q.fieldByName(QStringLiteral("DESTINO_ANIMAL_MORTO")).asString(), QStringLiteral("Cremação"));
}

TEST_F(RelatorioPropriedade, IntervaloInvalidoRecusadoSemRelatorio) {
    TF_RPropriedadeRural w;
    w.show();
    // 105..0 is a start above its end, so the print button must stop at the message.
    faixa(w, 105, 0);
    bool impresso = false;
    // Takes the place of the real print step, so no printer is needed and the flag shows whether a
    // document got that far.
    w.imprimeDocumento = [&](const report::Document &) { impresso = true; };
    {
        test::ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("O código do pecuarista inicial não pode ser maior que o final."));
        w.B_Imprime->click();
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Intervalo inválido."));
    }
    EXPECT_FALSE(impresso);
    // The refusal must also leave the form's clicked state unset. The valid range 101..102 then
    // prints from the same form, so a refused attempt does not block the next.
    EXPECT_FALSE(w.BotaoClicado());
    faixa(w, 101, 102);
    w.B_Imprime->click();
    EXPECT_TRUE(impresso);
}

TEST_F(RelatorioPropriedade, VisualizaEApareceDepoisDaListagemDaLista) {
    TF_PropriedadeRural lista;
    lista.show();
    lista.Edit1->setText(QStringLiteral("101"));
    lista.Edit1Exit();
    QStringList vistos;
    // Runs while a preview is open: waits up to five seconds for it to finish, records the text of
    // its first page and closes it so the click that opened it can return. A failed ASSERT here
    // leaves only the lambda; the size checks after the first two clicks are what stop the test.
    std::function<void(QDialog *)> passo = [&](QDialog *dlg) {
        auto *v = qobject_cast<TF_Preview *>(dlg);
        ASSERT_NE(v, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return v->Executed(); }, 5000));
        vistos << v->document().pageTexts(0).join(QLatin1Char('|'));
        v->close();
    };
    // Has to be set before the click, because the click does not return until the preview is
    // closed. It is set again for each later preview.
    test::whenModal(passo);
    lista.B_Print->click();
    ASSERT_EQ(vistos.size(), 1);
    ASSERT_NE(lista.F_RPropriedadeRural, nullptr);
    TF_RPropriedadeRural *r = lista.F_RPropriedadeRural;
    // Once the listing's preview is closed, the report form is left open beside the list and not
    // modal, so both remain usable.
    EXPECT_TRUE(r->isVisible());
    EXPECT_FALSE(r->isModal());
    EXPECT_EQ(r->windowTitle(), QStringLiteral("Relação de Propriedades Rurais"));

    test::whenModal(passo);
    r->B_Visualiza->click();
    ASSERT_EQ(vistos.size(), 2);
    EXPECT_NE(vistos[1].indexOf(QStringLiteral("Propriedades Rurais - Dados Gerais")), -1) << vistos[1].toStdString();
    // shown again, not made again
    test::whenModal(passo);
    lista.B_Print->click();
    // The same pointer shows that a second print reuses the existing form.
    EXPECT_EQ(lista.F_RPropriedadeRural, r);
    lista.close();
}
