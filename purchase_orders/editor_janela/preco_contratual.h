#pragma once
// The "Preço Contratual" tab of the order editor: the supply contract in force,
// the indicators of the business-day window, the hedges applied to the order
// (added with the remaining weight, removed), the price per arroba for
// billing and the release for settlement with its undo; the order's sales
// contracts, loaded with the order and not shown. The rules are
// purchase_orders/core/preco_contratual.

#include "platform/core/decimal.h"
#include "platform/db/query.h"
#include "purchase_orders/core/preco_contratual.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QLabel;
class QToolButton;

namespace valto::ui {
class DbGrid;
class TF_PesquisaGlobal5;
} // namespace valto::ui

namespace valto::ordens {

class TDadosOrdemCompraDetalhe;
class TF_OrdemCompraDetalhe;

class TPrecoContratualOrdemCompra : public QObject {
    Q_OBJECT
public:
    explicit TPrecoContratualOrdemCompra(TF_OrdemCompraDetalhe &editor);
    ~TPrecoContratualOrdemCompra() override;

    QLabel *lblContrato, *lblVigencia, *lblFornecedor, *lblDiasMedia, *lblDataAbate;
    QLabel *lblMediaIndicadores, *lblPesoAplicadoIndicadores, *lblMediaHedge, *lblPesoAplicadoContrato;
    QLabel *lblValorBase, *lblAjustePrazo, *lblAjusteFunrural, *lblValorFatAcerto;
    ui::DbGrid *gridIndicadores, *gridHedge;
    QToolButton *btnAddContrato, *btnExcluirContrato, *btnLiberarAcerto;

    db::Query Q_Indice;
    db::Query Q_ContratoHedge;
    db::Query Q_ContratoVenda;
    db::UpdateSql updContratoHedge;
    db::UpdateSql UpdContratoVenda;

    // The prices last worked out (shown-only values included).
    compra::PrecosContrato precos;
    std::optional<compra::ContratoMP> contrato;
    std::optional<compra::JanelaIndicadores> janela;

    // The hedge chosen in the search; by default the global search dialog.
    std::function<QVariant(const QString &sql, const db::Params &parametros)> escolheHedge;

    // The editor shows: sales contracts opened, prices worked out, the release
    // button set from the order.
    void abre();
    void atualizaPrecosContratos();
    void pgContratosChange();
    void btnAddContratoClick();
    void btnExcluirContratoClick();
    void btnLiberarAcertoClick();
    // Deletes the current sales contract (no control is bound to it).
    void b_exclui_contratoClick();

    // The order's release for settlement, as stored.
    bool liberadoParaAcerto();

private:
    TDadosOrdemCompraDetalhe &dados();
    db::Database &banco();
    void montaDatasets();
    bool usaContrato();
    void mostra();
    void botaoLiberacao(bool liberado);
    void aplicaHedges(db::Query &q);

    TF_OrdemCompraDetalhe &editor_;
    QPointer<ui::TF_PesquisaGlobal5> pesquisa_;
    bool liberado_ = false;
    bool montado_ = false;
};

} // namespace valto::ordens
