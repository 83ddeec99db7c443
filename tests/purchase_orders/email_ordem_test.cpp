/*
 * Sends order 1001 by e-mail from the order list against a local fake SMTP server, then checks
 * what the server received, which dialogs appeared and what the company's row keeps. The fixture
 * points the row of company 1 and the mail environment variables at that server before it opens
 * the list window. A test first queues its dialog answers and then calls b_enviarClick, because
 * the modal dialogs are answered while that call is still running. The window, the server and the
 * database are shared by all steps of one test, so a step that changes them affects those after
 * it. The closing test checks the address rule alone, without window or database.
 */
#include "framework/autentica_senha.h"
#include "framework/modal.h"
#include "platform/http/cifra.h"
#include "platform/http/smtp_client.h"
#include "ordens_fixture.h"
#include "support/fake_smtp.h"
#include "support/scripted_dialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ordens;
using test::ScriptedDialogs;

namespace {

// One address serves as the login the fake server accepts, the account shown in the password
// dialog and the sender of the message, so the demo row of company 1 has to hold the same one.
const char *kComprador = "compras@serradoboi.example";
const char *kSenha = "S3nha-do-Correio";
const QString kPergunta = QStringLiteral("Deseja enviar a Ordem de Compra 1001 por e-mail ao Fornecedor?");
const QString kFalha1 = QStringLiteral("Problemas no envio do e-mail...");
const QString kFalha2 = QStringLiteral("Problemas no envio do e-mail do fornecedor ...");

// Runs the external pdftotext tool on a temporary copy, so that tool must be installed where the
// tests run. The temporary directory lives until the function returns, after the process has read
// the file.
QString pdfTexto(const QByteArray &pdf) {
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("a.pdf")));
    // EXPECT and not ASSERT, here and below: ASSERT can only be used in a function that returns
    // void.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    QProcess p;
    // The last argument "-" sends the text to standard output, where it is read back below.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), f.fileName(), QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    // pdftotext prints ligatures ("ﬁ") as single letters
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// The MIME part whose headers contain `marca`, decoded.
QByteArray parte(const std::string &data, const QString &marca) {
    const QString d = QString::fromStdString(data);
    // The boundary's suffix is matched as a hex pattern, so the test need not know the value used
    // for this message.
    const QStringList partes = d.split(QRegularExpression(QStringLiteral("\r\n--=_valto_[0-9a-f]+")));
    for (const QString &p : partes) {
        // The first blank line ends a part's headers. Only the headers are searched for the mark,
        // and a piece without a blank line, such as the rest after the closing boundary, is passed
        // over.
        const int fim = p.indexOf(QStringLiteral("\r\n\r\n"));
        if (fim < 0 || !p.left(fim).contains(marca)) continue;
        // Skips the four characters of the blank line and takes out the line breaks that wrap the
        // base64 text before decoding it.
        return QByteArray::fromBase64(p.mid(fim + 4).remove(QStringLiteral("\r\n")).toLatin1());
    }
    return {};
}

