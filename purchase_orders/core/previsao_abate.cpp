/*
 * Closes or reopens the slaughter forecast of a production line for one day, and moves an order to
 * a new slaughter date. A recusa function answers with the refusal text, or nullopt when the step
 * is allowed, and can be asked before the user confirms. gravaPrevisao and reprogramaOrdem then
 * lock the rows, repeat the checks on stored data inside their transaction and call a database
 * function to do the work. The typed dates of a move are checked only by recusaReprogramacao, so
 * it has to be asked before reprogramaOrdem.
 */
#include "previsao_abate.h"

#include "platform/db/database.h"
#include "platform/db/parentlock.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"

namespace valto::ordens {

BotaoPrevisao botaoPrevisao(const QString &situacaoEscalaOc) {
    // Only "P" offers closing; any other situation, empty included, gets the reopening button.
    if (situacaoEscalaOc == QLatin1String("P"))
        return {QStringLiteral("&Fechar Previsão Abate"), QStringLiteral("Fechar previsão de Escala de Abate por linha")};
    return {QStringLiteral("&Reabrir Previsão Abate"), QStringLiteral("Reabrir previsão de Escala de Abate por linha"),
            false};
}

namespace {

int conta(db::Database &d, const QString &sql, const db::Params &p) { return int(db::variantToInt(d.scalar(sql, p))); }

} // namespace

std::optional<QString> recusaPrevisao(db::Database &database, bool fecha, qlonglong idLinha, const QDate &dataAbate) {
    // Tested before any query, since without a date the counts below would have no day to look at.
    if (!dataAbate.isValid()) return QStringLiteral("É Necessário informar a Data do Abate!");
    const db::Params p{{QStringLiteral("id_linha_producao"), idLinha}, {QStringLiteral("data_abate"), dataAbate}};
    // Shared by the counts on orders, so they look at the same line and day. The cast to date
    // makes orders match whatever time is stored with their slaughter date.
    const QString ordens = QStringLiteral("FROM valto_pec.ordem_compra_gado WHERE id_linha_producao = :id_linha_producao\n"
                                          "   AND data_abate::date = :data_abate::date");
    if (fecha) {
        // An empty day needs its own test: the next count would find no offending order in it and
        // let the closing through.
        if (conta(database, QStringLiteral("SELECT count(*) ") + ordens, p) == 0)
            return QStringLiteral("Não possui ordem de compra para esta data informada!");
        // A NULL situation is read as 'PE' and so blocks the closing. Without the coalesce, NULL
        // NOT IN (...) would not be true and the order would be passed over. One order outside the
        // four listed situations is enough to refuse.
        if (conta(database, QStringLiteral("SELECT count(*) ") + ordens +
                                QStringLiteral(" AND coalesce(situacao, 'PE') NOT IN ('AP', 'FE', 'RE', 'CA')"), p) > 0)
            return QStringLiteral("É Necessário que todas as Ordens de Compra estejam fechadas, aprovadas ou recebidas! ");
        return std::nullopt;
    }
    // For reopening, a single lot of the day with a closing date is enough to refuse. Lots are
    // reached through their order, because line and slaughter date are taken from the order.
    if (conta(database,
              QStringLiteral("SELECT count(*) FROM valto_pec.lote_abate l JOIN valto_pec.ordem_compra_gado o\n"
                             "    ON o.id_ordem_compra_gado = l.id_ordem_compra_gado\n"
                             " WHERE o.id_linha_producao = :id_linha_producao AND o.data_abate::date = :data_abate::date\n"
                             "   AND l.data_fechamento IS NOT NULL"),
              p) > 0)
        return QStringLiteral("Não é permitido reabrir a previsão de abate, pois a escala já está fechada! ");
    if (conta(database, QStringLiteral("SELECT count(*) ") + ordens, p) == 0)
        return QStringLiteral("Não possui ordem de compra para esta data informada!");
    return std::nullopt;
}

std::optional<QString> gravaPrevisao(db::Database &database, bool fecha, qlonglong idLinha, const QDate &dataAbate) {
    // Each early return below leaves before the commit, so a refusal saves nothing. The rows are
    // locked in id order, so two sessions working on the same day wait for each other instead of
    // deadlocking.
    db::Transaction t(database);
    // the day's orders held, then asked again: what the question was put on may have changed
    database.exec(QStringLiteral("SELECT 1 FROM valto_pec.ordem_compra_gado WHERE id_linha_producao = :id_linha_producao\n"
                                 "   AND data_abate::date = :data_abate::date ORDER BY id_ordem_compra_gado FOR UPDATE"),
                  {{QStringLiteral("id_linha_producao"), idLinha}, {QStringLiteral("data_abate"), dataAbate}});
    // Must come after the lock: an order changed between the user's question and this point is
    // seen here with its new situation.
    if (auto recusa = recusaPrevisao(database, fecha, idLinha, dataAbate)) return recusa;
    // arg() only chooses between two fixed function names; the line and the date stay bound
    // parameters.
    database.exec(QStringLiteral("SELECT valto_pec.pkg_escala_ordem_compra__%1(:id_linha_producao, :data_abate)")
                      .arg(fecha ? QStringLiteral("fechar_previsao_escala") : QStringLiteral("reabrir_previsao_escala")),
                  {{QStringLiteral("id_linha_producao"), idLinha}, {QStringLiteral("data_abate"), dataAbate}});
    t.commit();
    return std::nullopt;
}

namespace {

// What stops the order's move that is stored, not typed: its slaughter started,
// its futures negotiation accepted.
std::optional<QString> recusaReprogramacaoGravada(db::Database &database, qlonglong idOrdem) {
    // One statement reads the company setting, the futures negotiation and the slaughter state, so
    // they all belong to the same moment. The parameters are a LEFT JOIN: a company without a row
    // there reads 0, which switches the futures rule off but keeps the slaughter rule.
    const db::Result r = database.exec(
        QStringLiteral("SELECT o.codigo_empresa, coalesce(pc.aceite_negociacao_futura, 0) AS aceite_negociacao_futura,\n"
                       "       coalesce(o.negociacao_mercado_futuro, 0) AS negociacao_mercado_futuro,\n"
                       "       coalesce(o.situacao_negociacao_m_futuro, 'P') AS situacao_negociacao_m_futuro,\n"
                       "       CASE WHEN EXISTS (SELECT 1 FROM valto_pec.registro_abate ra\n"
                       "                           JOIN valto_pec.lote_abate l ON l.id_lote_abate = ra.id_lote_abate\n"
                       "                          WHERE l.id_ordem_compra_gado = o.id_ordem_compra_gado)\n"
                       "            THEN 1 ELSE 0 END AS abate_iniciado\n"
                       "  FROM valto_pec.ordem_compra_gado o\n"
                       "  LEFT JOIN valto_pec.parametro_ordem_compra_gado pc ON pc.codigo_empresa = o.codigo_empresa\n"
                       " WHERE o.id_ordem_compra_gado = :id_ordem_compra_gado"),
        {{QStringLiteral("id_ordem_compra_gado"), idOrdem}});
    if (r.rowCount() == 0) return std::nullopt;
    auto n = [&r](const char *c) { return db::variantToInt(r.value(0, QString::fromLatin1(c))); };
    // A single slaughter record in any lot of the order counts as started, and this refusal comes
    // before the futures one.
    if (n("abate_iniciado") == 1) return QStringLiteral("Operação não permitida! O Abate da Ordem de Compra já foi iniciado!");
    // All three conditions are needed: the company works with acceptance, the order has a futures
    // negotiation, and its answer is 'A'. A missing answer was read as 'P' and does not block.
    if (n("aceite_negociacao_futura") == 1 && n("negociacao_mercado_futuro") == 1 &&
        db::variantToString(r.value(0, QStringLiteral("situacao_negociacao_m_futuro"))) == QLatin1String("A"))
        return QStringLiteral("Operação não permitida! A Negociação Mercado Futuro já foi aceita pelo produtor!");
    return std::nullopt;
}

} // namespace

std::optional<QString> recusaEmbarqueDepoisDoAbate(const QDate &dataEmbarque, const QDate &dataAbate,
                                                   const QString &campoAbate) {
    // A missing date passes here, so a caller that requires both dates has to test that itself, as
    // recusaReprogramacao does. The same day is allowed: for a slaughter on 10 June, shipping on
    // 10 June passes and on 11 June is refused.
    if (!dataEmbarque.isValid() || !dataAbate.isValid() || dataEmbarque <= dataAbate) return std::nullopt;
    // campoAbate is the caller's name for the slaughter date, so the message matches the field on
    // its screen.
    return QStringLiteral("A Data Embarque não pode ser maior que a %1!").arg(campoAbate);
}

std::optional<QString> recusaReprogramacao(db::Database &database, qlonglong idOrdem, const QDate &dataAbate,
                                           const QDate &dataEmbarque, const QDate &hoje) {
    // Presence is tested before the comparison because an invalid QDate sorts before any valid
    // one: an empty field would otherwise be reported as earlier than today. Today itself is
    // accepted for both dates.
    if (!dataAbate.isValid()) return QStringLiteral("É obrigatório informar a Nova Data de Abate!");
    if (dataAbate < hoje) return QStringLiteral("A Nova Data de Abate não pode ser menor que HOJE!");
    if (!dataEmbarque.isValid()) return QStringLiteral("É obrigatório informar a Data Embarque!");
    if (dataEmbarque < hoje) return QStringLiteral("A Data Embarque não pode ser menor que HOJE!");
    if (auto r = recusaEmbarqueDepoisDoAbate(dataEmbarque, dataAbate, QStringLiteral("Nova Data de Abate"))) return r;
    // Stored data comes last, so a mistake in the typed dates is reported without a query.
    return recusaReprogramacaoGravada(database, idOrdem);
}

std::optional<QString> reprogramaOrdem(db::Database &database, qlonglong idOrdem, const QDate &dataAbate,
                                       const QDate &dataEmbarque) {
    db::Transaction t(database);
    // The order's lots (a slaughter record names its lot) and the order held,
    // lots first as every parent lock takes them, then what the question was
    // asked on is read again.
    database.exec(QStringLiteral("SELECT 1 FROM valto_pec.lote_abate WHERE id_ordem_compra_gado = :id\n"
                                 " ORDER BY id_lote_abate FOR UPDATE"),
                  {{QStringLiteral("id"), idOrdem}});
    db::lockParents(database, {{QStringLiteral("valto_pec.ordem_compra_gado"), {{QStringLiteral("id_ordem_compra_gado"), idOrdem}}}});
    // Only the stored conditions are asked again; the dates are used as the caller gives them.
    if (auto recusa = recusaReprogramacaoGravada(database, idOrdem)) return recusa;
    // Read through the order's own company; a company without parameters gives 0.
    const QVariant alcada = database.scalar(
        QStringLiteral("SELECT coalesce(p.ativa_alcada_compra, 0) FROM valto_pec.ordem_compra_gado o\n"
                       "  LEFT JOIN valto_pec.parametros p ON p.codigo_empresa = o.codigo_empresa\n"
                       " WHERE o.id_ordem_compra_gado = :id"),
        {{QStringLiteral("id"), idOrdem}});
    // The dates are sent without a time, so the casts turn them into midnight of the day.
    database.exec(QStringLiteral("SELECT valto_pec.pkg_ordem_compra_gado__atualiza_ordem_compra_reproc(\n"
                                 "  :id_ordem_compra_gado, :data_abate::timestamp, :data_embarque::timestamp, :ativa_alcada_compra)"),
                  {{QStringLiteral("id_ordem_compra_gado"), idOrdem},
                   {QStringLiteral("data_abate"), dataAbate},
                   {QStringLiteral("data_embarque"), dataEmbarque},
                   {QStringLiteral("ativa_alcada_compra"), db::variantToInt(alcada)}});
    t.commit();
    return std::nullopt;
}

} // namespace valto::ordens
