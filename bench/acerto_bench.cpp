// The settlement statement in layout B and the layout-H weighing list of a
// 2,000-animal lot, each written as a PDF, next to the time their queries take
// to open and be read. Producing the PDF should stay within twice the queries.
// Run through bench/run, which provides a throwaway cluster; the database
// stand-in and its demo data are created on the first run.

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "settlement/relatorio_acerto.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <string>
#include "banco_bench.h"

using namespace valto;
using namespace valto::bench;

namespace {

// Times two kinds of work on one prepared order: running a report's queries and reading their
// fields, and having the report window produce the document. preparaBanco writes the order's rows
// and the session settings on the shared connection; main then builds the window, hands it the
// order and publishes it through g_janela for the benchmark functions. The window has to be
// prepared before mede starts the runs and has to outlive them. The reporter keeps the times, from
// which main prints document against queries.
constexpr int kAnimais = 2000;
// Serves as the order id, as the id of its single lot and as the base of the animal and price-line
// ids, so animal 7 is 5100007.
constexpr int kOrdem = 5100000;

acerto::TF_OrdemCompraDetalheRelAdiantamento *g_janela = nullptr;

// One dead-weight order with one lot of 2,000 weighed animals, their slaughter
// registrations and 40 price lines over the classes, typings, qualities and ages.
bool preparaBanco() {
    if (!garanteDemo()) return false;
    const std::string o = std::to_string(kOrdem), n = std::to_string(kAnimais);
    // The weighing count tells whether the rows are already there; any count other than 2,000 has
    // them deleted and built again.
    if (texto("select count(*) from valto_pec.carcaca_pesagem where id_lote_abate = " + o) != n) {
        if (!executa("delete from valto_pec.registro_abate where id_lote_abate = " + o) ||
            !executa("delete from valto_pec.carcaca_pesagem where id_lote_abate = " + o) ||
            !executa("delete from valto_pec.lote_abate_preco where id_lote_abate = " + o) ||
            !executa("delete from valto_pec.lote_abate where id_lote_abate = " + o) ||
            !executa("delete from valto_pec.ordem_compra_gado where id_ordem_compra_gado = " + o) ||
            !executa("update valto_pec.parametros set layout_acerto = 'B' where codigo_empresa = 1") ||
            !executa("insert into valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao, situacao,"
                     " data_abate, id_entidade_proprietario, id_entidade_acessor, id_propriedade_rural, peso_morto, aliquota_funrural,"
                     " codigo_indice) values (" + o + ", 1, 1, 'AP', '2027-04-01', 101, 201, 1001, 1, 1.5, 1)") ||
            !executa("insert into valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data, sequencia, numero_lote, quantidade)"
                     " values (" + o + ", " + o + ", '2027-04-01', 1, 77, " + n + ")") ||
            !executa("insert into valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_especie_gado,"
                     " id_classificacao_pesagem, id_tipificacao_gado, id_qualidade_carcaca, faixa_idade, peso1, peso2)"
                     " select " + o + " + g, " + o + ", case when g % 3 = 0 then 2 else 1 end,"
                     " case when g % 3 = 0 then 13 when g % 2 = 0 then 11 else 12 end, case when g % 3 = 0 then 3 else 1 end,"
                     " g % 3 + 1, g % 3 + 1, 120 + g % 40, 121 + g % 37 from generate_series(1, " + n + ") g") ||
            !executa("insert into valto_pec.registro_abate (id_registro_abate, id_lote_abate, id_carcaca_pesagem, sequencia_abate,"
                     " id_idade) select " + o + " + g, " + o + ", " + o + " + g, g, g % 3 + 1 from generate_series(1, " + n + ") g") ||
            !executa("insert into valto_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, tipo_peso, id_classificacao_pesagem,"
                     " id_tipificacao_gado, id_qualidade_carcaca, faixa_idade, quantidade, peso, peso_liquido, valor_unitario,"
                     " especie_pauta) select " + o + " + g, " + o + ", 'M', (array[11,12,13,14])[g % 4 + 1], (array[1,2,3])[g % 3 + 1],"
                     " g % 3 + 1, (g / 3) % 3 + 1, 50, 50 * 260, 50 * 255, 290 + g, (array[1,1,2,3])[g % 4 + 1]"
                     " from generate_series(1, 40) g") ||
            !executa("analyze valto_pec.carcaca_pesagem; analyze valto_pec.lote_abate_preco; analyze valto_pec.registro_abate"))
            return false;
    }
    // Runs on every start, even when the rows exist, because the company is set on this
    // connection, which the data layer takes over afterwards. Deleting key 1 first leaves the
    // order as its one entry.
    return executa("select valto.pkg_valto__set_empresa(1)") && executa("delete from valto.clausula_in where chave = 1") &&
           executa("insert into valto.clausula_in (chave, numero) values (1, " + o + ")");
}

void le(db::Query &q) {
    const int cols = q.fieldCount();
    for (q.first(); !q.eof(); q.next())
        for (int c = 0; c < cols; ++c) benchmark::DoNotOptimize(q.field(c).value());
}

// The queries belong to the window and are used again in each iteration, so they are closed before
// the parameters change; reading to the end puts the fetching into the measured time.
void abre(db::Query &q, std::initializer_list<std::pair<const char *, QVariant>> params) {
    q.close();
    for (const auto &[nome, valor] : params) q.paramByName(QString::fromLatin1(nome)).setValue(valor);
    q.open();
    le(q);
}

// What the statement reads: its rows, and per group the quality and age summaries and the fetuses.
void BM_AcertoBConsulta(benchmark::State &state) {
    for (auto _ : state) {
        auto &j = *g_janela;
        abre(*j.Q_Parametros, {{"ID_ORDEM_COMPRA_GADO", kOrdem}});
        abre(*j.Q_RelatorioB, {{"ID_ORDEM_COMPRA_GADO", kOrdem}, {"FILTRA_LOTE_ABATE", 1}, {"INFORMA_ADTO", 0}, {"ADIANTAMENTO", 0},
                               {"GRAXARIA", 0}, {"ALIQUOTA_FUNRURAL", 1.5}, {"IMPRIME_RECIBO_UNICO", 0}});
        abre(*j.Q_ResumoQualidadeB, {{"ordem_compra", kOrdem}, {"sequencia", 1}});
        abre(*j.Q_ResumoIdadeB, {{"ordem_compra", kOrdem}, {"sequencia", 1}});
        abre(*j.Q_PesagemFeto, {{"id_lote_abate", kOrdem}});
    }
}

void BM_AcertoBPdf(benchmark::State &state) {
    qsizetype bytes = 0;
    // documento() works from the order that preparaOrigem received in main; the counter shows the
    // size from the last iteration.
    for (auto _ : state) bytes = g_janela->documento().pdf().size();
    state.counters["bytes"] = double(bytes);
}

void BM_RomaneioHConsulta(benchmark::State &state) {
    for (auto _ : state) {
        auto &j = *g_janela;
        for (db::Query *q : {j.Q_RomaneioAbate, j.Q_ResumoRomaneioAbate, j.Q_ResumoRomaneioAbate2})
            abre(*q, {{"ID_ORDEM_COMPRA_GADO", kOrdem}, {"FILTRA_LOTE_ABATE", 1}, {"ID_LOTE_ABATE", 0}});
    }
}

void BM_RomaneioHPdf(benchmark::State &state) {
    int paginas = 0;
    for (auto _ : state) {
        const report::Document d = g_janela->documentoRomaneioH(kOrdem, 1);
        paginas = d.pageCount();
        benchmark::DoNotOptimize(d.pdf());
    }
    state.counters["paginas"] = paginas;
}

void BM_RomaneioHPaginas(benchmark::State &state) {
    // Stops at the page count without calling pdf(), so the gap to BM_RomaneioHPdf shows the cost
    // of writing the PDF.
    for (auto _ : state) benchmark::DoNotOptimize(g_janela->documentoRomaneioH(kOrdem, 1).pageCount());
}
BENCHMARK(BM_RomaneioHPaginas)->Unit(benchmark::kMillisecond)->Iterations(3);

// Iterations(3) becomes part of the reported name, as in BM_AcertoBPdf/iterations:3, and main
// looks the times up under that full name. If the count changes here but not there, the comparison
// line is silently left out.
BENCHMARK(BM_AcertoBConsulta)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AcertoBPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RomaneioHConsulta)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RomaneioHPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) {
    return comBanco<QApplication>(argc, argv, preparaBanco, [&](db::Database &database) {
        acerto::TF_OrdemCompraDetalheRelAdiantamento janela(database);
        acerto::OrigemAcerto o;
        o.idOrdemCompra = kOrdem;
        o.aliquotaFunrural = Decimal::fromDouble(1.5);
        janela.preparaOrigem(o);
        g_janela = &janela;
        Razao reporter;
        mede(argc, argv, &reporter);
        // The factor 2 is only printed as the target; the exit code does not depend on it.
        reporter.imprime("settlement statement B of 2,000 animals to PDF, against its queries",
                         "BM_AcertoBPdf/iterations:3", "BM_AcertoBConsulta/iterations:3", 2);
        reporter.imprime("layout-H weighing list of 2,000 animals to PDF, against its queries",
                         "BM_RomaneioHPdf/iterations:3", "BM_RomaneioHConsulta/iterations:3", 2);
        g_janela = nullptr;
        return 0;
    });
}
