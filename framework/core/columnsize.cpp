/*
 * Finds a text column's declared length from an open result where it can, and otherwise has the
 * server prepare and describe the statement without running it. Described lengths go into a cache
 * kept for the life of the process and keyed by database name and SQL text, so a statement is
 * described once per key.
 */
#include "columnsize.h"

#include "platform/db/query.h"
#include "platform/db/sqltext.h"

#include <QHash>
#include <libpq-fe.h>

namespace valto {
namespace {

constexpr Oid kBpchar = 1042, kVarchar = 1043;

// Field name (upper case) -> length, for one statement text.
using Lengths = QHash<QString, int>;

bool ok(PGresult *r) {
    const bool good = r && PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    return good;
}

Lengths describe(PGconn *c, const QString &sql, bool inTransaction) {
    Lengths out;
    // a statement that cannot be described must not abort the caller's transaction
    if (inTransaction && !ok(PQexec(c, "SAVEPOINT valto_tamanho"))) return out;
    const QByteArray text = db::translateParams(sql).text.toUtf8();
    bool described = false;
    if (ok(PQprepare(c, "", text.constData(), 0, nullptr))) {
        PGresult *r = PQdescribePrepared(c, "");
        if (r && PQresultStatus(r) == PGRES_COMMAND_OK) {
            described = true;
            for (int i = 0; i < PQnfields(r); ++i) {
                const Oid t = PQftype(r, i);
                const int mod = PQfmod(r, i);
                // PostgreSQL's type modifier for these two types is the length plus 4, so
                // varchar(30) reports 34 and yields 30; a column without a length reports -1 and
                // is left out.
                if ((t == kVarchar || t == kBpchar) && mod > 4)
                    out.insert(QString::fromUtf8(PQfname(r, i)).toUpper(), mod - 4);
            }
        }
        PQclear(r);
    }
    // ROLLBACK TO undoes the failure but keeps the savepoint itself, hence the RELEASE after it.
    if (inTransaction)
        ok(PQexec(c, described ? "RELEASE SAVEPOINT valto_tamanho"
                               : "ROLLBACK TO SAVEPOINT valto_tamanho; RELEASE SAVEPOINT valto_tamanho"));
    return out;
}

} // namespace

int columnMaxLength(db::Query &q, const QString &fieldName) {
    // an open dataset's result already tells its columns' lengths
    if (q.active()) {
        const db::Field f = q.findField(fieldName);
        if (f.isValid() && !f.def().calculated) return f.def().size;
    }
    static QHash<QString, Lengths> cache;
    db::Database *d = q.database();
    if (!d || !d->connected() || q.sql().isEmpty()) return 0;
    PGconn *c = d->handle();
    const QString sql = q.sqlText();
    // one database's columns need not be another's
    const QString key = QString::fromUtf8(PQdb(c)) + QLatin1Char('\n') + sql;
    auto it = cache.find(key);
    if (it == cache.end()) {
        // Nothing is cached on this path, so a later call can still describe the statement once
        // the connection is out of this state.
        if (PQtransactionStatus(c) == PQTRANS_INERROR || PQtransactionStatus(c) == PQTRANS_ACTIVE) return 0;
        it = cache.insert(key, describe(c, sql, PQtransactionStatus(c) == PQTRANS_INTRANS));
    }
    return it->value(fieldName.toUpper(), 0);
}

} // namespace valto
