#pragma once
// The older record editor: the same protocol as TF_DetailGrid5, with its
// questions always in Portuguese, a delete that always asks, and `Novo` and
// `Grava` as the steps a derived editor may replace.

#include "detailgrid5.h"

namespace valto::ui {

class TF_DetailGrid2 : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_DetailGrid2(QWidget *parent = nullptr);

    // Always asks "Deseja excluir registro?" first.
    void ExcluiRegistro(db::Query &MTable);
    // Saving and new are off while the window shows; all four are on after.
    void ConsultaRegistro(db::Query &MTable);

    // Finishes the focused data-aware edit first, then saves.
    void Grava() override;
    void ExecutaOnExit() override;
    void B_NovoClick() override;
    void B_GravaClick() override;

protected:
    bool FormClose() override;
};

} // namespace valto::ui
