// Placeholder until the layout-H weighing list lands.
#include "impressao_romaneio.h"

#include <stdexcept>

namespace valto::romaneio {
void visualizaLayoutH(db::Database &, qlonglong, QWidget *) {
    throw std::runtime_error("Romaneio layout H ainda não disponível.");
}
}  // namespace valto::romaneio
