// The fullest farm report ("Todas as Informações") over 5,000 farms: the time
// to lay its pages out next to the time its query takes to open and be read.
// The layout should stay within twice the query.
// Run through bench/run, which provides a throwaway cluster; the database
// stand-in and its demo data are created on the first run.

#include "farms/r_propriedade_rural.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QApplication>
#include <QRadioButton>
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

// Seeds 5000 farms, then times reading the report's query and laying out its pages as two separate
// figures. Both benchmarks work on the same form and query object through g_janela, so each one
// reopens or rebuilds what it needs instead of relying on what the other left. main selects the
// fullest variant before the run and prints the ratio after it.
constexpr int kPropriedades = 5000;

// Borrowed from main's callback and valid only while the benchmarks run.
ui::TF_RPropriedadeRural *g_janela = nullptr;

// Farms with every field filled, spread over the demo's ranchers, each with a
// distance to plant 1.
bool preparaBanco() {
    if (!garanteDemo()) return false;
    // Ids above 2000000 belong to this benchmark. The check counts that whole range and the
    // deletes below clear it, so other farms must not be given ids there.
    const std::string n = texto("select count(*) from valto_pec.propriedade_rural where id_propriedade_rural > 2000000");
    if (n != std::to_string(kPropriedades)) {
        // Distances go before the farms they refer to. Farm g gets id 2000000 + g and distance row
        // 3000000 + g. SQL arrays start at 1, hence the + 1 after each remainder: farm 7 takes
        // owner 7 % 5 + 1 = 3, which is 103, and postcode 7 % 4 + 1 = 4, the last one.
        if (!executa("delete from valto_pec.propriedade_rural_distancia where id_propriedade_rural > 2000000") ||
            !executa("delete from valto_pec.propriedade_rural where id_propriedade_rural > 2000000") ||
            !executa("insert into valto_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao,"
                     " inscricao_produtor, cep, endereco, numero, bairro, telefone, roteiro, observacao,"
                     " aliquota_funrural, habilitado_ue, nirf, incra, area_propriedade, latitude, longitude,"
                     " municipio_proximo, acesso_propriedade, classificacao_produtor, numero_car, numero_titulo,"
                     " curral_apartacao, balanca, pecuaria_cria, criacao_alimentacao, pastagem, tipos_aguada,"
                     " tipos_rocada, destino_animal_morto, destino_morto_outros)"
                     " select 2000000 + g, (array[101,102,103,104,105])[g % 5 + 1], 'Fazenda ' || g,"
                     " '28.' || g, (array['68500-000','68625-000','79601-001','79804-970'])[g % 4 + 1],"
                     " 'Rodovia ' || g, 'km ' || g % 90, 'Zona Rural', '(67) 3521-' || g,"
                     " repeat('Roteiro da fazenda. ', 6), repeat('Observação. ', 4), 1.5, g % 2, 'N' || g, 'I' || g,"
                     " 1000 + g, '-20.' || g, '-51.' || g, 'Município', 'Estrada de terra', 'Proprietário', 'CAR' || g,"
                     " 'T' || g, 1, g % 2, 1, 'E', repeat('Brachiaria. ', 5), 'Represas.', 'O', 'O', 'Compostagem'"
                     " from generate_series(1, " + std::to_string(kPropriedades) + ") g") ||
            !executa("insert into valto_pec.propriedade_rural_distancia (id_propriedade_rural_distancia,"
                     " id_propriedade_rural, codigo_empresa, distancia_asfalto, distancia_terra)"
                     " select 3000000 + g, 2000000 + g, 1, g % 300, g % 40 from generate_series(1, " +
                     std::to_string(kPropriedades) + ") g") ||
            !executa("analyze valto_pec.propriedade_rural; analyze valto_pec.propriedade_rural_distancia"))
            return false;
    }
    // Runs on every start, also when the farms were already there and the seeding was skipped.
    return executa("select valto.pkg_valto__set_empresa(1)");
}

void BM_RelatorioConsulta(benchmark::State &state) {
    int linhas = 0;
    for (auto _ : state) {
        db::Query &q = *g_janela->q_PropriedadeRural;
        // Closed first so that each pass opens the query again with the parameters set here,
        // whatever the previous pass or the layout benchmark left behind.
        q.close();
        q.paramByName(QStringLiteral("PECUARISTA_INICIAL")).setValue(0);
        q.paramByName(QStringLiteral("PECUARISTA_FINAL")).setValue(0);
        q.open();
        const int cols = q.fieldCount();
        for (q.first(); !q.eof(); q.next())
            for (int c = 0; c < cols; ++c) benchmark::DoNotOptimize(q.field(c).value());
        // Assigned and not added up, so the counter is the row count of a single pass.
        linhas = q.loadedRowCount();
    }
    state.counters["linhas"] = linhas;
}

// Only the layout is timed. Preparing the report and walking its query to the end happen while the
// clock is stopped, so fetching rows is not charged to the layout, and the ratio compares two
// costs that do not overlap.
void BM_RelatorioPaginas(benchmark::State &state) {
    int paginas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        report::Report &r = g_janela->Relatorio(); // the query, read whole before the layout starts
        db::Query &q = *g_janela->q_PropriedadeRural;
        // The empty body is intended: stepping to the end is what brings the rows in.
        for (q.first(); !q.eof(); q.next()) {
        }
        state.ResumeTiming();
        // Asking for the page count uses the result of the layout, and the count is reported as a
        // counter.
        paginas = r.layout().pageCount();
    }
    state.counters["paginas"] = paginas;
}

// main finds the times under these names with "/iterations:3" added, so the count must match the
// strings there.
BENCHMARK(BM_RelatorioConsulta)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RelatorioPaginas)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) {
    return comBanco<QApplication>(argc, argv, preparaBanco, [&](db::Database &) {
        ui::TF_RPropriedadeRural janela;
        // Set before mede, so the choice holds for every report the benchmark prepares.
        janela.rbTodas->setChecked(true);
        g_janela = &janela;
        Razao reporter;
        mede(argc, argv, &reporter);
        auto &t = reporter.tempos;
        const std::string c = "BM_RelatorioConsulta/iterations:3", p = "BM_RelatorioPaginas/iterations:3";
        // Both times are needed for the ratio. A filter that runs one benchmark alone leaves the
        // other name out, and the summary is skipped.
        if (t.count(c) && t.count(p))
            std::printf("farm report, %d farms, every field: query %.1f ms, layout %.1f ms (layout / query = %.2f,"
                        " limit 2)\n",
                        kPropriedades, t[c], t[p], t[p] / t[c]);
        g_janela = nullptr;
        return 0;
    });
}
