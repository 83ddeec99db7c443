#pragma once
// The cost-row dialog: one row of the title's cost distribution, its value,
// commitment, cost object and observation. The row's checks before post are
// the title editor's; this dialog supplies the descriptions its exits read.

#include "framework/detailgrid2.h"
#include "payables/core/titulo_pagar.h"

#include <QPointer>

class QLabel;
class QToolButton;

namespace valto::ui {

class DBEdit;
class DBMemo;

class TF_Titulo_Pagar_Detalhe_Custo : public TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Titulo_Pagar_Detalhe_Custo(titulos::TituloPagarDados &dados, QWidget *parent = nullptr);

    QLabel *DBText13, *DBText12;   // "Distribuído", "A Distribuir"
    DBEdit *DBEdit1, *DBEdit3, *DBEdit2;
    QToolButton *b_empenho, *b_objeto;
    QLabel *Label3, *DBText2, *DBText1;
    DBMemo *DBMemo1;

    // The totals shown above the row, as the editor computed them.
    void mostraTotais(const QString &distribuido, const QString &aDistribuir);

    void DBEdit3Exit();
    void DBEdit2Exit();
    // Searches of the commitment (F3 always) and of the cost object (F3 while offered).
    void b_empenhoClick();
    void b_objetoClick();
    void B_GravaClick() override;
    void Grava() override;

protected:
    void FormShow() override;

private:
    QVariant escolhe(const QString &sql, const db::Params &parametros);
    titulos::TituloPagarDados &dados_;
    QPointer<QWidget> pesquisa2_;
};

} // namespace valto::ui
