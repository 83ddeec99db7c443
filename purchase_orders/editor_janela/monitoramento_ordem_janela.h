#pragma once
// The order editor's monitoring controls: the monitoring-number panel of the
// header, the receiving farm's number and button, and the monitoring tab with
// its request list and answers. The rules are in editor/monitoramento_ordem.

#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "purchase_orders/editor/monitoramento_ordem.h"

#include <QObject>
#include <memory>

class QFrame;
class QGroupBox;
class QToolButton;

namespace valto::ui {
class TF_OrdemCompraDetalhePrioridadeMonitoramento;
}

namespace valto::ordens {

class TF_OrdemCompraDetalhe;

class TMonitoramentoOrdem : public QObject {
    Q_OBJECT
public:
    explicit TMonitoramentoOrdem(TF_OrdemCompraDetalhe &editor);
    ~TMonitoramentoOrdem() override;

    QFrame *pnlNumeroMonitoramentoTac;
    ui::DBEdit *DBEdtNumeroTAC;
    QToolButton *btnIntegracaoNicePlanet;
    ui::DBEdit *edtPecuaristaReceb, *txtPecuaristaReceb, *edtPropriedadeReceb, *txtPropriedadeSec;
    QToolButton *btnPecuaristaReceb, *btnPropriedadeReceb;
    ui::DBEdit *edtMonitTacReceb;
    QToolButton *btnSolicitacaoReceb;
    QGroupBox *grpSolicitacao, *grpMonitoramento;
    QToolButton *bNovaSolicitacao, *btnAtualizaSolicitacao;
    ui::DbGrid *grdSolicitacao, *grdMonitoramento;
    db::Query *Q_Monitoramento;
    std::unique_ptr<ui::TF_OrdemCompraDetalhePrioridadeMonitoramento> F_OrdemCompraDetalhePrioridadeMonitoramento;

    // Shows or hides the controls by the company's switch and reopens the request list.
    void habilitaMonitoramento();
    void atualizaCaptionMonitoramento();
    // Consult of the farm's open request, or a new request after the priority dialog.
    void btnIntegracaoNicePlanetClick(BotaoMonitoramento botao);
    // Consult of the selected request; the greatest number stored for it goes to the order.
    void btnAtualizaSolicitacaoClick();
    // The receiving farm's owner and farm: their searches and checks.
    void btnPecuaristaRecebClick();
    void edtPecuaristaRecebExit();
    void btnPropriedadeRecebClick();
    void edtPropriedadeRecebExit();

private:
    void reabreLista();
    void segueSolicitacao();
    TF_OrdemCompraDetalhe &editor_;
    bool utiliza_ = false;
    QString unidade_;
};

} // namespace valto::ordens
