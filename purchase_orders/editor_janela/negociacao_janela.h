#pragma once
// The order editor's negotiation controls: the negotiated prices per species
// with the minimum term ("Preços Negociados"), the weight basis and the
// futures-market answer ("Geral"), the order's live-weight results ("Peso
// Vivo"), each slaughter lot's live-weight negotiation (the lots' "Peso Vivo"
// page) and the lock that frees or holds the negotiation data. The rules are
// purchase_orders/core/negociacao and purchase_orders/editor/negociacao_ordem.

#include <QObject>
#include <memory>

class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;

namespace valto::db {
class Database;
class Query;
}
namespace valto::ui {
class DbGrid;
class DBCheckBox;
class DBEdit;
class DBMemo;
}

namespace valto::ordens {

class TF_OrdemCompraDetalhe;
class TNegociacaoLote;

class TNegociacaoOrdemCompra : public QObject {
    Q_OBJECT
public:
    explicit TNegociacaoOrdemCompra(TF_OrdemCompraDetalhe &editor);
    ~TNegociacaoOrdemCompra() override;

    // "Preços Negociados"
    QFrame *pnlPrecoNegociadoDiasPrazo;
    ui::DBEdit *DBEdit5; // minimum payment term, days
    QLabel *DBText1, *DBText25, *DBText27; // price table, its description, validity
    QToolButton *cxButtonAlteraPrecoNegociado;
    ui::DbGrid *cxGridDBTableView1;
    // "Geral"
    QGroupBox *cxDBRadioGroupNegociacao;
    QRadioButton *rbPesoMorto, *rbPesoVivo;
    ui::DBCheckBox *DBCheckBox2; // weigh on the large scale
    QGroupBox *gbNegociacaoMercadoFuturo;
    ui::DBCheckBox *ckbNegociacaoMercadoFuturo;
    QLabel *txtDescricaoSituacaoMercadoFuturo;
    ui::DBMemo *edtJustificativaMercadoFuturo;
    // the order's "Peso Vivo"
    ui::DBEdit *edtPesoOrigem, *edtRendimentoNegociado, *edtLucroLote, *edtReducaoCusto;
    ui::DBEdit *edtRendimentoReal, *edtQuebraPesoViagem, *edtQuebraSobra, *edtPesoLiquidoBalancao;
    // the lots' "Peso Vivo"
    QToolButton *bNegociacaoPesoVivoLote;
    ui::DbGrid *cxGrid6DBBandedTableView1;

    // The lots' negotiation; made with the editor's data.
    TNegociacaoLote *lotes() const { return lotes_.get(); }

    void vincula();
    // What the editor's show sets up: the futures group, the lots' page and
    // the price table's panel.
    void aoMostrar();
    void PageControl1Change();
    // "Preços Negociados" became the items page.
    void precosNegociadosAtivada();
    // An item was asked for before any negotiated price: the term panel as
    // the order's price table says, and the term field to be typed.
    void precosNegociadosNaoInformados();

    void DBEdit5Enter();
    void DBEdit5Exit();
    void cxButtonAlteraPrecoNegociadoClick();
    void cxDBRadioGroupNegociacaoClick();
    void cxDBRadioGroup1Click();
    void atualizaNegociacaoPesoVivo();
    void bNegociacaoPesoVivoLoteClick();
    void ckbNegociacaoMercadoFuturoClick();
    void HabilitaNegociacaoMercadoFuturo(bool habilitar);
    void liberaDadosNegociacao(bool libera);

    // Whether "Negociado" accepts typing.
    void habilitaValorNegociado(bool editavel);
    bool valorNegociadoEditavel() const { return valorNegociadoEditavel_; }

private:
    db::Query *ordem() const;
    db::Database &banco() const;
    bool ordemEmEdicao() const;
    void reabrePrecoOriginacao();
    void reabreNegociacaoEspecie();
    void mostraSituacaoMercadoFuturo();
    bool eventFilter(QObject *o, QEvent *e) override;

    TF_OrdemCompraDetalhe &editor_;
    std::unique_ptr<TNegociacaoLote> lotes_;
    bool valorNegociadoEditavel_ = true;
};

} // namespace valto::ordens
