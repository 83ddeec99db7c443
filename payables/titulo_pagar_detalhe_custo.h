#pragma once
// The cost-row dialog: one row of the title's cost distribution, its value,
// commitment (a ledger account on the unified chart), cost object,
// observation and accounting history. The row's checks before post are the
// title editor's; this dialog supplies the descriptions its exits read.

#include "framework/detailgrid2.h"
#include "payables/core/controles_titulo.h"
#include "payables/core/plano_contas_titulo.h"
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
    QLabel *L_Conta_Contabil;   // the ordinary chart's ledger account of the row
    DBMemo *DBMemo1;
    // "Histórico Contábil"
    QWidget *Panelhistorico;
    DBEdit *DBEdit4;
    QToolButton *btn_historico;
    QLabel *DBText4;
    // The setting, read at every show.
    int plano_contas_unificado = 0;

    // The totals shown above the row, as the editor computed them.
    void mostraTotais(const QString &distribuido, const QString &aDistribuir);

    void DBEdit3Exit();
    void DBEdit2Exit();
    void DBEdit4Exit();
    // Searches of the commitment (F3 always), of the cost object and of the
    // history (F3 while offered).
    void b_empenhoClick();
    void b_objetoClick();
    void btn_historicoClick();
    // Reads the unified chart's account of the commitment and sets or clears
    // the row's cost object by it.
    void verifica_conta_contabil(const QString &empenho);
    // The account read last.
    const titulos::ContaContabil &contaContabil() const { return conta_; }
    void B_GravaClick() override;
    void Grava() override;

protected:
    void FormShow() override;

private:
    QVariant escolhe(const titulos::PesquisaTitulo &p);
    void aplicaHabilitacao();
    qlonglong empresa();
    titulos::TituloPagarDados &dados_;
    titulos::ContaContabil conta_;
    bool contaLida_ = false, visualizaHistorico_ = false;
    QPointer<QWidget> pesquisa2_;
};

} // namespace valto::ui
