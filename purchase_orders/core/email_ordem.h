#pragma once
// The order's e-mail to the rancher: what the send reads from the report
// data, the message itself (the printed order attached as ORDEM_COMPRA.PDF)
// and the remembered password, kept encrypted in the company's mail columns.

#include <QByteArray>
#include <QString>

namespace valto::db {
class Database;
}

namespace valto::ordens {

class RelatorioOrdemCompra;

struct DadosEmailOrdem {
    qlonglong idOrdem = 0;
    qlonglong empresa = 0;
    QString hostSmtp;
    int portaSmtp = 0;
    bool conexaoSegura = false;   // implicit TLS; otherwise STARTTLS
    QString emailComprador;
    bool autenticacao = false;
    bool gravarSenha = false;
    QString senha;                // the remembered one, decrypted; empty when none
    QString nomePecuarista;
    QString emailPecuarista;
};

// From the open report data (empty addresses when the order has no items).
DadosEmailOrdem leDadosEmail(RelatorioOrdemCompra &rel, db::Database &database, qlonglong idOrdem);

// Sends the message; throws valto::Error when it was not accepted.
void enviaEmailOrdem(const DadosEmailOrdem &d, const QString &senha, const QByteArray &pdf);

// Stores the remember choice after a send: the password encrypted, or nothing.
// Without the installation's key nothing is remembered.
void gravaSenhaEmail(db::Database &database, qlonglong empresa, bool gravar, const QString &senha);

} // namespace valto::ordens
