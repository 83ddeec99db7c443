#pragma once
// Blocking and unblocking a farm: who may, the button that tracks the farm's
// state, and the history row written together with whatever the caller stores
// for the new state, all or nothing.

#include <QDateTime>
#include <QString>
#include <functional>

namespace valto::db {
class Database;
}

namespace valto::propriedades {

inline constexpr const char16_t *kLegendaBloquear = u"&Bloquear";
inline constexpr const char16_t *kLegendaDesbloquear = u"&Desbloquear";

// PERMITE_BLOQUEAR_PROPRIEDADE of the session user's employee row; no row or
// a null counts as not allowed.
bool permiteBloquear(db::Database &database);

// The message shown, titled "Atenção" with a warning icon, to a user who may not.
QString mensagemSemPermissao();

// The refusal of a block of a farm already blocked, or a release of one not
// blocked, as stored when the write comes (another terminal got there first).
QString mensagemSituacaoAlterada();

// The history type the button writes: "B" while it reads "&Bloquear", else "D".
QString tipoPelaLegenda(const QString &legenda);

// The button's caption for a farm in this situation ("B" blocked).
QString legendaPelaSituacao(const QString &situacao);

// The farm's situation: TIPO of its newest history row (latest DATA, then the
// highest key), or empty when it was never blocked.
QString situacaoBloqueio(db::Database &database, qlonglong idPropriedade);

struct RegistroBloqueio {
    qlonglong sequencial = 0;
    QDateTime data;       // the server's time
    QString tipo;         // what was written
    QString situacao;     // the farm's situation afterwards
};

// Writes a history row of type `tipo` ("B" or "D") with the reason and the
// server's time, then lets `gravaSituacao` store the farm's new situation (for
// the list, the post of its row with the save checks). Any exception from it
// takes the history row back. Refuses a farm that is not saved yet, and a
// block of a blocked farm or a release of one that is not blocked.
RegistroBloqueio registraBloqueio(db::Database &database, qlonglong idPropriedade, const QString &tipo,
                                  const QString &motivo,
                                  const std::function<void(const QString &situacao)> &gravaSituacao = {});

} // namespace valto::propriedades
