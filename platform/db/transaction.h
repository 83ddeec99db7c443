#pragma once
// All-or-nothing unit of work. Starts a transaction when none is open and
// owns its commit; inside a transaction someone else opened it works in a
// savepoint and leaves the outer commit to its opener. Rolls back on scope
// exit unless committed.

#include "database.h"

namespace valto::db {

class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    bool ownsTransaction() const { return savepoint_.isEmpty(); }

private:
    Database &db_;
    QByteArray savepoint_;
    bool done_ = false;
};

} // namespace valto::db
