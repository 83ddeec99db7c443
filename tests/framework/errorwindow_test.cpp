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
        tdb.admin("INSERT INTO valto_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Teste');"
                  "INSERT INTO valto.erro_mensagem VALUES"
                  " ('violates foreign key constraint', 'Registro em uso: não pode ser excluído.'),"
                  " ('division by zero', 'Divisão por zero.');");
        database.open(tdb.settings());
        database.exec(QStringLiteral("select valto.pkg_valto__set_empresa(1)"));
    }
    void TearDown() override { setErrorHandler(nullptr); }

    // Shows the error and returns what the window showed.
    QString shown(TF_Erro &w, std::exception_ptr e) {
        QString text;
        test::whenModal([&](QDialog *d) {
            EXPECT_EQ(d, &w);
            text = w.Memo1->toPlainText();
            w.SpeedButton1->click();
        });
        w.Translate(e);
        return text;
    }
    int inconsistencies() {
        return database.scalar(QStringLiteral("select count(*) from valto_fis.inconsistencia_contabilizacao")).toInt();
    }

    test::TestDatabase tdb;
    db::Database database{QStringLiteral("Data_Base")};
};

std::exception_ptr failureOf(db::Database &d, const QString &sql) {
    try {
        d.exec(sql);
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

} // namespace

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
    w.Copiarinformaestcnicas1->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("****** Mensagem Exibida ******\nFalha qualquer\n\n****** Mensagem Técnica ******\nFalha qualquer"));

    // without the database the raw message is shown
    database.close();
    EXPECT_EQ(shown(w, std::make_exception_ptr(Error(QStringLiteral("division by zero")))), QStringLiteral("division by zero"));
}

TEST_F(ErrorWindowTest, AccountingErrorListsTheInconsistenciesOrShowsTheError) {
    database.exec(QStringLiteral(
        "insert into valto_fis.inconsistencia_contabil_pendente (codigo_empresa, data, chave, especie, documento, descricao_erro)"
        " values (1, '2026-03-02', 'K2', 'NF', '12', 'Conta sem plano'), (1, '2026-03-01', 'K1', 'NF', '11', repeat('x', 300))"));
    TF_Erro w;
    bool listShown = false;
    test::whenModal([&](QDialog *d) {
        auto *list = qobject_cast<TF_ProcessarContabilizacaoInconsistencia *>(d);
        ASSERT_NE(list, nullptr);
        listShown = true;
        EXPECT_EQ(list->windowTitle(), QStringLiteral("Inconsistências Contábeis"));
        EXPECT_EQ(list->Q_Inconsistencia->recordCount(), 2);
        EXPECT_EQ(list->Q_Inconsistencia->fieldByName(QStringLiteral("CHAVE")).asString(), QStringLiteral("K1"));
        EXPECT_EQ(list->Q_Inconsistencia->fieldByName(QStringLiteral("DESCRICAO")).asString().size(), 250);
        EXPECT_EQ(list->Label_Total->text(), QStringLiteral("Total: 2"));
        EXPECT_EQ(list->sEmpresaContabil, QStringLiteral("FRIGORÍFICO TESTE"));
        EXPECT_TRUE(list->sPeriodoContabil.contains(QStringLiteral(" a ")));
        // the printed list carries the same rows with the whole description
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("inconsistencias.pdf"));
        list->Relatorio().layout().writePdf(pdf);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(20000));
        const QString t = QString::fromUtf8(p.readAllStandardOutput());
        for (const char *want : {"Relação Inconsistências Contabilização", "FRIGORÍFICO TESTE", "Conta sem plano",
                                 "01/03/2026", "02/03/2026", "Emissão:", "Pag.: 1"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(want))) << want;
        EXPECT_GE(t.count(QLatin1Char('x')), 300);
        EXPECT_EQ(list->B_Imprime->text(), QStringLiteral("&Imprime"));
        list->B_Sair->click();
    });
    database.startTransaction();
    w.Translate(failureOf(database, QStringLiteral("do $$ begin raise exception 'ORA-20001: CTB_ONLINE falhou'; end $$")));
    EXPECT_TRUE(listShown);
    EXPECT_EQ(inconsistencies(), 0);
    EXPECT_EQ(database.scalar(QStringLiteral("select count(*) from valto_fis.inconsistencia_contabil_pendente")).toInt(), 0);
    EXPECT_FALSE(database.inTransaction());

    // nothing stored by the run: the error itself is shown
    const QString text = shown(w, std::make_exception_ptr(Error(QStringLiteral("CTB_ONLINE: período fechado"))));
    EXPECT_EQ(text, QStringLiteral("CTB_ONLINE: período fechado"));
    EXPECT_EQ(inconsistencies(), 0);
}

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
    guard([] { throw Error(QStringLiteral("update or delete on table \"x\" violates foreign key constraint \"fk\"")); });
    EXPECT_EQ(text, QStringLiteral("Registro em uso: não pode ser excluído."));
    guard([] { throw Abort(); }); // silent: no window (a shown one would be left open and fail below)
    EXPECT_TRUE(test::visibleModalDialogs().isEmpty());
    host::freeGlobalWindows();
    EXPECT_FALSE(F_Erro);
}
