// Payable titles over 100,000 titles: the title service's keyed open (the
// title dataset on one title) and the editor's show, each next to the bare
// libpq statements the same work needs, with the statements sent counted.
// Run through bench/run, which provides a throwaway cluster; the database
// stand-in and its demo data are created on the first run.

#include "payables/core/titulo_pagar.h"
#include "payables/titulo_pagar_detalhe.h"
#include "platform/db/database.h"
#include "platform/db/roundtrips.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>
#include "banco_bench.h"

using namespace valto;
using namespace valto::bench;

namespace {

constexpr int kTitulos = 100000;
constexpr qlonglong kPrimeiro = 2000001;

db::Database *g_db = nullptr;

bool preparaBanco() {
    if (!garanteDemo()) return false;
    // the benchmark's own user sees the demo companies and species
    usuarioNaEmpresa1();
    executa("insert into valto_fin.especie_titulo_usuario values (4, upper(current_user)) on conflict do nothing");
    const std::string n = texto("select count(*) from valto_fin.titulo_pagar where sequencial_titulo_pagar >= 2000001");
    if (n != std::to_string(kTitulos)) {
        if (!executa("delete from valto_fin.titulo_pagar where sequencial_titulo_pagar >= 2000001") ||
            !executa("insert into valto_fin.titulo_pagar (sequencial_titulo_pagar, codigo_fornecedor, data_emissao,"
                     " data_vencimento_original, data_vencimento, valor, numero_titulo, sequencial_especie_titulo,"
                     " origem, codigo_empresa, codigo_indice, numero_titulo_banco, codigo_empresa_local,"
                     " situacao_aprovacao, observacao)"
                     " select 2000000 + g, 101 + g % 2, date '2026-01-01' + g % 300, date '2026-02-01' + g % 300,"
                     " date '2026-02-01' + g % 300, 100 + g % 5000, 'B-' || g, 4, 'D', 1, 1, '.', 1, 'N',"
                     " repeat('obs ', g % 50) from generate_series(1, " + std::to_string(kTitulos) + ") g") ||
            !executa("insert into valto_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar,"
                     " codigo_empenho, valor) select 2000000 + g, 2000000 + g, '3.1.01.001', 100 + g % 5000"
                     " from generate_series(1, " + std::to_string(kTitulos) + ") g") ||
            // settled now rather than by the autovacuum of the first measured run
            !executa("vacuum analyze valto_fin.titulo_pagar") || !executa("vacuum analyze valto_fin.custo_titulo_pagar"))
            return false;
    }
    return true;
}

qlonglong chaveAleatoria() {
    static std::mt19937 gen(7);
    return kPrimeiro + qlonglong(gen() % kTitulos);
}

void consome(PGresult *r) {
    for (int i = 0; i < PQntuples(r); ++i)
        for (int c = 0; c < PQnfields(r); ++c) benchmark::DoNotOptimize(PQgetvalue(r, i, c));
    PQclear(r);
}

void bare(const std::string &sql, const std::string &chave) {
    const char *v[] = {chave.c_str()};
    consome(PQexecParams(g_conn, sql.c_str(), 1, nullptr, v, nullptr, nullptr, 0));
}

void BM_AberturaChaveadaServico(benchmark::State &state) {
    titulos::TituloPagarDados dados(*g_db);
    const std::uint64_t antes = db::roundTrips();
    for (auto _ : state) {
        dados.abre(chaveAleatoria());
        benchmark::DoNotOptimize(dados.Q_TituloPagar->fieldByName(QStringLiteral("VALOR")).value());
    }
    state.counters["idas_ao_servidor"] =
        benchmark::Counter(double(db::roundTrips() - antes), benchmark::Counter::kAvgIterations);
}

void BM_AberturaChaveadaPura(benchmark::State &state) {
    // the same statement, its parameters inlined by the server
    std::string sql = titulos::sqlTituloPagar().toStdString();
    for (size_t i; (i = sql.find(":CHAVE")) != std::string::npos;) sql.replace(i, 6, "$1");
    for (auto _ : state) bare(sql, std::to_string(chaveAleatoria()));
    state.counters["idas_ao_servidor"] = 1;
}

// A statement as the data layer sent it, to be sent again bare.
struct Comando {
    std::string sql;
    std::vector<std::optional<std::string>> valores;
};

// What the show needs of the server, without the data layer's own plumbing:
// a cursor's statement becomes the statement itself, and its transaction and
// fetches go.
std::optional<std::string> comandoPuro(const QByteArray &sql) {
    for (const char *c : {"BEGIN", "COMMIT", "ROLLBACK", "FETCH ", "CLOSE "})
        if (sql.startsWith(c)) return std::nullopt;
    if (sql.startsWith("DECLARE ")) {
        const qsizetype at = sql.indexOf(" CURSOR FOR ");
        if (at >= 0) return sql.mid(at + 12).toStdString();
    }
    return sql.toStdString();
}

// A show of one title, and the statements it sent.
struct Exibicao {
    qlonglong chave = 0;
    std::vector<Comando> comandos;
};

// The statements of real shows of titles drawn at random, taken from the data
// layer once per run. Both sides go over these same titles: a title read again
// and again is in the server's caches, a title drawn anew is not.
const std::vector<Exibicao> &exibicoesGravadas() {
    static const std::vector<Exibicao> gravadas = [] {
        std::vector<Exibicao> exibicoes;
        titulos::TituloPagarDados dados(*g_db);
        ui::TF_Titulo_Pagar_Detalhe editor(dados);
        for (int i = 0; i < 32; ++i) {
            Exibicao &e = exibicoes.emplace_back();
            e.chave = chaveAleatoria();
            dados.abre(e.chave);
            std::vector<Comando> &cmds = e.comandos;
            db::setStatementTap([&](const QByteArray &sql, const std::vector<std::optional<QByteArray>> &valores) {
                std::optional<std::string> puro = comandoPuro(sql);
                if (!puro) return;
                Comando &c = cmds.emplace_back();
                c.sql = *puro;
                for (const auto &v : valores) c.valores.push_back(v ? std::optional<std::string>(v->toStdString()) : std::nullopt);
            });
            editor.show();
            db::setStatementTap({});
            editor.hide();
            QCoreApplication::sendPostedEvents();
        }
        return exibicoes;
    }();
    return gravadas;
}

void BM_ExibicaoEditor(benchmark::State &state) {
    const std::vector<Exibicao> &exibicoes = exibicoesGravadas();
    titulos::TituloPagarDados dados(*g_db);
    ui::TF_Titulo_Pagar_Detalhe editor(dados);
    std::uint64_t idas = 0;
    std::size_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dados.abre(exibicoes[n++ % exibicoes.size()].chave);
        const std::uint64_t antes = db::roundTrips();
        state.ResumeTiming();
        editor.show();
        idas += db::roundTrips() - antes;
        state.PauseTiming();
        editor.hide();
        // what the show posted (layouts, repaints) is the event loop's, not the next show's
        QCoreApplication::sendPostedEvents();
        state.ResumeTiming();
    }
    state.counters["idas_ao_servidor"] = benchmark::Counter(double(idas), benchmark::Counter::kAvgIterations);
}

