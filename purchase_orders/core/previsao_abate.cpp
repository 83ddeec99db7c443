#include "previsao_abate.h"

namespace valto::ordens {

BotaoPrevisao botaoPrevisao(const QString &situacaoEscalaOc) {
    if (situacaoEscalaOc == QLatin1String("P"))
        return {QStringLiteral("&Fechar Previsão Abate"), QStringLiteral("Fechar previsão de Escala de Abate por linha")};
    return {QStringLiteral("&Reabrir Previsão Abate"), QStringLiteral("Reabrir previsão de Escala de Abate por linha")};
}

} // namespace valto::ordens
