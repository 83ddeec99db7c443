#pragma once
// The order's cattle items in the editor: the add, change and remove buttons
// of the items tab, the item dialog they open on the editor's item dataset,
// and the order's totals under the grid. The rules are the editor data's
// (TDadosOrdemCompraDetalhe); these windows only ask and show.

#include "framework/dbcontrols.h"
#include "framework/detailgrid5.h"

#include <QObject>
#include <QPointer>

class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;

namespace valto::ordens {

class TDadosOrdemCompraDetalhe;
class TF_OrdemCompraDetalhe;

// Layout of the item dialog.
class TCF_OrdemCompraItens : public ui::TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TCF_OrdemCompraItens(QWidget *parent = nullptr);

    ui::DBEdit *DBEdit5, *DBText1;  // breed code and name
    QToolButton *b_raca;
    ui::DBEdit *DBEdit1, *DBText2;  // species code and name
    QToolButton *SpeedButton12;
    ui::DBEdit *DBEdit2;            // quantity
    ui::DBEdit *DBEdit3;            // average weight
    ui::DBEdit *DBEditValorUnitario;
    QLabel *Label7;                 // the purchase unit
    QGroupBox *rdgFormaPagamento;
    QRadioButton *rbAVista, *rbAPrazo;
    QLabel *Label6;
    ui::DBEdit *DBEdit6;            // commission rate
    QLabel *lblJustificativa;
    ui::DBMemo *mmJustificativa;
};

// The item dialog. Saving goes through the editor data's item save: every
// check first, then the item with its audit row and the order's totals in one
// transaction.
class TF_OrdemCompraItens : public TCF_OrdemCompraItens {
    Q_OBJECT
public:
    TF_OrdemCompraItens(TDadosOrdemCompraDetalhe &dados, QWidget *parent = nullptr);
    ~TF_OrdemCompraItens() override;

    // Dialog-wide values of the advisor's commission settings.
    int idEspecieComissao = 0;
    int utiliza = 0;
    int permite_alterar_aliquota = 0;
    // Set by the caller: the order may still take items after approval.
    bool habilitaBotaoInclui = false;
    // Set by the caller for a change: the settlement guard already ran.
    bool validaAcerto = false;

    void Novo() override;
    void Altera() override;
    void Grava() override;
    void Cancela() override;
    void B_NovoClick() override;

    void DBEdit1Exit();
    void DBEdit5Exit();
    void SpeedButton12Click();
    void b_racaClick();

protected:
    void FormShow() override;

private:
    void leFormaPagamento();
    TDadosOrdemCompraDetalhe &dados_;
};

// The item dialog of the running add or change; empty otherwise.
extern QPointer<TF_OrdemCompraItens> F_OrdemCompraItens;

// The items tab of the editor: its buttons, the grid's pop-up and the totals.
class TItensOrdemCompra : public QObject {
    Q_OBJECT
public:
    explicit TItensOrdemCompra(TF_OrdemCompraDetalhe &editor);

    QToolButton *SpeedButton6, *SpeedButton11, *SpeedButton13;
    QLabel *lblTotalCabecas, *lblValorTotal, *lblTotalPauta, *lblValorIcms, *lblValorFunrural;

    void SpeedButton6Click();
    void SpeedButton11Click();
    void SpeedButton13Click();
    // The editor's data exists: the grid's drawing.
    void vincula();
    // Shows the order's stored totals.
    void mostraTotais();

    // The list's situation check for the current order ("may the editor change it?").
    bool VerificaSituacao(bool validar_recebimento);
    bool habilitaBotaoInclui();

private:
    TDadosOrdemCompraDetalhe &dados();
    // The order row in edit is saved first, and goes back into edit.
    void gravaOrdemEmEdicao();
    bool validaAcertoNecessario();

    TF_OrdemCompraDetalhe &editor_;
};

} // namespace valto::ordens
