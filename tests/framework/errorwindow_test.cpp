/*
 * Checks how a failure caught as an exception pointer becomes a sentence a user can read. The
 * cases provoke errors, through SQL the server refuses or exceptions built by hand, and read the
 * resulting window from a callback that runs while it is modal. The callback has to be registered
 * before the call that opens the window, because that call returns only once the callback has
 * closed it. The base fixture stores two wordings in the database; the derived one deletes them,
 * so that the sentences must come from the program itself.
 */
#include "framework/dbgrid.h"
#include "framework/errorwindow.h"
#include "framework/guard.h"
#include "host/windows.h"
#include "modal.h"
#include "support/testdb.h"

#include <QClipboard>
#include <QProcess>
#include <QTemporaryDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ui;

namespace {

class ErrorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each wording pairs a fragment of the server's message with the sentence to show. A
        // longer message that merely contains 'violates foreign key constraint' therefore matches
        // too, as the last test on this fixture relies on.
        tdb.admin("INSERT INTO valto_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Teste');"
                  "INSERT INTO valto.erro_mensagem VALUES"
                  " ('violates foreign key constraint', 'Registro em uso: não pode ser excluído.'),"
                  " ('division by zero', 'Divisão por zero.');");
        database.open(tdb.settings());
        // The code must be that of the company inserted above; the pending rows of the accounting
        // test carry the same 1.
        database.exec(QStringLiteral("select valto.pkg_valto__set_empresa(1)"));
    }
    // The handler outlives the test that sets it, so a test that installs the window would
    // otherwise pass it on to the next one.
    void TearDown() override { setErrorHandler(nullptr); }

    // Shows the error and returns what the window showed.
    QString shown(TF_Erro &w, std::exception_ptr e) {
        // Stays empty if no window appears, so the caller's comparison fails instead of passing
        // unnoticed.
        QString text;
        test::whenModal([&](QDialog *d) {
            EXPECT_EQ(d, &w);
            text = w.Memo1->toPlainText();
            w.SpeedButton1->click();
        });
        w.Translate(e);
        return text;
    }
    // Counts on the test's own connection, so rows of a transaction still open there would be seen
    // as well.
    int inconsistencies() {
        return database.scalar(QStringLiteral("select count(*) from valto_fis.inconsistencia_contabilizacao")).toInt();
    }

    // Declared before the connection that uses it: members are destroyed in reverse order, so the
    // connection goes first.
    test::TestDatabase tdb;
    db::Database database{QStringLiteral("Data_Base")};
};

// Hands over the exception itself and not its text, because Translate takes an exception pointer.
// A null pointer means that the statement was accepted.
std::exception_ptr failureOf(db::Database &d, const QString &sql) {
    try {
        d.exec(sql);
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

} // namespace

// After an error PostgreSQL refuses every further query in the transaction until it is rolled
// back, so the wording cannot be looked up on this connection before that. The division by zero
// creates this state, and the stored sentence together with the closed transaction shows that
// Translate ended it first.
TEST_F(ErrorWindowTest, WordsTheMessageAfterEndingAnAbortedTransaction) {
    TF_Erro w;
    database.startTransaction();
    std::exception_ptr e = failureOf(database, QStringLiteral("select 1 / 0"));
    ASSERT_TRUE(e);
    ASSERT_EQ(PQtransactionStatus(database.handle()), PQTRANS_INERROR);
    EXPECT_EQ(shown(w, e), QStringLiteral("Divisão por zero."));
    EXPECT_EQ(w.sMensagemTecnica, QStringLiteral("division by zero"));
    EXPECT_FALSE(database.inTransaction());

    // unknown to the table: the raw message, copied with both texts
    EXPECT_EQ(shown(w, std::make_exception_ptr(Error(QStringLiteral("Falha qualquer")))), QStringLiteral("Falha qualquer"));
    // With no wording found, the shown text and the technical text are the same, so both halves of
    // the copy read alike.
    w.Copiarinformaestcnicas1->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("****** Mensagem Exibida ******\nFalha qualquer\n\n****** Mensagem Técnica ******\nFalha qualquer"));

    // without the database the raw message is shown
    database.close();
    // This text has a stored wording, 'Divisão por zero.', so getting it back raw shows that a
    // closed connection makes the lookup fall back instead of raising a second error.
    EXPECT_EQ(shown(w, std::make_exception_ptr(Error(QStringLiteral("division by zero")))), QStringLiteral("division by zero"));
}

