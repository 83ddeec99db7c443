#include "monitoramento_propriedade.h"

#include "framework/core/routines.h"
#include "framework/core/session.h"
#include "integrations/monitoramento_registro.h"

namespace valto::propriedades {

QString sqlHistoricoMonitoramento() {
    const QString colunas = integrations::colunasMonitoramento(QStringLiteral("M"));
    return QStringLiteral("SELECT ") + colunas +
           QStringLiteral("\n  FROM VALTO_PEC.ORDEM_COMPRA_MONITORAMENTO M\n"
                          "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = M.ID_ORDEM_COMPRA_GADO\n"
                          " WHERE O.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL::numeric\n"
                          "UNION ALL\nSELECT ") +
           colunas +
           QStringLiteral("\n  FROM VALTO_PEC.ORDEM_COMPRA_MONITORAMENTO M\n"
                          " WHERE M.ID_ORDEM_COMPRA_GADO IS NULL\n"
                          "   AND M.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL::numeric\n"
                          " ORDER BY 1 DESC");
}

bool solicitacaoAberta(db::Query &h) {
    if (!h.active() || h.isEmpty()) return false;
    h.first();
    const db::Field f = h.fieldByName(QStringLiteral("SITUACAO_SOLICITACAO"));
    if (f.isNull()) return false;
    const qlonglong s = f.asInteger();
    return s == 0 || s == 1;
}

QString dicaMonitoramento(db::Query &h) {
    if (h.active() && !h.isEmpty()) {
        h.first();
        if (h.fieldByName(QStringLiteral("ID_MONITORAMENTO")).isNull()) return QStringLiteral("Consultar Monitoramento");
    }
    return QStringLiteral("Solicitar Monitoramento");
}

QString codigoUnidadeMonitoramento() {
    return sessionDatabase()
        .scalar(QStringLiteral("SELECT NICEPLANET_CODIGO_UNIDADE FROM VALTO_PEC.PARAMETRO_ORDEM_COMPRA_GADO\n"
                               " WHERE CODIGO_EMPRESA = :empresa"),
                {{QStringLiteral("empresa"), EmpresaAtual()}})
        .toString();
}

} // namespace valto::propriedades
