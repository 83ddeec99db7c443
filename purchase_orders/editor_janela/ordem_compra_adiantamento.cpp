#include "ordem_compra_adiantamento.h"

namespace valto::ordens {

QPointer<TF_OrdemCompraAdiantamento> F_OrdemCompraAdiantamento;

TCF_OrdemCompraAdiantamento::TCF_OrdemCompraAdiantamento(QWidget *parent) : ui::TF_DetailGrid5(parent) {
    setObjectName(QStringLiteral("CF_OrdemCompraAdiantamento"));
    setWindowTitle(QStringLiteral("Adiantamentos"));
}

TF_OrdemCompraAdiantamento::TF_OrdemCompraAdiantamento(QWidget *parent) : TCF_OrdemCompraAdiantamento(parent) {
    setObjectName(QStringLiteral("F_OrdemCompraAdiantamento"));
}

} // namespace valto::ordens
