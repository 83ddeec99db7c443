/*
 * Runs the pending e-mail sender against a test database and a fake SMTP server, then checks both
 * what the server received and what the queue table holds afterwards. The fixture seeds four queue
 * rows and points the sender's settings at the fake server. Each test calls enviaPendentes and
 * compares the returned counts, the captured messages and the rows still at enviado = 0. A test
 * that needs a failure arranges it before that call, in the fake server or in the settings.
 */
#include "mail_sender/envio_notificacoes.h"
#include "platform/db/database.h"
#include "support/fake_smtp.h"
#include "support/testdb.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

using namespace valto;

namespace {

// The MIME part whose headers contain `marca`, decoded.
QByteArray parte(const std::string &data, const QString &marca) {
    const QString d = QString::fromStdString(data);
    for (const QString &p : d.split(QRegularExpression(QStringLiteral("\r\n--=_valto_[0-9a-f]+")))) {
        // The first blank line ends a part's headers, so marca is looked for there and not in the
        // body. A piece without a blank line is no part and is skipped.
        const int fim = p.indexOf(QStringLiteral("\r\n\r\n"));
        if (fim < 0 || !p.left(fim).contains(marca)) continue;
        // The body is base64 broken into lines. Decoding it lets the tests compare original bytes:
        // JVBERi0xLjQK gives %PDF-1.4 and a newline.
        return QByteArray::fromBase64(p.mid(fim + 4).remove(QStringLiteral("\r\n")).toLatin1());
    }
    // Empty when no part matches, which fails a comparison with any non-empty content.
    return {};
}

class EnvioNotificacoes : public ::testing::Test {
protected:
    // Row 1 carries the harder cases: a recipient list with a blank entry between its semicolons,
    // and two attachments, one binary and one text ending in CR LF.
    void SetUp() override {
        // the sender's own login: it reads the queue and marks it, nothing else
        tdb.openSession(database, "envio", "envio-senha");
        // two pending e-mails, one already sent, one of another kind
        tdb.admin("INSERT INTO valto.processo_notificacao (id_processo_notificacao, descricao) VALUES (8, 'Acerto')"
                  " ON CONFLICT DO NOTHING;"
                  "INSERT INTO valto.notificacao (id_notificacao, id_processo_notificacao, tipo, remetente, destinatario, assunto,"
                  " mensagem, enviado) VALUES"
                  " (1, 8, 'E', 'compras@serradoboi.example', 'a@x.example; ;b@y.example', 'Acerto de 10/03/2027',"
                  " 'Segue o acerto.', 0),"
                  " (2, 8, 'E', 'compras@serradoboi.example', 'c@z.example', 'Outro', 'Texto', 0),"
                  " (3, 8, 'E', 'compras@serradoboi.example', 'd@z.example', 'Enviado', 'x', 1),"
                  " (4, 8, 'S', 'compras@serradoboi.example', 'e@z.example', 'SMS', 'x', 0);"
                  "INSERT INTO valto.notificacao_anexo (id_notificacao_anexo, id_notificacao, anexo, nome_arquivo) VALUES"
                  " (1, 1, '\\x255044462d312e340a'::bytea, 'ACERTO_OC9500.PDF'),"
                  " (2, 1, convert_to(E'PECUARISTA: X\\r\\n', 'UTF8'), 'ROMANEIO_DE_ABATE_ACERTO_OC9500LOTE_9500.txt')");
        // User and password repeat those the fake was built with, and caFile names its certificate
        // so that the TLS check can succeed.
        servidor.host = QStringLiteral("127.0.0.1");
        servidor.port = smtp.port();
        servidor.user = QStringLiteral("envio@serradoboi.example");
        servidor.password = QStringLiteral("s3nha-secreta");
        servidor.caFile = QString::fromStdString(smtp.caFile());
    }
    // The unsent ids in ascending order, such as "1,2,4", so the result does not depend on the
    // order in which rows were updated.
    QString pendentes() {
        return database.scalar(QStringLiteral("SELECT string_agg(id_notificacao::text, ',' ORDER BY id_notificacao) FROM valto.notificacao"
                                              " WHERE enviado = 0")).toString();
    }

