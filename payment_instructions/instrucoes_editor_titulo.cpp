/*
 * Gives the title editor its instruction rows and window, through the factory that
 * instalaInstrucoesEditorTitulo registers. One object per editor makes the rows at once and the
 * window on first request, and passes the rows' events on to callbacks tested when they fire, so
 * they may be set after construction.
 */
#include "instrucoes_editor_titulo.h"

#include "payables/instrucoes_editor_titulo.h"
#include "payment_instructions/core/instrucoes_titulo.h"
#include "payment_instructions/titulo_pagar_detalhe_modalidade.h"

#include <QPointer>

namespace valto::ui {

namespace {

class InstrucoesDoEditor final : public InstrucoesEditorTitulo {
public:
    InstrucoesDoEditor(titulos::TituloPagarDados &titulo, QWidget *editor)
        : InstrucoesEditorTitulo(editor), editor_(editor),
          instrucoes_(new modalidades::InstrucoesTitulo(titulo, this)) {
        Q_Titulo_Modalidade = instrucoes_->Q_Titulo_Modalidade;
        instrucoes_->calculaValorLiquido = [this] {
            if (calculaValorLiquido) calculaValorLiquido();
        };
        instrucoes_->aposAbrir = [this](modalidades::InstrucoesTitulo &) {
            if (aposAbrir) aposAbrir();
        };
    }
    // The window lets go of the rows' callbacks as it goes, so it goes first.
    ~InstrucoesDoEditor() override { delete janela_.data(); }

    void abre() override { instrucoes_->abre(); }
    bool adicionaHabilitado() const override { return instrucoes_->adicionaHabilitado; }
    bool favorecidoHabilitado() const override { return instrucoes_->favorecidoHabilitado; }
    TF_DetailGrid2 &janela() override {
        // The editor is the window's parent and may destroy it first; the QPointer then reads
        // null, so the destructor's delete does nothing and a later call builds a new window.
        if (!janela_) janela_ = new TF_Titulo_Pagar_Detalhe_Modalidade(*instrucoes_, editor_);
        return *janela_;
    }

private:
    QWidget *editor_;
    modalidades::InstrucoesTitulo *instrucoes_;
    QPointer<TF_Titulo_Pagar_Detalhe_Modalidade> janela_;
};

InstrucoesEditorTitulo *cria(titulos::TituloPagarDados &titulo, QWidget *editor) {
    return new InstrucoesDoEditor(titulo, editor);
}

} // namespace

void instalaInstrucoesEditorTitulo() { defineCriaInstrucoesEditor(&cria); }

} // namespace valto::ui
