#pragma once
// A grid cell being typed into when a save starts.

class QWidget;

namespace valto::ui {

// The cell open in any grid of `janela` is taken into its row, as leaving it
// would; a number the cell refuses is thrown instead (the column's caption
// naming it), its editor keeping the focus and what was typed.
void confirmaCelulasAbertas(QWidget *janela);

} // namespace valto::ui
