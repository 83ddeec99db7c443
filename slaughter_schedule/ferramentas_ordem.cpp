// The order editor's lot-price panel opens the weighing tools and list N of
// the schedule, which builds on the orders: they are handed over once the
// module is loaded.
#include "gera_pesagem_carcaca.h"
#include "purchase_orders/editor_janela/impressao_lote.h"
#include "reclassificacao_pesagens.h"
#include "romaneio_abate.h"

namespace valto::ui {

namespace {

const bool g_instalado = [] {
    auto &f = ordens::TImpressaoLoteOrdemCompra::ferramentasAbate();
    f.geraPesagem = [](db::Database &d, qlonglong lote, QWidget *editor) { abreGeraPesagemCarcaca(d, lote, editor); };
    f.reclassifica = [](db::Database &d, qlonglong lote, QWidget *editor) { abreReclassificacaoPesagens(d, lote, editor); };
    f.layoutN = [](db::Database &d, qlonglong lote, QWidget *editor) { visualizarRomaneioAbate(d, lote, editor); };
    return true;
}();

} // namespace

} // namespace valto::ui
