/*
 * Reads, creates and removes the link between a purchase order and a receiving order. Linking and
 * unlinking both go through chamaPacote, which runs the database's package function and then
 * estadoVinculo in one transaction, so the returned state is the one committed. legendaVinculo
 * turns that state into the button's caption.
 */
#include "vinculo_recebimento.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"

namespace valto::compra {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

} // namespace

bool EstadoVinculo::vinculado() const { return !db::isNullValue(idOrdemRecebimento); }

QVariant procedenciaOrdemRecebimento(db::Database &db, const QVariant &idOrdemRecebimento) {
    // A key of 0 counts as no key, as null does, and no statement is run for it.
    if (db::isNullValue(idOrdemRecebimento) || db::variantToInt(idOrdemRecebimento) == 0) return {};
    const QVariant v = db.scalar(S("SELECT procedencia FROM valto_pec.ordem_compra_gado /*PRG# 3362*/\n"
                                   " WHERE id_ordem_compra_gado = :id"),
                                 {{S("id"), idOrdemRecebimento}});
    return db::isNullValue(v) ? QVariant() : v;
}

QString sqlPesquisaOrdemRecebimento() {
    // The inner select is wrapped so that conditions placed in the outer WHERE can name the
    // aliases "Código" and "Procedência".
    return S("SELECT * FROM (\n"
             "SELECT o.id_ordem_compra_gado AS \"Código\",\n"
             "       CASE WHEN o.tipo_procedencia = 'C' THEN e.nome ELSE o.procedencia END AS \"Procedência\"\n"
             "  FROM valto_pec.ordem_compra_gado o /*PRG# 3362*/\n"
             "  LEFT JOIN valto_ven.entidade e ON e.id_entidade = o.id_entidade_proprietario\n"
             " WHERE o.tipo_registro = 'R'\n"
             "   AND NOT EXISTS (SELECT 1 FROM valto_pec.ordem_compra_gado v\n"
             "                    WHERE v.id_ordem_recebimento = o.id_ordem_compra_gado)) x\n"
             " WHERE 1 = 1\n"
             "/* Clausula WHERE */\n"
             "/* Clausula ORDER BY */\n"
             " ORDER BY 1");
}

EstadoVinculo estadoVinculo(db::Database &db, qlonglong ordem) {
    // The one-row subselect k yields a row even for an order that does not exist, and the lot test
    // depends on k.id, not on the joined order.
    const db::Result r = db.exec(
        S("SELECT o.id_ordem_recebimento,\n"
          "       CASE WHEN EXISTS (SELECT 1 FROM valto_pec.lote_abate l WHERE l.id_ordem_compra_gado = k.id\n"
          "                            AND l.data_liberacao_fat IS NOT NULL) THEN 1 ELSE 0 END\n"
          "  FROM (SELECT :ordem::numeric AS id) k /*PRG# 3362*/\n"
          "  LEFT JOIN valto_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = k.id"),
        {{S("ordem"), ordem}});
    EstadoVinculo e;
    if (r.rowCount() == 0) return e;
    if (!db::isNullValue(r.value(0, 0))) e.idOrdemRecebimento = db::variantToInt(r.value(0, 0));
    e.liberadoFaturamento = db::variantToInt(r.value(0, 1)) == 1;
    return e;
}

QString legendaVinculo(const EstadoVinculo &e) { return e.vinculado() ? kDesfazerVinculo : kVincularRecebimento; }

namespace {

EstadoVinculo chamaPacote(db::Database &db, db::Query *linhaOrdem, qlonglong ordem, const QString &bloco,
                          const db::Params &params) {
    // Leaving by an exception from the package or the read skips the commit, and the caller gets
    // no state.
    db::Transaction t(db);
    // The version must be taken before the package writes the row; adoptRowVersion afterwards
    // makes the package's version the row's own.
    if (linhaOrdem) linhaOrdem->lockRowVersion();
    db.exec(bloco, params);
    if (linhaOrdem) linhaOrdem->adoptRowVersion();
    const EstadoVinculo e = estadoVinculo(db, ordem);
    t.commit();
    return e;
}

} // namespace

EstadoVinculo vinculaOrdemRecebimento(db::Database &db, db::Query *linhaOrdem, qlonglong ordem,
                                      qlonglong idOrdemRecebimento) {
    return chamaPacote(db, linhaOrdem, ordem,
                       S("SELECT valto_pec.pkg_ordem_compra_gado__vincular_ordem_recebimento(\n"
                         "         p_id_ordem_compra_gado => :ordem, p_id_ordem_recebimento => :recebimento)"),
                       {{S("ordem"), ordem}, {S("recebimento"), idOrdemRecebimento}});
}

EstadoVinculo desvinculaOrdemRecebimento(db::Database &db, db::Query *linhaOrdem, qlonglong ordem) {
    return chamaPacote(db, linhaOrdem, ordem,
                       S("SELECT valto_pec.pkg_ordem_compra_gado__desvincular_ordem_recebimento(\n"
                         "         p_id_ordem_compra_gado => :ordem)"),
                       {{S("ordem"), ordem}});
}

} // namespace valto::compra
