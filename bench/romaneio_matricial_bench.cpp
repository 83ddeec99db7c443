// Dot-matrix weighing lists of a 2,000-head lot: the default list and layout G
// composed as text next to the time their queries alone take (each list should
// stay within twice its queries). Run through bench/run, which provides a
// throwaway cluster; the database stand-in and its demo data are created on the
// first run.

#include "platform/db/database.h"
#include "platform/textprint/pagina_texto.h"
#include "settlement/core/romaneio_dados.h"
#include "settlement/core/romaneio_matricial.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <string>
#include "banco_bench.h"

using namespace valto;
using namespace valto::bench;

namespace {

// Seeds one lot and times four things: for the default list and for layout G, the queries alone
// and the text composed from them. The query benchmarks call the data functions directly, while
// the text benchmarks go through the printing functions into an in-memory page object. All of them
// use the connection in g_db, which main sets before the run and clears after it.
constexpr int kCabecas = 2000;
// The seed statements spell this number out, so both must change together.
constexpr qlonglong kLote = 9910000;
db::Database *g_db = nullptr;

bool preparaBanco() {
    if (!garanteDemo()) return false;
    // Written with bench:: because valto also has a namespace called texto, and the bare name
    // would be ambiguous here. A count other than 2000 deletes the lot with its order and builds
    // them again.
    if (bench::texto("select count(*) from valto_pec.carcaca_pesagem where id_lote_abate = 9910000") != std::to_string(kCabecas)) {
        const std::string n = std::to_string(kCabecas);
        // Deletes run from weighings to lot to order, so no row is left pointing at a deleted one.
        // In the insert, odd heads get class 13 and even heads 11 + g % 3 / 2 in whole numbers:
        // head 2 gives 11 + 2 / 2 = 12, head 4 gives 11 + 1 / 2 = 11. Each head carries two
        // carcass numbers, 2g - 1 and 2g, so head 3 has 5 and 6.
        if (!executa("delete from valto_pec.carcaca_pesagem where id_lote_abate = 9910000;"
                     "delete from valto_pec.lote_abate where id_lote_abate = 9910000;"
                     "delete from valto_pec.ordem_compra_gado where id_ordem_compra_gado = 9910000") ||
            !executa("update valto.config_valto set layout_pesagem_carcaca = 'LAYOUT_C';"
                     "insert into valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao,"
                     " situacao, data_abate, id_entidade_proprietario, id_propriedade_rural, id_entidade_acessor)"
                     " values (9910000, 1, 1, 'AP', '2027-03-10', 101, 1001, 201);"
                     "insert into valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data, sequencia, numero_lote,"
                     " id_destino_abate, data_inicio) values (9910000, 9910000, '2027-03-10', 1, 1, 1, '2027-03-10 06:00');"
                     "insert into valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_especie_gado,"
                     " id_classificacao_pesagem, id_tipificacao_gado, id_qualidade_carcaca, peso1, peso2, carcaca1, carcaca2)"
                     " select 9910000 + g, 9910000, 1 + g % 2, case when g % 2 = 1 then 13 else 11 + g % 3 / 2 end,"
                     " 1 + g % 3, 1 + g % 3, 120 + g % 30, 121 + g % 25, (2 * g - 1)::text, (2 * g)::text"
                     " from generate_series(1, " + n + ") g;"
                     "analyze valto_pec.carcaca_pesagem"))
            return false;
    }
    return executa("select valto.pkg_valto__set_empresa(1)");
}

// The queries of the default list alone, each read to its end.
void consultasPadrao() {
    using namespace romaneio;
    auto cab = cabecalhoLote(*g_db, kLote);
    auto rows = pesagens(*g_db, kLote);
    // The range runs from the first to the last weighing returned. front and back need at least
    // one row, which the seeded lot provides.
    Faixa f{kLote, rows.front().idCarcacaPesagem, rows.back().idCarcacaPesagem};
    benchmark::DoNotOptimize(totalizacao(*g_db, f, 0));
    // The totals are queried again for each species found in the range, so the number of queries
    // grows with the species; the seed has two.
    for (const Especie &e : especies(*g_db, f)) {
        benchmark::DoNotOptimize(totalizacao(*g_db, f, e.id));
        benchmark::DoNotOptimize(totaisClassificacao(*g_db, f, e.id));
        benchmark::DoNotOptimize(totaisTipificacao(*g_db, f, e.id, Contagem::Meias));
        benchmark::DoNotOptimize(totaisQualidade(*g_db, f, e.id, Contagem::Meias));
    }
    benchmark::DoNotOptimize(quantidadeEspecies(*g_db, f));
    // The same call as before the loop, made a second time, so its cost counts twice in the time
    // the list is compared with.
    benchmark::DoNotOptimize(totalizacao(*g_db, f, 0));
    benchmark::DoNotOptimize(cab);
}

void BM_PadraoConsultas(benchmark::State &state) {
    for (auto _ : state) consultasPadrao();
}

// Each iteration starts with a new page object and composes the whole list, queries included, so
// the ratio covers fetching and formatting. The text is read before descartar, and the page count
// is taken at the end.
void BM_PadraoTexto(benchmark::State &state) {
    int paginas = 0;
    for (auto _ : state) {
        texto::PaginaTexto p;
        p.abrir();
        romaneio::imprimeRomaneioPadrao(*g_db, p, romaneio::ContextoRomaneio{kLote, 1, 0});
        benchmark::DoNotOptimize(p.textoArquivo());
        p.descartar();
        p.fechar();
        paginas = p.paginas();
    }
    state.counters["paginas"] = paginas;
}

// Layout G needs three reads for the whole lot, with no loop over species.
void BM_GConsultas(benchmark::State &state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(romaneio::cabecalhoG(*g_db, kLote));
        benchmark::DoNotOptimize(romaneio::pesagensG(*g_db, kLote));
        benchmark::DoNotOptimize(romaneio::resumoG(*g_db, kLote));
    }
}

void BM_GTexto(benchmark::State &state) {
    int paginas = 0;
    for (auto _ : state) {
        texto::PaginaTexto p;
        // The width is set before abrir, so the page is opened with 80 columns already in place.
        p.geometria.colunas = 80;
        p.abrir();
        romaneio::imprimeRomaneioLayoutG(*g_db, p, kLote);
        benchmark::DoNotOptimize(p.textoArquivo());
        p.descartar();
        p.fechar();
        paginas = p.paginas();
    }
    state.counters["paginas"] = paginas;
}

// The names passed to imprime in main end in "/iterations:5", which comes from Iterations(5), so
// the two have to stay equal.
BENCHMARK(BM_PadraoConsultas)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PadraoTexto)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GConsultas)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GTexto)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv) {
    return comBanco<QApplication>(argc, argv, preparaBanco, [&](db::Database &database) {
        g_db = &database;
        Razao reporter;
        mede(argc, argv, &reporter);
        // Compares the first name with the second; the last argument is the limit of twice the
        // queries.
        reporter.imprime("default weighing list of 2,000 heads as text, against its queries",
                         "BM_PadraoTexto/iterations:5", "BM_PadraoConsultas/iterations:5", 2);
        reporter.imprime("weighing list G of 2,000 heads as text, against its queries", "BM_GTexto/iterations:5",
                         "BM_GConsultas/iterations:5", 2);
        // The connection belongs to comBanco's callback, so the pointer is dropped before the
        // callback returns.
        g_db = nullptr;
        return 0;
    });
}
