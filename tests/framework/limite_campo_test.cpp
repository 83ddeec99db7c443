// A limit set on a bound edit holds over every refresh of its row: the edit
// takes the smaller of it and the column's length, set through the edit or
// through a plain line-edit pointer. A time field takes only a time of day.
#include "framework/dbcontrols.h"
#include "support/testdb.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace valto;

namespace {

class LimiteCampo : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.admin("CREATE TABLE public.guia (id integer PRIMARY KEY, nome varchar(40), exercicio varchar(8),"
                  " hora varchar(6));"
                  "INSERT INTO public.guia VALUES (1, NULL, NULL, NULL), (2, NULL, '12345678', NULL);"
                  "GRANT ALL ON public.guia TO valto_user;");
        database.open(tdb.settings());
    }
    std::unique_ptr<db::Query> abre(int id) {
        auto q = std::make_unique<db::Query>(&database);
        q->setSql(QStringLiteral("SELECT id, nome, exercicio, hora FROM public.guia WHERE id = %1").arg(id));
        q->open();
        return q;
    }
    test::TestDatabase tdb;
    db::Database database{QStringLiteral("Data_Base")};
};

} // namespace

TEST_F(LimiteCampo, LimiteResisteAOutraColunaDaLinha) {
    struct Caso {
        int limite;
        bool peloQLineEdit;
        int esperado;
    } casos[] = {{6, false, 6}, {6, true, 6}, {20, false, 8}, {20, true, 8}, {0, false, 8}};
    for (const Caso &c : casos) {
        auto q = abre(1);
        ui::DBEdit nome, exercicio;
        nome.bind(q.get(), QStringLiteral("NOME"));
        exercicio.bind(q.get(), QStringLiteral("EXERCICIO"));
        if (c.peloQLineEdit) static_cast<QLineEdit &>(exercicio).setMaxLength(c.limite);
        else if (c.limite) exercicio.setMaxLength(c.limite);
        // another field of the row changes: every field of the row is read again
        QTest::keyClicks(&nome, QStringLiteral("CONTRIBUINTE"));
        QTest::keyClicks(&exercicio, QStringLiteral("1220202699"));
        EXPECT_EQ(exercicio.maxLength(), c.esperado) << c.limite << ' ' << c.peloQLineEdit;
        EXPECT_EQ(q->fieldByName(QStringLiteral("EXERCICIO")).asString(), QStringLiteral("1220202699").left(c.esperado))
            << c.limite << ' ' << c.peloQLineEdit;
        EXPECT_EQ(q->fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("CONTRIBUINTE"));
        q->cancel();
    }
    // a stored text already longer than the limit is shown whole, never cut
    auto q = abre(2);
    ui::DBEdit exercicio;
    exercicio.setMaxLength(6);
    exercicio.bind(q.get(), QStringLiteral("EXERCICIO"));
    EXPECT_EQ(exercicio.text(), QStringLiteral("12345678"));
    EXPECT_EQ(q->fieldByName(QStringLiteral("EXERCICIO")).asString(), QStringLiteral("12345678"));
    EXPECT_EQ(q->state(), db::DataSetState::Browse);
}

TEST_F(LimiteCampo, CampoDeHoraAceitaSoHoraDoDia) {
    struct Caso {
        const char *digitado;
        QVariant guardado;
        bool recusado;
    } casos[] = {{"0930", QStringLiteral("09:30"), false}, {"23:59", QStringLiteral("23:59"), false},
                 {"AB:CD", QVariant(), false}, {"2500", QVariant(), true}, {"1261", QVariant(), true},
                 {"09", QVariant(), true}};
    for (const Caso &c : casos) {
        auto q = abre(1);
        ui::DBEdit hora;
        hora.setHora();
        hora.bind(q.get(), QStringLiteral("HORA"));
        hora.setCursorPosition(0);
        QTest::keyClicks(&hora, QString::fromLatin1(c.digitado));
        const db::Field f = q->fieldByName(QStringLiteral("HORA"));
        EXPECT_EQ(f.isNull() ? QVariant() : f.value(), c.guardado) << c.digitado;
        bool recusou = false;
        try {
            hora.checkExit(&hora);
        } catch (const std::exception &e) {
            recusou = true;
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("hora"), Qt::CaseInsensitive)) << e.what();
        }
        EXPECT_EQ(recusou, c.recusado) << c.digitado;
        if (q->editing()) q->cancel();
    }
}
