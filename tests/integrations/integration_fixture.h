/*
 * Prepares the database session, the local HTTP fake and the integration tables that the tests
 * build on. SetUp opens the session, a test registers an API through configure or its own inserts
 * and runs the code, and logRows reads the outcome over a connection of its own. ScopedSetting
 * stands apart and holds an environment variable for one scope.
 */
#pragma once
// A test database with the module's session open as a buyer, the webhook API
// registered at a local fake service, and readers for the integration log.

#include "framework/core/session.h"
#include "support/fake_http.h"
#include "support/testdb.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace valto::test {

// An installation setting for the length of a scope.
class ScopedSetting {
public:
    // Keeps the pointer, not a copy of the text, so the key must outlive the object; a string
    // literal does.
    ScopedSetting(const char *key, const QByteArray &value) : key_(key) { qputenv(key, value); }
    // Removes the variable; a value it had before the scope does not come back.
    ~ScopedSetting() { qunsetenv(key_); }

private:
    const char *key_;
};

// Everything is text, in the column order of the query in logRows; a NULL arrives as "".
struct LogRow {
    std::string id, recurso, identificador, chave, situacao, envio, retorno, mensagem, resolve, idResolve;
};

class IntegrationTest : public ::testing::Test {
protected:
    static constexpr const char *kUser = "integrador";
    static constexpr const char *kPassword = "Pa55-webhook";

    void SetUp() override {
        tdb.openSession(database);
        closeAutonomousDatabase();
    }
    // Runs before the members are destroyed, so the autonomous connection is closed while tdb
    // still exists.
    void TearDown() override { closeAutonomousDatabase(); }

    // The API "TarnwickWebhooks" (stored with a trailing "/" and blanks around
    // the credentials) and its resource "OrdemCompraAnimais".
    void configure(const std::string &url, const std::string &path = "webhooks/ordemcompra") {
        tdb.admin("INSERT INTO valto_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) VALUES (1, "
                  "'TarnwickWebhooks', '" + url + "', ' " + kUser + " ', ' " + kPassword + " ');"
                  "INSERT INTO valto_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso,"
                  " stored_procedure) VALUES (10, 1, 'OrdemCompraAnimais', '" + path + "')");
    }
    void configureFake() { configure(fake.url("/")); }

    std::vector<LogRow> logRows() const {
        PgConn c = tdb.connect();
        PGresult *r = PQexec(c.get(),
                             "SELECT id_integracao_log, id_integracao_recurso, identificador, chave, situacao,"
                             " json_envio, json_retorno, mensagem_retorno, resolve_integracao,"
                             " id_resolve_integracao FROM valto_mat.integracao_log ORDER BY id_integracao_log");
        std::vector<LogRow> rows;
        for (int i = 0; i < PQntuples(r); ++i) {
            // Copies the text out, because PQclear frees the buffer that PQgetvalue points into.
            auto v = [&](int col) { return std::string(PQgetvalue(r, i, col)); };
            rows.push_back({v(0), v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8), v(9)});
        }
        PQclear(r);
        return rows;
    }
    std::vector<std::string> situations() const {
        std::vector<std::string> out;
        for (const LogRow &r : logRows()) out.push_back(r.situacao);
        return out;
    }
    std::string resourceColumn(const std::string &column) const {
        return tdb.adminScalar("SELECT " + column + " FROM valto_mat.integracao_recurso WHERE id_integracao_recurso = 10");
    }

    // Declared before database, so it is destroyed after the connection that uses it.
    TestDatabase tdb;
    db::Database database{QStringLiteral("Data_Base")};
    FakeHttp fake;
};

} // namespace valto::test
