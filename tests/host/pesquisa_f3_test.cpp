// In every window of the module a field with a search button answers F3 with
// that search, and every search button belongs to a field: every registered
// window and dialog is walked on the demo data and F3 is pressed in each such
// field that the user can reach.
#include "framework/controls.h"
#include "host/module.h"
#include "payables/gerar_parcelas_contas_pagar.h"
#include "support/janelas_demo.h"
#include "support/relogio.h"
#include "support/testdb.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;

namespace {

// Messages a search shows instead of opening are findings, not failures of
// the walk: answered with Cancel and noted.
class Mensagens : public ui::DialogResponder {
public:
    Mensagens() { ui::setResponder(this); }
    ~Mensagens() override { ui::setResponder(nullptr); }
    int message(const ui::MessageRequest &r) override {
        vistas << r.text;
        return (r.buttons & ui::Cancel) ? ui::Cancel : (r.buttons & ui::No) ? ui::No : ui::Ok;
    }
    std::optional<QString> input(const ui::InputRequest &r) override {
        vistas << r.prompt;
        return std::nullopt;
    }
    QStringList vistas;
};

QString nome(const QWidget *w, const QWidget *janela) {
    QStringList l;
    for (const QWidget *p = w; p && p != janela; p = p->parentWidget())
        if (!p->objectName().isEmpty()) l.prepend(p->objectName());
    return janela->objectName() + QLatin1Char('/') + l.join(QLatin1Char('/'));
}

bool campo(QWidget *w) {
    if (auto *pai = w->parentWidget(); pai && (qobject_cast<QAbstractSpinBox *>(pai) || qobject_cast<QComboBox *>(pai)))
        return false;
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QComboBox *>(w);
}

QStringList verifica(QWidget *janela, Mensagens &msgs) {
    QStringList achados;
    // the collection place shows for a forecast
    if (auto *g = qobject_cast<ui::TF_GerarParcelasContasPagar *>(janela)) g->setPrevisao(true);
    QSet<QToolButton *> comCampo;
    for (QWidget *w : janela->findChildren<QWidget *>()) {
        if (!campo(w)) continue;
        QToolButton *b = ui::botaoPesquisaDe(w);
        if (!b) continue;
        comCampo << b;
        ui::focusControl(w);
        // what the user cannot reach, or a search the window has switched off
        if (!w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus || !b->isEnabled() || !b->isVisible())
            continue;
        const int antes = int(msgs.vistas.size());
        bool abriu = false;
        QPointer<QTimer> espera = test::whenModal([&](QDialog *) { abriu = true; });
        w->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(w, Qt::Key_F3);
        if (!abriu) {
            delete espera.data();
            achados << QStringLiteral("F3 em %1 não abriu a pesquisa%2")
                           .arg(nome(w, janela),
                                msgs.vistas.size() > antes ? QStringLiteral(" (\"%1\")").arg(msgs.vistas.last()) : QString());
        }
    }
    for (QToolButton *b : janela->findChildren<QToolButton *>())
        if (b->text() == QLatin1String("...") && !b->property("valto_naoPesquisa").toBool() && !comCampo.contains(b))
            achados << QStringLiteral("botão de pesquisa %1 sem campo").arg(nome(b, janela));
    return achados;
}

} // namespace

TEST(PesquisaF3, EveryFieldWithASearchButtonOpensItsSearchOnF3) {
    host::ensureLoaded(); // the shared search dialogs, as the module's load makes them
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    tdb.openSession(database);
    database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
    test::RelogioFixo relogio(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    Mensagens msgs;
    int pesquisas = 0;
    const QStringList achados = test::percorreJanelasDemo(database, [&](QWidget *w) {
        QApplication::setActiveWindow(w);
        const QStringList l = verifica(w, msgs);
        ++pesquisas;
        return l;
    });
    EXPECT_GT(pesquisas, 0);
    EXPECT_TRUE(achados.isEmpty()) << achados.join(QLatin1Char('\n')).toStdString();
}
