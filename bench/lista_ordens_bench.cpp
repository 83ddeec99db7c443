// The purchase-order list's query over 100,000 orders of one line in the
// planner's period: the time to open it and read its first page of rows, next
// to the time to read every row. Opening fetches one page only, so the first
// figure must stay far below the second.
// Run through bench/run, which provides a throwaway cluster; the database
// stand-in and its demo data are created on the first run.
// All 100,000 orders fall in the period on purpose: the server must number
// the orders of each day (CAMPO_RESOURCE) and sort them before the first row
// comes. The statement does that on bare keys and joins the wide columns only
// to the rows fetched, so the first page should cost at most 3 % of the full read.

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "purchase_orders/lista/ordem_compra.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include "banco_bench.h"

using namespace valto;
using namespace valto::bench;

namespace {

constexpr int kOrdens = 100000;
constexpr int kPagina = 256;

db::Database *g_db = nullptr;
QString g_sql;
bool g_todoResultado = false;
qlonglong g_linha = 0;

// The stand-in with its demo company, and the orders spread over the 29 days
// the list shows around 16/12/2026.
bool preparaBanco() {
    if (!garanteDemo()) return false;
    g_linha = std::stoll(texto("select min(id_linha_producao) from valto_pcp.linha_producao where codigo_empresa = 1"));
    const std::string n = texto("select count(*) from valto_pec.ordem_compra_gado where id_ordem_compra_gado > 1000000");
    if (n != std::to_string(kOrdens)) {
        const std::string linha = std::to_string(g_linha);
        if (!executa("delete from valto_pec.ordem_compra_gado where id_ordem_compra_gado > 1000000") ||
            !executa("insert into valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao,"
                     " situacao, data_compra, data_abate, id_entidade_acessor, id_entidade_proprietario,"
                     " id_propriedade_rural, codigo_funcionario, cabeca)"
                     " select 1000000 + g, 1, " + linha + ", (array['PE','FE','AP','AC','RE','CA'])[g % 6 + 1],"
                     " date '2026-12-02' + g % 29, date '2026-12-02' + g % 29, 201, 101, 1001, 1, g % 300"
                     " from generate_series(1, " + std::to_string(kOrdens) + ") g") ||
            !executa("analyze valto_pec.ordem_compra_gado"))
            return false;
    }
    return true;
}

// The list's own statement with the parameters of its refresh.
void parametros(db::Query &q) {
    auto &p = q.params();
    p.byName(QStringLiteral("EMPRESA")).setAsInteger(1);
    p.byName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsInteger(g_linha);
    for (const char *zero : {"ASSESSOR", "PROPRIETARIO_NOTA", "PROPRIETARIO", "ID_ESPECIE_GADO", "ID_ORDEM_COMPRA_GADO",
                             "ORDEM_COMPRA", "FECHAMENTO", "EMISSAO"})
        p.byName(QString::fromLatin1(zero)).setAsInteger(0);
    p.byName(QStringLiteral("ABATE")).setAsInteger(1);
    const char *situacoes[] = {"PE", "FE", "RE", "AC", "AP", "CA"};
    for (int i = 0; i < 6; ++i)
        p.byName(QStringLiteral("SITUACAO%1").arg(i + 1)).setAsString(QString::fromLatin1(situacoes[i]));
    p.byName(QStringLiteral("DATA_INICIO")).setAsDate(QDate(2026, 12, 2));
    p.byName(QStringLiteral("DATA_FIM")).setAsDate(QDate(2026, 12, 30));
}

// The first page as the list reads it; state.range(0) 0 plans it for its
// first rows instead, the server's default for a cursor, to show what the
// list's choice saves.
void BM_ListaOrdensPrimeiraPagina(benchmark::State &state) {
    int lidas = 0;
    for (auto _ : state) {
        db::Query q(g_db);
        q.setSql(g_sql);
        q.setPlannedForWholeResult(g_todoResultado && state.range(0) == 1);
        parametros(q);
        q.open();
        const int cols = q.fieldCount();
        for (int i = 0; i < kPagina; ++i)
            for (int c = 0; c < cols; ++c) benchmark::DoNotOptimize(q.valueAt(i, c));
        lidas = q.loadedRowCount();
        q.close();
    }
    state.counters["linhas_trazidas"] = lidas;
}

void BM_ListaOrdensLeituraCompleta(benchmark::State &state) {
    int lidas = 0;
    for (auto _ : state) {
        db::Query q(g_db);
        q.setSql(g_sql);
        q.setPlannedForWholeResult(g_todoResultado);
        parametros(q);
        q.open();
        const int cols = q.fieldCount();
        for (q.first(); !q.eof(); q.next())
            for (int c = 0; c < cols; ++c) benchmark::DoNotOptimize(q.field(c).value());
        lidas = q.loadedRowCount();
        q.close();
    }
    state.counters["linhas_trazidas"] = lidas;
}

BENCHMARK(BM_ListaOrdensPrimeiraPagina)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaOrdensLeituraCompleta)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) {
    return comBanco<QApplication>(argc, argv, preparaBanco, [&](db::Database &database) {
        g_db = &database;
        {
            ordens::TF_OrdemCompra lista; // its statement, as the window holds it
            g_sql = lista.MainTable->sqlText();
            g_todoResultado = lista.MainTable->plannedForWholeResult();
        }
        Razao reporter;
        mede(argc, argv, &reporter);
        auto &t = reporter.tempos;
        const std::string p = "BM_ListaOrdensPrimeiraPagina/1", p0 = "BM_ListaOrdensPrimeiraPagina/0",
                          c = "BM_ListaOrdensLeituraCompleta/iterations:3";
        if (t.count(p) && t.count(c))
            std::printf("order list, %d orders: first page %.1f ms, full read %.1f ms (first page / full = %.3f)\n",
                        kOrdens, t[p], t[c], t[p] / t[c]);
        if (t.count(p0) && t.count(c))
            std::printf("order list, first page planned for its first rows: %.1f ms (first page / full = %.3f)\n", t[p0],
                        t[p0] / t[c]);
        return 0;
    });
}
