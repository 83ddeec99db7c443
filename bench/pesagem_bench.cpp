// Lot weighing over a 2,000-head lot: weighing list N laid out next to the
// time its four queries take to open and be read (the layout should stay
// within twice the queries), and the statements a generation and a
// reclassification of all its heads send (a handful, not one per head).
// Run through bench/run, which provides a throwaway cluster; the database
// stand-in and its demo data are created on the first run.

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/roundtrips.h"
#include "platform/db/values.h"
#include "slaughter_schedule/core/gera_pesagem.h"
#include "slaughter_schedule/core/reclassificacao.h"
#include "slaughter_schedule/romaneio_abate.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <string>
#include "banco_bench.h"

using namespace valto;
using namespace valto::bench;

namespace {

// Seeds one order with a weighed lot and an unweighed one, then sets the cost of reading a form's
// queries beside the cost of composing its document. The benchmarks take only a State, so they
// reach the form through g_romaneio, which main points at a local object before the timed run and
// clears after it. main prints the ratio from the times the reporter collected. The round trip
// count comes last, outside the timed run, and puts the data back so that the next start finds the
// same lots.
constexpr int kCabecas = 2000;
// Kept as text because it is joined into the count query. The seed statements, both benchmarks and
// the reclassification write the same 9900000 as a literal, so a new lot number has to be changed
// in all of them together.
const std::string kLote = "9900000";

// Not owned: it points at the form that lives inside main's callback, and is null before and after
// the benchmarks run.
ui::TF_OrdemCompraDetalheRomaneioAbate *g_romaneio = nullptr;

// An order with a slaughtered lot of 2,000 registered heads, and a second lot
// without weighings for the generation.
bool preparaBanco() {
    // The demo data has to exist first, because the rows inserted below refer to ids that are not
    // created here, such as owner 101 and farm 1001.
    if (!garanteDemo()) return false;
    // The number of slaughter records tells whether the seed is already there. Exactly 2000 skips
    // it; another count, such as 0 on a new cluster or 1500 after kCabecas was changed, deletes
    // the lots and builds them again.
    if (texto("select count(*) from valto_pec.registro_abate where id_lote_abate = " + kLote) != std::to_string(kCabecas)) {
        // The seed derives each head from its number g. Odd heads get species 2 and class 13, even
        // heads species 1 and class 12, so each class has 1000 heads, as the two price lines
        // state. Head 1 weighs 131 + 132 = 263. Occurrences start at head 1 and step by 50, which
        // gives 40 of them.
        const std::string n = std::to_string(kCabecas);
        // Rows go before the rows whose ids they carry: slaughter records before weighings,
        // weighings before lots, lots before the order. The || stops at the first statement that
        // fails, so nothing is inserted after a failed delete.
        if (!executa("delete from valto_pec.registro_abate where id_lote_abate in (9900000, 9900001);"
                     "delete from valto_pec.lote_abate_preco where id_lote_abate in (9900000, 9900001);"
                     "delete from valto_pec.carcaca_pesagem where id_lote_abate in (9900000, 9900001);"
                     "delete from valto_pec.pesagem_gado where id_ordem_compra_gado = 9900000;"
                     "delete from valto_pec.lote_abate where id_lote_abate in (9900000, 9900001);"
                     "delete from valto_pec.item_ordem_compra_gado where id_ordem_compra_gado = 9900000;"
                     "delete from valto_pec.ordem_compra_gado where id_ordem_compra_gado = 9900000") ||
            !executa("update valto_pec.parametros set agrupar_itens_valor_unitario = 1, valor_fundesa = 2.5"
                     " where codigo_empresa = 1;"
                     "insert into valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao,"
                     " situacao, data_abate, id_entidade_proprietario, id_propriedade_rural, peso_morto, aliquota_funrural)"
                     " values (9900000, 1, 1, 'AP', '2027-03-10', 101, 1001, 1, 1.5);"
                     "insert into valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data, sequencia, numero_lote,"
                     " peso_fazenda, id_destino_abate, quantidade) values"
                     " (9900000, 9900000, '2027-03-10', 1, 1, 1000000, 1, " + n + "),"
                     " (9900001, 9900000, '2027-03-10', 2, 2, NULL, 1, " + n + ");"
                     "insert into valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_especie_gado,"
                     " id_classificacao_pesagem, id_tipificacao_gado, id_qualidade_carcaca, faixa_idade, peso1, peso2)"
                     " select 9900000 + g, 9900000, 1 + g % 2, case when g % 2 = 1 then 13 else 12 end, 1, 1, 1,"
                     " 130 + g % 20, 131 + g % 20 from generate_series(1, " + n + ") g;"
                     "insert into valto_pec.registro_abate (id_registro_abate, id_lote_abate, id_carcaca_pesagem,"
                     " sequencia_abate, camara_fria) select 9900000 + g, 9900000, 9900000 + g, g, 'CF' || g % 4"
                     " from generate_series(1, " + n + ") g;"
                     "insert into valto_pec.registro_abate_ocorrencia (id_registro_abate_ocorrencia, id_registro_abate,"
                     " desconto_quilos, tipo_ocorrencia, codigo_ocorrencia) select 9900000 + g, 9900000 + g, 2, 'Hematoma',"
                     " 'H1' from generate_series(1, " + n + ", 50) g;"
                     "insert into valto_pec.pesagem_gado (id_pesagem_gado, id_ordem_compra_gado, peso_bruto, peso_liquido)"
                     " values (9900000, 9900000, 990000, 950000);"
                     "insert into valto_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, tipo_peso,"
                     " id_classificacao_pesagem, quantidade, peso, desconto_peso, peso_liquido, valor_unitario)"
                     " values (9900000, 9900000, 'M', 12, 1000, 260000, 0, 260000, 300),"
                     " (9900001, 9900000, 'M', 13, 1000, 262000, 0, 262000, 280);"
                     "analyze valto_pec.carcaca_pesagem; analyze valto_pec.registro_abate"))
            return false;
    }
    // the generation is checked against the heads the order bought
    return executa("insert into valto_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado,"
                   " id_especie_gado, quantidade) values (9900000, 9900000, 1, " + std::to_string(kCabecas) + ")"
                   " on conflict (id_item_ordem_compra_gado) do update set quantidade = excluded.quantidade;"
                   "select valto.pkg_valto__set_empresa(1)");
}

// Opens the four queries for the weighed lot and reads every field of every row, so the time
// covers fetching and converting the values as well as running the SQL.
void BM_RomaneioConsultas(benchmark::State &state) {
    int linhas = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter shows the rows of one pass and not the sum of three.
        linhas = 0;
        for (db::Query *q : {g_romaneio->QRelatorio, g_romaneio->Q_ResumoAbate, g_romaneio->Q_Negociacao,
                             g_romaneio->Q_Ocorrencias}) {
            // Closing first makes each pass start over instead of walking rows left open by the
            // pass before.
            q->close();
            q->paramByName(QStringLiteral("ID_LOTE_ABATE")).setValue(9900000);
            q->open();
            const int cols = q->fieldCount();
            // DoNotOptimize keeps the compiler from dropping reads whose values are not used.
            for (q->first(); !q->eof(); q->next())
                for (int c = 0; c < cols; ++c) benchmark::DoNotOptimize(q->field(c).value());
            linhas += q->loadedRowCount();
        }
    }
    state.counters["linhas"] = linhas;
}