// Both errors here mention CTB_ONLINE. The first finds pending rows and opens the list of
// inconsistencies in place of the error window; the second finds none and is shown as an ordinary
// message.
TEST_F(ErrorWindowTest, AccountingErrorListsTheInconsistenciesOrShowsTheError) {
    // Inserted before the failing transaction starts, so ending that one cannot remove them. K2
    // goes in ahead of K1 to show that the list sorts its rows, and the 300 characters exceed the
    // 250 that the list keeps of a description.
    database.exec(QStringLiteral(
        "insert into valto_fis.inconsistencia_contabil_pendente (codigo_empresa, data, chave, especie, documento, descricao_erro)"
        " values (1, '2026-03-02', 'K2', 'NF', '12', 'Conta sem plano'), (1, '2026-03-01', 'K1', 'NF', '11', repeat('x', 300))"));
    TF_Erro w;
    // Without this flag the test would pass over the checks in the callback if the list never
    // opened.
    bool listShown = false;
    test::whenModal([&](QDialog *d) {
        auto *list = qobject_cast<TF_ProcessarContabilizacaoInconsistencia *>(d);
        // A failed assertion leaves only this callback, not the test; listShown then stays false
        // and fails the check after Translate.
        ASSERT_NE(list, nullptr);
        listShown = true;
        EXPECT_EQ(list->windowTitle(), QStringLiteral("Inconsistências Contábeis"));
        EXPECT_EQ(list->Q_Inconsistencia->recordCount(), 2);
        EXPECT_EQ(list->Q_Inconsistencia->fieldByName(QStringLiteral("CHAVE")).asString(), QStringLiteral("K1"));
        EXPECT_EQ(list->Q_Inconsistencia->fieldByName(QStringLiteral("DESCRICAO")).asString().size(), 250);
        EXPECT_EQ(list->Label_Total->text(), QStringLiteral("Total: 2"));
        // Stored as 'Frigorífico Teste': the capitals must include the accented letter.
        EXPECT_EQ(list->sEmpresaContabil, QStringLiteral("FRIGORÍFICO TESTE"));
        EXPECT_TRUE(list->sPeriodoContabil.contains(QStringLiteral(" a ")));
        // the printed list carries the same rows with the whole description
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("inconsistencias.pdf"));
        list->Relatorio().layout().writePdf(pdf);
        QProcess p;
        // Reads the PDF back as text, which needs the pdftotext program on the machine; the final
        // '-' sends its result to standard output.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(20000));
        const QString t = QString::fromUtf8(p.readAllStandardOutput());
        for (const char *want : {"Relação Inconsistências Contabilização", "FRIGORÍFICO TESTE", "Conta sem plano",
                                 "01/03/2026", "02/03/2026", "Emissão:", "Pag.: 1"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(want))) << want;
        // Counts single letters instead of looking for one run of 300, since the printed
        // description may wrap over several lines. A text cut at 250 would fall short.
        EXPECT_GE(t.count(QLatin1Char('x')), 300);
        EXPECT_EQ(list->B_Imprime->text(), QStringLiteral("&Imprime"));
        list->B_Sair->click();
    });
    database.startTransaction();
    // The raised exception aborts the transaction opened above, so it has to be ended before the
    // list can be read.
    w.Translate(failureOf(database, QStringLiteral("do $$ begin raise exception 'ORA-20001: CTB_ONLINE falhou'; end $$")));
    EXPECT_TRUE(listShown);
    // Neither table keeps rows once the list is closed, which is why the next error has nothing to
    // list.
    EXPECT_EQ(inconsistencies(), 0);
    EXPECT_EQ(database.scalar(QStringLiteral("select count(*) from valto_fis.inconsistencia_contabil_pendente")).toInt(), 0);
    EXPECT_FALSE(database.inTransaction());

    // nothing stored by the run: the error itself is shown
    const QString text = shown(w, std::make_exception_ptr(Error(QStringLiteral("CTB_ONLINE: período fechado"))));
    EXPECT_EQ(text, QStringLiteral("CTB_ONLINE: período fechado"));
    EXPECT_EQ(inconsistencies(), 0);
}

// Takes the host's route instead of calling Translate directly: what is thrown inside guard
// reaches the installed handler, which opens the global window. Once the windows are freed the
// global pointer must read as null.
TEST_F(ErrorWindowTest, HostInstallsTheWindowAsTheErrorHandler) {
    host::createGlobalWindows();
    host::installErrorWindow();
    ASSERT_TRUE(F_Erro);
    QString text;
    test::whenModal([&](QDialog *d) {
        EXPECT_EQ(d, F_Erro.data());
        text = F_Erro->Memo1->toPlainText();
        F_Erro->Fechar1->trigger();
    });
    // No server is involved; the stored fragment only has to occur somewhere inside this text.
    guard([] { throw Error(QStringLiteral("update or delete on table \"x\" violates foreign key constraint \"fk\"")); });
    EXPECT_EQ(text, QStringLiteral("Registro em uso: não pode ser excluído."));
    guard([] { throw Abort(); }); // silent: no window (a shown one would be left open and fail below)
    EXPECT_TRUE(test::visibleModalDialogs().isEmpty());
    host::freeGlobalWindows();
    EXPECT_FALSE(F_Erro);
}

