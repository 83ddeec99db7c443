// The road to a settlement's split as the buyer walks it on the demo: the
// module's order list, the order editor of the calculated order 1008, its
// settlement button on the lots tab, the settlement list, the settlement's
// detail and a new payment form of the split, stored.

#include "../framework/modal.h"
#include "../purchase_orders/ordens_fixture.h"
#include "host/module.h"
#include "platform/db/query.h"
#include "purchase_orders/editor_janela/lotes_ordem.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/lista/ordem_compra.h"
#include "settlement/acerto.h"
#include "support/scripted_dialogs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using test::ScriptedDialogs;

namespace {

class AcertoCaminhoTest : public test::ListaOrdensTest {};

// The modal window of type W that `abre` shows, with `passo` run in it.
template <typename W> bool naJanela(const std::function<void()> &abre, const std::function<void(W &)> &passo) {
    // The step is armed before `abre` runs, because a modal window holds its caller until it
    // closes. A failed assertion leaves only the lambda, so a window of another type makes the
    // function return false.
    bool abriu = false;
    test::whenModal([&](QDialog *d) {
        auto *w = qobject_cast<W *>(d);
        ASSERT_NE(w, nullptr) << d->metaObject()->className();
        abriu = true;
        passo(*w);
    });
    abre();
    return abriu;
}

} // namespace

// The windows nest: each step runs inside the modal loop of the window before it, so the inner
// window must close before the outer step can go on. The outcome is collected in flags and checked
// once the editor has closed.
TEST_F(AcertoCaminhoTest, DaListaDeOrdensAoDesdobramentoDoAcerto) {
    // The date comes from the database, since the stored due date is compared with it at the end.
    const QDate hoje = QDate::fromString(QString::fromStdString(sql("SELECT sysdate()::date")), Qt::ISODate);

    Ex_F_OrdemCompra(nullptr, false);
    // The guarded pointer turns null if the window is destroyed earlier, which keeps the delete at
    // the end harmless.
    QPointer<QDialog> janela = host::F_OrdemCompra;
    auto *lista = qobject_cast<ordens::TF_OrdemCompra *>(janela.data());
    ASSERT_NE(lista, nullptr);
    lista->DBLookupComboBox1->setCurrentIndex(lista->DBLookupComboBox1->findText(QStringLiteral("Abate Bovino - Matriz")));
    lista->cxDatePeriodo->setDate(QDate(2026, 12, 16));
    lista->B_Localiza->click();
    ASSERT_TRUE(lista->MainTable->locate(QStringLiteral("Número Ordem Compra"), 1008));

    bool gravou = false;
    const bool editor = naJanela<ordens::TF_OrdemCompraDetalhe>([&] { lista->B_Altera->click(); }, [&](ordens::TF_OrdemCompraDetalhe &ed) {
        ed.PageControl2->setCurrentWidget(ed.TabSheet12);
        QToolButton *botao = ed.Lotes->btnAcerto;
        ASSERT_TRUE(botao->isVisible());
        // A disabled button is reported without leaving the step, so that the editor is still
        // closed below and its modal loop can end.
        if (!botao->isEnabled()) {
            ADD_FAILURE() << "settlement button disabled";
        } else {
            // Runs from the timer below, once the list has its rows. An assertion that fails here
            // returns to the timer's handler, which still closes the list.
            const auto percorre = [&](acerto::TF_Acerto &acertos) {
                ASSERT_EQ(acertos.MainTable->recordCount(), 1);
                EXPECT_EQ(acertos.MainTable->fieldByName(QStringLiteral("ID_ACERTO")).asInteger(), 1);
                EXPECT_TRUE(acertos.B_Altera->isEnabled());
                EXPECT_TRUE(naJanela<acerto::TF_AcertoDetalhe>([&] { acertos.B_Altera->click(); }, [&](acerto::TF_AcertoDetalhe &d) {
                    EXPECT_EQ(d.DBEditLiquido->text(), QStringLiteral("212.150,00"));
                    const int antes = d.Q_FormaPagamento.recordCount();
                    EXPECT_TRUE(naJanela<acerto::TF_AcertoDetalheItem>([&] { d.SpeedButton1->click(); }, [&](acerto::TF_AcertoDetalheItem &j) {
                        db::Query &n = *j.MainTable;
                        ASSERT_EQ(n.state(), db::DataSetState::Insert);
                        // Setting a field through the data set moves no keyboard focus, so the
                        // exit handlers are called by hand. The first works out due date and
                        // commitment from the form, the second the value from the percentage.
                        n.fieldByName(QStringLiteral("CODIGO_FORMA_PAGAMENTO")).setValue(3);
                        j.DBEdit1Exit();
                        n.fieldByName(QStringLiteral("PERCENTAGEM")).setValue(100);
                        j.DBEdit3Exit();
                        n.fieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).setValue(1);
                        // No answer is scripted, as a complete row is meant to be saved without a
                        // question.
                        ScriptedDialogs nenhum;
                        j.B_Grava->click();
                        EXPECT_FALSE(j.isVisible());
                    }));
                    EXPECT_EQ(d.Q_FormaPagamento.recordCount(), antes + 1);
                    ScriptedDialogs nenhum;
                    d.B_Grava->click();
                    // A detail window still visible after the click means that the save was
                    // refused.
                    gravou = !d.isVisible();
                }));
            };
            bool listou = false;
            test::whenModal([&](QDialog *janelaAcertos) {
                QPointer<acerto::TF_Acerto> acertos = qobject_cast<acerto::TF_Acerto *>(janelaAcertos);
                ASSERT_TRUE(acertos);
                // the list reads its rows once it has painted
                auto *espera = new QTimer(acertos);
                espera->setInterval(5);
                // The timer stops before the walk starts, because the walk opens further modal
                // loops in which it would fire again and start a second walk. `espera` and
                // `acertos` are captured by value, being locals of a step that has returned by
                // then.
                QObject::connect(espera, &QTimer::timeout, [&, espera, acertos] {
                    if (!acertos->MainTable->active()) return;
                    espera->stop();
                    listou = true;
                    percorre(*acertos);
                    acertos->B_Sair->click();
                });
                espera->start();
            }, false);
            // The click returns only when the list has closed, so `listou` is final on the next
            // line.
            botao->click();
            EXPECT_TRUE(listou);
        }
        ScriptedDialogs nenhum;
        ed.B_Sair->click();
    });
    EXPECT_TRUE(editor);
    EXPECT_TRUE(gravou);
    // The exact text also proves that this is the settlement's only split row: 100% of the net
    // 212150.00, due in 30 days under the term commitment. A second row would lengthen the string.
    EXPECT_EQ(sql("SELECT string_agg(codigo_forma_pagamento || ':' || sequencial_especie_titulo || ':' || data::date ||"
                  " ':' || trim_scale(percentagem) || ':' || round(valor, 2) || ':' || codigo_empenho || ':' ||"
                  " situacao_pagamento, ' ') FROM valto_pec.acerto_forma_pagamento WHERE id_acerto = 1"),
              "3:1:" + hoje.addDays(30).toString(Qt::ISODate).toStdString() + ":100:212150.00:3.1.01.002:C");
    delete janela.data();
}
