#pragma once
// The list's two small dialogs: closing or reopening the slaughter forecast of
// a line and day, and moving one order to new slaughter and shipping dates.
// Their checks and writes are purchase_orders/core/previsao_abate's.

#include "framework/baseforms.h"
#include "framework/dbcontrols.h"

#include <QDate>

namespace valto::ordens {

class TF_OrdemCompraFecharPrevisaoEscala : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_OrdemCompraFecharPrevisaoEscala(QWidget *parent = nullptr);

    ui::DBDateEdit *edtDataAbate;
    QToolButton *btnFechar;
    QDate vDataAbate;
    qlonglong vIdLinhaProducao = 0;
    bool fecha = true;   // the action asked for: closing, else reopening

    void btnFecharClick();

protected:
    void showEvent(QShowEvent *e) override;
};

class TF_OrdemCompraReprogramar : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    TF_OrdemCompraReprogramar(QWidget *parent, qlonglong id);

    ui::DBDateEdit *edtDataAbate;
    ui::DBDateEdit *edtDataEmbarque;
    QToolButton *btnReprogramar;
    qlonglong FIDOrdemCompraGado;

    void btnReprogramarClick();
};

} // namespace valto::ordens
