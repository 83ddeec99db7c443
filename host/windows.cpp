/*
 * Builds the windows the module offers and looks after the global search and error windows. Each
 * create function returns a new dialog that its caller must own. The global windows are reached
 * through shared references, which are filled on loading and cleared again on exit, while the
 * error handler looks up its window at the time of each error.
 */
#include "windows.h"

#include "farms/propriedade_rural.h"
#include "framework/baseforms.h"
#include "framework/errorwindow.h"
#include "framework/guard.h"
#include "framework/pesquisaglobal.h"
#include "framework/pesquisaglobal5report.h"
#include "module.h"
#include "payment_instructions/instrucoes_editor_titulo.h"
#include "purchase_orders/lista/ordem_compra.h"
#include "slaughter_schedule/altera_escala_abate.h"

#include <QLabel>
#include <QVBoxLayout>

namespace valto::host {
QDialog *createOrdemCompra() { return new ordens::TF_OrdemCompra; }
QDialog *createPropriedadeRural() { return new ui::TF_PropriedadeRural; }
QDialog *createAlteraEscalaAbate() { return new ui::TF_AlteraEscalaAbate; }

void installParts() { ui::instalaInstrucoesEditorTitulo(); }

void createGlobalWindows() {
    ui::F_PesquisaGlobal = new ui::TF_PesquisaGlobal;
    ui::F_PesquisaGlobal2 = new ui::TF_PesquisaGlobal2;
    ui::F_PesquisaGlobal5 = new ui::TF_PesquisaGlobal5;
    ui::F_PesquisaGlobal5Report = new ui::TF_PesquisaGlobal5Report;
    adoptWindow(ui::F_PesquisaGlobal5Report); // lives until the module unloads
    ui::F_Erro = new ui::TF_Erro;
}

void freeGlobalWindows() {
    auto release = [](auto &ref) {
        auto *w = ref.data();
        // Cleared before the window is destroyed, so code running during the destruction finds
        // null rather than a half-destroyed window.
        ref = nullptr;
        ui::destroyWindow(w);
    };
    release(ui::F_PesquisaGlobal);
    release(ui::F_PesquisaGlobal2);
    release(ui::F_PesquisaGlobal5);
    release(ui::F_Erro);
}

void installErrorWindow() {
    // F_Erro is read inside the handler, not captured, so the handler stays usable after
    // freeGlobalWindows has cleared it: it then takes the local window.
    ui::setErrorHandler([](std::exception_ptr e) {
        // an error raised while the window is already up gets a window of its own
        if (ui::F_Erro && !ui::F_Erro->isVisible()) {
            ui::F_Erro->Translate(e);
        } else {
            ui::TF_Erro window;
            window.Translate(e);
        }
    });
}

} // namespace valto::host
