#pragma once
// What the title editor needs of its title's payment instructions. The
// instructions are a part of their own built over the titles, so the editor
// only knows this face of them; that part supplies the maker when the module
// loads.

#include <QObject>
#include <functional>

namespace valto::db { class Query; }
namespace valto::titulos { class TituloPagarDados; }

namespace valto::ui {

class TF_DetailGrid2;

class InstrucoesEditorTitulo : public QObject {
public:
    using QObject::QObject;

    // The title's instruction rows, edited in place by the instruction window.
    db::Query *Q_Titulo_Modalidade = nullptr;
    // Opens the rows of the title the title dataset is on.
    virtual void abre() = 0;
    // Some amount of the title is still free for a new instruction.
    virtual bool adicionaHabilitado() const = 0;
    // The title has no instruction yet: its beneficiary may still change.
    virtual bool favorecidoHabilitado() const = 0;
    // The instruction window, made on first use.
    virtual TF_DetailGrid2 &janela() = 0;

    // Set by the editor: its net-amount refresh after valor_carteira changed.
    std::function<void()> calculaValorLiquido;
    // Set by the editor: told after every opening of the rows.
    std::function<void()> aposAbrir;
};

using CriaInstrucoesEditor = InstrucoesEditorTitulo *(*)(titulos::TituloPagarDados &titulo, QWidget *editor);

// Installed once at load; the object is a child of `editor`.
void defineCriaInstrucoesEditor(CriaInstrucoesEditor cria);
InstrucoesEditorTitulo *criaInstrucoesEditor(titulos::TituloPagarDados &titulo, QWidget *editor);

} // namespace valto::ui