    // Declared before database, so it is destroyed after the connection that uses it.
    test::TestDatabase tdb;
    db::Database database{QStringLiteral("Data_Base")};
    test::FakeSmtp smtp{"envio@serradoboi.example", "s3nha-secreta"};
    envio::Servidor servidor;
};

TEST_F(EnvioNotificacoes, SendsEachPendingEmailToAllItsRecipientsWithItsNamedAttachments) {
    QStringList linhas;
    const auto r = envio::enviaPendentes(database, servidor, [&](const QString &l) { linhas << l; });
    // Two of the four rows qualify: row 3 already has enviado = 1 and row 4 has tipo 'S'.
    EXPECT_EQ(r.enviados, 2);
    EXPECT_EQ(r.recusados, 0);
    const auto msgs = smtp.messages();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_TRUE(msgs[0].tls);
    EXPECT_EQ(msgs[0].user, "envio@serradoboi.example");
    EXPECT_EQ(msgs[0].from, "compras@serradoboi.example");
    // The blank entry is dropped, and both addresses receive one message instead of one each.
    EXPECT_EQ(msgs[0].to, (std::vector<std::string>{"a@x.example", "b@y.example"}));
    EXPECT_NE(msgs[0].data.find("Subject: Acerto de 10/03/2027"), std::string::npos);
    EXPECT_NE(msgs[0].data.find("To: <a@x.example>, <b@y.example>"), std::string::npos);
    EXPECT_EQ(parte(msgs[0].data, QStringLiteral("text/plain; charset=UTF-8")), QByteArray("Segue o acerto."));
    EXPECT_EQ(parte(msgs[0].data, QStringLiteral("filename=\"ACERTO_OC9500.PDF\"")), QByteArray("%PDF-1.4\n"));
    EXPECT_EQ(parte(msgs[0].data, QStringLiteral("filename=\"ROMANEIO_DE_ABATE_ACERTO_OC9500LOTE_9500.txt\"")),
              QByteArray("PECUARISTA: X\r\n"));
    EXPECT_EQ(msgs[1].to, (std::vector<std::string>{"c@z.example"}));
    // Row 4 keeps enviado = 0 because the sender skips its type, not because a send failed.
    EXPECT_EQ(pendentes(), QStringLiteral("4"));
    EXPECT_EQ(database.scalar(QStringLiteral("SELECT count(*) FROM valto.notificacao WHERE data_envio IS NOT NULL")).toInt(), 2);
    EXPECT_FALSE(linhas.join(QLatin1Char('\n')).contains(servidor.password));
    // a second pass finds nothing to send
    EXPECT_EQ(envio::enviaPendentes(database, servidor).enviados, 0);
    // The count stays at 2, so the sent rows were marked and not merely counted.
    EXPECT_EQ(smtp.messages().size(), 2u);
}

TEST_F(EnvioNotificacoes, ARefusedSendStaysPendingWithItsReasonAndNoPasswordIsWritten) {
    // The refusal comes at the recipient step and applies to both e-mails. The first failure must
    // not end the pass, or recusados would stop at 1.
    smtp.failAt("RCPT", 550);
    QStringList linhas;
    const auto r = envio::enviaPendentes(database, servidor, [&](const QString &l) { linhas << l; });
    EXPECT_EQ(r.enviados, 0);
    EXPECT_EQ(r.recusados, 2);
    EXPECT_EQ(pendentes(), QStringLiteral("1,2,4"));
    const QString erro = database.scalar(QStringLiteral("SELECT erro_envio FROM valto.notificacao WHERE id_notificacao = 1")).toString();
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(database.scalar(QStringLiteral("SELECT tentativas FROM valto.notificacao WHERE id_notificacao = 1")).toInt(), 1);
    // The log lines and the stored reason are joined so that one check covers both places where
    // the password could appear.
    const QString tudo = linhas.join(QLatin1Char('\n')) + erro;
    EXPECT_FALSE(tudo.contains(servidor.password));
}

TEST_F(EnvioNotificacoes, AServerWhoseCertificateIsNotTrustedGetsNothing) {
    servidor.caFile.clear();  // the system's bundle does not know the fake's certificate
    const auto r = envio::enviaPendentes(database, servidor);
    EXPECT_EQ(r.enviados, 0);
    EXPECT_EQ(r.recusados, 2);
    // The connection fails before any message is handed over, yet both rows still count as refused
    // and keep their reason.
    EXPECT_TRUE(smtp.messages().empty());
    EXPECT_TRUE(database.scalar(QStringLiteral("SELECT erro_envio FROM valto.notificacao WHERE id_notificacao = 1"))
                    .toString().contains(QStringLiteral("conexão segura")));
    EXPECT_EQ(pendentes(), QStringLiteral("1,2,4"));
}

} // namespace
