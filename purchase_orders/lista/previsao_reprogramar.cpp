/*
 * Asks for dates in two modal dialogs and hands them to functions that check and write them. Both
 * follow the same path: read the fields, run the check, confirm with the user, write, and accept
 * only on success, though the forecast dialog confirms before its check and the order dialog after
 * it. A refusal comes back as an optional text, while a failure of the write arrives as an
 * exception; either one is shown and leaves the dialog open for another try. The caller of the
 * forecast dialog must fill in its public fields before running it.
 */
#include "previsao_reprogramar.h"
#include "framework/registro_janelas.h"

#include "framework/controls.h"
#include "framework/core/session.h"
#include "framework/dialogs.h"
#include "framework/errorwindow.h"
#include "framework/guard.h"
#include "platform/core/clock.h"
#include "purchase_orders/core/previsao_abate.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QToolButton>

namespace valto::ordens {

namespace {

// The parent widget owns the edit, so nothing here deletes it.
ui::DBDateEdit *campoData(QWidget *pai, const char *nome) {
    auto *e = new ui::DBDateEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

} // namespace

TF_OrdemCompraFecharPrevisaoEscala::TF_OrdemCompraFecharPrevisaoEscala(QWidget *parent) : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_OrdemCompraFecharPrevisaoEscala"));
    setWindowTitle(QStringLiteral("Fechar Previsão de Abate"));
    btnFechar = ui::addToolButton(ToolBar1, QStringLiteral("btnFechar"), QStringLiteral("&Fechar Previsão Abate"), QString());
    edtDataAbate = campoData(ClientArea, "edtDataAbate");
    auto *form = new QFormLayout(ClientArea);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(QStringLiteral("Data Abate"), edtDataAbate);
    connect(btnFechar, &QToolButton::clicked, this, ui::guarded([this](bool) { btnFecharClick(); }));
    // wide enough for its caption on the title bar
    setMinimumWidth(360);
}

// The date is filled in here and not in the constructor because the caller sets vDataAbate after
// building the dialog.
void TF_OrdemCompraFecharPrevisaoEscala::showEvent(QShowEvent *e) {
    TF_Single_Form5::showEvent(e);
    edtDataAbate->setData(vDataAbate);
}

// The date tested, confirmed and written is the one in the field, which may differ from the
// vDataAbate of the list's row; the production line stays the caller's.
void TF_OrdemCompraFecharPrevisaoEscala::btnFecharClick() {
    const QDate data = edtDataAbate->data();
    if (!data.isValid()) {
        ui::warning(QStringLiteral("É Necessário informar a Data do Abate!"));
        return;
    }
    if (!ui::confirm(fecha ? QStringLiteral("Deseja Fechar a Previsão da Escala de Abate?")
                           : QStringLiteral("Deseja Reabrir a Previsão da Escala de Abate?")))
        return;
    db::Database &d = sessionDatabase();
    if (auto recusa = recusaPrevisao(d, fecha, vIdLinhaProducao, data)) {
        ui::warning(*recusa);
        return;
    }
    try {
        // The write can still refuse after the check above has passed, so its answer is looked at
        // too.
        if (auto recusa = gravaPrevisao(d, fecha, vIdLinhaProducao, data)) {
            ui::warning(*recusa);
            return;
        }
    } catch (const std::exception &) {
        ui::warning(QStringLiteral("Erro ao Fechar Escala: ") + ui::TF_Erro::MensagemUsuario(std::current_exception()));
        return;
    }
    accept();
}

TF_OrdemCompraReprogramar::TF_OrdemCompraReprogramar(QWidget *parent, qlonglong id)
    : TF_Single_Form5(parent), FIDOrdemCompraGado(id) {
    setObjectName(QStringLiteral("F_OrdemCompraReprogramar"));
    setWindowTitle(QStringLiteral("Reprogramar para Nova Data de Abate"));
    btnReprogramar = ui::addToolButton(ToolBar1, QStringLiteral("btnReprogramar"), QStringLiteral("&Reprogramar"), QString());
    edtDataAbate = campoData(ClientArea, "edtDataAbate");
    edtDataEmbarque = campoData(ClientArea, "edtDataEmbarque");
    auto *form = new QFormLayout(ClientArea);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(QStringLiteral("Nova Data de Abate"), edtDataAbate);
    form->addRow(QStringLiteral("Data Embarque"), edtDataEmbarque);
    connect(btnReprogramar, &QToolButton::clicked, this, ui::guarded([this](bool) { btnReprogramarClick(); }));
    setMinimumWidth(420);
}

// The right to edit is demanded before the dates are checked, so a user without it gets no
// further.
void TF_OrdemCompraReprogramar::btnReprogramarClick() {
    const QDate abate = edtDataAbate->data(), embarque = edtDataEmbarque->data();
    db::Database &d = sessionDatabase();
    // moving an order and its lots is a change of them
    d.exigeDireito(db::DataAction::Edit);
    // Today's date is passed in, so the check takes the current day from this call.
    if (auto recusa = recusaReprogramacao(d, FIDOrdemCompraGado, abate, embarque, Clock::currentDate())) {
        ui::error(*recusa);
        return;
    }
    if (!ui::confirm(QStringLiteral("Deseja mover a ordem de compra para nova data informada?"))) return;
    try {
        if (auto recusa = reprogramaOrdem(d, FIDOrdemCompraGado, abate, embarque)) {
            ui::error(*recusa);
            return;
        }
    } catch (const std::exception &) {
        ui::error(QStringLiteral("Falha ao Reprogramar a Ordem de Compra!\rErro: ") +
                  ui::TF_Erro::MensagemUsuario(std::current_exception()));
        return;
    }
    // Reached only when the write neither refused nor threw, so an accepted dialog means the order
    // was moved.
    accept();
}

VALTO_REGISTRA_JANELA(TF_OrdemCompraFecharPrevisaoEscala);
VALTO_REGISTRA_JANELA(TF_OrdemCompraReprogramar);

} // namespace valto::ordens
