// A value a field refuses is never stored: the refused field keeps the focus,
// and a save runs the focused field's check, and again the check of any field
// left refused, first. Numbers are read only in the Brazilian form and a
// masked field takes a value only when it is complete.
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/detailgrid2.h"
#include "framework/guard.h"
#include "framework/numedit.h"
#include "modal.h"
#include "platform/core/errors.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ui;

namespace {

// The texts hold accented letters, so they are decoded as UTF-8.
QString S(const char *s) { return QString::fromUtf8(s); }

// A record editor over public.lote: a code whose exit check refuses "X", a
// postal code with a mask, an amount, a count, a percentage, and on a second
// page a note whose exit check refuses "ERRO".
class TF_LoteDetalhe : public TF_DetailGrid2 {
public:
    TF_LoteDetalhe() {
        setWindowTitle(S("Lote"));
        auto *abas = new QTabWidget(ClientArea);
        auto *lay = new QVBoxLayout(ClientArea);
        lay->addWidget(abas);
        auto *geral = new QWidget;
        auto *outra = new QWidget;
        abas->addTab(geral, S("Geral"));
        abas->addTab(outra, S("Outros"));
        pagina = abas;
        auto *form = new QFormLayout(geral);
        // The row's label is more than decoration: the refusal messages name the field by it, as
        // in "% Desconto" for the column percentual.
        auto edit = [&](QFormLayout *f, const char *rotulo) {
            auto *e = new DBEdit;
            f->addRow(S(rotulo), e);
            return e;
        };
        edtCodigo = edit(form, "Código");
        edtCep = edit(form, "Cep");
        // The hyphen is part of the stored value: typing 12345678 ends up in the table as
        // 12345-678.
        edtCep->setEditMask(S("00000\\-000;1;_"));
        edtValor = edit(form, "Valor");
        edtQtd = edit(form, "Quantidade");
        edtPerc = edit(form, "% Desconto");
        edtPerc->setRange(Decimal(0), Decimal(100));
        grid = new DbGrid;
        form->addRow(grid);
        auto *form2 = new QFormLayout(outra);
        edtNota = edit(form2, "Nota");
        // The check reads the dataset and not the edit, so the typed text must have reached
        // MainTable before OnExit runs. It shows its own message and then throws Abort, which
        // refuses the exit without a second one.
        edtCodigo->OnExit = [this](QWidget *) {
            if (MainTable->fieldByName(S("CODIGO")).asString() == S("X")) {
                messageBox(S("Código inválido!"), QString(), Icon::Warning, Ok);
                throw valto::Abort();
            }
        };
        // The other way to refuse: an Error carries its text, and the tests expect that text as
        // the message shown.
        edtNota->OnExit = [this](QWidget *) {
            if (MainTable->fieldByName(S("NOTA")).asString() == S("ERRO")) throw Error(S("Nota recusada!"));
        };
        FirstTabField = edtCodigo;
    }

