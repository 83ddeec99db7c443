// The list's slaughter-forecast button. Closing and reopening themselves are
// the forecast dialog's; the list only shows the button and names the action.

#include "ordem_compra.h"
#include "previsao_reprogramar.h"

#include "platform/db/query.h"
#include "framework/guard.h"
#include "purchase_orders/core/previsao_abate.h"

#include <QToolButton>

#include <algorithm>

namespace valto::ordens {

// Closes the query first so that the reopening runs with the company selected now, not with the
// rows of the one before.
void TF_OrdemCompra::abreParametroCompra() {
    Q_Parametro_Compra->close();
    Q_Parametro_Compra->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresaSelecionada());
    Q_Parametro_Compra->open();
}

// The button shows only when a parameter row exists and its flag is 1; a company without a row
// hides it.
void TF_OrdemCompra::Q_Parametro_CompraAfterOpen() {
    const bool fecha = !Q_Parametro_Compra->isEmpty() &&
                       Q_Parametro_Compra->fieldByName(QStringLiteral("UTILIZA_FECHAMENTO_PREVISAO")).asInteger() == 1;
    btnFecharPrevisao->setVisible(fecha);
}

// Without a current row it returns early, so the button keeps the caption and hint of the last
// order shown.
void TF_OrdemCompra::AtualizaBotaoPrevisao() {
    if (!MainTable->active() || MainTable->isEmpty()) return;
    const BotaoPrevisao b = botaoPrevisao(MainTable->fieldByName(QStringLiteral("SITUACAO_ESCALA_OC")).asString());
    btnFecharPrevisao->setText(b.caption);
    btnFecharPrevisao->setToolTip(b.dica);
    // The width grows but never shrinks: at 120, a hint of 150 widens it to 150, and a later hint
    // of 100 leaves it there.
    btnFecharPrevisao->resize(std::max(btnFecharPrevisao->width(), btnFecharPrevisao->sizeHint().width()),
                              btnFecharPrevisao->height());
}

namespace {

// Both dialogs change what the list shows, so it is read again even after an error.
struct ReleLista {
    TF_OrdemCompra *w;
    ~ReleLista() {
        // The guard matters here because an exception leaving a destructor would end the program.
        ui::guard([this] { w->B_LocalizaClick(); });
    }
};

} // namespace

void TF_OrdemCompra::btnFecharPrevisaoClick() {
    if (!MainTable->active() || MainTable->isEmpty()) return;
    // Declared before the dialog and so destroyed after it: the list is read again once the dialog
    // is gone, also when the user cancels.
    ReleLista rele{this};
    TF_OrdemCompraFecharPrevisaoEscala dialogo(this);
    dialogo.vDataAbate = MainTable->fieldByName(QStringLiteral("Data Abate")).asDate();
    dialogo.vIdLinhaProducao = MainTable->fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asInteger();
    const BotaoPrevisao b = botaoPrevisao(MainTable->fieldByName(QStringLiteral("SITUACAO_ESCALA_OC")).asString());
    dialogo.fecha = b.fecha;
    dialogo.btnFechar->setText(b.caption);
    dialogo.btnFechar->setToolTip(b.dica);
    dialogo.exec();
}

void TF_OrdemCompra::btnReprogramarClick() {
    const qlonglong id = ordemAtual();
    if (id == 0) return;
    ReleLista rele{this};
    TF_OrdemCompraReprogramar dialogo(this, id);
    dialogo.exec();
}

} // namespace valto::ordens
