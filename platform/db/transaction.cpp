/*
 * Maps one unit of work onto a real transaction or, when one is already open, onto a savepoint
 * with a numbered name. An empty savepoint_ marks the first case; once done_ is set, commit,
 * rollback and the destructor do nothing more.
 */
#include "transaction.h"

namespace valto::db {

namespace { unsigned g_savepointSeq = 0; }

Transaction::Transaction(Database &db) : db_(db) {
    if (db_.inTransaction()) {
        db_.finishCursors();
        savepoint_ = "valto_sp" + QByteArray::number(++g_savepointSeq);
        db_.runSimple(("SAVEPOINT " + savepoint_).constData());
        db_.savepointOpened();
    } else {
        db_.startTransaction();
    }
}

Transaction::~Transaction() {
    if (done_) return;
    try { rollback(); } catch (...) {}
}

void Transaction::commit() {
    if (done_) return;
    if (savepoint_.isEmpty()) {
        // a COMMIT ends the transaction even when it fails: nothing is left to roll back
        done_ = true;
        db_.commit();
        return;
    }
    db_.runSimple(("RELEASE SAVEPOINT " + savepoint_).constData());
    // Set after the release, so if that throws the destructor still rolls back to the savepoint.
    done_ = true;
    db_.savepointClosed(false);
}

void Transaction::rollback() {
    if (done_) return;
    // Set first, so a rollback that throws is not tried again by the destructor.
    done_ = true;
    if (!db_.connected()) return;
    if (savepoint_.isEmpty()) {
        db_.rollback();
    } else {
        db_.savepointClosed(true);
        db_.runSimple(("ROLLBACK TO SAVEPOINT " + savepoint_).constData());
        db_.runSimple(("RELEASE SAVEPOINT " + savepoint_).constData());
    }
}

} // namespace valto::db