    QTabWidget *pagina;
    DBEdit *edtCodigo, *edtCep, *edtValor, *edtQtd, *edtPerc, *edtNota;
    DbGrid *grid;

protected:
    // Binding waits until here because the constructor is given no dataset; the tests pass it
    // later, through AlteraRegistro. The fields are bound before the base's FormShow runs, so that
    // it finds them connected.
    void FormShow() override {
        edtCodigo->bind(MainTable, S("CODIGO"));
        edtCep->bind(MainTable, S("CEP"));
        edtValor->bind(MainTable, S("VALOR"));
        edtQtd->bind(MainTable, S("QTD"));
        edtPerc->bind(MainTable, S("PERCENTUAL"));
        edtNota->bind(MainTable, S("NOTA"));
        TF_DetailGrid2::FormShow();
    }
};

class CampoRecusado : public ::testing::Test {
protected:
    // The table and its grant come first, through the admin connection, because the query is
    // opened through the application's own connection.
    void SetUp() override {
        tdb.admin("CREATE TABLE public.lote (id integer PRIMARY KEY, codigo varchar(10), cep varchar(9),"
                  " valor numeric(14,2), qtd integer, percentual numeric(5,2), nota varchar(20));"
                  "INSERT INTO public.lote VALUES (1, 'A', '68640-120', 10, 1, 5, NULL);"
                  "GRANT ALL ON public.lote TO valto_user;");
        database.open(tdb.settings());
        // In PostgreSQL xmin changes whenever a row is updated, so its text serves as a version of
        // the row as it was read.
        q.sql() << S("select id, codigo, cep, valor, qtd, percentual, nota, xmin::text as versao_registro from lote");
        // OLD_ID is the key as it was read, so the update finds its row by the original value.
        upd.modifySql = {S("update lote set codigo = :CODIGO, cep = :CEP, valor = :VALOR, qtd = :QTD,"
                           " percentual = :PERCENTUAL, nota = :NOTA where id = :OLD_ID")};
        upd.version = {S("public.lote"), {{S("id"), S("ID")}}};
        q.setUpdateObject(&upd);
        // Edits stay in the query until they are applied, which lets the tests tell a value held
        // in the dataset from one written to the table.
        q.setCachedUpdates(true);
        q.open();
    }
    // Reads the table through the admin connection, past the query and its pending edits. A null
    // comes back as "<null>", so it cannot be mistaken for an empty text.
    std::string stored(const char *coluna) {
        return tdb.adminScalar(std::string("select coalesce(") + coluna + "::text, '<null>') from lote where id = 1");
    }
    // The window shown and active, in edit, with the focus in `campo`.
    void ativa(TF_LoteDetalhe &w, QWidget *campo) {
        // An ASSERT in a helper returns from the helper alone: after a failure here the calling
        // test still goes on.
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        campo->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(campo->hasFocus());
    }
    // Empties the edit before typing. On a bound field the clearing can reach the dataset by
    // itself, even when the text typed next is refused.
    static void digita(QLineEdit *e, const QString &texto) {
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, texto);
    }

    // Order matters: the query takes the database's address, and members are destroyed in reverse,
    // so the query goes before the connection and the connection before the test database.
    test::TestDatabase tdb;
    db::Database database{QStringLiteral("Data_Base")};
    db::Query q{&database};
    db::UpdateSql upd;
    test::ScriptedDialogs dialogos;
};

} // namespace

TEST_F(CampoRecusado, RecusaNaSaidaMantemOFocoEGravarNaoPassa) {
    TF_LoteDetalhe w;
    // The steps are registered first because AlteraRegistro shows the window modally: they run
    // while it is open, and the checks after the call run once it has closed.
    test::whenModal([&](QDialog *) {
        ativa(w, w.edtCodigo);
        digita(w.edtCodigo, S("X"));
        // Tab, a click into another field, or a focus moved by code: the exit aborts
        for (Qt::FocusReason motivo : {Qt::TabFocusReason, Qt::MouseFocusReason, Qt::OtherFocusReason}) {
            // Announced before the focus moves, since the message box opens inside the setFocus
            // call below.
            dialogos.expect(S("Código inválido!"));
            w.edtValor->setFocus(motivo);
            EXPECT_TRUE(w.edtCodigo->hasFocus()) << int(motivo);
            EXPECT_TRUE(w.edtCodigo->exitRefused());
        }
        // the save checks the focused field first and does not happen
        dialogos.expect(S("Código inválido!"));
        // One message is expected and the window stays open: the refusal stops the save before
        // anything is written, so the table still holds "A".
        w.B_Grava->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(stored("codigo"), "A");
        EXPECT_TRUE(w.edtCodigo->hasFocus());
        digita(w.edtCodigo, S("B"));
        // With an accepted value the same exit goes through and clears the refusal that the
        // earlier attempts left.
        QTest::keyClick(w.edtCodigo, Qt::Key_Tab);
        EXPECT_FALSE(w.edtCodigo->hasFocus());
        EXPECT_FALSE(w.edtCodigo->exitRefused());
        w.B_Grava->click();
        EXPECT_FALSE(w.isVisible());
    });
    w.AlteraRegistro(q);
    EXPECT_EQ(stored("codigo"), "B");
}

