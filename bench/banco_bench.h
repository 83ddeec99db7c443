// What every database benchmark needs: one libpq connection, two statement
// helpers, the demo database created when missing, a reporter that keeps
// each run's time for the ratio checks, and the start-up every main repeats.
#pragma once

#include "platform/db/database.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <type_traits>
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
        // with repetitions, a run's median stands for it
        for (const Run &r : runs)
            if (r.run_type != Run::RT_Aggregate)
                tempos[r.benchmark_name()] = r.GetAdjustedRealTime();
            else if (r.aggregate_name == "median")
                tempos[r.run_name.str()] = r.GetAdjustedRealTime();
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

// benchmark's own arguments, then every selected run (through the console
// reporter when none is given).
inline void mede(int &argc, char **argv, benchmark::BenchmarkReporter *reporter = nullptr) {
    benchmark::Initialize(&argc, argv);
    if (reporter)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
}

// The Qt application `Aplicacao` around `corpo`; a GUI one runs on the offscreen
// platform unless the environment names another.
template <class Aplicacao, class Corpo> int comAplicacao(int &argc, char **argv, Corpo &&corpo) {
    if constexpr (!std::is_same_v<Aplicacao, QCoreApplication>)
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Aplicacao app(argc, argv);
    return corpo();
}

// The application, the connection, `prepara` (the demo and the bench's own
// rows), and the data layer on that connection, with company 1 as the
// session's when `empresa1`, around `corpo(database)`; 1 when the server
// cannot be reached or prepared.
template <class Aplicacao, class Corpo>
int comBanco(int &argc, char **argv, bool (*prepara)(), Corpo &&corpo, bool empresa1 = false) {
    return comAplicacao<Aplicacao>(argc, argv, [&] {
        if (!conecta()) return 1;
        if (!prepara()) return 1;
        int rc = 0;
        {
            db::Database database(QStringLiteral("Data_Base"));
            database.setHandle(g_conn);
            if (empresa1) database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
            rc = corpo(database);
            database.detach();
        }
        PQfinish(g_conn);
        return rc;
    });
}

} // namespace valto::bench
