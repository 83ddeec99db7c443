#include "linha_recusada.h"

#include "platform/db/transaction.h"

namespace valto::ordens {

LinhaDigitada guardaLinha(db::Query &q, const QString &campoChave) {
    LinhaDigitada l;
    l.campoChave = campoChave;
    if (!q.active() || q.isEmpty()) return l;
    l.nova = q.updateStatus() == db::UpdateStatus::Inserted;
    l.chave = q.fieldByName(campoChave).value();
    const int n = q.fieldCount();
    for (int c = 0; c < n; ++c) {
        if (q.fieldDef(c).calculated) continue;
        l.valores.emplace_back(c, db::Field(&q, c).value());
    }
    return l;
}

void retomaLinha(db::Query &q, const LinhaDigitada &linha) {
    if (!linha.nova) {
        // the change stays cached and the row back in edit shows it; giving the
        // edit up (the dataset's afterCancel) gives the change up
        if (!q.active() || !q.locate(linha.campoChave, linha.chave)) return;
        if (!q.editing()) q.edit();
        return;
    }
    q.cancelUpdates();
    if (linha.valores.empty() || !q.active()) return;
    q.append();
    // the values as typed, not what a hook would work out from them again
    auto mudanca = std::move(q.onFieldChange);
    q.onFieldChange = nullptr;
    try {
        for (const auto &[coluna, valor] : linha.valores) db::Field(&q, coluna).setValue(valor);
    } catch (...) {
        q.onFieldChange = std::move(mudanca);
        throw;
    }
    q.onFieldChange = std::move(mudanca);
}

void gravaLinha(db::Database &d, db::Query &q, const QString &campoChave, const std::function<void()> &junto) {
    try {
        db::Transaction tx(d);
        if (q.editing()) q.post();
        if (q.updatesPending()) q.applyUpdates();
        if (junto) junto();
        tx.commit();
    } catch (...) {
        // a refused post stays in edit by itself; a write or COMMIT refused
        // after it gave the row back pending, out of edit
        if (!q.editing() && q.updatesPending()) retomaLinha(q, guardaLinha(q, campoChave));
        throw;
    }
}

} // namespace valto::ordens