// A field on a hidden page cannot keep the focus, so its refusal has to be remembered and brought
// up again by the save.
TEST_F(CampoRecusado, CampoRecusadoNumaAbaQueSaiuDaVistaVoltaNaGravacao) {
    TF_LoteDetalhe w;
    test::whenModal([&](QDialog *) {
        w.pagina->setCurrentIndex(1);
        ativa(w, w.edtNota);
        digita(w.edtNota, S("ERRO"));
        dialogos.expect(S("Nota recusada!"));
        QTest::keyClick(w.edtNota, Qt::Key_Tab);
        EXPECT_TRUE(w.edtNota->hasFocus());
        // turning the page leaves the field too, and hides it: the refusal stays
        dialogos.expect(S("Nota recusada!"));
        w.pagina->setCurrentIndex(0);
        EXPECT_TRUE(w.edtNota->exitRefused());
        // No message is expected here: moving to another field does not repeat the check of the
        // field left refused.
        w.edtValor->setFocus(Qt::TabFocusReason);
        dialogos.expect(S("Nota recusada!"));
        // The focused field is now edtValor, which has nothing wrong. The save still runs the
        // check of edtNota again, turns back to its page and gives it the focus.
        w.B_Grava->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.pagina->currentIndex(), 1);
        EXPECT_TRUE(w.edtNota->hasFocus());
        EXPECT_EQ(stored("nota"), "<null>");
        digita(w.edtNota, S("ok"));
        // Saved straight from the field, without Tab, so the save itself has to check and accept
        // the corrected text.
        w.B_Grava->click();
        EXPECT_FALSE(w.isVisible());
    });
    w.AlteraRegistro(q);
    EXPECT_EQ(stored("nota"), "ok");
}

// Tries four and seven of the eight digits, so being a single digit short is refused as well.
TEST_F(CampoRecusado, MascaraIncompletaERecusadaNomeandoOCampo) {
    TF_LoteDetalhe w;
    test::whenModal([&](QDialog *) {
        ativa(w, w.edtCep);
        for (const char *incompleto : {"6864", "6864012"}) {
            // Puts the cursor in the mask's first position before the digits are typed.
            w.edtCep->setCursorPosition(0);
            digita(w.edtCep, S(incompleto));
            dialogos.expect(S("O campo \"Cep\" está incompleto"));
            QTest::keyClick(w.edtCep, Qt::Key_Tab);
            EXPECT_TRUE(w.edtCep->hasFocus()) << incompleto;
            // what was typed never reached the field (clearing it did)
            EXPECT_EQ(q.fieldByName(S("CEP")).asString(), QString()) << incompleto;
            dialogos.expect(S("O campo \"Cep\" está incompleto"));
            w.B_Grava->click();
            EXPECT_TRUE(w.isVisible()) << incompleto;
        }
        w.edtCep->setCursorPosition(0);
        // All eight digits are there, so the save passes without the field being left first.
        digita(w.edtCep, S("12345678"));
        w.B_Grava->click();
        EXPECT_FALSE(w.isVisible());
    });
    w.AlteraRegistro(q);
    EXPECT_EQ(stored("cep"), "12345-678");
}

