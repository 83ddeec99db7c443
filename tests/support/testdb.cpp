/*
 * Gives each test its own PostgreSQL database, cloned from a template and dropped when the object
 * goes away. Creation and removal go through the "postgres" database, since a database cannot be
 * dropped from a connection to itself. Other connections reach the clone by its generated name,
 * through the socket directory read from the environment. Connection and SQL failures surface as
 * exceptions, except in the destructor.
 */
#include "testdb.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace valto::test {
namespace {

std::atomic<int> g_seq{0};

PgConn connectRaw(const std::string &db, const std::string &user, const std::string &password) {
    // Kept in a local because vals holds only a pointer to its characters until the connect call
    // returns.
    const std::string host = socketDir();
    const char *keys[] = {"host", "port", "dbname", "user", "password", nullptr};
    const char *vals[] = {host.c_str(), "5432", db.c_str(), user.c_str(), password.c_str(), nullptr};
    PGconn *c = PQconnectdbParams(keys, vals, 0);
    if (PQstatus(c) != CONNECTION_OK) {
        std::string msg = PQerrorMessage(c);
        // A failed connection still has to be finished, and the message is copied first because
        // PQfinish frees it.
        PQfinish(c);
        throw std::runtime_error("test connection failed: " + msg);
    }
    return PgConn(c);
}

} // namespace

std::string socketDir() {
    const char *d = std::getenv("VALTO_TEST_PGDIR");
    if (!d || !*d) throw std::runtime_error("VALTO_TEST_PGDIR is not set: run the tests through ctest");
    return d;
}

std::string rolePassword() {
    std::ifstream f(socketDir() + "/role_password");
    std::string senha;
    if (!std::getline(f, senha) || senha.empty()) throw std::runtime_error("the test cluster has no role password");
    return senha;
}

void exec(PGconn *c, const std::string &sql) {
    PGresult *r = PQexec(c, sql.c_str());
    ExecStatusType st = PQresultStatus(r);
    // Copied before PQclear, which frees the result's own text.
    std::string err = PQresultErrorMessage(r);
    PQclear(r);
    // Queries that return rows are accepted too, and their rows are discarded.
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) throw std::runtime_error("SQL failed: " + err + " in: " + sql);
}

std::string scalar(PGconn *c, const std::string &sql) {
    PGresult *r = PQexec(c, sql.c_str());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::string err = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error("SQL failed: " + err + " in: " + sql);
    }
    // No rows and a NULL first column both give "<null>", while an empty string stays empty.
    std::string v = PQntuples(r) > 0 && !PQgetisnull(r, 0, 0) ? PQgetvalue(r, 0, 0) : std::string("<null>");
    PQclear(r);
    return v;
}

TestDatabase::TestDatabase(const std::string &templateName) {
    // The process id separates test processes running at once and the counter separates databases
    // within one: process 4242 gets t4242_1, then t4242_2.
    name_ = "t" + std::to_string(getpid()) + "_" + std::to_string(++g_seq);
    PgConn admin = connectRaw("postgres", "postgres", "");
    // PostgreSQL refuses to copy a template that has other sessions connected, so nothing may stay
    // connected to templateName.
    exec(admin.get(), "CREATE DATABASE " + name_ + " TEMPLATE " + templateName + " STRATEGY FILE_COPY");
}

TestDatabase::~TestDatabase() {
    try {
        PgConn admin = connectRaw("postgres", "postgres", "");
        // FORCE ends sessions still open on the database, which would otherwise block the drop.
        exec(admin.get(), "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (...) {
    }
}

void TestDatabase::openSession(db::Database &session, const std::string &user, const std::string &password) const {
    session.open(settings(user, password));
    // Replaces the session's whole parameter list, and only after open has returned; SERVER NAME
    // carries the generated database name, not a host.
    session.params() = {QStringLiteral("USER NAME=") + QString::fromStdString(user),
                        QStringLiteral("PASSWORD=") + QString::fromStdString(password),
                        QStringLiteral("SERVER NAME=") + QString::fromStdString(name_)};
}

db::ConnectionSettings TestDatabase::settings(const std::string &user, const std::string &password) const {
    return {{QStringLiteral("host"), QString::fromStdString(socketDir())},
            {QStringLiteral("port"), QStringLiteral("5432")},
            {QStringLiteral("dbname"), QString::fromStdString(name_)},
            {QStringLiteral("user"), QString::fromStdString(user)},
            {QStringLiteral("password"), QString::fromStdString(password)}};
}

PgConn TestDatabase::connect(const std::string &user, const std::string &password) const {
    return connectRaw(name_, user, password);
}

void TestDatabase::admin(const std::string &sql) const {
    PgConn c = connectRaw(name_, "postgres", "");
    exec(c.get(), sql);
}

std::string TestDatabase::adminScalar(const std::string &sql) const {
    PgConn c = connectRaw(name_, "postgres", "");
    return scalar(c.get(), sql);
}

void TestDatabase::setClockOffset(long long seconds) const {
    // There is no WHERE, so every row gets the offset; each call replaces the previous value, so
    // 60 then 30 leaves 30, not 90.
    admin("UPDATE valto_private.server_clock SET offset_seconds = " + std::to_string(seconds));
}

} // namespace valto::test
