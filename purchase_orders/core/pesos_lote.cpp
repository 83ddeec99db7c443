/*
 * Finds the slaughter lots of an order whose price lines store a net weight different from the
 * computed one, and rewrites those lines. Both statements splice in the same SQL expression, so
 * each must alias the price table as lp. The finder serves as the check by itself and also picks
 * the lots for the correction.
 */
#include "pesos_lote.h"

#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"

namespace valto::ordens {

namespace {

// The one net-weight formula of a price line `lp`.
const char *const kPesoLiquido =
    "round((lp.peso - coalesce(lp.desconto_peso, 0) - lp.peso * coalesce(lp.desconto, 0) / 100)"
    " * coalesce(lp.percentual_aproveitamento, 100) / 100, 3)";

} // namespace

QString perguntaPesosDivergentes() {
    return QString::fromUtf8("Existe(m) peso(s) divergente(s) na Pesagem e Nota Fiscal de Entrada. Deseja Atualizar?");
}

// A weight of 1000 with a weight discount of 10, a discount of 2 percent and 50 percent usable
// gives (1000 - 10 - 20) * 50 / 100 = 485.000. A null result and a null stored weight both compare
// as 0, so a line without a weight is not divergent when its net weight is null or 0.
std::vector<qlonglong> lotesPesoDivergente(db::Database &database, qlonglong idOrdem) {
    db::Result r = database.exec(
        QStringLiteral("SELECT DISTINCT la.id_lote_abate\n"
                       "  FROM VALTO_PEC.LOTE_ABATE la\n"
                       "  JOIN VALTO_PEC.LOTE_ABATE_PRECO lp ON lp.id_lote_abate = la.id_lote_abate\n"
                       " WHERE la.id_ordem_compra_gado = :ordem_compra\n"
                       "   AND coalesce(lp.peso_liquido, 0) <> coalesce(") +
            QString::fromLatin1(kPesoLiquido) +
            QStringLiteral(", 0)\n"
                           " ORDER BY la.id_lote_abate"),
        {{QStringLiteral("ordem_compra"), idOrdem}});
    std::vector<qlonglong> lotes;
    for (int i = 0; i < r.rowCount(); ++i) lotes.push_back(db::variantToInt(r.value(i, 0)));
    return lotes;
}

// The lots are read before the updates because a corrected lot no longer matches the query; that
// list is also the answer, empty when nothing diverged.
std::vector<qlonglong> atualizaPesosDivergentes(db::Database &database, qlonglong idOrdem) {
    db::Transaction t(database);
    const std::vector<qlonglong> lotes = lotesPesoDivergente(database, idOrdem);
    // One divergent line is enough to rewrite the whole lot, so lines that already matched get
    // their settled quantity overwritten too.
    for (qlonglong lote : lotes)
        database.exec(QStringLiteral("UPDATE VALTO_PEC.LOTE_ABATE_PRECO lp\n"
                                     "   SET peso_liquido = ") +
                          QString::fromLatin1(kPesoLiquido) +
                          QStringLiteral(",\n"
                                         "       quantidade_acerto = lp.quantidade\n"
                                         " WHERE lp.id_lote_abate = :lote_abate"),
                      {{QStringLiteral("lote_abate"), lote}});
    t.commit();
    return lotes;
}

} // namespace valto::ordens