// The dot groups thousands and the comma starts the decimals, so "1.234,56" is 1234.56. "1.5" is
// refused and not read as 15 or as one and a half; "12.34,5" has a group of the wrong size and
// "1,2,3" has two commas.
TEST_F(CampoRecusado, ValoresSoNaFormaBrasileira) {
    const struct {
        const char *texto;
        const char *gravado;   // nullptr: refused
    } casos[] = {
        {"1.234,56", "1234.56"}, {"1234,56", "1234.56"}, {"0,5", "0.50"},
        {"1.5", nullptr}, {"1e5", nullptr}, {"12.34,5", nullptr}, {"1,2,3", nullptr},
    };
    for (const auto &c : casos) {
        TF_LoteDetalhe w;
        const std::string antes = stored("valor");
        test::whenModal([&](QDialog *) {
            ativa(w, w.edtValor);
            digita(w.edtValor, S(c.texto));
            if (!c.gravado) {
                dialogos.expect(S("\"%1\" não é um número válido para o campo \"Valor\"").arg(S(c.texto)));
                QTest::keyClick(w.edtValor, Qt::Key_Tab);
                EXPECT_TRUE(w.edtValor->hasFocus()) << c.texto;
                // The save repeats the refusal, so a second message has to be announced; here just
                // the end of its text is given.
                dialogos.expect(S("não é um número válido para o campo \"Valor\""));
            }
            w.B_Grava->click();
            EXPECT_EQ(w.isVisible(), !c.gravado) << c.texto;
        });
        w.AlteraRegistro(q);
        // A refused text leaves what the previous case stored: after "0,5" the column holds 0.50,
        // and it keeps that through the four refusals.
        EXPECT_EQ(stored("valor"), c.gravado ? c.gravado : antes) << c.texto;
        // Reopening reads the row again, with its new xmin if the case has just saved it.
        q.close();
        q.open();
    }
}

TEST_F(CampoRecusado, InteirosEFaixaRecusadosAntesDeGravar) {
    // A pointer to member lets the table name a field before any window exists, as each case
    // builds its own.
    const struct {
        DBEdit *TF_LoteDetalhe::*campo;
        const char *coluna, *texto, *mensagem;
    } casos[] = {
        {&TF_LoteDetalhe::edtPerc, "percentual", "-5", "O campo \"% Desconto\" aceita valores de 0 a 100"},
        {&TF_LoteDetalhe::edtPerc, "percentual", "150", "O campo \"% Desconto\" aceita valores de 0 a 100"},
        {&TF_LoteDetalhe::edtPerc, "percentual", "abc", "\"abc\" não é um número válido para o campo \"% Desconto\""},
        {&TF_LoteDetalhe::edtQtd, "qtd", "2,5", "O campo \"Quantidade\" aceita só números inteiros"},
        {&TF_LoteDetalhe::edtQtd, "qtd", "1.5", "\"1.5\" não é um número válido para o campo \"Quantidade\""},
    };
    for (const auto &c : casos) {
        TF_LoteDetalhe w;
        const std::string antes = stored(c.coluna);
        test::whenModal([&](QDialog *) {
            DBEdit *e = w.*c.campo;
            ativa(w, e);
            digita(e, S(c.texto));
            dialogos.expect(S(c.mensagem));
            // No Tab is pressed first, so the refusal comes from the save's own check of the
            // focused field.
            w.B_Grava->click();
            EXPECT_TRUE(w.isVisible()) << c.texto;
            EXPECT_TRUE(e->hasFocus()) << c.texto;
            // The refused save left the window open; hiding it ends the modal run, so
            // AlteraRegistro can return without saving.
            w.hide();
        });
        w.AlteraRegistro(q);
        EXPECT_EQ(stored(c.coluna), antes) << c.texto;
    }
    // the ends of the range and a whole count pass
    TF_LoteDetalhe w;
    test::whenModal([&](QDialog *) {
        ativa(w, w.edtPerc);
        // 100 is the upper end of the range and belongs to it. In the count below, "1.000" is one
        // thousand and not one, which is why the table shows 1000.
        digita(w.edtPerc, S("100"));
        digita(w.edtQtd, S("1.000"));
        w.B_Grava->click();
        EXPECT_FALSE(w.isVisible());
    });
    w.AlteraRegistro(q);
    EXPECT_EQ(stored("percentual") + "/" + stored("qtd"), "100.00/1000");
}

