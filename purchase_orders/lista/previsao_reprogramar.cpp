#include "previsao_reprogramar.h"
#include "framework/registro_janelas.h"

#include "framework/controls.h"
#include "framework/core/session.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "platform/core/clock.h"
#include "purchase_orders/core/previsao_abate.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QToolButton>

namespace valto::ordens {

namespace {

// A date edit that may stay empty (its minimum shows as blank).
QDateEdit *campoData(QWidget *pai, const char *nome) {
    auto *e = new QDateEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    e->setCalendarPopup(true);
    e->setMinimumDate(QDate(1900, 1, 1));
    e->setSpecialValueText(QStringLiteral(" "));
    e->setDate(e->minimumDate());
    return e;
}

QDate dataDe(const QDateEdit *e) { return e->date() == e->minimumDate() ? QDate() : e->date(); }

} // namespace

TF_OrdemCompraFecharPrevisaoEscala::TF_OrdemCompraFecharPrevisaoEscala(QWidget *parent) : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_OrdemCompraFecharPrevisaoEscala"));
    setWindowTitle(QStringLiteral("Fechar Previsão de Abate"));
    btnFechar = ui::addToolButton(ToolBar1, QStringLiteral("btnFechar"), QStringLiteral("&Fechar Previsão Abate"), QString());
    edtDataAbate = campoData(ClientArea, "edtDataAbate");
    auto *form = new QFormLayout(ClientArea);
    form->addRow(QStringLiteral("Data Abate"), edtDataAbate);
    connect(btnFechar, &QToolButton::clicked, this, ui::guarded([this](bool) { btnFecharClick(); }));
}

void TF_OrdemCompraFecharPrevisaoEscala::showEvent(QShowEvent *e) {
    TF_Single_Form5::showEvent(e);
    edtDataAbate->setDate(vDataAbate.isValid() ? vDataAbate : edtDataAbate->minimumDate());
}

void TF_OrdemCompraFecharPrevisaoEscala::btnFecharClick() {
    const QDate data = dataDe(edtDataAbate);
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
        gravaPrevisao(d, fecha, vIdLinhaProducao, data);
    } catch (const std::exception &e) {
        ui::warning(QStringLiteral("Erro ao Fechar Escala: ") + QString::fromUtf8(e.what()));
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
    form->addRow(QStringLiteral("Nova Data de Abate"), edtDataAbate);
    form->addRow(QStringLiteral("Data Embarque"), edtDataEmbarque);
    connect(btnReprogramar, &QToolButton::clicked, this, ui::guarded([this](bool) { btnReprogramarClick(); }));
}

void TF_OrdemCompraReprogramar::btnReprogramarClick() {
    const QDate abate = dataDe(edtDataAbate), embarque = dataDe(edtDataEmbarque);
    db::Database &d = sessionDatabase();
    if (auto recusa = recusaReprogramacao(d, FIDOrdemCompraGado, abate, embarque, Clock::currentDate())) {
        ui::error(*recusa);
        return;
    }
    if (!ui::confirm(QStringLiteral("Deseja mover a ordem de compra para nova data informada?"))) return;
    try {
        reprogramaOrdem(d, FIDOrdemCompraGado, abate, embarque);
    } catch (const std::exception &e) {
        ui::error(QStringLiteral("Falha ao Reprogramar a Ordem de Compra!\rErro: ") + QString::fromUtf8(e.what()));
        return;
    }
    accept();
}

VALTO_REGISTRA_JANELA(TF_OrdemCompraFecharPrevisaoEscala);
VALTO_REGISTRA_JANELA(TF_OrdemCompraReprogramar);

} // namespace valto::ordens
