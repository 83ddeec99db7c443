#pragma once
// "Relação de Propriedades Rurais": the farms of a range of rancher codes in
// one of three levels of detail, grouped by rancher, previewed or printed.

#include "farms/core/relatorio_propriedade.h"
#include "framework/print_form5.h"

#include <functional>
#include <memory>

class QLabel;
class QRadioButton;
class QToolButton;

namespace valto::db { class Query; }
namespace valto::report { class Document; }

namespace valto::ui {

class TNumEdit;
class TF_PesquisaGlobal5;

class TF_RPropriedadeRural : public TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_RPropriedadeRural(QWidget *parent = nullptr);
    ~TF_RPropriedadeRural() override;

    TNumEdit *edtPecuaristaInicial, *edtPecuaristaFinal;
    QToolButton *btnPecuaristaInicial, *btnPecuaristaFinal;
    QLabel *lblPecuaristaInicial, *lblPecuaristaFinal;
    QRadioButton *rbDadosGerais, *rbComplementares, *rbTodas;
    db::Query *q_PropriedadeRural;

    propriedades::NivelRelatorio nivel() const;
    // The chosen report over the reopened query (the checks not run).
    report::Report &Relatorio();

    void B_VisualizaClick() override;
    void B_ImprimeClick() override;
    // F3 or the button: the rancher search; a chosen code goes into the edit.
    void pesquisaPecuarista(TNumEdit *edit);
    // Leaving a code edit: the rancher's name, or "< Todos >" for 0.
    void saiPecuarista(TNumEdit *edit);

    // Where the print button sends the laid-out pages; the default printer
    // unless a caller sets another.
    std::function<void(const report::Document &)> imprimeDocumento;

private:
    void executa(bool visualiza);
    QLabel *rotuloDe(TNumEdit *edit) const;
    std::unique_ptr<report::Report> relatorio_;
    bool logoCarregado_[3] = {false, false, false};
    QImage logo_;
};

} // namespace valto::ui