TEST_F(CampoRecusado, CelulaNumericaDaGradeSoNaFormaBrasileira) {
    TF_LoteDetalhe w;
    test::whenModal([&](QDialog *) {
        w.grid->setDataset(&q);
        ativa(w, w.grid);
        // The column is found by its field name, without regard to case, so the test does not
        // depend on the order of the grid's columns.
        int coluna = -1;
        for (int c = 0; c < w.grid->model()->columnCount(); ++c)
            if (w.grid->columnField(c).fieldName().compare(S("VALOR"), Qt::CaseInsensitive) == 0) coluna = c;
        ASSERT_GE(coluna, 0);
        const QModelIndex i = w.grid->model()->index(0, coluna);
        // Looked up anew at each call, because a cell that closes and opens again may have another
        // editor widget. It gives null when the focus is not in a line edit, which the ASSERTs
        // rely on.
        const auto editor = [&] { return qobject_cast<QLineEdit *>(QApplication::focusWidget()); };
        for (const char *texto : {"1.5", "1e5"}) {
            w.grid->setCurrentIndex(i);
            w.grid->edit(i);
            ASSERT_TRUE(editor()) << texto;
            // The cell opens with "10" although the column has two decimals.
            EXPECT_EQ(editor()->text(), S("10")) << texto;
            digita(editor(), S(texto));
            // Tab is refused in the cell itself
            dialogos.expect(S("\"%1\" não é um número válido para o campo").arg(S(texto)));
            QTest::keyClick(editor(), Qt::Key_Tab);
            ASSERT_TRUE(editor()) << texto;
            EXPECT_EQ(editor()->text(), S(texto));
            // Enter moves to the next column: the cell opens again with what was typed
            QTest::keyClick(editor(), Qt::Key_Return);
            // Lets the event loop run, so that a cell reopened after the key event has its editor
            // before the next check.
            QTest::qWait(20);
            ASSERT_TRUE(editor()) << texto;
            EXPECT_EQ(editor()->text(), S(texto));
            EXPECT_EQ(w.grid->currentIndex().column(), coluna) << texto;
            // The refused text lives in the editor alone; the dataset still holds the old amount.
            EXPECT_EQ(q.fieldByName(S("VALOR")).asDecimal(), Decimal(10)) << texto;
            digita(editor(), S("1.234,5"));
            QTest::keyClick(editor(), Qt::Key_Return);
            QTest::qWait(20);
            EXPECT_EQ(q.fieldByName(S("VALOR")).asDecimal(), *Decimal::parse(std::string_view("1234.5"))) << texto;
            // Back to 10, because the next round expects the cell to open with that text.
            q.fieldByName(S("VALOR")).setValue(10);
        }
        // Drops the pending edit before the window closes, so these values do not go on to a save.
        q.cancel();
    });
    w.AlteraRegistro(q);
}

