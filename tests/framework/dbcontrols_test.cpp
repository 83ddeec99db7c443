#include "framework/dbcontrols.h"
#include "pessoa_fixture.h"

#include <QTest>
#include <QVBoxLayout>

using namespace valto;
using namespace valto::ui;

namespace {

class DbControlsTest : public test::PessoaTest {
protected:
    void SetUp() override {
        PessoaTest::SetUp();
        tdb.admin("ALTER TABLE public.pessoa ADD COLUMN obs varchar(20)");
        // edits stay in the cache
        upd.modifySql = {QStringLiteral("/* nada */")};
        q.setCachedUpdates(true);
        q.setUpdateObject(&upd);
    }

    // A shown window holding the editor, active so it can take the focus.
    void mostra(QWidget *editor) {
        auto *lay = new QVBoxLayout(&janela);
        lay->addWidget(editor);
        lay->addWidget(outro);
        janela.show();
        janela.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    }

    QWidget janela;
    QLineEdit *outro = new QLineEdit(&janela);
    db::UpdateSql upd;
    db::Query q{&database};
};

} // namespace

TEST_F(DbControlsTest, EditorsTakeTheColumnsLengthAndTheMemosOwnLimit) {
    struct Caso {
        const char *sql, *campo;
        bool memo;
        int limiteJanela, esperado;
    } casos[] = {
        {"select id, nome, obs from pessoa where id = 1", "nome", false, 0, 60},
        {"select * from (select p.id, p.nome as \"Nome\" from pessoa p where p.id = 1) x", "Nome", false, 0, 60},
        {"select id, upper(nome) as nome from pessoa where id = 1", "nome", false, 0, 0}, // no declared length
        {"select id, obs from pessoa where id = 1", "obs", true, 0, 20},
        {"select id, obs from pessoa where id = 1", "obs", true, 10, 10},
        {"select id, obs from pessoa where id = 1", "obs", true, 500, 20},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sql);
        q.close();
        q.setSql(QString::fromUtf8(c.sql));
        q.open();
        const QString longo(80, QLatin1Char('x'));
        if (c.memo) {
            DBMemo m;
            m.setMaxLength(c.limiteJanela);
            m.bind(&q, QString::fromUtf8(c.campo));
            m.setFocus();
            QTest::keyClicks(&m, longo);
            EXPECT_EQ(m.toPlainText().size(), c.esperado);
            EXPECT_EQ(q.fieldByName(QString::fromUtf8(c.campo)).asString().size(), c.esperado);
        } else {
            DBEdit e;
            e.bind(&q, QString::fromUtf8(c.campo));
            e.selectAll();
            QTest::keyClicks(&e, longo);
            EXPECT_EQ(e.text().size(), c.esperado ? c.esperado : 80);
        }
        q.cancel();
    }
}

TEST_F(DbControlsTest, NumberEditorsShowTheDisplayFormatUnlessBeingTypedInto) {
    struct Caso {
        const char *formato;
        double valor;
        const char *semFoco, *comFoco;
    } casos[] = {
        {"#,##0.00", 1.5, "1,50", "1,5"},
        {"##,###,##0.000", 2450.5, "2.450,500", "2450,5"},
        {"", 10.25, "10,25", "10,25"},
    };
    auto *e = new DBEdit;
    mostra(e);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.formato);
        outro->setFocus();
        q.close();
        q.setSql(QStringLiteral("select id, valor from pessoa where id = 1"));
        q.open();
        q.fieldByName(QStringLiteral("valor")).def().displayFormat = QString::fromUtf8(c.formato);
        q.edit();
        q.fieldByName(QStringLiteral("valor")).setAsFloat(c.valor);
        q.post();
        e->bind(&q, QStringLiteral("valor"));
        EXPECT_EQ(e->text(), QString::fromUtf8(c.semFoco));
        e->setFocus();
        ASSERT_TRUE(e->hasFocus());
        EXPECT_EQ(e->text(), QString::fromUtf8(c.comFoco));
        // typing, then leaving: the value typed, shown formatted again
        e->selectAll();
        QTest::keyClicks(e, QStringLiteral("3,5"));
        outro->setFocus();
        EXPECT_EQ(q.fieldByName(QStringLiteral("valor")).asFloat(), 3.5);
        EXPECT_EQ(e->text(), QString::fromUtf8(c.formato).isEmpty() ? QStringLiteral("3,5")
                                                                    : QString::fromUtf8(c.formato).contains(QLatin1String(".000"))
                                                                          ? QStringLiteral("3,500")
                                                                          : QStringLiteral("3,50"));
        q.cancel();
    }
}
