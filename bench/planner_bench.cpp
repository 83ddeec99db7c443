// The planner with a month of orders at about 200 a week: filling it, and
// painting the visible days.

#include "framework/planner.h"

#include <QApplication>
#include <QPixmap>
#include <benchmark/benchmark.h>
#include "banco_bench.h"

using namespace valto;

namespace {

// Times handing made-up orders to a planner and, separately, painting it into a pixmap. Both
// benchmarks show 29 days, the start and the 28 after it, and itens deals the orders out by i % 29
// so that each falls inside that period. With 830 orders, each day gets 28 or 29.
std::vector<ui::PlannerItem> itens(int quantidade, const QDate &inicio) {
    std::vector<ui::PlannerItem> v;
    v.reserve(size_t(quantidade));
    for (int i = 0; i < quantidade; ++i) {
        ui::PlannerItem it;
        it.id = 1000 + i;
        it.day = inicio.addDays(i % 29);
        it.position = i;
        it.caption = QStringLiteral("O.C: Nº %1\nPec: Pecuarista %1\nAss: Assessor\nCabeças: 120").arg(it.id);
        it.color = Qt::red;
        v.push_back(std::move(it));
    }
    return v;
}

void BM_PlannerPreenche(benchmark::State &state) {
    const QDate inicio(2026, 12, 2);
    ui::TPlanner planner;
    planner.resize(1280, 800);
    planner.setPeriod(inicio, inicio.addDays(28));
    auto v = itens(int(state.range(0)), inicio);
    // The items are built once outside the loop, so only setItems is timed.
    for (auto _ : state) planner.setItems(v);
}
BENCHMARK(BM_PlannerPreenche)->Arg(830)->Arg(5000);

void BM_PlannerPinta(benchmark::State &state) {
    const QDate inicio(2026, 12, 2);
    ui::TPlanner planner;
    planner.resize(1280, 800);
    planner.setPeriod(inicio, inicio.addDays(28));
    planner.setItems(itens(int(state.range(0)), inicio));
    // Scrolls to the middle of the period before timing, so each grab paints the same busy days.
    planner.scrollToDay(inicio.addDays(14));
    for (auto _ : state) benchmark::DoNotOptimize(planner.grab());
}
BENCHMARK(BM_PlannerPinta)->Arg(830)->Arg(5000);

} // namespace

int main(int argc, char **argv) {
    return bench::comAplicacao<QApplication>(argc, argv, [&] {
        bench::mede(argc, argv);
        benchmark::Shutdown();
        return 0;
    });
}
