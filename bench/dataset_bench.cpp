// Opening a 100,000-row, 10-column query through the data layer against bare
// libpq: time to the first 256 rows and time for the full scan.
// Run through bench/run, which provides a throwaway cluster.

#include "platform/db/query.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include "banco_bench.h"

using namespace valto;
using namespace valto::bench;

namespace {

// Compares two ways of reading the same table, once for a first page and once for the whole
// result. ensureTable creates the table on g_conn if needed, and main sets g_db to the data layer
// that works on that same connection. The bare functions convert libpq's text cells with the data
// layer's own conversion, which leaves the layer's handling of the query as the difference.
// RatioReporter collects the times, and main divides each layer time by its bare counterpart.
const char *kSql = "select id, codigo, nome, descricao, valor, peso, quando, situacao, quantidade, obs from bench_rows order by id";
constexpr int kPage = 256;

db::Database *g_db = nullptr;

bool ensureTable() {
    PGresult *r = PQexec(g_conn, "select 1 from pg_tables where tablename = 'bench_rows'");
    bool exists = PQntuples(r) > 0;
    PQclear(r);
    if (exists) return true;
    // The string holds two statements, which PQexec runs as one transaction, returning the result
    // of the last one or the error that stopped it. Row 3, for example, gets codigo 21, valor
    // 3.75, peso 3.125, situacao 'AC' and a null obs, so null cells are measured too.
    r = PQexec(g_conn,
               "create table bench_rows as select g id, g * 7 codigo, 'Nome ' || g nome,"
               " repeat('descrição ', 3) || g descricao, (g * 1.25)::numeric(14,2) valor,"
               " (g % 700 + 0.125)::numeric(12,3) peso, timestamp '2026-01-01' + g * interval '1 minute' quando,"
               " (array['PE','FE','AP','AC'])[g % 4 + 1]::varchar(2) situacao, g % 90 quantidade,"
               " case when g % 3 = 0 then null else 'obs ' || g end obs from generate_series(1, 100000) g;"
               "analyze bench_rows;");
    if (PQresultStatus(r) != PGRES_COMMAND_OK) std::fprintf(stderr, "%s", PQresultErrorMessage(r));
    PQclear(r);
    return true; // a failed create shows in the runs
}

// Both sides turn every cell into the same typed value.
void consumeBare(PGresult *r, int rows) {
    const int cols = PQnfields(r);
    for (int i = 0; i < rows; ++i)
        for (int c = 0; c < cols; ++c) {
            // The cell pointers belong to the result, so callers may clear it only after this loop
            // is done.
            QVariant v = PQgetisnull(r, i, c) ? QVariant()
                                              : db::valueFromText(PQgetvalue(r, i, c), PQgetlength(r, i, c),
                                                                  db::fieldTypeOfOid(PQftype(r, c)));
            benchmark::DoNotOptimize(v);
        }
}

void BM_BareFirstPage(benchmark::State &state) {
    // The limit lets the server stop after 256 rows, whereas BM_LayerFirstRows opens the statement
    // without one and depends on the data layer to fetch just part of it.
    std::string sql = std::string(kSql) + " limit " + std::to_string(kPage);
    for (auto _ : state) {
        PGresult *r = PQexecParams(g_conn, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        consumeBare(r, PQntuples(r));
        PQclear(r);
    }
}

void BM_LayerFirstRows(benchmark::State &state) {
    for (auto _ : state) {
        db::Query q(g_db);
        q.setSql(QString::fromLatin1(kSql));
        q.open();
        const int cols = q.fieldCount();
        for (int i = 0; i < kPage; ++i)
            for (int c = 0; c < cols; ++c) benchmark::DoNotOptimize(q.valueAt(i, c));
        q.close();
    }
}

void BM_BareFullScan(benchmark::State &state) {
    for (auto _ : state) {
        // libpq holds all 100,000 rows in memory before the first cell is converted.
        PGresult *r = PQexecParams(g_conn, kSql, 0, nullptr, nullptr, nullptr, nullptr, 0);
        consumeBare(r, PQntuples(r));
        PQclear(r);
    }
}

void BM_LayerFullScan(benchmark::State &state) {
    for (auto _ : state) {
        db::Query q(g_db);
        q.setSql(QString::fromLatin1(kSql));
        q.open();
        const int cols = q.fieldCount();
        for (q.first(); !q.eof(); q.next())
            for (int c = 0; c < cols; ++c) benchmark::DoNotOptimize(q.field(c).value());
        q.close();
    }
}

BENCHMARK(BM_BareFirstPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayerFirstRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFullScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerFullScan)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        // Adjusted times come in each benchmark's own unit, so milliseconds are multiplied by 1000
        // to store everything in microseconds: 12 ms becomes 12000.
        for (const Run &r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime() *
                                      (r.time_unit == benchmark::kMillisecond ? 1000.0 : 1.0);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv) {
    return comBanco<QCoreApplication>(argc, argv, ensureTable, [&](db::Database &database) {
        g_db = &database;
        RatioReporter reporter;
        mede(argc, argv, &reporter);
        auto &t = reporter.times;
        // A filter on the command line can leave either run out; without the count checks,
        // operator[] would insert a zero and the ratio would be meaningless.
        if (t.count("BM_BareFirstPage") && t.count("BM_LayerFirstRows"))
            std::printf("first 256 rows: data layer / bare page = %.2f (target <= 2.0)\n",
                        t["BM_LayerFirstRows"] / t["BM_BareFirstPage"]);
        if (t.count("BM_BareFullScan") && t.count("BM_LayerFullScan"))
            std::printf("full scan:      data layer / bare libpq = %.2f (target <= 1.3)\n",
                        t["BM_LayerFullScan"] / t["BM_BareFullScan"]);
        return 0;
    });
}