namespace {

// Without wordings of its own the database words the common refusals itself.
class ErrorWordingTest : public ErrorWindowTest {
protected:
    // The base must run first, since it inserts the wordings deleted here. City 1 is referenced by
    // farm 1, which sets up both the duplicate name and the row in use. The grant lets valto_user
    // reach tables created by the administrator; otherwise missing permission would hide the
    // refusals under test.
    void SetUp() override {
        ErrorWindowTest::SetUp();
        tdb.admin("DELETE FROM valto.erro_mensagem;"
                  "CREATE TABLE public.cidade_t (id integer PRIMARY KEY, nome varchar(10) NOT NULL UNIQUE);"
                  "CREATE TABLE public.fazenda_t (id integer PRIMARY KEY, id_cidade integer REFERENCES public.cidade_t);"
                  "INSERT INTO public.cidade_t VALUES (1, 'Campo'); INSERT INTO public.fazenda_t VALUES (1, 1);"
                  "GRANT ALL ON public.cidade_t, public.fazenda_t TO valto_user;");
    }
};

} // namespace

// Words of the server's own English that must never reach the user.
void semIngles(const QString &texto) {
    // Searches for substrings in any letter case, so an expected sentence must not contain these
    // letters even within a Portuguese word.
    for (const char *w : {"violates", "value", "invalid", "syntax", "overflow", "null", "key", "field", "column",
                          "constraint", "relation", "out of range", "type", "too long", "duplicate", "table"})
        EXPECT_FALSE(texto.contains(QLatin1String(w), Qt::CaseInsensitive)) << w << ": " << texto.toStdString();
}

TEST_F(ErrorWordingTest, CommonRefusalsReadInPortugueseNamingTheField) {
    // A second session is needed because a row lock does not stop the session that holds it.
    test::PgConn outro = tdb.connect(test::kOther, test::kOtherPassword);
    // No dataset gives captions here, so names come from the schema: id_cidade reads "Id Cidade"
    // and cidade_t reads "Cidade T". The first text has 17 characters for a varchar(10), and
    // 123456789012 is beyond the integer limit of 2147483647. The lock is taken for whichever case
    // stands last, so new cases go before it.
    struct Caso {
        const char *sql, *mensagem;
    } casos[] = {
        {"insert into cidade_t values (2, 'Nome longo demais')",
         "O texto informado é maior que o tamanho permitido para o campo (10 caracteres)."},
        {"insert into cidade_t values (2, null)", "O campo \"Nome\" deve ser preenchido."},
        {"insert into cidade_t values (2, 'Campo')", "Já existe um registro com o mesmo \"Nome\" (Campo)."},
        {"insert into fazenda_t values (2, 9)",
         "O valor informado no campo \"Id Cidade\" (9) não está cadastrado em Cidade T."},
        {"delete from cidade_t where id = 1", "O registro não pode ser excluído nem alterado: está em uso em Fazenda T."},
        {"insert into cidade_t values (123456789012, 'X')",
         "Um valor numérico informado é maior que o permitido para o seu campo."},
        {"insert into cidade_t values ('abc', 'X')", "O valor \"abc\" não é válido para o campo em que seria gravado."},
        {"select date '31/02/2026'", "Uma data informada não é válida."},
        {"select no_such_column from cidade_t", "O banco de dados recusou a operação por um erro do sistema."},
        {"select * from cidade_t where id = 1 for update nowait", "Registro em uso por outro usuário. Tente novamente."},
    };
    TF_Erro w;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sql);
        // another user holds the row the last case wants
        if (&c == &casos[std::size(casos) - 1]) test::exec(outro.get(), "BEGIN; SELECT * FROM public.cidade_t WHERE id = 1 FOR UPDATE");
        // In the locked case NOWAIT makes the server refuse at once; a plain FOR UPDATE would wait
        // for a lock that this same thread releases only after the loop.
        std::exception_ptr e = failureOf(database, QString::fromUtf8(c.sql));
        ASSERT_TRUE(e);
        const QString texto = shown(w, e);
        EXPECT_EQ(texto, QString::fromUtf8(c.mensagem));
        semIngles(texto);
        EXPECT_EQ(w.sMensagemTecnica, TF_Erro::messageOf(e)); // the raw text, with the server's detail
    }
    test::exec(outro.get(), "ROLLBACK");
}

