#pragma once
// The rancher's signature card on an order whose slaughter destination needs
// the signature checked: its state for the header panel and opening it. The
// stored file is opened only when its content is a PDF, PNG or JPEG; it is
// written under a name of our own into a folder only this user can enter,
// and handed to the desktop's viewer, never run.

#include "partes_ordem.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <optional>

namespace valto::db {
class Database;
}

namespace valto::ordens {

inline constexpr int kCorCartaoAnexado = 47360; // green of an attached card

struct EstadoCartao {
    bool painelVisivel = false; // the destination needs the signature checked
    bool decidido = false;      // the order names a rancher: the texts below hold
    bool anexado = false;       // green panel and the button shown; otherwise red
    QString texto;
};

// The state of the rancher's latest card (`idPecuarista` is the rancher's
// entity) for a destination with `exigeConferencia`.
EstadoCartao estadoCartaoAssinatura(db::Database &database, const QVariant &idPecuarista,
                                    const QVariant &exigeConferencia);

// "pdf", "png" or "jpg" by the first bytes of the content; nullopt for anything else.
std::optional<QString> tipoCartao(const QByteArray &conteudo);

// Opens a written card; answers whether the desktop took it. Tests replace it.
using AbridorCartao = std::function<bool(const QUrl &)>;
void defineAbridorCartao(AbridorCartao abridor); // an empty one restores the desktop's
// The private folder the cards are written into (created on first use).
QString pastaCartoes();

struct ResultadoAberturaCartao {
    std::optional<Recusa> aviso; // no card attached
    QString arquivo;             // the file handed to the viewer
};

// Writes the rancher's latest card and opens it. Failures raise valto::Error
// with "Erro ao Carregar o Cartão de Assinatura!" and the reason.
ResultadoAberturaCartao abreCartaoAssinatura(db::Database &database, const QVariant &idPecuarista);

} // namespace valto::ordens
