// The payable-title list over 100,000 titles: the window's search to its
// first page next to one bare page of the same statement through a cursor;
// and the receipts of 500 titles laid out to PDF next to the statements they
// read. Run through bench/run, which provides a throwaway cluster; the
// database stand-in and its demo data are created on the first run.

#include "payables/core/lista_titulos.h"
#include "payables/core/recibos_pagar.h"
#include "payables/titulo_pagar_lista.h"
#include "platform/db/database.h"
#include "platform/report/report.h"

#include <QApplication>
#include <QCheckBox>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <string>
#include "banco_bench.h"

using namespace valto;
using namespace valto::bench;

namespace {

// Sets two window-level operations against the plain statements behind them: a search in the title
// list, and the receipts of a batch of titles written as a PDF. preparaBanco adds the titles, the
// payments and the rights of the login that runs the program. The bare variants take the SQL text
// from the same core functions, put literals in place of the parameters and send it on g_conn, the
// connection the data layer also uses. main prints each pair as a ratio through the reporter.
constexpr int kTitulos = 100000;
constexpr int kRecibos = 500;

db::Database *g_db = nullptr;

bool preparaBanco() {
    if (!garanteDemo()) return false;
    usuarioNaEmpresa1();
    // The titles below are inserted with kind 4, the kind this row links to the current login.
    executa("insert into valto_fin.especie_titulo_usuario values (4, upper(current_user)) on conflict do nothing");
    if (texto("select count(*) from valto_rh.funcionario where username = upper(current_user)") == "0")
        executa("insert into valto_rh.funcionario (codigo_funcionario, nome, username, visualizar_titulo_pagar)"
                " values (990001, 'Benchmark', upper(current_user), 1)");
    const std::string n = texto("select count(*) from valto_fin.titulo_pagar where sequencial_titulo_pagar >= 2000001");
    if (n != std::to_string(kTitulos)) {
        // Ids run from 2000001 to 2100000. Each title is due 31 days after its issue date, and
        // both dates spread over 300 days.
        if (!executa("delete from valto_fin.titulo_pagar where sequencial_titulo_pagar >= 2000001") ||
            !executa("insert into valto_fin.titulo_pagar (sequencial_titulo_pagar, codigo_fornecedor, data_emissao,"
                     " data_vencimento_original, data_vencimento, valor, numero_titulo, sequencial_especie_titulo,"
                     " origem, codigo_empresa, codigo_indice, numero_titulo_banco, codigo_empresa_local,"
                     " situacao_aprovacao, observacao)"
                     " select 2000000 + g, 101 + g % 2, date '2026-01-01' + g % 300, date '2026-02-01' + g % 300,"
                     " date '2026-02-01' + g % 300, 100 + g % 5000, 'B-' || g, 4, 'D', 1, 1, '.', 1, 'N',"
                     " repeat('obs ', g % 50) from generate_series(1, " + std::to_string(kTitulos) + ") g"))
            return false;
    }
    // the receipts' titles: spread over the suppliers, each paid once
    if (texto("select count(*) from valto_fin.pagamento_titulo where id_pagamento_titulo >= 2000001") !=
        std::to_string(kRecibos)) {
        // Only the first 500 titles are paid, and they are spread over suppliers 101 to 105, 100
        // titles each, where the bulk insert used just 101 and 102. A payment carries the id of
        // its title: payment 2000001 settles title 2000001 with 51.
        if (!executa("delete from valto_fin.pagamento_titulo where id_pagamento_titulo >= 2000001") ||
            !executa("update valto_fin.titulo_pagar set codigo_fornecedor = 101 + (sequencial_titulo_pagar % 5)"
                     " where sequencial_titulo_pagar between 2000001 and " + std::to_string(2000000 + kRecibos)) ||
            !executa("insert into valto_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar,"
                     " data_pagamento, valor_bruto, valor_liquido, codigo_indice, codigo_tipo_baixa)"
                     " select 2000000 + g, 2000000 + g, date '2026-03-01' + g % 200, 50 + g, 50 + g, 1, '1'"
                     " from generate_series(1, " + std::to_string(kRecibos) + ") g"))
            return false;
    }
    return executa("analyze valto_fin.titulo_pagar; analyze valto_fin.pagamento_titulo");
}

// Takes over the result and clears it, so callers can pass a PQexec call directly. A failed
// statement has no rows, and the loops then do nothing.
void consome(PGresult *r) {
    for (int i = 0; i < PQntuples(r); ++i)
        for (int c = 0; c < PQnfields(r); ++c) benchmark::DoNotOptimize(PQgetvalue(r, i, c));
    PQclear(r);
}

// The statement with its parameters inlined as literals, for libpq alone.
std::string inline_(const titulos::SqlPesquisa &s) {
    QString sql = s.sql;
    // longest names first, so a name is never taken for the start of another
    std::vector<const db::Param *> ps;
    for (const db::Param &p : s.parametros) ps.push_back(&p);
    std::sort(ps.begin(), ps.end(), [](auto *a, auto *b) { return a->name().size() > b->name().size(); });
    for (const db::Param *p : ps) {
        // Values are quoted whatever their type, so 1 becomes '1'; the server works out the type
        // of such a literal from its context.
        const QString v = p->value().isNull() ? QStringLiteral("NULL")
                                              : QLatin1Char('\'') + p->value().toString() + QLatin1Char('\'');
        sql.replace(QLatin1Char(':') + p->name(), v);
    }
    return sql.toStdString();
}

void BM_ListaPrimeiraPagina(benchmark::State &state) {
    // Window and filters are set up outside the timed loop. The two check boxes correspond to
    // liquidados and vencidos in BM_ListaPaginaPura, and both sides must ask for the same titles
    // to be comparable.
    ui::TF_Titulo_Pagar lista;
    lista.CB_Liquidados->setChecked(true);
    lista.CB_Vencidos->setChecked(true);
    for (auto _ : state) {
        lista.B_PesquisaClick();
        benchmark::DoNotOptimize(lista.MainTable->loadedRowCount());
    }
}

void BM_ListaPaginaPura(benchmark::State &state) {
    titulos::PesquisaTitulos p;
    p.liquidados = p.vencidos = true;
    p.hoje = QDate::currentDate();
    p.usuario = QString::fromStdString(texto("select upper(current_user)"));
    const std::string sql = inline_(titulos::montaPesquisa(p, false));
    for (auto _ : state) {
        // A cursor declared without "with hold" exists only inside a transaction, hence the begin
        // and commit around it; both count towards the measured time.
        executa("begin");
        executa("declare c no scroll cursor for " + sql);
        consome(PQexec(g_conn, "fetch 100 from c"));
        executa("close c");
        executa("commit");
    }
}

void enche() {
    // Emptying key 0 before filling it with ids 2000001 to 2000500 lets both receipt benchmarks
    // call this in either order, or one run alone.
    executa("delete from valto.clausula_in where chave = 0");
    executa("insert into valto.clausula_in (chave, numero) select 0, 2000000 + g from generate_series(1, " +
            std::to_string(kRecibos) + ") g");
}

void BM_Recibos500(benchmark::State &state) {
    enche();
    for (auto _ : state) {
        titulos::RecibosPagar r(*g_db, titulos::LayoutRecibo::F, std::nullopt, 1);
        r.abre();
        const QByteArray pdf = r.relatorio().layout().pdf();
        benchmark::DoNotOptimize(pdf.size());
    }
}

void BM_Recibos500Consultas(benchmark::State &state) {
    enche();
    std::string recibo = titulos::sqlRecibo().toStdString();
    // The cast is part of each search text, so the parameter goes together with its type. Every
    // occurrence is replaced, and the loop ends because no replacement contains the text searched
    // for. LAYOUT_F matches the layout that BM_Recibos500 asks for.
    for (const char *p : {":LAYOUT::text", ":DATA::date", ":DATA::timestamp"}) {
        const std::string nome(p);
        const std::string troca = nome == ":LAYOUT::text" ? "'LAYOUT_F'::text" : "NULL::timestamp";
        for (size_t i; (i = recibo.find(nome)) != std::string::npos;) recibo.replace(i, nome.size(), troca);
    }
    std::string empresa = titulos::sqlEmpresa().toStdString();
    // 17 is the length of ":EMPRESA::numeric". The placeholder must be present, since replace
    // throws when find returns npos.
    empresa.replace(empresa.find(":EMPRESA::numeric"), 17, "1");
    const std::string linhas = titulos::sqlLinhas().toStdString(), tit = titulos::sqlTitulos().toStdString();
    const std::string *todas[] = {&empresa, &linhas, &tit, &recibo};
    for (auto _ : state)
        for (const std::string *s : todas) consome(PQexec(g_conn, s->c_str()));
}

// Without a fixed iteration count the reported names stay bare, which is how main looks them up.
BENCHMARK(BM_ListaPrimeiraPagina)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaPaginaPura)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Recibos500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Recibos500Consultas)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // The closing true makes comBanco set company 1 for the session before this body runs.
    return comBanco<QApplication>(argc, argv, preparaBanco, [&](db::Database &database) {
        g_db = &database;
        Razao reporter;
        mede(argc, argv, &reporter);
        reporter.imprime("title list's first page over 100,000 titles, against one bare page", "BM_ListaPrimeiraPagina",
                         "BM_ListaPaginaPura", 2);
        reporter.imprime("receipts of 500 titles to PDF, against their statements", "BM_Recibos500",
                         "BM_Recibos500Consultas", 2);
        return 0;
    }, true);
}
