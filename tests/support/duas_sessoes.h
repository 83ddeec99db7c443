#pragma once
// Two terminals on one database. Terminal A reads, terminal B commits its
// write, then A writes: what is stored must be what one terminal after the
// other could have stored, and A must be told when it lost.
//
// B's write either commits before A writes, or (for a race inside A's own
// write: a routine that checks and then writes) stays open while A writes and
// commits as soon as A waits on a row B holds; when A never waits, B commits
// after A is done, which is the interleaving a missing lock lets through.

#include "framework/dialogs.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"
#include "support/testdb.h"

#include <QStringList>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

namespace valto::test {

// Answers every question yes (or OK) and keeps every text shown.
class RespostasSim : public ui::DialogResponder {
public:
    RespostasSim() { ui::setResponder(this); }
    ~RespostasSim() override { ui::setResponder(nullptr); }
    int message(const ui::MessageRequest &req) override {
        textos << req.text;
        if (aoMostrar) aoMostrar(req.text);
        return (req.buttons & ui::Yes) ? ui::Yes : ui::Ok;
    }
    std::optional<QString> input(const ui::InputRequest &req) override {
        textos << req.prompt;
        return std::nullopt;
    }
    QStringList textos;
    // Runs as each text shows, before it is answered.
    std::function<void(const QString &)> aoMostrar;
};

// Runs `escreveB` on `b` in a transaction left open, then `escreveA` on this
// thread; B commits from a watcher once A's connection waits on a lock, or
// once A is done. A's exception, if any, is raised again after B committed.
inline void escreveComBAberta(db::Database &a, db::Database &b, const db::ConnectionSettings &vigiaSettings,
                              const std::function<void()> &escreveB, const std::function<void()> &escreveA) {
    const QVariant pidA = a.scalar(QStringLiteral("SELECT pg_backend_pid()"));
    db::Database vigia(QStringLiteral("vigia_duas_sessoes"));
    vigia.open(vigiaSettings);
    auto tx = std::make_unique<db::Transaction>(b);
    escreveB();
    std::atomic<bool> aTerminou{false};
    std::exception_ptr erroB;
    std::thread observador([&] {
        try {
            while (!aTerminou) {
                if (db::variantToInt(vigia.scalar(QStringLiteral("SELECT count(*) FROM pg_locks"
                                                                 " WHERE pid = :pid AND NOT granted"),
                                                  {{QStringLiteral("pid"), pidA}})) > 0)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            tx->commit();
        } catch (...) {
            erroB = std::current_exception();
        }
    });
    std::exception_ptr erroA;
    try {
        escreveA();
    } catch (...) {
        erroA = std::current_exception();
    }
    aTerminou = true;
    observador.join();
    tx.reset();
    if (erroB) std::rethrow_exception(erroB);
    if (erroA) std::rethrow_exception(erroA);
}

} // namespace valto::test
