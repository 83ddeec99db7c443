#pragma once
// All-or-nothing unit of work. Starts a transaction when none is open and
// owns its commit; inside a transaction someone else opened it works in a
// savepoint and leaves the outer commit to its opener. Rolls back on scope
// exit unless committed.

#include "database.h"
#include "parentlock.h"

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
    // Takes the parent rows a rule over several rows depends on, under lock
    // until the outermost transaction ends (see lockParents).
    std::vector<Result> lock(const std::vector<ParentRow> &parents) { return lockParents(db_, parents); }
    // Runs fn once the outermost transaction has committed; dropped when
    // this unit of work or its enclosing transaction rolls back.
    void onCommitted(std::function<void()> fn) { db_.afterCommit(std::move(fn)); }

private:
    Database &db_;
    QByteArray savepoint_;
    bool done_ = false;
};

} // namespace valto::db
