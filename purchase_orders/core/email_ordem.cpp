/*
 * Covers the three steps of mailing an order: collect the data from the report, send the message,
 * then store the password choice. The report query must already be open when the data is read. The
 * password travels as a separate argument to the send and to the storing, so the one used may
 * differ from the remembered one. Encryption and decryption share the key read from the settings.
 */
#include "email_ordem.h"

#include "framework/core/settings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/values.h"
#include "platform/http/cifra.h"
#include "platform/http/smtp_client.h"
#include "relatorio_ordem.h"

namespace valto::ordens {

namespace {

// The installation's key for remembered mail passwords.
QByteArray chaveSenha() { return settings::text(QStringLiteral("mail_chave")).trimmed().toUtf8(); }

int milis(const QString &chave, int padrao) {
    QString t = settings::text(chave).trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double s = t.toDouble(&ok);
    return ok && s > 0 ? int(s * 1000.0 + 0.5) : padrao;
}

} // namespace

DadosEmailOrdem leDadosEmail(RelatorioOrdemCompra &rel, db::Database &database, qlonglong idOrdem) {
    DadosEmailOrdem d;
    d.idOrdem = idOrdem;
    // Order and company are filled before the report is looked at, so they are present even when
    // the early return below leaves the rest at its defaults.
    d.empresa = db::variantToInt(database.scalar(
        QStringLiteral("SELECT codigo_empresa FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = :id"),
        {{QStringLiteral("id"), idOrdem}}));
    db::Query &q = *rel.Q_Relatorio;
    if (!q.active() || q.isEmpty()) return d;
    // Moves the cursor of the report's own query, not of a copy; a caller in the middle of reading
    // it loses its position.
    q.first();
    auto texto = [&q](const char *c) { return q.fieldByName(QString::fromLatin1(c)).asString().trimmed(); };
    auto inteiro = [&q](const char *c) { return int(q.fieldByName(QString::fromLatin1(c)).asInteger()); };
    d.hostSmtp = texto("HOST_SMTP");
    d.portaSmtp = inteiro("PORTA_SMTP");
    d.conexaoSegura = inteiro("POSSUI_CONEXAO_SEGURA_SSL") == 1;
    d.emailComprador = texto("E_MAIL_COMPRADOR");
    d.autenticacao = inteiro("UTILIZA_AUTENTICACAO_SERVIDOR") == 1;
    d.gravarSenha = inteiro("GRAVAR_SENHA_AUTENTICACAO") == 1;
    // If decryption yields no value the password stays empty while gravarSenha remains true, so an
    // empty password does not mean the choice was off.
    if (d.gravarSenha) d.senha = cifra::decifra(texto("SENHA_AUTENTICACAO"), chaveSenha()).value_or(QString());
    d.nomePecuarista = texto("NOME_PECUARISTA");
    d.emailPecuarista = texto("E_MAIL_PECUARISTA");
    return d;
}

// The buyer's address serves both as login and as sender. Connection and total time have separate
// limits, 10 and 30 seconds unless the settings say otherwise.
void enviaEmailOrdem(const DadosEmailOrdem &d, const QString &senha, const QByteArray &pdf) {
    mail::Message m;
    m.host = d.hostSmtp;
    m.port = d.portaSmtp;
    m.implicitTls = d.conexaoSegura;
    m.authenticate = d.autenticacao;
    m.user = d.emailComprador;
    m.password = senha;
    m.from = d.emailComprador;
    m.to = d.emailPecuarista;
    const QString numero = QString::number(d.idOrdem);
    m.subject = QStringLiteral("Referente à Ordem de Compra ") + numero;
    m.body = QStringLiteral("Prezado Fornecedor \r\n\r\nSegue e-mail com o arquivo ORDEM_COMPRA.PDF anexado referente a "
                            "Ordem de Compra ") + numero;
    m.attachments.push_back({QStringLiteral("ORDEM_COMPRA.PDF"), "application/pdf", pdf});
    m.connectTimeoutMs = milis(QStringLiteral("http_connect_timeout"), 10000);
    m.totalTimeoutMs = milis(QStringLiteral("http_timeout"), 30000);
    m.caFile = settings::text(QStringLiteral("http_ca_file")).trimmed();
    mail::send(m);
}

void gravaSenhaEmail(db::Database &database, qlonglong empresa, bool gravar, const QString &senha) {
    const QByteArray chave = chaveSenha();
    // The flag and the password go together: without a key or a password the flag is sent as 0 and
    // the password as null, even if the user asked to remember it.
    const bool lembra = gravar && !chave.isEmpty() && !senha.isEmpty();
    // the company's mail settings are the administrator's: the database checks the user and the company
    database.exec(QStringLiteral("SELECT valto_fis.grava_senha_email(:codigo_empresa, :gravar_senha_autenticacao,"
                                 " :senha_autenticacao)"),
                  {{QStringLiteral("senha_autenticacao"), lembra ? QVariant(cifra::cifra(senha, chave)) : QVariant()},
                   {QStringLiteral("gravar_senha_autenticacao"), lembra ? 1 : 0},
                   {QStringLiteral("codigo_empresa"), empresa}});
}

} // namespace valto::ordens
