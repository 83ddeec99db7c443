/*
 * Locks a list of parent rows in one fixed order and hands them back in the caller's order. It
 * sorts indexes rather than the rows themselves, so each result can be stored at its parent's
 * original position. An error part way leaves the rows already locked to the caller's transaction.
 */
#include "parentlock.h"

#include "query.h"
#include "values.h"

#include <algorithm>
#include <numeric>

namespace valto::db {

namespace {
// Key values compared as text; numbers of different widths are padded so
// that 9 sorts before 10 for every writer alike.
QString sortKey(const QVariant &v) {
    // Adding 2^62 keeps negative numbers in order as text: -1 becomes 04611686018427387903 and 9
    // becomes 04611686018427387913.
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (ok) return QStringLiteral("%1").arg(n + (Q_INT64_C(1) << 62), 20, 10, QLatin1Char('0'));
    return v.toString();
}
} // namespace

std::vector<Result> lockParents(Database &db, const std::vector<ParentRow> &parents) {
    if (!db.inTransaction())
        throw Error(QStringLiteral("Bloqueio de registro fora de uma transação: o bloqueio acabaria com o comando."));
    std::vector<size_t> order(parents.size());
    std::iota(order.begin(), order.end(), 0);
    // Table and column names are lowered so that two spellings of one parent give equal keys.
    auto key = [&](size_t i) {
        QStringList k{parents[i].table.toLower()};
        for (const auto &kv : parents[i].keys) k << kv.first.toLower() << sortKey(kv.second);
        return k;
    };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
    std::vector<Result> rows(parents.size());
    QStringList lockedKey;
    Result locked;
    for (size_t i : order) {
        const QStringList k = key(i);
        // Equal keys are neighbours after the sort, so a parent given twice is locked once and its
        // row copied.
        if (k == lockedKey) {
            rows[i] = locked;
            continue;
        }
        const ParentRow &p = parents[i];
        QStringList where;
        Params params;
        int n = 0;
        for (const auto &kv : p.keys) {
            const QString name = QStringLiteral("valto_pai_%1").arg(++n);
            where << kv.first + QStringLiteral(" = :") + name;
            params.set(name, kv.second);
        }
        // names come from code; only the key values are data, and they are bound
        locked = db.exec(QStringLiteral("SELECT * FROM ") + p.table + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")) +
                             QStringLiteral(" FOR UPDATE"),
                         params);
        if (locked.rowCount() == 0) throw Error(kRegistroAlterado);
        lockedKey = k;
        rows[i] = locked;
    }
    return rows;
}

} // namespace valto::db
