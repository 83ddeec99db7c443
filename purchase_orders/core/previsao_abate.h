#pragma once
// The list's forecast button: whether the company closes slaughter forecasts,
// and what the button offers for the current order's line and day.

#include <QString>

namespace valto::ordens {

struct BotaoPrevisao {
    QString caption;
    QString dica;
};

// 'P' (open) offers the closing; any other state the reopening.
BotaoPrevisao botaoPrevisao(const QString &situacaoEscalaOc);

} // namespace valto::ordens
