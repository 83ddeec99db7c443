#pragma once
// The purchase-order list: the orders of one production line around a base
// date, as a grid and as a planner by slaughter date, with the workflow bar
// whose buttons run the order's state actions. The rules live in
// purchase_orders/core and purchase_orders/workflow; this window only wires them.

#include "framework/entrygrid5.h"
#include "framework/dbcontrols.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace valto::ui {
class DbGrid;
class TPlanner;
} // namespace valto::ui

namespace valto::ordens {

class PlannerOrdemCompra;
class TF_OrdemCompraPesquisa;

// Draws the 0/1 flag columns of a grid as check boxes.
class DelegadoMarcas : public QStyledItemDelegate {
    Q_OBJECT
public:
    DelegadoMarcas(ui::DbGrid *grade, QSet<QString> campos);
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    ui::DbGrid *grade_;
    QSet<QString> campos_;
};

// Layout of the list.
class TCF_OrdemCompra : public ui::TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TCF_OrdemCompra(QWidget *parent = nullptr);

    db::Query *Q_Empresa;
    db::Query *Q_Parametro_Compra; // purchase settings of the selected line's company
    db::Query *Q_TotalOrdemCompra; // totals of the search dialog's filter
    QComboBox *DBLookupComboBox1; // "Linha Produção"
    ui::DBDateEdit *cxDatePeriodo;     // "Data Base"
    QTabWidget *PageControl1;
    ui::DbGrid *DBGrid1;
    ui::TPlanner *DBPlanner2;
    QPushButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4;
    QToolButton *b_enviar, *btnReprogramar, *btnFecharPrevisao;
};

class TF_OrdemCompra : public TCF_OrdemCompra {
    Q_OBJECT
public:
    explicit TF_OrdemCompra(QWidget *parent = nullptr);
    ~TF_OrdemCompra() override;

    // The re-login of the approval; empty: the actions' own dialog.
    std::function<std::optional<QString>()> relogin;

    void B_LocalizaClick() override;
    // The list's mode as the editor reads it: "O" ordinary.
    QString form;

    // Each creates an order editor for the action on the current row and
    // releases it afterwards.
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;

    // Enables the workflow buttons for the current row.
    void AtivaBotoes();
    // The forecast button: shown when the company closes forecasts, offering
    // the closing or the reopening of the current order's line and day.
    void Q_Parametro_CompraAfterOpen();
    void AtualizaBotaoPrevisao();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton4Click();
    // The current order printed on screen.
    void B_PrintClick() override;
    // The current order e-mailed to its rancher.
    void b_enviarClick();
    // The forecast and reprogramming dialogs; the list is read again
    // however they end.
    void btnFecharPrevisaoClick();
    void btnReprogramarClick();

    // The search dialog, made with the list; its button stays hidden.
    TF_OrdemCompraPesquisa *F_OrdemCompraPesquisa;

    qlonglong empresaSelecionada() const;
    qlonglong linhaSelecionada() const;

protected:
    void FormShow() override;
    void MainTableAfterOpen(db::Query &q) override;

private:
    enum class AcaoEditor { Novo, Altera, Exclui };
    void abreEditor(AcaoEditor acao);
    // Defaults of a new order row; the modification rows go before the order.
    void MainTableAfterInsert(db::Query &q);
    void MainTableBeforeDelete(db::Query &q);
    void MainTableBeforePost(db::Query &q);
    void abreParametroCompra();

    qlonglong ordemAtual();
    // Runs a state action on the current order, then reads the row again.
    template <typename Acao> void executaAcao(Acao acao);
    void releRow(qlonglong idOrdem);

    PlannerOrdemCompra *planner_;
};

} // namespace valto::ordens
