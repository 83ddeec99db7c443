// What every database benchmark needs: one libpq connection, two statement
// helpers, the demo database created when missing, and a reporter that keeps
// each run's time for the ratio checks.
#pragma once

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace valto::bench {

inline PGconn *g_conn = nullptr;

// The server comes from libpq's environment (PGHOST, PGPORT, PGDATABASE).
inline bool conecta() {
    g_conn = PQconnectdb("");
    if (PQstatus(g_conn) == CONNECTION_OK) return true;
    std::fprintf(stderr, "connection failed: %s", PQerrorMessage(g_conn));
    return false;
}

// First value of the first row, empty when there is none.
inline std::string texto(const std::string &sql) {
    PGresult *r = PQexec(g_conn, sql.c_str());
    std::string out = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    return out;
}

inline bool executa(const std::string &sql) {
    PGresult *r = PQexec(g_conn, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) std::fprintf(stderr, "%s", PQresultErrorMessage(r));
    PQclear(r);
    return ok;
}

// The benchmarks' server starts empty: the schema and demo rows come first.
inline bool garanteDemo() {
    if (texto("select 1 from pg_namespace where nspname = 'valto'") == "1") return true;
    const std::string apply = std::string(VALTO_SOURCE_DIR) + "/db/apply --demo";
    return std::system(apply.c_str()) == 0;
}

class Razao : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs) tempos[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> tempos;

    // One line per comparison: the measured run against its baseline, when both ran.
    void imprime(const char *oque, const std::string &medido, const std::string &base, double alvo) {
        if (tempos.count(medido) && tempos.count(base))
            std::printf("%s: %.1f ms against %.1f ms (%.2f x, target %g)\n", oque, tempos[medido], tempos[base],
                        tempos[medido] / tempos[base], alvo);
    }
};

} // namespace valto::bench
