#pragma once
// The schedule change from an order: the day's lots of the order's date and
// line, where the buyer adds a lot for the order, deletes one without
// corrals and moves one earlier or later. Every change is stored at once.

#include "slaughter_schedule/altera_escala_abate.h"

#include <functional>

namespace valto::ui {

class TF_OrdemCompraAlteraEscalaAbate : public TCF_AlteraEscalaAbate {
    Q_OBJECT
public:
    // `ordem` is the order list's current row, `lotes` the order editor's lots;
    // `lancarLote` refuses (after its message) a lot the order may not have.
    TF_OrdemCompraAlteraEscalaAbate(db::Query &ordem, db::Query &lotes, std::function<bool(qlonglong)> lancarLote,
                                    QWidget *parent = nullptr);

    QLabel *lblPrevisto;
    qlonglong empresa = 0;
    bool fechamentoEscala = false;

    escala::Selecao selecao() const;
    void B_LocalizaClick() override;
    void B_NovoClick() override;
    void B_ExcluiClick() override;
    void SpeedButton3Click();
    void SpeedButton1Click();
    void AtivaBotoes();

protected:
    void FormShow() override;
    void MainTableAfterOpen(db::Query &q) override;

private:
    void dataDaOrdem();
    void grava();
    db::Query &ordem_;
    db::Query &lotes_;
    std::function<bool(qlonglong)> lancarLote_;
};

// Ties the order editor's schedule button to this window.
void instalaAlteraEscalaNaOrdem();

} // namespace valto::ui
