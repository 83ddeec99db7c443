// Every date field of the module is the one shared date field, and takes a
// date typed from the keyboard: every registered window and dialog is opened
// on the demo data, each date field emptied, today's date and another typed
// into it (with and without slashes), and what reached the row (a bound field)
// or the dialog (a plain one) read back. A date edit set up apart from the
// shared field, or a date kept in a text edit, is itself a finding.
#include "framework/dbcontrols.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "support/janelas_demo.h"
#include "support/mensagens_guardadas.h"
#include "support/relogio.h"
#include "support/testdb.h"

#include <QAbstractSpinBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

using namespace valto;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

QString nomeDe(const QWidget *janela, const QWidget *w) {
    return QStringLiteral("%1/%2 (%3)")
        .arg(janela->objectName().isEmpty() ? QString::fromLatin1(janela->metaObject()->className()) : janela->objectName(),
             w->objectName(), QString::fromLatin1(w->metaObject()->className()));
}

bool dentroDeCampoDeData(const QWidget *w) {
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractSpinBox *>(p)) return true;
    return false;
}

// A date kept apart from the shared field: a date edit of its own, a text
// edit bound to a date column, a text edit masked as a date.
QStringList montadosAParte(QWidget *janela) {
    QStringList l;
    for (QWidget *w : janela->findChildren<QWidget *>()) {
        if (auto *dt = qobject_cast<QDateTimeEdit *>(w)) {
            // a moment (date and time) is another kind of field
            const bool soData = !(dt->displayedSections() & QDateTimeEdit::TimeSections_Mask);
            if (soData && !qobject_cast<ui::DBDateEdit *>(w)) l << S("campo de data montado à parte: ") + nomeDe(janela, w);
            continue;
        }
        if (auto *e = qobject_cast<ui::DBEdit *>(w); e && !e->isReadOnly()) {
            // (a read-only edit only shows a stored date)
            const db::Field f = e->link()->field();
            if (f.isValid() && (f.dataType() == db::FieldType::Date || f.dataType() == db::FieldType::DateTime)) {
                l << S("data num campo de texto: ") + nomeDe(janela, w) + S(" em ") + e->link()->fieldName();
                continue;
            }
        }
        // any text edit the user types into, bound or not, whose mask is a date's
        if (auto *le = qobject_cast<QLineEdit *>(w); le && !le->isReadOnly() && !dentroDeCampoDeData(w)) {
            const QString m = le->inputMask().section(u';', 0, 0);
            if (m.contains(QRegularExpression(QStringLiteral("[09]{2}/[09]{2}/[09]{2}"))))
                l << S("data num campo de texto com máscara: ") + nomeDe(janela, w);
        }
    }
    return l;
}

// What the field gave its row or its dialog after `texto` was typed into it emptied.
QDate digitaNoVazio(ui::DBDateEdit *d, const QString &texto) {
    d->setData(QDate());
    QTest::keyClicks(d, texto);
    const db::Field f = d->link()->field();
    if (!d->link()->dataSet()) return d->data();
    return f.isValid() && !f.isNull() ? f.asDate() : QDate();
}

// The cash window refuses a base date before today at every change, so a
// later date typed over today's passes through an earlier one and is put
// back to today: its own rule, not the field's (left as the window has it).
const QSet<QString> kRecusaDataIntermediaria = {QStringLiteral("F_DisponibilidadeCaixaDetalhe/cxDatalInicioVigencia")};

struct Contagem {
    int digitados = 0, somenteLeitura = 0, semLinha = 0;
};

QStringList digitaDatas(QWidget *janela, const QDate &hoje, Contagem &n) {
    QStringList l;
    const QDate outra = hoje.addDays(5);
    for (ui::DBDateEdit *d : janela->findChildren<ui::DBDateEdit *>()) {
        db::Query *q = d->link()->dataSet();
        // a field the user cannot type into: a view of the row
        if (d->isReadOnly()) {
            ++n.somenteLeitura;
            continue;
        }
        if (q && !d->link()->field().isValid()) {
            ++n.semLinha;
            continue;
        }
        // a row this session may not change (a view of it) takes no typing either
        if (q && !q->editing() && !ui::guard([q] {
                q->edit();
                q->cancel();
            })) {
            ++n.somenteLeitura;
            continue;
        }
        const bool habilitado = d->isEnabled();
        const QDate antes = d->data();
        const db::DataSetState estado = q ? q->state() : db::DataSetState::Inactive;
        const QVariant valor = q ? d->link()->field().value() : QVariant();
        d->setEnabled(true);
        ++n.digitados;
        const struct {
            QDate data;
            QString texto;
        } casos[] = {{hoje, hoje.toString(S("dd/MM/yyyy"))}, {hoje, hoje.toString(S("ddMMyyyy"))},
                     {outra, outra.toString(S("dd/MM/yyyy"))}, {outra, outra.toString(S("ddMMyyyy"))}};
        for (const auto &c : casos) {
            const QDate chegou = digitaNoVazio(d, c.texto);
            const QString chave = janela->objectName() + u'/' + d->objectName();
            if (chegou != c.data && !(c.data > hoje && kRecusaDataIntermediaria.contains(chave)))
                l << S("%1: \"%2\" digitado, %3 %4 (mostra \"%5\")")
                         .arg(nomeDe(janela, d), c.texto, q ? S("a linha tem") : S("o diálogo lê"),
                              chegou.isValid() ? chegou.toString(S("dd/MM/yyyy")) : S("vazio"), d->text());
        }
        // the window as it was
        if (q && estado == db::DataSetState::Browse && q->editing()) q->cancel();
        else if (q && q->editing()) d->link()->write(valor);
        else if (!q) d->setData(antes);
        d->setEnabled(habilitado);
    }
    return l;
}

} // namespace

TEST(DatasDigitadas, TodoCampoDeDataEOCompartilhadoETomaADataDigitada) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    tdb.openSession(database);
    database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
    const QDate hoje(2026, 12, 18);
    test::RelogioFixo relogio(QDateTime(hoje, QTime(10, 0)));
    test::MensagensGuardadas mensagens;
    Contagem n;
    QStringList achados = test::percorreJanelasDemo(database, [&](QWidget *w) {
        QStringList l = montadosAParte(w);
        l << digitaDatas(w, hoje, n);
        return l;
    });
    // the walk reaches the date fields of every part
    EXPECT_GE(n.digitados, 20) << n.digitados << " digitados, " << n.somenteLeitura << " só leitura, " << n.semLinha
                               << " sem linha";
    EXPECT_TRUE(achados.isEmpty()) << achados.join(QLatin1Char('\n')).toStdString() << "\nmensagens:\n"
                                   << mensagens.textos.join(QLatin1Char('\n')).toStdString();
}