// Builds the document anew on each iteration. Data that documento fetches for itself is part of
// this time, so the ratio to the queries is that of the whole list and not of the layout alone.
void BM_RomaneioPaginas(benchmark::State &state) {
    int paginas = 0;
    for (auto _ : state) paginas = g_romaneio->documento(9900000).pageCount();
    state.counters["paginas"] = paginas;
}

// Iterations(3) adds "/iterations:3" to the reported name, and main looks the times up by that
// full name. A different count here needs the same change in main, or the summary line is not
// printed. The unit matters too, since main prints the figures as milliseconds.
BENCHMARK(BM_RomaneioConsultas)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RomaneioPaginas)->Unit(benchmark::kMillisecond)->Iterations(3);

// Statements of a generation of every head into the empty lot and of a
// reclassification of the weighed lot (both undone afterwards).
void contaIdas(db::Database &d) {
    escala::ParametrosGeracao p{9900001, kCabecas, 250, 1, 1, {}};
    // roundTrips is a running total, so the cost of a step is the difference between readings
    // taken just before and just after it.
    std::uint64_t antes = db::roundTrips();
    // The fixed seed 1 makes the draw start from the same state on each run, so the counts of two
    // runs can be compared.
    const escala::Desfazer u = escala::geraPesagens(d, p, escala::ModoGeracao::Novo, escala::sorteioSemeado(1));
    const std::uint64_t geracao = db::roundTrips() - antes;
    // Undone after the difference is taken, so the undo is not counted. The lot must end up empty
    // again, because preparaBanco looks only at the weighed lot and would not rebuild this one.
    escala::desfazGeracao(d, u);

    std::vector<escala::PesagemRevista> linhas;
    // The current weighings are loaded before the counter is read again, so this query stays out
    // of the reclassification's count.
    db::Result r = d.exec(escala::sqlPesagensLote(), {{QStringLiteral("ID_LOTE_ABATE"), 9900000}});
    for (int i = 0; i < r.rowCount(); ++i)
        linhas.push_back({db::variantToInt(r.value(i, "ID_CARCACA_PESAGEM")), r.value(i, "VERSAO_REGISTRO"),
                          r.value(i, "ESPECIE_A"), db::variantToString(r.value(i, "DESCRICAO_ESPECIE")),
                          r.value(i, "TIPIFICACAO_A"), r.value(i, "QUALIDADE_A"), {}, {},
                          db::variantToDouble(r.value(i, "PESO_TOTAL"))});
    // The transaction opens before the reading and is rolled back after the difference, so neither
    // end of it is counted. The rollback keeps the seeded classes, which the seed check would not
    // notice had changed, since it only counts rows.
    d.startTransaction();
    antes = db::roundTrips();
    escala::reclassificaPesagens(d, 9900000, 1, linhas, false);
    const std::uint64_t reclassificacao = db::roundTrips() - antes;
    d.rollback();
    // The casts are needed because std::uint64_t is unsigned long on some platforms, while %llu
    // expects unsigned long long.
    std::printf("round trips for %d heads: generation %llu, reclassification %llu (a handful each)\n", kCabecas,
                static_cast<unsigned long long>(geracao), static_cast<unsigned long long>(reclassificacao));
}

} // namespace

int main(int argc, char **argv) {
    return comBanco<QApplication>(argc, argv, preparaBanco, [&](db::Database &database) {
        ui::TF_OrdemCompraDetalheRomaneioAbate romaneio(database);
        g_romaneio = &romaneio;
        Razao reporter;
        mede(argc, argv, &reporter);
        auto &t = reporter.tempos;
        const std::string c = "BM_RomaneioConsultas/iterations:3", p = "BM_RomaneioPaginas/iterations:3";
        // A benchmark filter on the command line can leave either time out. Without this check,
        // indexing a missing name would put a zero in the ratio. With 40 ms of queries and 60 ms
        // of list, the line shows 1.50.
        if (t.count(c) && t.count(p))
            std::printf("weighing list N, %d heads: queries %.1f ms, list %.1f ms (list / queries = %.2f, limit 2)\n",
                        kCabecas, t[c], t[p], t[p] / t[c]);
        g_romaneio = nullptr;
        // Runs whatever benchmarks were selected, since it is an ordinary call and not a
        // registered benchmark.
        contaIdas(database);
        return 0;
    });
}