// The server is a member built before SetUp runs, so its port and certificate file are known when
// the row and the environment are filled in.
class EmailOrdemTest : public test::ListaOrdensTest {
protected:
    void SetUp() override {
        ListaOrdensTest::SetUp();
        // The port is written to the row and not given to the window; the refused-connection case
        // below changes it with the window already open and counts on the next send using it.
        tdb.admin("UPDATE valto_fis.empresa SET smtp = '127.0.0.1', porta = " + std::to_string(smtp.port()) +
                  " WHERE codigo_empresa = 1");
        qputenv("VALTO_HTTP_CA_FILE", QByteArray::fromStdString(smtp.caFile()));
        // This limit has to run out before the greeting that the timeout case delays by 4000.
        qputenv("VALTO_HTTP_TIMEOUT", "2");
        // The first test decrypts the stored password with this same key, so the two must change
        // together.
        qputenv("VALTO_MAIL_CHAVE", "chave-da-instalacao");
        w = abre(QStringLiteral("Abate Bovino - Matriz"));
        // The send acts on the row in focus, and the expected question names order 1001.
        EXPECT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), 1001));
    }
    void TearDown() override {
        // The window goes first, while the environment and the base fixture it was opened with are
        // still in place.
        w.reset();
        // Environment variables belong to the whole process and would otherwise carry over into
        // later tests.
        for (const char *v : {"VALTO_HTTP_CA_FILE", "VALTO_HTTP_TIMEOUT", "VALTO_MAIL_CHAVE"}) qunsetenv(v);
        ListaOrdensTest::TearDown();
    }
    // Answers the password dialog: confirms with `senha` (remember or not), or cancels.
    void senha(std::optional<QString> texto, bool lembrar = false, QString *oferecida = nullptr) {
        // Call this before the send. The lambda runs later, when the dialog opens, so it copies
        // its arguments; the string behind `oferecida` must still exist by then.
        test::whenModal([=](QDialog *d) {
            auto *a = qobject_cast<ui::TF_AutenticaSenha *>(d);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->edtEmail->text(), QString::fromLatin1(kComprador));
            // Read before the field is overwritten below, to catch what the dialog itself filled
            // in.
            if (oferecida) *oferecida = a->edtSenha->text();
            if (!texto) {
                a->B_Sair->click();
                return;
            }
            a->edtSenha->setText(*texto);
            a->cbGravaSenha->setChecked(lembrar);
            a->B_Confirma->click();
        });
    }
    // A NULL column comes back as "<null>", which keeps it apart from an empty text. The column
    // name is pasted into the SQL, so pass only literals.
    std::string empresa(const std::string &coluna) {
        return sql("SELECT coalesce(" + coluna + "::text, '<null>') FROM valto_fis.empresa WHERE codigo_empresa = 1");
    }

    test::FakeSmtp smtp{kComprador, kSenha};
    std::unique_ptr<TF_OrdemCompra> w;
};

} // namespace

