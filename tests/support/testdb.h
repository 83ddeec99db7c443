#pragma once
// Test databases: each test gets a fresh copy of a template on the throwaway
// cluster that ctest starts (VALTO_TEST_PGDIR names its socket folder).

#include "platform/db/database.h"

#include <QFile>
#include <libpq-fe.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace valto::test {

struct PgConnDeleter {
    void operator()(PGconn *c) const { if (c) PQfinish(c); }
};
using PgConn = std::unique_ptr<PGconn, PgConnDeleter>;

// Login roles the cluster setup creates.
inline constexpr const char *kBuyer = "comprador";
inline constexpr const char *kBuyerPassword = "comprador-senha";
inline constexpr const char *kOther = "outro";
inline constexpr const char *kOtherPassword = "outro-senha";

std::string socketDir();
// The installation's role password the test cluster's templates were made with.
std::string rolePassword();

class TestDatabase {
public:
    explicit TestDatabase(const std::string &templateName = "valto_tpl");
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    const std::string &name() const { return name_; }
    db::ConnectionSettings settings(const std::string &user = kBuyer, const std::string &password = kBuyerPassword) const;
    PgConn connect(const std::string &user = kBuyer, const std::string &password = kBuyerPassword) const;
    // Opens `session` as the module's session would be, with the hand-over
    // parameters the module's own connections are opened from.
    void openSession(db::Database &session, const std::string &user = kBuyer,
                     const std::string &password = kBuyerPassword) const;
    // Runs statements as the cluster's superuser in this database.
    void admin(const std::string &sql) const;
    std::string adminScalar(const std::string &sql) const;
#ifdef VALTO_SOURCE_DIR
    // Turns this database into one of the demo's copies (db/variantes/<nome>.sql).
    void variante(const std::string &nome) const {
        QFile f(QStringLiteral(VALTO_SOURCE_DIR "/db/variantes/") + QString::fromStdString(nome) + QStringLiteral(".sql"));
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("no demo copy " + nome);
        admin(f.readAll().toStdString());
    }
#endif
    // Moves the server clock by the given seconds from the real time.
    void setClockOffset(long long seconds) const;

private:
    std::string name_;
};

// Runs a statement on a raw connection; throws on failure.
void exec(PGconn *c, const std::string &sql);
std::string scalar(PGconn *c, const std::string &sql);

} // namespace valto::test
