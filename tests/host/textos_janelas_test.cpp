// No window or grid of the module shows UTF-8 text read as Latin-1 ("Ã", "Â"
// where an accented letter belongs): the module's windows are shown on the
// demo data and every caption, button, tab, field and grid cell is read.
#include "farms/cep_cadastro.h"
#include "farms/propriedade_rural.h"
#include "payables/bancos.h"
#include "payables/titulo_pagar_lista.h"
#include "purchase_orders/lista/ordem_compra.h"
#include "settlement/acerto.h"
#include "slaughter_schedule/altera_escala_abate.h"
#include "slaughter_schedule/altera_escala_abate_detalhe.h"
#include "slaughter_schedule/reclassificacao_pesagens.h"
#include "support/relogio.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace valto;

namespace {

// Every text a user can read in the window, each with where it is.
QStringList textos(QWidget *w) {
    QStringList out;
    auto add = [&](const QObject *o, const QString &t) {
        if (!t.isEmpty()) out << QStringLiteral("%1 [%2]: %3").arg(w->objectName(), o->objectName(), t);
    };
    add(w, w->windowTitle());
    for (QWidget *c : w->findChildren<QWidget *>()) {
        if (auto *l = qobject_cast<QLabel *>(c)) add(c, l->text());
        else if (auto *b = qobject_cast<QAbstractButton *>(c)) add(c, b->text());
        else if (auto *g = qobject_cast<QGroupBox *>(c)) add(c, g->title());
        else if (auto *e = qobject_cast<QLineEdit *>(c)) add(c, e->text());
        if (auto *cb = qobject_cast<QComboBox *>(c))
            for (int i = 0; i < cb->count(); ++i) add(c, cb->itemText(i));
        if (auto *t = qobject_cast<QTabWidget *>(c))
            for (int i = 0; i < t->count(); ++i) add(c, t->tabText(i));
        if (auto *v = qobject_cast<QAbstractItemView *>(c); v && v->model()) {
            const QAbstractItemModel *m = v->model();
            for (int col = 0; col < m->columnCount(); ++col) {
                add(c, m->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString());
                for (int row = 0; row < std::min(m->rowCount(), 300); ++row)
                    add(c, m->data(m->index(row, col), Qt::DisplayRole).toString());
            }
        }
    }
    return out;
}

QStringList garbled(QWidget *w) {
    QStringList bad;
    for (const QString &t : textos(w))
        if (t.contains(QChar(0xC3)) || t.contains(QChar(0xC2))) bad << t;
    return bad;
}

} // namespace

TEST(TextosJanelas, NoWindowOrGridShowsUtf8ReadAsLatin1) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    tdb.openSession(database);
    database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
    test::RelogioFixo relogio(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    QStringList bad;

    {
        ordens::TF_OrdemCompra w;
        w.show();
        w.cxDatePeriodo->setDate(QDate(2026, 12, 16));
        w.B_LocalizaClick();
        bad << garbled(&w);
    }
    {
        ui::TF_PropriedadeRural w;
        w.show();
        w.Edit1->setText(QStringLiteral("101"));
        w.Edit1Exit();
        bad << garbled(&w);
    }
    {
        ui::TF_AlteraEscalaAbate w;
        w.show();
        w.AdrockDateTimeEdit1->setDate(QDate(2027, 1, 20));
        w.B_LocalizaClick();
        bad << garbled(&w);
        // the lot editor on the day's first lot, with its corrals
        if (!w.MainTable->isEmpty()) {
            ui::TF_AlteraEscalaAbateDetalhe ed(&w);
            ed.show();
            bad << garbled(&ed);
        }
    }
    {
        ui::TF_ReclassificacaoPesagens w(database, 3);
        w.show();
        bad << garbled(&w);
    }
    for (auto make : std::initializer_list<std::function<std::unique_ptr<QWidget>()>>{
             [] { return std::make_unique<ui::TF_Titulo_Pagar>(); },
             [] { return std::make_unique<ui::TF_Banco>(); },
             [] { return std::make_unique<ui::TF_CepCadastro>(); },
             [] { return std::make_unique<acerto::TF_Acerto>(); }}) {
        std::unique_ptr<QWidget> w = make();
        w->show();
        bad << garbled(w.get());
    }
    EXPECT_TRUE(bad.isEmpty()) << bad.join(QLatin1Char('\n')).toStdString();
}