// STARTTLS, AUTH, the headers the sender builds, body and the attachment,
// which is the printed order; the remembered password is stored encrypted
// and offered next time.
TEST_F(EmailOrdemTest, EnviaAOrdemAoPecuarista) {
    {
        ScriptedDialogs dialogs;
        dialogs.expect(kPergunta, ui::Yes);
        senha(QString::fromLatin1(kSenha), true);
        w->b_enviarClick();
    }
    const auto msgs = smtp.messages();
    ASSERT_EQ(msgs.size(), 1u);
    const test::FakeSmtpMessage &m = msgs[0];
    EXPECT_TRUE(m.tls);
    EXPECT_EQ(m.user, kComprador);
    EXPECT_EQ(m.from, kComprador);
    ASSERT_EQ(m.to.size(), 1u);
    EXPECT_EQ(m.to[0], "contato@treslagoas.example");
    const QString data = QString::fromStdString(m.data);
    EXPECT_TRUE(data.contains(QStringLiteral("From: <compras@serradoboi.example>")));
    EXPECT_TRUE(data.contains(QStringLiteral("To: <contato@treslagoas.example>")));
    // A long subject may be split into several encoded words folded over lines; the group captures
    // the whole run of them.
    const QRegularExpressionMatch s = QRegularExpression(QStringLiteral("Subject: ((?:=\\?UTF-8\\?B\\?[^?]*\\?=\\s*)+)")).match(data);
    ASSERT_TRUE(s.hasMatch()) << m.data;
    QString assunto;
    // Each word has a 10-character prefix, "=?UTF-8?B?", and a 2-character suffix, "?=", hence the
    // 12 taken off its size.
    for (const QString &palavra : s.captured(1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        assunto += QString::fromUtf8(QByteArray::fromBase64(palavra.mid(10, palavra.size() - 12).toLatin1()));
    EXPECT_EQ(assunto, QStringLiteral("Referente à Ordem de Compra 1001"));
    EXPECT_EQ(QString::fromUtf8(parte(m.data, QStringLiteral("text/plain"))),
              QStringLiteral("Prezado Fornecedor \r\n\r\nSegue e-mail com o arquivo ORDEM_COMPRA.PDF anexado referente a "
                             "Ordem de Compra 1001"));
    EXPECT_TRUE(data.contains(QStringLiteral("filename=\"ORDEM_COMPRA.PDF\"")));
    const QString pdf = pdfTexto(parte(m.data, QStringLiteral("ORDEM_COMPRA.PDF")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Ordem de Compra 1001"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("641.040,00")));

    // stored encrypted in the company's row only, offered next time
    EXPECT_EQ(empresa("gravar_senha_autenticacao"), "1");
    // Two checks are needed: the password must not be readable in the column, and the
    // installation's key must give it back.
    const std::string guardada = empresa("senha_autenticacao");
    EXPECT_EQ(guardada.find(kSenha), std::string::npos);
    EXPECT_EQ(cifra::decifra(QString::fromStdString(guardada), "chave-da-instalacao").value_or(QString()),
              QString::fromLatin1(kSenha));
    QString oferecida;
    {
        ScriptedDialogs dialogs;
        dialogs.expect(kPergunta, ui::Yes);
        // Sending again with the box unticked must also forget the password kept by the first
        // send, which the last two checks of this test confirm.
        senha(QString::fromLatin1(kSenha), false, &oferecida);
        w->b_enviarClick();
    }
    EXPECT_EQ(oferecida, QString::fromLatin1(kSenha));
    EXPECT_EQ(smtp.messages().size(), 2u);
    EXPECT_EQ(empresa("gravar_senha_autenticacao"), "0");
    EXPECT_EQ(empresa("senha_autenticacao"), "<null>");
}

// Every failure gives the two messages and writes nothing; a refused step
// before the send gives its own message.
TEST_F(EmailOrdemTest, FalhasNaoGravamNada) {
    test::RefusedPort recusada;
    struct Caso {
        const char *nome;
        std::function<void()> prepara;
        const char *senhaDigitada;
    };
    // The rejected login differs only in the password typed, so it prepares nothing. In the last
    // case the stored address carries a line break and a second header line, and the send must
    // fail like the rest.
    const Caso casos[] = {
        {"sem o certificado da instalação", [] { qunsetenv("VALTO_HTTP_CA_FILE"); }, kSenha},
        {"conexão recusada",
         [&] { tdb.admin("UPDATE valto_fis.empresa SET porta = " + std::to_string(recusada.port()) + " WHERE codigo_empresa = 1"); },
         kSenha},
        {"5xx", [&] { smtp.failAt("END", 554); }, kSenha},
        {"login recusado", [] {}, "errada"},
        {"tempo esgotado", [&] { smtp.delayGreeting(4000); }, kSenha},
        {"destinatário com quebra de linha",
         [&] { tdb.admin("UPDATE valto_ven.entidade SET e_mail = E'a@b.example\\r\\nBcc: x@y.example' WHERE id_entidade = 101"); },
         kSenha},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Undoes what the previous case changed in the database; the certificate variable follows.
        // Both must come before prepara, or they would wipe out the case's own setup.
        tdb.admin("UPDATE valto_fis.empresa SET gravar_senha_autenticacao = 0, senha_autenticacao = NULL, porta = " +
                  std::to_string(smtp.port()) + " WHERE codigo_empresa = 1;"
                  "UPDATE valto_ven.entidade SET e_mail = 'contato@treslagoas.example' WHERE id_entidade = 101");
        qputenv("VALTO_HTTP_CA_FILE", QByteArray::fromStdString(smtp.caFile()));
        c.prepara();
        {
            ScriptedDialogs dialogs;
            dialogs.expect(kPergunta, ui::Yes).expect(kFalha1).expect(kFalha2);
            // The box is ticked on purpose: a password saved in spite of the failure would then
            // show up in the row.
            senha(QString::fromLatin1(c.senhaDigitada), true);
            EXPECT_THROW(w->b_enviarClick(), Abort);
        }
        EXPECT_EQ(smtp.messages().size(), 0u);
        EXPECT_EQ(empresa("gravar_senha_autenticacao"), "0");
        EXPECT_EQ(empresa("senha_autenticacao"), "<null>");
        // These settings live in the server object, which the database reset above does not touch.
        smtp.failAt("END", 0);
        smtp.delayGreeting(0);
    }
}

// A sent e-mail is not followed by an error when the password cannot be
// remembered, whether the session's rights or the database refuse it.
TEST_F(EmailOrdemTest, EnviadoMesmoSemLembrarASenha) {
    // The cases build on each other: the second removes the first one's restriction, so that only
    // the trigger is left to refuse the update.
    const std::pair<const char *, std::string> casos[] = {
        {"sem direito de alterar", "INSERT INTO valto_private.usuario_restricao (usuario, no_update) VALUES ('COMPRADOR', 1)"},
        {"recusada pelo banco",
         "DELETE FROM valto_private.usuario_restricao;"
         "CREATE FUNCTION valto_fis.t_recusa() RETURNS trigger LANGUAGE plpgsql AS"
         " $$BEGIN RAISE EXCEPTION 'Senha não pode ser gravada'; END$$;"
         "CREATE TRIGGER t_recusa BEFORE UPDATE ON valto_fis.empresa FOR EACH ROW EXECUTE FUNCTION valto_fis.t_recusa()"},
    };
    size_t enviados = 0;
    for (const auto &[nome, prepara] : casos) {
        SCOPED_TRACE(nome);
        tdb.admin(prepara);
        // The restriction was written from outside the open session, so the session has to read
        // its rights again.
        database.leDireitos();
        {
            ScriptedDialogs dialogs;
            dialogs.expect(kPergunta, ui::Yes);
            senha(QString::fromLatin1(kSenha), true);
            w->b_enviarClick();
        }
        EXPECT_EQ(smtp.messages().size(), ++enviados);
        EXPECT_EQ(empresa("gravar_senha_autenticacao"), "0");
        EXPECT_EQ(empresa("senha_autenticacao"), "<null>");
    }
}

// Declining the question returns normally, while the other three stops throw Abort. The steps
// share one window and one database, so their order matters.
TEST_F(EmailOrdemTest, RecusasAntesDoEnvio) {
    {
        SCOPED_TRACE("pergunta recusada");
        ScriptedDialogs dialogs;
        dialogs.expect(kPergunta, ui::No);
        w->b_enviarClick();
    }
    {
        SCOPED_TRACE("diálogo de senha cancelado");
        ScriptedDialogs dialogs;
        dialogs.expect(kPergunta, ui::Yes);
        senha(std::nullopt);
        EXPECT_THROW(w->b_enviarClick(), Abort);
    }
    {
        SCOPED_TRACE("sem o e-mail do pecuarista");
        tdb.admin("UPDATE valto_ven.entidade SET e_mail = NULL WHERE id_entidade = 101");
        ScriptedDialogs dialogs;
        dialogs.expect(kPergunta, ui::Yes)
            .expect(QStringLiteral("É necessário configurar o mail do fornecedor Agropecuária Três Lagoas Ltda."));
        senha(QString::fromLatin1(kSenha), true);
        EXPECT_THROW(w->b_enviarClick(), Abort);
    }
    {
        SCOPED_TRACE("sem o e-mail do comprador");
        tdb.admin("UPDATE valto_fis.empresa SET e_mail_comprador = NULL WHERE codigo_empresa = 1");
        ScriptedDialogs dialogs;
        // The rancher's address is still NULL from the step above, yet only the buyer's message is
        // expected: the buyer's address is checked first. No password answer is queued, as the
        // dialog is not reached.
        dialogs.expect(kPergunta, ui::Yes).expect(QStringLiteral("É necessário configurar o mail do comprador."));
        EXPECT_THROW(w->b_enviarClick(), Abort);
    }
    EXPECT_EQ(smtp.messages().size(), 0u);
    EXPECT_EQ(empresa("gravar_senha_autenticacao"), "0");
    EXPECT_EQ(empresa("senha_autenticacao"), "<null>");
}

// A valid address is a single bare one with a dot in its domain. A list, a display name, a space
// or a line break is refused, since the text ends up in a message header.
TEST(SmtpEnderecos, UmEnderecoSemQuebras) {
    for (const char *bom : {"a@b.example", "compras.matriz@serradoboi.example"})
        EXPECT_TRUE(mail::validAddress(QString::fromLatin1(bom))) << bom;
    for (const char *ruim : {"", "a", "a@b", "a@b.example\r\nBcc: c@d.example", "a@b.example, c@d.example",
                             "Fulano <a@b.example>", "a b@c.example"})
        EXPECT_FALSE(mail::validAddress(QString::fromLatin1(ruim))) << ruim;
}
