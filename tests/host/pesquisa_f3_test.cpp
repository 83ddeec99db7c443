// In every window of the module a field with a search button answers F3 with
// that search, and every search button belongs to a field: every registered
// window and dialog is walked on the demo data and F3 is pressed in each such
// field that the user can reach.
#include "framework/controls.h"
#include "host/windows.h"
#include "payables/gerar_parcelas_contas_pagar.h"
#include "payables/titulo_pagar_detalhe_ocorrencia.h"
#include "platform/db/values.h"
#include "support/janelas_demo.h"
#include "support/relogio.h"
#include "support/testdb.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>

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

// The searches the title editor hands its dialogs, for the dialogs the walk
// opens on their own.
QVariant pesquisa5(const titulos::PesquisaTitulo &p) {
    const QVariant v = ui::F_PesquisaGlobal5->Open(p.sql, p.parametros, p.resultado, p.campoPadrao, p.operadorPadrao,
                                                   ui::pgWordSearch);
    return db::isNullValue(v) ? QVariant() : v;
}

void ligaPesquisas(QWidget *janela) {
    if (auto *g = qobject_cast<ui::TF_GerarParcelasContasPagar *>(janela)) {
        g->setPrevisao(true); // the collection place shows for a forecast
        if (!g->pesquisa) g->pesquisa = pesquisa5;
    }
    if (auto *o = qobject_cast<ui::TF_Titulo_Pagar_Detalhe_Ocorrencia *>(janela); o && !o->pesquisa)
        o->pesquisa = [](const titulos::PesquisaTitulo &p, bool) { return pesquisa5(p); };
}

QStringList verifica(QWidget *janela, Mensagens &msgs) {
    QStringList achados;
    ligaPesquisas(janela);
    const auto daJanela = [janela](QWidget *w) { return w->window() == janela; };
    QList<QWidget *> campos;
    for (QWidget *w : janela->findChildren<QWidget *>())
        if (daJanela(w) && campo(w)) campos << w;
    // every search button the user can see belongs to a field of its line
    for (QToolButton *b : janela->findChildren<QToolButton *>()) {
        if (!daJanela(b) || b->text() != QLatin1String("...") || b->property("valto_naoPesquisa").toBool()) continue;
        ui::focusControl(b);
        if (!b->isVisible()) continue;
        const bool temCampo = std::any_of(campos.begin(), campos.end(), [b](QWidget *c) {
            return c->isVisible() && ui::botaoPesquisaDe(c) == b;
        });
        if (!temCampo) achados << QStringLiteral("botão de pesquisa %1 sem campo").arg(nome(b, janela));
    }
    // F3 in every field with a search that the user can reach opens it
    for (QWidget *w : campos) {
        ui::focusControl(w);
        QToolButton *b = ui::botaoPesquisaDe(w);
        if (!b || !w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus || !b->isEnabled() ||
            !b->isVisible())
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
    return achados;
}

} // namespace

TEST(PesquisaF3, EveryFieldWithASearchButtonOpensItsSearchOnF3) {
    // the shared search dialogs, as the module's load makes them
    if (!ui::F_PesquisaGlobal5) host::createGlobalWindows();
    struct Libera {
        ~Libera() { host::freeGlobalWindows(); }
    } libera;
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
