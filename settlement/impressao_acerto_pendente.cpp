// Placeholder until the settlement statement window lands.
#include "impressao_acerto.h"

#include <stdexcept>

namespace valto::acerto {
void imprimeRelatorioAcerto(db::Database &, const ParametrosRelatorioAcerto &, QWidget *) {
    throw std::runtime_error("Relatório de Acerto ainda não disponível.");
}
}  // namespace valto::acerto
