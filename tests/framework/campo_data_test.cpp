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

TEST(CampoData, DataDigitadaFicaNoCampoVazioOuPreenchido) {
    test::TestDatabase tdb;
    tdb.admin("CREATE TABLE public.vencimento (id integer PRIMARY KEY, data date);"
              "INSERT INTO public.vencimento VALUES (1, NULL), (2, '2026-01-05');"
              "GRANT ALL ON public.vencimento TO valto_user;");
    db::Database database{QStringLiteral("Data_Base")};
    database.open(tdb.settings());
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
        q.edit();
        QWidget janela;
        auto *campo = new ui::DBDateEdit;
        auto *outro = new QLineEdit;
        auto *lay = new QVBoxLayout(&janela);
        lay->addWidget(campo);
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
        q.cancel();
    }
    Clock::reset();
}
