// Placeholder until the dot-matrix weighing lists land.
#include "impressao_romaneio.h"

#include <stdexcept>

namespace valto::romaneio {
void imprimeMatricial(db::Database &, const LoteImpressao &, const QString &, QWidget *) {
    throw std::runtime_error("Romaneio matricial ainda não disponível.");
}
// Throws instead of returning false, so the error text stays untouched and a caller that tests
// only the result is still stopped.
bool gravaArquivoRomaneio(db::Database &, const LoteImpressao &, const QString &, const QString &, QString *) {
    throw std::runtime_error("Romaneio matricial ainda não disponível.");
}
}  // namespace valto::romaneio
