// The list's slaughter-forecast button. Closing and reopening themselves are
// the forecast dialog's; the list only shows the button and names the action.

#include "ordem_compra.h"

#include "platform/db/query.h"
#include "purchase_orders/core/previsao_abate.h"

#include <QToolButton>

#include <algorithm>

namespace valto::ordens {

void TF_OrdemCompra::abreParametroCompra() {
    Q_Parametro_Compra->close();
    Q_Parametro_Compra->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresaSelecionada());
    Q_Parametro_Compra->open();
}

void TF_OrdemCompra::Q_Parametro_CompraAfterOpen() {
    const bool fecha = !Q_Parametro_Compra->isEmpty() &&
                       Q_Parametro_Compra->fieldByName(QStringLiteral("UTILIZA_FECHAMENTO_PREVISAO")).asInteger() == 1;
    btnFecharPrevisao->setVisible(fecha);
}

void TF_OrdemCompra::AtualizaBotaoPrevisao() {
    if (!MainTable->active() || MainTable->isEmpty()) return;
    const BotaoPrevisao b = botaoPrevisao(MainTable->fieldByName(QStringLiteral("SITUACAO_ESCALA_OC")).asString());
    btnFecharPrevisao->setText(b.caption);
    btnFecharPrevisao->setToolTip(b.dica);
    btnFecharPrevisao->resize(std::max(btnFecharPrevisao->width(), btnFecharPrevisao->sizeHint().width()),
                              btnFecharPrevisao->height());
}

} // namespace valto::ordens
