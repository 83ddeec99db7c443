// The lot-price grid's look-ups (weight class, typing, carcass quality) and
// its cell click. The statements and fills are purchase_orders/editor/pesquisas_preco_lote.

#include "utilitarios_janela.h"
#include "precos_lote.h"

#include "framework/dbgrid.h"
#include "framework/guard.h"
#include "framework/pesquisaglobal.h"
#include "ordem_compra_detalhe.h"
#include "platform/db/database.h"
#include "platform/db/values.h"
#include "purchase_orders/core/lot_prices.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"
#include "purchase_orders/editor/pesquisas_preco_lote.h"

#include <QHBoxLayout>
#include <QModelIndex>
#include <QToolButton>
#include <memory>

namespace valto::ordens {

namespace {

// Reads a field of the current record as a decimal. A column the query lacks, or a value that
// yields no decimal, counts as zero, so callers can't tell a missing amount from a real 0.
Decimal dec(db::Query &q, const char *campo) {
    const db::Field f = q.findField(QString::fromLatin1(campo));
    return f.isValid() ? db::variantToDecimal(f.value()).value_or(Decimal()) : Decimal();
}

// The row chosen in the global search, or an invalid value.
QVariant escolhe(QWidget *dono, const Pesquisa &p) {
    // Owns the fallback dialog for this one search. It is declared outside the branch so that the
    // dialog lives until Open has returned; the shared dialog, when there is one, is used without
    // taking ownership.
    std::unique_ptr<ui::TF_PesquisaGlobal5> proprio;
    ui::TF_PesquisaGlobal5 *dialogo = ui::F_PesquisaGlobal5;
    if (!dialogo) {
        proprio = std::make_unique<ui::TF_PesquisaGlobal5>(dono);
        dialogo = proprio.get();
    }
    const QVariant v = dialogo->Open(p.sql, p.resultado, p.campoPadrao, p.operadorPadrao, ui::pgWordSearch);
    // A null result becomes an invalid QVariant, so callers need only test isValid() to know that
    // nothing was chosen.
    return db::isNullValue(v) ? QVariant() : v;
}

} // namespace

void TPrecosLoteOrdemCompra::montaPesquisas(QHBoxLayout *barra) {
    QWidget *pai = SpeedButton1->parentWidget();
    btnClassificacao = botao(pai, "btnClassificacao", "Clas.", "Pesquisa Classificação da Linha");
    btnTipificacao = botao(pai, "btnTipificacao", "Tipif.", "Pesquisa Tipificação da Linha");
    btnQualidade = botao(pai, "btnQualidade", "Qualid", "Pesquisa Qualidade da Linha");
    // The buttons go in right after SpeedButton1, in list order: with it at index 3 they take 4, 5
    // and 6. Were it not in this layout, indexOf would give -1 and they would start at 0.
    int posicao = barra->indexOf(SpeedButton1);
    for (QToolButton *b : {btnClassificacao, btnTipificacao, btnQualidade}) {
        barra->insertWidget(++posicao, b);
        // Closed from the start; habilitaPesquisas opens each one once its conditions hold.
        b->setEnabled(false);
    }
    connect(btnClassificacao, &QToolButton::clicked, this,
            ui::guarded([this](bool) { cxGrid1DBBandedTableView1CLASSIFICACAOPropertiesButtonClick(); }));
    connect(btnTipificacao, &QToolButton::clicked, this,
            ui::guarded([this](bool) { cxGrid1DBBandedTableView1TIPIFICACAOPropertiesButtonClick(); }));
    connect(btnQualidade, &QToolButton::clicked, this,
            ui::guarded([this](bool) { cxGrid1DBBandedTableView1DESCRICAOPropertiesButtonClick(); }));
    connect(cxGrid1DBBandedTableView1, &QAbstractItemView::clicked, this,
            ui::guarded([this](const QModelIndex &i) { cxGrid1DBBandedTableView1CellClick(i); }));
}

// A look-up serves while the grid is in edit mode and its column is open for
// the line; the bill release's lock closes them with the rest.
void TPrecosLoteOrdemCompra::habilitaPesquisas() {
    // Pairs each button with the column name looked up in pesquisas_. The quality button depends
    // on QUALIDADE, although its handler is named after DESCRICAO.
    const std::pair<QToolButton *, const char *> botoes[] = {
        {btnClassificacao, "CLASSIFICACAO"}, {btnTipificacao, "TIPIFICACAO"}, {btnQualidade, "QUALIDADE"}};
    // All three conditions must hold: with peso_morto true the buttons stay disabled even in edit
    // mode with their columns open. The null test allows a call before montaPesquisas has created
    // them.
    for (const auto &[b, coluna] : botoes)
        if (b) b->setEnabled(login_alteracao_LoteAbatePreco && !ordem_.peso_morto && pesquisas_.contains(S(coluna)));
}

// Recomputes PESO_LIQUIDO from the line's weight and discounts after a look-up. It does nothing
// unless the query is being edited, so it never puts a line into edit mode itself.
void TPrecosLoteOrdemCompra::atualizaPesoLiquidoDaLinha() {
    db::Query &q = dados().Q_LoteAbatePreco;
    if (!q.editing()) return;
    compra::LoteAbatePreco l;
    l.peso = dec(q, "PESO");
    l.desconto = dec(q, "DESCONTO_TIPIFICACAO");
    l.desconto_efetuado = dec(q, "DESCONTO");
    l.desconto_peso = dec(q, "DESCONTO_PESO");
    l.peso_liquido = dec(q, "PESO_LIQUIDO");
    const Decimal liquido = compra::AtualizaPesoLiquido(l, ordem_.peso_morto, std::nullopt);
    const db::Field f = q.fieldByName(QStringLiteral("PESO_LIQUIDO"));
    // An equal value is not written again. Null is tested apart, so a line without a net weight
    // gets one stored even when the result is 0.
    if (f.isNull() || f.asDecimal() != liquido) f.setAsDecimal(liquido);
}

void TPrecosLoteOrdemCompra::cxGrid1DBBandedTableView1CLASSIFICACAOPropertiesButtonClick() {
    // The button's state doubles as the permission, which also covers direct calls to this public
    // method. The button must exist by then, so montaPesquisas has to run first.
    if (!btnClassificacao->isEnabled()) return;
    TDadosOrdemCompraDetalhe &d = dados();
    db::Query &q = d.Q_LoteAbatePreco;
    if (!q.active() || q.isEmpty()) return;
    // The search is narrowed by the line's species and the company code; a line without a species
    // passes 0.
    const QVariant especie = q.fieldByName(QStringLiteral("ID_ESPECIE_GADO")).value();
    const QVariant v = escolhe(&editor_, pesquisaClassificacaoPesagem(d.codigoEmpresa(),
                                                                      db::isNullValue(especie) ? 0 : db::variantToInt(especie)));
    // The order matters: a cancelled search stops here before anything is applied to the line, and
    // the net weight is recomputed only when the fill reports success.
    if (!v.isValid() || !aplicaClassificacaoPesagem(*q.database(), q, v)) return;
    atualizaPesoLiquidoDaLinha();
}

void TPrecosLoteOrdemCompra::cxGrid1DBBandedTableView1TIPIFICACAOPropertiesButtonClick() {
    if (!btnTipificacao->isEnabled()) return;
    db::Query &q = dados().Q_LoteAbatePreco;
    if (!q.active() || q.isEmpty()) return;
    // Unlike the weight class search, this one takes neither company nor species, so the line's
    // values don't narrow it.
    const QVariant v = escolhe(&editor_, pesquisaTipificacao());
    if (v.isValid()) aplicaTipificacao(*q.database(), q, v);
    atualizaPesoLiquidoDaLinha();
}

void TPrecosLoteOrdemCompra::cxGrid1DBBandedTableView1DESCRICAOPropertiesButtonClick() {
    if (!btnQualidade->isEnabled()) return;
    db::Query &q = dados().Q_LoteAbatePreco;
    if (!q.active() || q.isEmpty()) return;
    const QVariant v = escolhe(&editor_, pesquisaQualidadeCarcaca());
    // Same rule as for the weight class: no choice or an unsuccessful fill leaves the net weight
    // as it was.
    if (!v.isValid() || !aplicaQualidadeCarcaca(*q.database(), q, v)) return;
    atualizaPesoLiquidoDaLinha();
}

// Remembers the heads of the line when its QUANTIDADE_ACERTO cell is clicked. Clicks on other
// columns keep the value remembered before.
void TPrecosLoteOrdemCompra::cxGrid1DBBandedTableView1CellClick(const QModelIndex &celula) {
    const db::Field f = cxGrid1DBBandedTableView1->columnField(celula.column());
    if (!f.isValid() || f.fieldName().compare(QStringLiteral("QUANTIDADE_ACERTO"), Qt::CaseInsensitive) != 0) return;
    db::Query &q = dados().Q_LoteAbatePreco;
    // The value comes from the query's current record, not from the row of the clicked index; a
    // null quantity is remembered as 0.
    if (q.active() && !q.isEmpty()) quantidade_anterior = dec(q, "QUANTIDADE_ACERTO");
}

} // namespace valto::ordens
