#pragma once
// A list of a few hundred people on the session database "Data_Base", with
// names that carry apostrophes and percent signs.

#include "framework/core/session.h"
#include "platform/db/query.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

// Readable failures for Qt texts.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace valto::test {

class PessoaTest : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.admin("CREATE TABLE public.pessoa (id integer PRIMARY KEY, nome varchar(60), valor numeric(12,2),"
                  " nascimento date, ativo integer);"
                  "INSERT INTO public.pessoa SELECT g, 'Pessoa ' || lpad(g::text, 3, '0'), g * 10.25,"
                  "  date '2024-01-01' + g, CASE WHEN g % 10 = 0 THEN 0 ELSE 1 END"
                  "  FROM generate_series(1, 300) g;"
                  "UPDATE public.pessoa SET nome = 'O''Brien 10% off' WHERE id = 150;"
                  "INSERT INTO public.pessoa VALUES (301, 'O''Brien 10x off', 5, date '2024-03-01', 1),"
                  "  (302, 'Maria abc', 7, date '2024-01-15', 1), (303, 'Joana abcd', 8, NULL, 0);"
                  "GRANT ALL ON public.pessoa TO valto_user;");
        database.open(tdb.settings());
    }

    // Runs fn once the next modal dialog runs its loop; closes it if fn left it open.
    void whenModal(std::function<void(QWidget *)> fn) {
        modal_.disconnect();
        modal_.setSingleShot(true);
        QObject::connect(&modal_, &QTimer::timeout, [fn] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w) {
                ADD_FAILURE() << "no modal dialog";
                return;
            }
            fn(w);
            if (QApplication::activeModalWidget() == w && w->isVisible()) static_cast<QDialog *>(w)->reject();
        });
        modal_.start(0);
    }

    // dies with the test, so it never fires into a later one
    QTimer modal_;
    TestDatabase tdb;
    db::Database database{QStringLiteral("Data_Base")};
};

} // namespace valto::test
