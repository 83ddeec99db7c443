#pragma once
// The editor's advances tab (grid, totals, the add/change/delete buttons
// through the advance window, the payable title of an advance) and its payee
// accounts tab (grid, add through the payee-account window, removal). The
// rules are purchase_orders/core/adiantamentos.h; these classes bind them to
// the editor's datasets and show their refusals.

#include "payables/core/servico_titulo.h"
#include "purchase_orders/core/adiantamentos.h"

#include <QObject>

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace valto::ui {
class DbGrid;
}

namespace valto::ordens {

class TF_OrdemCompraDetalhe;

// The order as the advances and accounts read it from the editor.
OrdemAdiantamento ordemDoEditor(TF_OrdemCompraDetalhe &editor);
// Shows a refusal of the advance rules and aborts.
[[noreturn]] void mostraRecusa(const RecusaAdiantamento &r);

class TAdiantamentosOrdemCompra : public QObject {
public:
    explicit TAdiantamentosOrdemCompra(TF_OrdemCompraDetalhe &editor);

    QWidget *Panel40; // the advances' buttons
    ui::DbGrid *DBGrid15;
    QLabel *lblValorTotal, *lblTotalSim;
    QToolButton *SpeedButton18, *SpeedButton19, *SpeedButton20, *SpeedButton7, *SpeedButton8;
    QMenu *PopupAdiantamento;
    QAction *Adiciona2, *Modifica2, *Exclui2;

    // How the title editor is shown; the real one unless a test sets another.
    titulos::AbreEditor abreEditor;

    // The editor's data exists: the hooks go on its advances.
    void vincula();
    void Ativa_Adiantamento();
    enum class Acao { Inclui, Altera, Exclui };
    void SpeedButton18Click(Acao acao);
    void SpeedButton7Click();
    void SpeedButton8Click();

private:
    TF_OrdemCompraDetalhe &editor_;
};

class TContasBancariasOrdemCompra : public QObject {
public:
    explicit TContasBancariasOrdemCompra(TF_OrdemCompraDetalhe &editor);

    ui::DbGrid *cxGrid3DBBandedTableView1;
    QToolButton *btn_NovoContaBancaria, *btn_ExcluiContaBancaria;

    void vincula();
    void habilitaContaBancaria();
    void btn_NovoContaBancariaClick();
    void btn_ExcluiContaBancariaClick();
    // The payee type the account window chose; read by the before-post.
    QString tipoPessoaEscolhido = QStringLiteral("J");

private:
    void reabre();
    TF_OrdemCompraDetalhe &editor_;
};

} // namespace valto::ordens