// A save through a dataset names the field by the caption its dataset gives
// it, also where the server names no column (a number wider than its column,
// a text it cannot read as a number or date).
TEST_F(ErrorWordingTest, RefusedSaveNamesTheFieldsCaption) {
    // Each column can be refused for its own reason. numeric(8) holds up to 99999999, so nine
    // digits overflow it; numeric(15,4) leaves 11 digits before the decimal point, so 14 are too
    // many. percentual has no width, so 150 fails on the check alone.
    tdb.admin("CREATE TABLE public.gado_t (id integer PRIMARY KEY, quantidade numeric(8), peso numeric(15,4),"
              " nascimento date, nome varchar(10) NOT NULL, id_cidade integer REFERENCES public.cidade_t,"
              " percentual numeric CHECK (percentual BETWEEN 0 AND 100), codigo varchar(5) UNIQUE);"
              "INSERT INTO public.gado_t (id, nome, codigo) VALUES (1, 'Mimosa', 'A1');"
              "GRANT ALL ON public.gado_t TO valto_user;");
    db::Query q(&database);
    q.setSql(QStringLiteral("SELECT id, quantidade, peso, nascimento, nome, id_cidade, percentual, codigo FROM gado_t"));
    db::UpdateSql u;
    u.insertSql = QStringList{QStringLiteral(
        "INSERT INTO gado_t (id, quantidade, peso, nascimento, nome, id_cidade, percentual, codigo)"
        " VALUES (:ID, :QUANTIDADE, :PESO, :NASCIMENTO, :NOME, :ID_CIDADE, :PERCENTUAL, :CODIGO)")};
    q.setUpdateObject(&u);
    // Several captions differ from their column names, such as "Média de Peso" for PESO, so a name
    // derived from the column would not pass.
    const std::pair<const char *, const char *> legendas[] = {
        {"QUANTIDADE", "Quantidade"}, {"PESO", "Média de Peso"}, {"NASCIMENTO", "Nascimento"},
        {"NOME", "Nome do Animal"}, {"ID_CIDADE", "Cidade"}, {"PERCENTUAL", "% Desconto"}, {"CODIGO", "Código"}};
    for (const auto &[campo, legenda] : legendas)
        q.fieldSetup(QString::fromLatin1(campo)).displayLabel = QString::fromUtf8(legenda);
    q.open();
    // The parse result is dereferenced without a check, so the literal has to be a valid number.
    const auto D = [](const char *t) { return QVariant::fromValue(*Decimal::parse(std::string_view(t))); };
    struct Caso {
        const char *campo;
        QVariant valor;
        const char *mensagem;
    } casos[] = {
        {"QUANTIDADE", D("123456789"), "O valor informado no campo \"Quantidade\" é maior que o permitido para ele."},
        {"PESO", D("99999999999999"), "O valor informado no campo \"Média de Peso\" é maior que o permitido para ele."},
        {"QUANTIDADE", QStringLiteral("abc"), "O valor \"abc\" não é válido para o campo \"Quantidade\"."},
        {"NASCIMENTO", QStringLiteral("31/02/2026"), "A data informada no campo \"Nascimento\" não é válida."},
        {"NOME", QVariant(), "O campo \"Nome do Animal\" deve ser preenchido."},
        {"NOME", QStringLiteral("PECUARIA NOVA"),
         "O texto informado no campo \"Nome do Animal\" é maior que o tamanho permitido (10 caracteres)."},
        {"ID_CIDADE", 9, "O valor informado no campo \"Cidade\" (9) não está cadastrado em Cidade T."},
        {"PERCENTUAL", D("150"), "O valor informado no campo \"% Desconto\" não é permitido."},
        {"CODIGO", QStringLiteral("A1"), "Já existe um registro com o mesmo \"Código\" (A1)."},
    };
    TF_Erro w;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.campo);
        q.insert();
        // ID 2 avoids the stored row and NOME is mandatory, so only the field under test can be
        // refused. Its value is set last, which lets the NOME cases overwrite 'Estrela'.
        q.fieldByName(QStringLiteral("ID")).setValue(2);
        q.fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Estrela"));
        q.fieldByName(QString::fromLatin1(c.campo)).setValue(c.valor);
        std::exception_ptr e;
        try {
            q.post();
        } catch (...) {
            e = std::current_exception();
        }
        ASSERT_TRUE(e);
        const QString texto = shown(w, e);
        EXPECT_EQ(texto, QString::fromUtf8(c.mensagem));
        semIngles(texto);
        // Drops the refused record, so that the next round starts from a new one.
        q.cancel();
    }
    // Read over the administrator's connection, which sees committed rows only: 'Mimosa' alone is
    // left, so no refused save stored anything.
    EXPECT_EQ(tdb.adminScalar("SELECT count(*) FROM public.gado_t"), "1");
}
