#pragma once
// The billing button of the lot-price panel: its mode (release or undo) and
// state for the focused lot, and the click with its checks in order, the
// release or its undo and the locks that follow. The rules are
// purchase_orders/core/liberacao_faturamento.

#include <QObject>

class QToolButton;

namespace valto::ordens {

class TDadosOrdemCompraDetalhe;
class TF_OrdemCompraDetalhe;

class TLiberacaoFaturamentoOrdemCompra : public QObject {
    Q_OBJECT
public:
    explicit TLiberacaoFaturamentoOrdemCompra(TF_OrdemCompraDetalhe &editor);

    QToolButton *b_LiberaFaturamento;

    // The editor's data exists: the button follows the focused lot.
    void vincula();
    // Mode and state of the button (and what goes with it) for the focused lot.
    void focoLote();
    void b_LiberaFaturamentoClick();

private:
    TDadosOrdemCompraDetalhe &dados();
    // The release; false when a check stopped it.
    bool libera(qlonglong lote);
    void desfaz(qlonglong lote);
    void modo(bool libera);
    void reabreLotes(qlonglong lote);

    TF_OrdemCompraDetalhe &editor_;
};

} // namespace valto::ordens