// TNumEdit has no dataset behind it here, so its own value() is what must survive a refusal. Bad
// text is stopped at two points: at the paste, and on leaving if it came in by another way.
TEST_F(CampoRecusado, NumEditColadoOuDeixadoForaDaFormaBrasileira) {
    QWidget janela;
    auto *lay = new QFormLayout(&janela);
    auto *edit = new TNumEdit;
    auto *outro = new QLineEdit;
    lay->addRow(S("Valor"), edit);
    lay->addRow(S("Outro"), outro);
    janela.show();
    QApplication::setActiveWindow(&janela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    edit->setFocus(Qt::TabFocusReason);
    for (const char *texto : {"1.5", "1e5", "12.34,5", "1,2,3"}) {
        // A known value, so that a refused paste can be seen to leave it alone.
        edit->setValue(7);
        edit->selectAll();
        QApplication::clipboard()->setText(S(texto));
        dialogos.expect(S("\"%1\" não é um número válido para o campo \"Valor\"").arg(S(texto)));
        QTest::keySequence(edit, QKeySequence::Paste);
        EXPECT_EQ(edit->value(), Decimal(7)) << texto;
        // a text put there some other way is refused on leaving
        edit->setText(S(texto));
        dialogos.expect(S("\"%1\" não é um número válido para o campo \"Valor\"").arg(S(texto)));
        outro->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(edit->hasFocus()) << texto;
    }
    for (const auto &[texto, valor] : {std::pair{"1.234,56", "1234.56"}, {"1234,56", "1234.56"}, {"0,5", "0.5"}}) {
        // The last refused text may still be in the field; selecting all makes the paste replace
        // it.
        edit->selectAll();
        QApplication::clipboard()->setText(S(texto));
        QTest::keySequence(edit, QKeySequence::Paste);
        EXPECT_EQ(edit->value(), *Decimal::parse(std::string_view(valor))) << texto;
        outro->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(outro->hasFocus()) << texto;
        edit->setFocus(Qt::TabFocusReason);
    }
}

// By default a number field takes only what its column holds and a quantity
// or amount means: no negative value, no more digits or decimals than the
// column's, a percentage 0 to 100 (told by its caption).
TEST_F(CampoRecusado, PadroesDoCampoNumericoRecusadosAntesDeGravar) {
    const struct {
        DBEdit *TF_LoteDetalhe::*campo;
        const char *coluna, *texto, *mensagem;
    } casos[] = {
        {&TF_LoteDetalhe::edtValor, "valor", "-3", "O campo \"Valor\" não aceita valor negativo (\"-3\")."},
        {&TF_LoteDetalhe::edtValor, "valor", "99999999999999", "O campo \"Valor\" aceita no máximo 999.999.999.999,99"},
        {&TF_LoteDetalhe::edtValor, "valor", "1,555", "O campo \"Valor\" aceita no máximo 2 casas decimais"},
        {&TF_LoteDetalhe::edtQtd, "qtd", "-1", "O campo \"Quantidade\" não aceita valor negativo"},
        {&TF_LoteDetalhe::edtQtd, "qtd", "99999999999", "O campo \"Quantidade\" aceita no máximo 2.147.483.647"},
    };
    for (const auto &c : casos) {
        TF_LoteDetalhe w;
        const std::string antes = stored(c.coluna);
        test::whenModal([&](QDialog *) {
            DBEdit *e = w.*c.campo;
            ativa(w, e);
            digita(e, S(c.texto));
            dialogos.expect(S(c.mensagem));
            // Each text is refused twice with the same message, first on leaving and then by the
            // save, so both ways out of the field apply the same limits.
            QTest::keyClick(e, Qt::Key_Tab);
            EXPECT_TRUE(e->hasFocus()) << c.texto;
            dialogos.expect(S(c.mensagem));
            w.B_Grava->click();
            EXPECT_TRUE(w.isVisible()) << c.texto;
            w.hide();
        });
        w.AlteraRegistro(q);
        EXPECT_EQ(stored(c.coluna), antes) << c.texto;
    }
    // a field the window declares signed takes a negative value
    TF_LoteDetalhe w;
    // Set on this window's field alone, before the window opens. It lifts the refusal of negatives
    // that the first case met: "-3,5" is stored as -3.50.
    w.edtValor->setNegativoPermitido(true);
    test::whenModal([&](QDialog *) {
        ativa(w, w.edtValor);
        digita(w.edtValor, S("-3,5"));
        w.B_Grava->click();
        EXPECT_FALSE(w.isVisible());
    });
    w.AlteraRegistro(q);
    EXPECT_EQ(stored("valor"), "-3.50");
}

// The registers' masks mark positions optional; a value they describe is
// still typed whole or not at all.
TEST_F(CampoRecusado, MascaraDePosicoesOpcionaisRecusaValorIncompleto) {
    TF_LoteDetalhe w;
    // Replaces the mask from the constructor. A 9 marks a position that may stay empty, so the
    // mask alone would let four digits through; the field has to refuse them itself.
    w.edtCep->setEditMask(S("99999\\-999;1;_"));
    test::whenModal([&](QDialog *) {
        ativa(w, w.edtCep);
        w.edtCep->setCursorPosition(0);
        digita(w.edtCep, S("6864"));
        dialogos.expect(S("O campo \"Cep\" está incompleto"));
        QTest::keyClick(w.edtCep, Qt::Key_Tab);
        EXPECT_TRUE(w.edtCep->hasFocus());
        dialogos.expect(S("O campo \"Cep\" está incompleto"));
        w.B_Grava->click();
        EXPECT_TRUE(w.isVisible());
        // Nothing was accepted, so the window is closed by hand and the table must still show the
        // postal code from SetUp.
        w.hide();
    });
    w.AlteraRegistro(q);
    EXPECT_EQ(stored("cep"), "68640-120");
}

// A line break pasted into a one-line field becomes a blank.
TEST_F(CampoRecusado, QuebraDeLinhaColadaViraBranco) {
    TF_LoteDetalhe w;
    test::whenModal([&](QDialog *) {
        w.pagina->setCurrentIndex(1);
        ativa(w, w.edtNota);
        w.edtNota->selectAll();
        // Holds both kinds of line break. The pair "\r\n" counts as one break and leaves one
        // blank, so the stored text has no double space before "SA".
        QApplication::clipboard()->setText(S("PECUARIA\nNOVA\r\nSA"));
        QTest::keySequence(w.edtNota, QKeySequence::Paste);
        w.B_Grava->click();
        EXPECT_FALSE(w.isVisible());
    });
    w.AlteraRegistro(q);
    EXPECT_EQ(stored("nota"), "PECUARIA NOVA SA");
}

// Grid cells take numbers by the same rule as fields.
TEST_F(CampoRecusado, CelulaNumericaSegueOsPadroesDoCampo) {
    // Repeats the limits of the fields inside grid cells: sign, range and size of the column. All
    // the cases run in one window, one after another on the same row.
    TF_LoteDetalhe w;
    test::whenModal([&](QDialog *) {
        w.grid->setDataset(&q);
        ativa(w, w.grid);
        const auto editor = [&] { return qobject_cast<QLineEdit *>(QApplication::focusWidget()); };
        const struct {
            const char *campo, *texto, *mensagem;
        } casos[] = {
            {"VALOR", "-5", "não aceita valor negativo (\"-5\")"},
            {"PERCENTUAL", "150", "aceita valores de 0 a 100 (\"150\")"},
            {"PERCENTUAL", "-5", "aceita valores de 0 a 100 (\"-5\")"},
            {"QTD", "99999999999", "aceita no máximo 2.147.483.647"},
        };
        for (const auto &c : casos) {
            int coluna = -1;
            for (int k = 0; k < w.grid->model()->columnCount(); ++k)
                if (w.grid->columnField(k).fieldName().compare(S(c.campo), Qt::CaseInsensitive) == 0) coluna = k;
            ASSERT_GE(coluna, 0);
            const QModelIndex i = w.grid->model()->index(0, coluna);
            // Read in each round, because an earlier round leaves 1 in its cell: the second
            // PERCENTUAL case starts from that 1 and not from 5.
            const QVariant antes = q.fieldByName(S(c.campo)).value();
            w.grid->setCurrentIndex(i);
            w.grid->edit(i);
            ASSERT_TRUE(editor()) << c.texto;
            digita(editor(), S(c.texto));
            dialogos.expect(S(c.mensagem));
            QTest::keyClick(editor(), Qt::Key_Tab);
            ASSERT_TRUE(editor()) << c.texto;
            EXPECT_EQ(q.fieldByName(S(c.campo)).value(), antes) << c.texto;
            // A valid number and Enter let the cell close, so the next case can open another; a
            // refused text would hold the editor open.
            digita(editor(), S("1"));
            QTest::keyClick(editor(), Qt::Key_Return);
            QTest::qWait(20);
        }
        // The ones typed to close the cells were not meant to be kept, so the edit is dropped
        // before the window goes.
        q.cancel();
    });
    w.AlteraRegistro(q);
}
