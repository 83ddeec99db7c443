/*
 * Chooses the output for a lot's weighing list and works out which lots a settlement statement
 * covers. For the statement, lotesRelatorioAcerto widens the user's selection through
 * lotesDoAcerto, and gravaLotesRelatorioAcerto then stores the resulting list for the report to
 * filter on.
 */
#include "impressao_lote.h"

#include "framework/core/routines.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"

#include <algorithm>

namespace valto::compra {

EscolhaRomaneio escolheRomaneio(const QVariant &layoutRomaneio) {
    EscolhaRomaneio e;
    e.layout = db::isNullValue(layoutRomaneio) ? QString() : db::variantToString(layoutRomaneio).trimmed().toUpper();
    if (e.layout == QLatin1String("LAYOUT_H")) e.saida = SaidaRomaneio::LayoutH;
    else if (e.layout == QLatin1String("LAYOUT_M")) e.saida = SaidaRomaneio::LayoutM;
    else if (e.layout == QLatin1String("LAYOUT_N")) e.saida = SaidaRomaneio::LayoutN;
    else {
        // Also the fallback for an empty or unknown setting, so a page size is set here. LAYOUT_G
        // shares this output and differs in width alone: 80 columns against 90.
        e.saida = SaidaRomaneio::Matricial;
        e.linhas = 66;
        e.colunas = e.layout == QLatin1String("LAYOUT_G") ? 80 : 90;
    }
    return e;
}

bool loteTemPesagens(db::Database &db, qlonglong lote) {
    return db::variantToInt(db.scalar(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM valto_pec.carcaca_pesagem\n"
                                                     "  WHERE id_lote_abate = :id_lote_abate) THEN 1 ELSE 0 END /*PRG# 3362*/"),
                                      {{QStringLiteral("id_lote_abate"), lote}})) == 1;
}

std::vector<qlonglong> lotesDoAcerto(db::Database &db, qlonglong lote) {
    // DISTINCT is needed because two live settlements can share a lot. numero_lote is selected
    // just for the sort: with DISTINCT, ORDER BY may use selected columns only.
    const db::Result r = db.exec(
        QStringLiteral("SELECT DISTINCT l.id_lote_abate, l.numero_lote\n"
                       "  FROM valto_pec.acerto a /*PRG# 3362*/\n"
                       "  JOIN valto_pec.acerto_lote al ON al.id_acerto = a.id_acerto\n"
                       "  JOIN valto_pec.lote_abate l ON l.id_lote_abate = al.id_lote_abate\n"
                       " WHERE coalesce(a.cancelado, 0) = 0\n"
                       "   AND a.id_acerto IN (SELECT x.id_acerto FROM valto_pec.acerto_lote x\n"
                       "                        WHERE x.id_lote_abate = :id_lote_abate)\n"
                       " ORDER BY l.numero_lote, l.id_lote_abate"),
        {{QStringLiteral("id_lote_abate"), lote}});
    std::vector<qlonglong> lotes;
    for (int i = 0; i < r.rowCount(); ++i) lotes.push_back(db::variantToInt(r.value(i, 0)));
    if (lotes.empty()) lotes.push_back(lote);
    return lotes;
}

std::vector<qlonglong> lotesRelatorioAcerto(db::Database &db, const SelecaoAcerto &s) {
    std::vector<qlonglong> lotes;
    auto junta = [&](qlonglong lote) {
        for (qlonglong l : lotesDoAcerto(db, lote))
            if (std::find(lotes.begin(), lotes.end(), l) == lotes.end()) lotes.push_back(l);
    };
    if (!s.reciboUnico) {
        // 0 stands for no focused lot and gives an empty list.
        if (s.loteFocado) junta(s.loteFocado);
    } else {
        // One selected row counts as no selection. With order lots 5, 7, 9, selecting 7 walks all
        // three; selecting 7 and 9 walks those two.
        for (qlonglong l : s.selecionados.size() <= 1 ? s.lotesOrdem : s.selecionados) junta(l);
    }
    return lotes;
}

void gravaLotesRelatorioAcerto(db::Database &db, const std::vector<qlonglong> &lotes) {
    // the shared routines write through the session, which is `db`
    db::Transaction t(db);
    // Clearing comes first so lots of an earlier print don't mix in; an empty list leaves the key
    // empty.
    LimpaClausulaIn(1);
    for (qlonglong l : lotes) InsereClausulaIn(1, double(l));
    t.commit();
}

} // namespace valto::compra
