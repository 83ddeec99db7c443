#pragma once
// The printing and weighing tools of the lot-price panel: the focused lot's
// weighing list in the layout the installation chooses, the settlement
// statement of the order's lots, the carcass-weighing generator (shown only
// after the billing re-login of the hidden "Visualizar Tudo") and the weighing
// reclassification. What each button prints or opens is reached through
// `saidas`, which tests may replace. The rules are purchase_orders/core/impressao_lote.

#include "purchase_orders/core/impressao_lote.h"
#include "settlement/relatorio_acerto.h"
#include "settlement/impressao_romaneio.h"

#include <QObject>
#include <functional>

class QAction;
class QWidget;
class QCheckBox;
class QToolButton;

namespace valto::db {
class Database;
}
namespace valto::romaneio {
class RomaneioLayoutM;
}

namespace valto::ordens {

class TDadosOrdemCompraDetalhe;
class TF_OrdemCompraDetalhe;

class TImpressaoLoteOrdemCompra : public QObject {
    Q_OBJECT
public:
    explicit TImpressaoLoteOrdemCompra(TF_OrdemCompraDetalhe &editor);

    QToolButton *SpeedButton2; // "Gera Pesagem das Carcaças", hidden until "Visualizar Tudo"
    QToolButton *SpeedButton3; // "Imprime Romaneio de Abate"
    QToolButton *SpeedButton4; // "Alterar Classificação"
    QToolButton *SpeedButton5; // "Imprimir Acerto"
    QCheckBox *cbxReciboUnico;
    QAction *Visualizar1;      // "Visualizar Tudo"

    struct Saidas {
        std::function<void(const romaneio::LoteImpressao &, const QString &layout)> matricial;
        std::function<void(qlonglong lote)> layoutH;
        std::function<void(qlonglong lote)> layoutN;
        // the open layout-M report, previewed
        std::function<void(romaneio::RomaneioLayoutM &)> layoutM;
        std::function<void(const acerto::OrigemAcerto &)> relatorioAcerto;
        std::function<void(qlonglong lote)> geraPesagem;
        std::function<void(qlonglong lote)> reclassifica;
        // the billing re-login; true when it connected
        std::function<bool()> loginFaturamento;
    } saidas;

    // Installed by the slaughter schedule, which builds on the orders: its
    // generator, reclassification and weighing list N over the editor.
    struct FerramentasAbate {
        std::function<void(db::Database &, qlonglong lote, QWidget *editor)> geraPesagem, reclassifica, layoutN;
    };
    static FerramentasAbate &ferramentasAbate();

    void vincula();
    // The editor shows: the short-cut of "Visualizar Tudo" from the company's parameters.
    void aoMostrar();
    // The lot focused in the lots grid changed.
    void focoLote();

    void SpeedButton3Click();
    void SpeedButton5Click();
    void SpeedButton2Click();
    void SpeedButton4Click();
    void Visualizar1Click();

private:
    TDadosOrdemCompraDetalhe &dados();
    // Pending lot and price-line edits are written before any of the buttons acts.
    void gravaPendentes();
    qlonglong loteFocado();
    void imprimeLayoutM(qlonglong lote);

    TF_OrdemCompraDetalhe &editor_;
};

} // namespace valto::ordens
