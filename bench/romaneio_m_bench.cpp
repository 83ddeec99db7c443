// Weighing list M of a 2,000-head lot rendered to PDF, next to the time its
// queries take to open and be read (the lot's datasets and, per species, the
// class, typing and quality totals). The PDF should stay within a few times
// its queries.
// Run through bench/run, which provides a throwaway cluster; the database
// stand-in and its demo data are created on the first run.

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "settlement/core/romaneio_layout_m.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <string>
#include "banco_bench.h"

using namespace valto;
using namespace valto::bench;

namespace {

constexpr int kCabecas = 2000;
constexpr qlonglong kLote = 990001;

romaneio::RomaneioLayoutM *g_romaneio = nullptr;

// One lot of order 1009 with two species, mixed typings and qualities, a side-B
// typing on every fifth carcass and a condemned side on every fiftieth, and a
// price line per class.
bool preparaBanco() {
    if (!garanteDemo()) return false;
    const std::string lote = std::to_string(kLote);
    if (texto("select count(*) from valto_pec.carcaca_pesagem where id_lote_abate = " + lote) != std::to_string(kCabecas)) {
        if (!executa("delete from valto_pec.carcaca_pesagem where id_lote_abate = " + lote) ||
            !executa("delete from valto_pec.lote_abate_preco where id_lote_abate = " + lote) ||
            !executa("delete from valto_pec.lote_abate where id_lote_abate = " + lote) ||
            !executa("insert into valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa,"
                     " id_linha_producao, data_abate, sequencia, numero_lote, quantidade, situacao, data_inicio)"
                     " values (" + lote + ", 1009, 1, 2, '2026-12-09', 99, 99, " + std::to_string(kCabecas) +
                     ", 'A', '2026-12-09 06:00')") ||
            !executa("insert into valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, sequencia,"
                     " id_especie_gado, id_classificacao_pesagem, id_tipificacao_gado, id_tipificacao_gado_b,"
                     " id_qualidade_carcaca, id_qualidade_carcaca_b, peso1, peso2)"
                     " select 9900000 + g, " + lote + ", g, case when g % 3 = 0 then 2 else 1 end,"
                     " case when g % 3 = 0 then 13 when g % 2 = 0 then 12 else 11 end, 1 + g % 3,"
                     " case when g % 50 = 0 then 62 when g % 5 = 0 then 2 end, 1 + g % 3,"
                     " case when g % 7 = 0 then 2 end, 120 + g % 40, 118 + g % 37"
                     " from generate_series(1, " + std::to_string(kCabecas) + ") g") ||
            !executa("insert into valto_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, tipo_peso,"
                     " id_classificacao_pesagem, id_tipificacao_gado, quantidade, peso, peso_liquido, valor_unitario)"
                     " select 9900000 + c.id_classificacao_pesagem * 10 + c.id_tipificacao_gado, " + lote +
                     ", 'M', c.id_classificacao_pesagem, c.id_tipificacao_gado, count(*),"
                     " sum(c.peso1 + c.peso2), sum(c.peso1 + c.peso2), 300"
                     " from valto_pec.carcaca_pesagem c where c.id_lote_abate = " + lote +
                     " group by c.id_classificacao_pesagem, c.id_tipificacao_gado") ||
            !executa("analyze valto_pec.carcaca_pesagem; analyze valto_pec.lote_abate_preco"))
            return false;
    }
    return executa("select valto.pkg_valto__set_empresa(1)");
}

void leTudo(db::Query &q) {
    const int cols = q.fieldCount();
    for (q.first(); !q.eof(); q.next())
        for (int c = 0; c < cols; ++c) benchmark::DoNotOptimize(q.field(c).value());
}

// What the layout reads: the lot's datasets, and per species its three groups.
void BM_RomaneioMConsultas(benchmark::State &state) {
    for (auto _ : state) {
        romaneio::RomaneioLayoutM &m = *g_romaneio;
        m.abre(kLote);
        for (db::Query *q : {m.Q_LayoutM, m.Q_TotalGeral, m.Q_TotalGeral_Classi, m.Q_Animais_Detalhe, m.Q_Condenados})
            leTudo(*q);
        db::Query &l = *m.Q_LayoutM;
        for (l.first(); !l.eof(); l.next())
            for (db::Query *q : {m.Q_Classificacao, m.Q_Tipificacao, m.Q_Qualidade}) {
                q->close();
                const bool faixa = q != m.Q_Classificacao; // classes come from the price lines
                for (const char *p : {"ID_LOTE_ABATE", "ID_ESPECIE_GADO", "PRIMEIRA_CABECA", "ULTIMA_CABECA"})
                    if (faixa || QByteArray(p).startsWith("ID_"))
                        q->paramByName(QString::fromLatin1(p)).setValue(l.fieldByName(QString::fromLatin1(p)).value());
                q->open();
                leTudo(*q);
            }
    }
}

void BM_RomaneioMPdf(benchmark::State &state) {
    int paginas = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        const report::Document doc = g_romaneio->documento(kLote);
        paginas = doc.pageCount();
        bytes = doc.pdf().size();
    }
    state.counters["paginas"] = paginas;
    state.counters["bytes"] = double(bytes);
}

BENCHMARK(BM_RomaneioMConsultas)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RomaneioMPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv) {
    return comBanco<QApplication>(argc, argv, preparaBanco, [&](db::Database &database) {
        romaneio::RomaneioLayoutM romaneio(database);
        g_romaneio = &romaneio;
        Razao reporter;
        mede(argc, argv, &reporter);
        reporter.imprime("weighing list M of 2,000 heads to PDF, against its queries", "BM_RomaneioMPdf/iterations:5",
                         "BM_RomaneioMConsultas/iterations:5", 2);
        g_romaneio = nullptr;
        return 0;
    });
}
