#pragma once
// The bank register, opened from the payable titles and from the payment instructions.
class QWidget;

namespace valto::ui {
// Opens the bank register modally over `parent`.
void abreCadastroBancos(QWidget *parent);
}  // namespace valto::ui
