#include "guard.h"

#include "dialogs.h"
#include "platform/core/errors.h"
#include "platform/db/refusals.h"

namespace valto::ui {
namespace {

void defaultHandler(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const db::DbError &err) {
        // the server's own text is in its language and names columns, not fields
        error(db::wordRefusal(err, db::Database::defaultDatabase()));
    } catch (const Error &err) {
        error(err.message());
    } catch (const std::exception &ex) {
        error(QString::fromUtf8(ex.what()));
    } catch (...) {
        error(QStringLiteral("Erro desconhecido"));
    }
}

ErrorHandler &handler() {
    static ErrorHandler h = defaultHandler;
    return h;
}

} // namespace

void setErrorHandler(ErrorHandler h) { handler() = h ? std::move(h) : ErrorHandler(defaultHandler); }

void reportError(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const valto::Abort &) {
        return;
    } catch (...) {
    }
    try {
        handler()(e);
    } catch (...) {
        // the error window failing must not take the host down
    }
}

bool guard(const std::function<void()> &fn) noexcept {
    try {
        fn();
        return true;
    } catch (...) {
        reportError(std::current_exception());
        return false;
    }
}

} // namespace valto::ui
