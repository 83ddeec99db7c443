#pragma once
// The list's forecast button: whether the company closes slaughter forecasts,
// and what the button offers for the current order's line and day.

#include <QDate>
#include <QString>
#include <optional>

namespace valto::db {
class Database;
}

namespace valto::ordens {

struct BotaoPrevisao {
    QString caption;
    QString dica;
    bool fecha = true;   // what the button asks for: closing, else reopening
};

// 'P' (open) offers the closing; any other state the reopening.
BotaoPrevisao botaoPrevisao(const QString &situacaoEscalaOc);

// Why the forecast of the line and day cannot be closed (fecha) or reopened;
// nullopt when it can.
std::optional<QString> recusaPrevisao(db::Database &database, bool fecha, qlonglong idLinha, const QDate &dataAbate);
// Closes or reopens it, committed at once. The day's orders are held and the
// checks run again first: their refusal, when they no longer pass, and nothing written.
std::optional<QString> gravaPrevisao(db::Database &database, bool fecha, qlonglong idLinha, const QDate &dataAbate);

// The cattle leave the farm before they are slaughtered: a shipping date after
// the slaughter date is refused, the slaughter field named as the window
// captions it ("Nova Data de Abate", "Data Abate"); nullopt when either is empty.
std::optional<QString> recusaEmbarqueDepoisDoAbate(const QDate &dataEmbarque, const QDate &dataAbate,
                                                   const QString &campoAbate);

// Why the order cannot move to these dates (`hoje` the local date); nullopt when it can.
std::optional<QString> recusaReprogramacao(db::Database &database, qlonglong idOrdem, const QDate &dataAbate,
                                           const QDate &dataEmbarque, const QDate &hoje);
// Moves the order and what depends on its dates, committed at once. The order
// and its lots are held and the slaughter and futures checks run again first:
// their refusal, when they no longer pass, and nothing moved.
std::optional<QString> reprogramaOrdem(db::Database &database, qlonglong idOrdem, const QDate &dataAbate,
                                       const QDate &dataEmbarque);

} // namespace valto::ordens
