// A date field takes a date typed in full, with or without its slashes,
// whether it started empty or held another date.
#include "framework/dbcontrols.h"
#include "platform/core/clock.h"
#include "support/testdb.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace valto;

// Row 1 holds no date and row 2 holds 5 January 2026, so the same text is typed over a blank and
// over an existing date.
TEST(CampoData, DataDigitadaFicaNoCampoVazioOuPreenchido) {
    test::TestDatabase tdb;
    tdb.admin("CREATE TABLE public.vencimento (id integer PRIMARY KEY, data date);"
              "INSERT INTO public.vencimento VALUES (1, NULL), (2, '2026-01-05');"
              "GRANT ALL ON public.vencimento TO valto_user;");
    db::Database database{QStringLiteral("Data_Base")};
    database.open(tdb.settings());
    // Today is fixed in March so that the last case can tell its sources apart: "3" typed over
    // 2026-01-05 must give 2026-01-03, with month and year taken from the held date and not from
    // the clock.
    Clock::setNow(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    struct Caso {
        int id;
        const char *texto;
        QDate esperado;
    } casos[] = {
        {1, "18/12/2026", QDate(2026, 12, 18)}, {1, "18122026", QDate(2026, 12, 18)},
        {2, "18/12/2026", QDate(2026, 12, 18)}, {2, "18122026", QDate(2026, 12, 18)},
        {1, "01/02/2027", QDate(2027, 2, 1)},   {2, "3", QDate(2026, 1, 3)},
    };
    for (const Caso &c : casos) {
        db::Query q{&database};
        q.setSql(QStringLiteral("SELECT id, data FROM public.vencimento WHERE id = %1").arg(c.id));
        q.open();
        // The row is put in edit before the field is bound; the next test also covers a row left
        // in browse.
        q.edit();
        QWidget janela;
        auto *campo = new ui::DBDateEdit;
        auto *outro = new QLineEdit;
        auto *lay = new QVBoxLayout(&janela);
        lay->addWidget(campo);
        // The second edit gives Tab somewhere to go, since the typed text is checked after the
        // field has been left.
        lay->addWidget(outro);
        campo->bind(&q, QStringLiteral("DATA"));
        janela.show();
        janela.activateWindow();
        QApplication::setActiveWindow(&janela);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
        campo->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(campo, QString::fromLatin1(c.texto));
        QTest::keyClick(campo, Qt::Key_Tab);
        EXPECT_EQ(q.fieldByName(QStringLiteral("DATA")).asDate(), c.esperado)
            << c.id << ' ' << c.texto << " -> " << campo->text().toStdString();
        // Drops the typed date, so the next case on the same id starts again from what the table
        // holds.
        q.cancel();
    }
    // The clock is set through static calls and outlives the test, so it is given back here.
    Clock::reset();
}

// Today's date typed into the blank is stored too, though the blank is given
// today's date to type over: with the row in browse or in edit, and in a plain
// field (a dialog's question) as well.
TEST(CampoData, DataDeHojeDigitadaNoCampoVazioChegaALinhaEAoDialogo) {
    test::TestDatabase tdb;
    tdb.admin("CREATE TABLE public.vencimento (id integer PRIMARY KEY, data date);"
              "INSERT INTO public.vencimento VALUES (1, NULL);"
              "GRANT ALL ON public.vencimento TO valto_user;");
    db::Database database{QStringLiteral("Data_Base")};
    database.open(tdb.settings());
    // Equal to the first two typed dates. Typing them leaves the prefilled date unchanged, so a
    // field that stored its value only on a change would miss them; 23/12/2026 is the ordinary
    // case beside them.
    const QDate hoje(2026, 12, 18);
    Clock::setNow(QDateTime(hoje, QTime(9, 0)));
    struct Caso {
        const char *texto;
        QDate esperado;
    } casos[] = {{"18/12/2026", hoje}, {"18122026", hoje}, {"23/12/2026", QDate(2026, 12, 23)},
                 {"23122026", QDate(2026, 12, 23)}};
    for (const Caso &c : casos) {
        // "navegando" binds the field without calling edit(), so the field itself has to bring the
        // row into edit. "simples" leaves it unbound, and there the field's own data() is the
        // whole result.
        for (const char *modo : {"navegando", "editando", "simples"}) {
            db::Query q{&database};
            q.setSql(QStringLiteral("SELECT id, data FROM public.vencimento WHERE id = 1"));
            q.open();
            if (QByteArray(modo) == "editando") q.edit();
            QWidget janela;
            auto *campo = new ui::DBDateEdit;
            auto *outro = new QLineEdit;
            auto *lay = new QVBoxLayout(&janela);
            lay->addWidget(campo);
            lay->addWidget(outro);
            if (QByteArray(modo) != "simples") campo->bind(&q, QStringLiteral("DATA"));
            janela.show();
            janela.activateWindow();
            QApplication::setActiveWindow(&janela);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
            // Checked before the field gets the focus: until then the blank counts as no date.
            EXPECT_FALSE(campo->data().isValid()) << modo;
            campo->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(campo, QString::fromLatin1(c.texto));
            QTest::keyClick(campo, Qt::Key_Tab);
            EXPECT_EQ(campo->data(), c.esperado) << modo << ' ' << c.texto << " -> " << campo->text().toStdString();
            if (QByteArray(modo) != "simples")
                EXPECT_EQ(q.fieldByName(QStringLiteral("DATA")).asDate(), c.esperado)
                    << modo << ' ' << c.texto << " -> " << campo->text().toStdString();
            // In the unbound mode nothing has put the row in edit, so there may be nothing to
            // cancel.
            if (q.editing()) q.cancel();
        }
    }
    Clock::reset();
}
