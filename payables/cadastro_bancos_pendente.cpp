// Placeholder until the bank register lands.
#include "cadastro_bancos.h"

#include <stdexcept>

namespace valto::ui {
void abreCadastroBancos(QWidget *) { throw std::runtime_error("Cadastro de bancos ainda não disponível."); }
}  // namespace valto::ui
