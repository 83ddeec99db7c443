#include "instrucoes_editor_titulo.h"

#include <QWidget>
#include <stdexcept>

namespace valto::ui {

namespace {
// Constant-initialised: installing it at load never races a constructor.
CriaInstrucoesEditor g_cria = nullptr;
} // namespace

void defineCriaInstrucoesEditor(CriaInstrucoesEditor cria) { g_cria = cria; }

InstrucoesEditorTitulo *criaInstrucoesEditor(titulos::TituloPagarDados &titulo, QWidget *editor) {
    if (!g_cria) throw std::logic_error("payment instructions were not installed in the module");
    return g_cria(titulo, editor);
}

} // namespace valto::ui
