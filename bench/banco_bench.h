// What every database benchmark needs: one libpq connection to a database of
// its own, two statement helpers, the demo rows, a reporter that keeps each
// run's time for the ratio checks, and the start-up every main repeats.
#pragma once

#include "platform/db/database.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace valto::bench {

inline PGconn *g_conn = nullptr;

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

inline bool conectaEm(const std::string &base) {
    if (g_conn) PQfinish(g_conn);
    // the rest of the server's address comes from libpq's environment
    g_conn = base.empty() ? PQconnectdb("") : PQconnectdb(("dbname=" + base).c_str());
    if (PQstatus(g_conn) == CONNECTION_OK) return true;
    std::fprintf(stderr, "connection failed: %s", PQerrorMessage(g_conn));
    return false;
}

inline bool existeBase(const std::string &base) {
    return texto("select 1 from pg_database where datname = '" + base + "'") == "1";
}

// The server comes from libpq's environment (PGHOST, PGPORT, PGDATABASE). Each
// benchmark program works in a database of its own, "valto_<program>", copied
// from the demo database the first of them creates: the rows one benchmark adds
// never meet another's.
inline bool conecta(const char *programa) {
    std::string nome = "valto_";
    for (const char *c = std::strrchr(programa, '/') ? std::strrchr(programa, '/') + 1 : programa; *c; ++c)
        nome += std::isalnum(static_cast<unsigned char>(*c)) ? char(std::tolower(static_cast<unsigned char>(*c))) : '_';
    const std::string demo = "valto_bench_demo";
    if (!conectaEm({})) return false;
    if (!existeBase(nome)) {
        if (!existeBase(demo)) {
            // made under another name, so a failed run leaves no half-made demo behind
            const std::string nova = demo + "_nova";
            if (!executa("drop database if exists " + nova) || !executa("create database " + nova)) return false;
            const std::string apply = "PGDATABASE=" + nova + " '" + std::string(VALTO_SOURCE_DIR) + "/db/apply' --demo";
            if (std::system(apply.c_str()) != 0 || !executa("alter database " + nova + " rename to " + demo))
                return false;
        }
        if (!executa("create database " + nome + " template " + demo)) return false;
    }
    return conectaEm(nome);
}

// The benchmarks' server starts empty: the schema and demo rows come first.
inline bool garanteDemo() {
    if (texto("select 1 from pg_namespace where nspname = 'valto'") == "1") return true;
    const std::string apply =
        "PGDATABASE='" + std::string(PQdb(g_conn)) + "' '" + std::string(VALTO_SOURCE_DIR) + "/db/apply' --demo";
    return std::system(apply.c_str()) == 0;
}

// The benchmark's own login works in company 1, as a user of the demo's does:
// the routines that check the session's companies let it through.
inline bool usuarioNaEmpresa1() {
    return executa("insert into valto.permissao_usuario_empresa values (upper(current_user), 1) on conflict do nothing");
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
        if (!conecta(argv[0])) return 1;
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