void BM_ExibicaoPura(benchmark::State &state) {
    // the shows' statements sent bare, one by one, in the same order
    const std::vector<Exibicao> &exibicoes = exibicoesGravadas();
    std::size_t n = 0, comandos = 0;
    for (auto _ : state) {
        for (const Comando &c : exibicoes[n++ % exibicoes.size()].comandos) {
            std::vector<const char *> v;
            for (const auto &x : c.valores) v.push_back(x ? x->c_str() : nullptr);
            consome(PQexecParams(g_conn, c.sql.c_str(), int(v.size()), nullptr, v.data(), nullptr, nullptr, 0));
            ++comandos;
        }
    }
    state.counters["idas_ao_servidor"] = benchmark::Counter(double(comandos), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_AberturaChaveadaServico)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AberturaChaveadaPura)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExibicaoEditor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExibicaoPura)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    // A show takes milliseconds and the machine's pace drifts over seconds:
    // unless told otherwise, runs alternate and each ratio is of medians.
    std::vector<char *> args(argv, argv + argc);
    char repeticoes[] = "--benchmark_repetitions=7", alterna[] = "--benchmark_enable_random_interleaving=true",
         agregados[] = "--benchmark_report_aggregates_only=true";
    if (std::none_of(argv + 1, argv + argc, [](const char *a) { return std::strstr(a, "--benchmark_repetitions"); }))
        args.insert(args.end(), {repeticoes, alterna, agregados});
    argc = int(args.size());
    argv = args.data();
    return comBanco<QApplication>(argc, argv, preparaBanco, [&](db::Database &database) {
        g_db = &database;
        Razao reporter;
        mede(argc, argv, &reporter);
        auto &t = reporter.tempos;
        const auto razao = [&](const char *nome, const std::string &a, const std::string &b) {
            if (t.count(a) && t.count(b))
                std::printf("%s, %d titles: %.3f x the bare statements (target 1.3)\n", nome, kTitulos, t[a] / t[b]);
        };
        razao("keyed open of the title service", "BM_AberturaChaveadaServico", "BM_AberturaChaveadaPura");
        razao("title editor's show", "BM_ExibicaoEditor", "BM_ExibicaoPura");
        return 0;
    }, true);
}
