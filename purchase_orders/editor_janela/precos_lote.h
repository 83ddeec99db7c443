#pragma once
// The price lines of the focused slaughter lot in the editor ("Acerto" page):
// the lines grid by weight type, the edit mode opened by a confirmed re-login,
// the line's net weight, total and Funrural kept in step while it is edited,
// the checks before a line is stored (released lot, permitted heads, the
// justification of a changed unit price) and the lot's totals with Funrural
// and bonuses. The arithmetic is purchase_orders/core/lot_prices.

#include "platform/core/decimal.h"
#include "framework/dbgrid.h"
#include "purchase_orders/core/lot_prices.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStyledItemDelegate>
#include <QVariant>
#include <functional>
#include <map>
#include <optional>

class QHBoxLayout;
class QLabel;
class QModelIndex;
class QTabWidget;
class QToolButton;

namespace valto::db {
class Database;
class Query;
class Field;
} // namespace valto::db
namespace valto::ui {
class DbGrid;
}

namespace valto::ordens {

class TDadosOrdemCompraDetalhe;
class TF_OrdemCompraDetalhe;

// The species columns of the lines hold keys; the grid shows the species'
// names, and each is chosen by name from its own list: "Espécie Nota" from
// `notas` (the species of the order's producer invoices), "Espécie Pauta"
// from `pautas` (the species of the weight classes priced in its lots).
class DelegadoEspecies : public ui::NumberCellDelegate {
    Q_OBJECT
public:
    DelegadoEspecies(ui::DbGrid *grade, db::Database &banco, db::Query *notas, db::Query *pautas);
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    // The look-up list of a species column, or none for another column.
    db::Query *lista(const QModelIndex &index) const;

    ui::DbGrid *grade_;
    db::Query *notas_, *pautas_;
    QHash<qlonglong, QString> nomes_;
};

class TPrecosLoteOrdemCompra : public QObject {
    Q_OBJECT
public:
    explicit TPrecosLoteOrdemCompra(TF_OrdemCompraDetalhe &editor);

    QTabWidget *PageControlPrecosLote;
    QWidget *TabSheetPesoMorto, *TabSheetPesoVivo;
    ui::DbGrid *cxGrid1DBBandedTableView1;
    QToolButton *SpeedButton1;
    QLabel *lblPesoLiquido, *lblArrobas, *lblTotalGeral, *lblValorFunrural, *lblBonusFidelidade, *lblBonusUE,
        *lblBonusQualidade, *lblValorLiquido;

    // The reason for a changed unit price of a line: the reason stored, or
    // nothing when the user gave none. By default TF_OrdemCompraDetalheJustificativa.
    std::function<std::optional<qlonglong>(qlonglong idLoteAbatePreco)> justificativa;

    // Editor state of the lot prices.
    bool login_alteracao_LoteAbatePreco = false;
    bool permite_alterar_precos_lote = false;
    Decimal quantidade_anterior;
    Decimal quantidade_inicial;
    Decimal total_lote_abate_preco;
    Decimal peso_inicial;
    Decimal v_aliquota_funrural;
    compra::TotalLAPreco totais;

    void vincula();
    // The lot focused in the lots grid changed.
    void focoLote();
    // Reopens the lines of the focused lot for the weight type of the page.
    void abreLinhas();
    // Reads the lot's totals again and shows them.
    void abreTotais();

    void SpeedButton1Click();
    void PageControlPrecosLoteChange();
    // Every column and look-up closed: the edit mode ends, so moving to another
    // line opens nothing again. The billing release calls it once it released
    // the lot; entering the lots tab ends the edit mode through it too.
    void bloqueiaGradePrecosLote();

    // Look-ups of the focused line's weight class, typing and carcass quality
    // (precos_lote_pesquisas.cpp); each serves only while its column is open.
    QToolButton *btnClassificacao = nullptr, *btnTipificacao = nullptr, *btnQualidade = nullptr;
    void cxGrid1DBBandedTableView1CLASSIFICACAOPropertiesButtonClick();
    void cxGrid1DBBandedTableView1TIPIFICACAOPropertiesButtonClick();
    void cxGrid1DBBandedTableView1DESCRICAOPropertiesButtonClick();
    void cxGrid1DBBandedTableView1CellClick(const QModelIndex &celula);

    // The order's values the lines depend on, read for the focused lot.
    struct Ordem {
        bool peso_morto = true;
        int funrural_livre = 0;
        qlonglong id_contrato_mp = 0;
        int participa_programa_bonus = 0;
        QVariant id_entidade_proprietario;
    };
    const Ordem &ordem() const { return ordem_; }

private:
    TDadosOrdemCompraDetalhe &dados();
    int parametro(const char *coluna);
    int parametroCompra(const char *coluna);
    compra::UnidadeCompra unidade();
    compra::EdicaoPrecoLote edicao();
    void leOrdem();
    void beforePost(db::Query &q);
    void afterPost(db::Query &q);
    void campoAlterado(db::Query &q, const db::Field &f);
    void ajustaColunas(bool entrando);
    void guardaAnteriores(db::Query &q);
    void ordenaColunas();
    bool eventFilter(QObject *o, QEvent *e) override;
    Decimal somaAcertoLote();
    // The heads of the lot's stored lines of the order's weight type: the heads permitted.
    Decimal somaQuantidadeLote();
    void habilitaEdicao();
    void montaPesquisas(QHBoxLayout *barra);
    void habilitaPesquisas();
    void atualizaPesoLiquidoDaLinha();

    TF_OrdemCompraDetalhe &editor_;
    Ordem ordem_;
    QSet<QString> editaveis_;
    QSet<QString> pesquisas_; // look-up columns open
    std::map<QString, QVariant> anteriores_;
    bool recalculando_ = false;
    bool marcaItensA_ = false;
};

} // namespace valto::ordens
