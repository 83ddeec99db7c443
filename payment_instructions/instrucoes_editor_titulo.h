#pragma once
// The payment instructions as the title editor's tab sees them.

namespace valto::ui {

// Makes the title editor build its instruction rows and window from this part.
void instalaInstrucoesEditorTitulo();

} // namespace valto::ui
