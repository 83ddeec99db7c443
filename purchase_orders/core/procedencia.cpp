/*
 * Refuses a slaughter destination that needs signature checking when the order has receivings and
 * none of them has accepted documentation. verificaProcedenciaAssinatura gathers the facts from
 * the row being posted and the database into a CasoProcedencia, and the two functions before it
 * decide on that struct alone. The receivings are queried only once the destination and the row's
 * change call for it.
 */
#include "procedencia.h"

#include "platform/db/query.h"
#include "platform/db/values.h"

namespace valto::ordens {

bool procedenciaExigeConferencia(const CasoProcedencia &caso) {
    if (caso.exigeConferenciaAssinatura.value_or(0) != 1) return false;
    return caso.linhaInserida || caso.destinoAlterado;
}

std::optional<QString> recusaProcedencia(const CasoProcedencia &caso, const QString &sigla,
                                         const QString &numeroOrdem) {
    if (!procedenciaExigeConferencia(caso)) return std::nullopt;
    // One accepted receiving is enough: values 0, 0 and 1 have a maximum of 1 and pass, while 0
    // and 0 are refused.
    if (caso.recebimentos == 0 || caso.maiorDocumentacaoAceita != 0) return std::nullopt;
    return QStringLiteral("Atenção! Não é permitido informar a Procedência ") + sigla +
           QStringLiteral(" pois a Ordem de Compra ") + numeroOrdem +
           QStringLiteral(" possui Recebimento sem Conferência de Assinatura ou com a Documentação Recusada.");
}

std::optional<QString> verificaProcedenciaAssinatura(db::Query &dataSet) {
    db::Database &database = *dataSet.database();
    const db::Field destino = dataSet.fieldByName(QStringLiteral("id_destino_abate"));
    const db::Field ordem = dataSet.fieldByName(QStringLiteral("id_ordem_compra_gado"));

    CasoProcedencia caso;
    if (!destino.isNull()) {
        const QVariant exige = database.scalar(
            QStringLiteral("SELECT exige_conferencia_assinatura FROM VALTO_PEC.DESTINO_ABATE "
                           "WHERE id_destino_abate = :id_destino_abate"),
            {{QStringLiteral("id_destino_abate"), destino.value()}});
        if (!db::isNullValue(exige)) caso.exigeConferenciaAssinatura = int(db::variantToInt(exige));
    }
    caso.linhaInserida = dataSet.state() == db::DataSetState::Insert;
    // An edit that keeps the destination is not checked again, whatever the order's receivings
    // look like by then.
    caso.destinoAlterado =
        dataSet.state() == db::DataSetState::Edit && !db::valuesEqual(destino.value(), destino.oldValue());
    if (!procedenciaExigeConferencia(caso)) return std::nullopt;

    if (!ordem.isNull()) {
        // An aggregate without GROUP BY returns one row even for an order with no receiving, so
        // row 0 can be read. The LEFT JOIN keeps receivings without a signature record, which
        // count as 0.
        db::Result r = database.exec(
            QStringLiteral("SELECT count(*) recebimentos, coalesce(max(coalesce(a.documentacao_aceita, 0)), 0) aceita\n"
                           "  FROM VALTO_PEC.RECEBIMENTO_GADO r\n"
                           "  LEFT JOIN VALTO_PEC.RECEBIMENTO_GADO_ASSINATURA a\n"
                           "    ON a.id_recebimento_gado_assinatura = r.id_recebimento_gado_assinatura\n"
                           " WHERE r.id_ordem_compra_gado = :id_ordem_compra_gado"),
            {{QStringLiteral("id_ordem_compra_gado"), ordem.value()}});
        caso.recebimentos = int(db::variantToInt(r.value(0, 0)));
        caso.maiorDocumentacaoAceita = int(db::variantToInt(r.value(0, 1)));
    }
    // Without an order recebimentos stays 0, so the call below lets the post go on and the empty
    // number is not shown.
    const QString numero = ordem.isNull() ? QString() : QString::number(db::variantToInt(ordem.value()));
    return recusaProcedencia(caso, dataSet.fieldByName(QStringLiteral("SIGLA")).asString(), numero);
}

} // namespace valto::ordens
