/*
 * Stops a write to an order's payment terms when the stored data rules it out. One SELECT brings
 * four figures back in a single row, and they are tested in a fixed order, the first failure being
 * thrown as Error. A normal return lets the write go on; nothing is changed here.
 */
#include "formas_pagamento_gravadas.h"

#include "formas_pagamento.h"
#include "platform/core/errors.h"
#include "platform/db/values.h"

namespace valto::compra {

void checaFormasPagamentoGravadas(db::Database &d, const db::Result &ordem) {
    if (ordem.rowCount() == 0) return;
    const QVariant id = ordem.value(0, QStringLiteral("id_ordem_compra_gado"));
    const QString situacao = db::variantToString(ordem.value(0, QStringLiteral("situacao"))).trimmed();
    const db::Result r = d.exec(
        QStringLiteral(
            "SELECT (SELECT count(*) FROM VALTO_PEC.ACERTO a\n"
            "          JOIN VALTO_PEC.ACERTO_LOTE al ON al.id_acerto = a.id_acerto\n"
            "          JOIN VALTO_PEC.LOTE_ABATE l ON l.id_lote_abate = al.id_lote_abate\n"
            "         WHERE l.id_ordem_compra_gado = :ordem AND a.encerrado = 1 AND a.cancelado = 0) AS faturada,\n"
            "       (SELECT coalesce(p.ativa_alcada_compra, 0) FROM VALTO_PEC.PARAMETROS p\n"
            "         WHERE p.codigo_empresa = :empresa) AS alcada,\n"
            "       (SELECT count(*) FROM VALTO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA f\n"
            "         WHERE f.id_ordem_compra_gado = :ordem\n"
            "           AND NOT EXISTS (SELECT 1 FROM VALTO_MAT.FORMA_PAGAMENTO fp\n"
            "                            WHERE fp.codigo_forma_pagamento = f.codigo_forma_pagamento)) AS sem_forma,\n"
            "       (SELECT coalesce(sum(f.porcentagem), 0) FROM VALTO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA f\n"
            "         WHERE f.id_ordem_compra_gado = :ordem) AS soma"),
        {{QStringLiteral("ordem"), id}, {QStringLiteral("empresa"), ordem.value(0, QStringLiteral("codigo_empresa"))}});
    // Null counts as 0. The coalesce inside the alcada subquery cannot cover a company with no
    // PARAMETROS row, because the subquery itself then yields NULL; that case ends here as 0,
    // ceiling off.
    auto inteiro = [&](const char *c) {
        const QVariant v = r.value(0, QString::fromLatin1(c));
        return db::isNullValue(v) ? 0 : db::variantToInt(v);
    };
    if (inteiro("faturada") > 0) throw Error(kOrdemFaturada);
    if (inteiro("alcada") == 1 && situacao != QLatin1String("PE")) throw Error(kFormasPagamentoCongeladas);
    if (inteiro("sem_forma") > 0) throw Error(kFormaPagamentoNecessaria);
    // Exactly 100 passes: stored lines of 60 and 40 are accepted, 60 and 40.01 are refused. An
    // order with no lines sums to 0 and passes too.
    if (db::variantToDecimal(r.value(0, QStringLiteral("soma"))).value_or(Decimal()) > Decimal(100))
        throw Error(kSomaPercentualUltrapassa);
}

} // namespace valto::compra
