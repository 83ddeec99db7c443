// The slaughter schedule over a season of 250 days of 40 lots, each with its
// order, two corrals, carcass weighings and a monitoring row: opening one day
// through the data layer and a refresh of the window (heads-per-hour check,
// list, weighed count, export state), next to the list statement sent bare
// through libpq. The plan of the day's list must find the day by an index.
// Run through bench/run, which provides a throwaway cluster.

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "slaughter_schedule/core/escala_abate.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include "banco_bench.h"

using namespace valto;
using namespace valto::bench;

namespace {

// Measures how long one day of a long season takes to read: through the data layer alone, as part
// of a full refresh, and as a bare libpq statement. preparaBanco fills the season on the shared
// connection, and main passes the data layer to the benchmarks through g_db. Before the runs, main
// also asks the server for its plan of a search by date. That answer, not the measured times,
// decides the exit code.
constexpr int kDias = 250;
constexpr int kLotes = 40;
// Has to lie inside the season, which starts on 2025-03-01 and ends on 2025-11-05. This day is 92
// days after the start, so it holds lots 92 * 40 + 1 = 3681 to 3720. The date is written out again
// in BM_EscalaConsultaPura and in main's explain, and the three must change together.
const QDate kDia(2025, 6, 1);

db::Database *g_db = nullptr;

bool preparaBanco() {
    // the heads-per-hour check writes the company's pace through a routine that checks the company
    if (!garanteDemo() || !usuarioNaEmpresa1()) return false;
    const int n = kDias * kLotes;
    // With all 10,000 lots present the inserts are skipped.
    if (texto("select count(*) from valto_pec.lote_abate where id_lote_abate > 5000000") == std::to_string(n)) return true;
    const std::string N = std::to_string(n), L = std::to_string(kLotes);
    // Rows go in before the rows that refer to them, and the && chain stops at the first failure.
    // One number g links an order, its reception, item, lot and monitoring row, each with id
    // 5000000 + g. Corral ids are 10000000 + 2 * g + k for k 0 and 1, and weighing ids 20000000 +
    // 10 * g + k for k 0 to 9, so neighbouring lots never collide. The two corrals of 15 add up to
    // the 30 head of the order. The final analyze gives the planner statistics on the new rows.
    return executa("update valto_pec.parametros set hora_inicio_abate = '06:00', limite_horas_inicio_abate = '12:00',"
                   " quantidade_cabeca_abate_hora = 60 where codigo_empresa = 1") &&
           executa("insert into valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao,"
                   " situacao, data_abate, id_entidade_proprietario, id_propriedade_rural, cabeca)"
                   " select 5000000 + g, 1, 1, 'AP', date '2025-03-01' + (g - 1) / " + L + ", 101, 1001, 30"
                   " from generate_series(1, " + N + ") g") &&
           executa("insert into valto_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, data_chegada,"
                   " id_entidade, id_propriedade_rural)"
                   " select 5000000 + g, 5000000 + g, date '2025-03-01' + (g - 1) / " + L + " - interval '10 hours', 101, 1001"
                   " from generate_series(1, " + N + ") g") &&
           executa("insert into valto_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado,"
                   " id_especie_gado, quantidade) select 5000000 + g, 5000000 + g, 1 + g % 2, 30"
                   " from generate_series(1, " + N + ") g") &&
           executa("insert into valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data, sequencia, numero_lote)"
                   " select 5000000 + g, 5000000 + g, date '2025-03-01' + (g - 1) / " + L + ", (g - 1) % " + L + " + 1,"
                   " (g - 1) % " + L + " + 1 from generate_series(1, " + N + ") g") &&
           executa("insert into valto_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_item_recebimento_gado,"
                   " numero_curral, quantidade) select 10000000 + 2 * g + k, 5000000 + g, 5000000 + g, 'C' || k, 15"
                   " from generate_series(1, " + N + ") g, generate_series(0, 1) k") &&
           executa("insert into valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, sequencia)"
                   " select 20000000 + 10 * g + k, 5000000 + g, k from generate_series(1, " + N + ") g,"
                   " generate_series(0, 9) k") &&
           executa("insert into valto_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento, id_ordem_compra_gado,"
                   " id_propriedade_rural, situacao_solicitacao, parecer)"
                   " select 5000000 + g, 5000000 + g, 1001, 2, 1 from generate_series(1, " + N + ") g") &&
           executa("analyze");
}

escala::Selecao dia() { return {kDia, 1, 1}; }

void BM_EscalaAbreDia(benchmark::State &state) {
    int linhas = 0;
    for (auto _ : state) {
        db::Query q(g_db);
        q.setSql(escala::sqlListaEscala());
        q.paramByName(QStringLiteral("DATA_ABATE")).setValue(kDia);
        q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(1);
        q.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setValue(1);
        q.open();
        // Fetches the remaining rows as well, since the bare statement it is compared with also
        // brings its whole result.
        q.fetchAll();
        linhas = q.loadedRowCount();
        q.close();
    }
    state.counters["lotes"] = linhas;
}

void BM_EscalaAtualiza(benchmark::State &state) {
    for (auto _ : state) {
        // The check comes before the list is read, so its cost and anything it writes are part of
        // each refresh.
        escala::atualizaCabecasPorHora(*g_db, dia());
        db::Query q(g_db);
        q.setSql(escala::sqlListaEscala());
        q.paramByName(QStringLiteral("DATA_ABATE")).setValue(kDia);
        q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(1);
        q.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setValue(1);
        q.open();
        q.fetchAll();
        benchmark::DoNotOptimize(escala::abatidos(*g_db, dia()));
        // exportada is asked only when vavoExiste is true, so a refresh may cost one query less.
        benchmark::DoNotOptimize(escala::vavoExiste(*g_db) && escala::exportada(*g_db, dia()));
    }
}

// The same statement with positional parameters, straight through libpq.
void BM_EscalaConsultaPura(benchmark::State &state) {
    QString sql = escala::sqlListaEscala();
    // libpq knows only numbered parameters, so each name becomes a number at every place it
    // occurs. The order of valores must follow that numbering: day, company, production line. The
    // rewriting happens once, outside the timed loop.
    sql.replace(QStringLiteral(":DATA_ABATE"), QStringLiteral("$1"))
        .replace(QStringLiteral(":CODIGO_EMPRESA"), QStringLiteral("$2"))
        .replace(QStringLiteral(":ID_LINHA_PRODUCAO"), QStringLiteral("$3"));
    const QByteArray s = sql.toUtf8();
    const char *valores[] = {"2025-06-01", "1", "1"};
    int linhas = 0;
    for (auto _ : state) {
        PGresult *r = PQexecParams(g_conn, s.constData(), 3, nullptr, valores, nullptr, nullptr, 0);
        linhas = PQntuples(r);
        PQclear(r);
    }
    state.counters["lotes"] = linhas;
}

BENCHMARK(BM_EscalaAbreDia)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EscalaAtualiza)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EscalaConsultaPura)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return comBanco<QCoreApplication>(argc, argv, preparaBanco, [&](db::Database &database) {
        g_db = &database;
        // the day is found by its index, not by reading the season
        std::string plano;
        // A plain explain plans the search without running it and returns one row per plan line;
        // these are joined so the index name can be looked up in the whole text.
        PGresult *r = PQexec(g_conn, "explain select * from valto_pec.lote_abate l where l.data = date '2025-06-01'");
        for (int i = 0; i < PQntuples(r); ++i) plano += std::string(PQgetvalue(r, i, 0)) + " ";
        PQclear(r);
        const bool indice = plano.find("lote_abate_data_idx") != std::string::npos;
        std::printf("schedule day by index: %s (%s)\n", indice ? "yes" : "NO", plano.c_str());
        mede(argc, argv);
        // The benchmarks run either way, but the program ends with 1 when the plan does not use
        // the index.
        return indice ? 0 : 1;
    });
}
