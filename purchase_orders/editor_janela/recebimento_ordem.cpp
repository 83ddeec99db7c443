/*
 * Lays out the receiving tab and feeds its two read-only grids from the editor's data. The
 * constructor only builds widgets and the popup menu; vincula() then ties each grid to its query,
 * and abre() closes and reopens both queries for the current order. Because vincula() dereferences
 * the editor's data without a test, that data must exist before it is called, while abre() simply
 * returns when there is none.
 */
#include "recebimento_ordem.h"

#include "ordem_compra_detalhe.h"
#include "utilitarios_janela.h"

#include "framework/dbgrid.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

namespace valto::ordens {

TRecebimentoOrdemCompra::TRecebimentoOrdemCompra(TF_OrdemCompraDetalhe &editor) : QObject(&editor), editor_(editor) {
    setObjectName(QStringLiteral("RecebimentoOrdemCompra"));
    QWidget *aba = editor.TabSheet9;
    auto *layout = new QVBoxLayout(aba);
    // the link panel belongs to this tab, its controls to the left
    layout->addWidget(editor.pnlOrdemRecebimento);
    if (auto *l = qobject_cast<QBoxLayout *>(editor.pnlOrdemRecebimento->layout())) l->addStretch();

    auto *divisao = new QSplitter(Qt::Vertical, aba);
    DBGridRecebimento = new ui::DbGrid(divisao);
    DBGridRecebimento->setObjectName(QStringLiteral("DBGridRecebimento"));
    DBGridRecebimento->setReadOnly(true);
    DBGridGadoRecebido = new ui::DbGrid(divisao);
    DBGridGadoRecebido->setObjectName(QStringLiteral("DBGridGadoRecebido"));
    DBGridGadoRecebido->setReadOnly(true);
    divisao->addWidget(DBGridRecebimento);
    divisao->addWidget(DBGridGadoRecebido);
    // The upper grid gets two shares of the spare height and the lower one gets one, so 300 extra
    // pixels split as 200 and 100.
    divisao->setStretchFactor(0, 2);
    divisao->setStretchFactor(1, 1);
    layout->addWidget(divisao, 1);

    PopupGadoRecebido = new QMenu(DBGridGadoRecebido);
    PopupGadoRecebido->setObjectName(QStringLiteral("PopupGadoRecebido"));
    Adiciona3 = PopupGadoRecebido->addAction(S("&Adiciona"));
    Modifica3 = PopupGadoRecebido->addAction(S("&Modifica"));
    Exclui3 = PopupGadoRecebido->addAction(S("&Exclui"));
    Adiciona3->setObjectName(QStringLiteral("Adiciona3"));
    Modifica3->setObjectName(QStringLiteral("Modifica3"));
    Exclui3->setObjectName(QStringLiteral("Exclui3"));
    DBGridGadoRecebido->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view Qt reports this position in viewport coordinates, so the viewport does
    // the mapping; mapping from the grid itself would shift the menu by the header's size.
    connect(DBGridGadoRecebido, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        PopupGadoRecebido->exec(DBGridGadoRecebido->viewport()->mapToGlobal(p));
    });
}

void TRecebimentoOrdemCompra::vincula() {
    TDadosOrdemCompraDetalhe &d = *editor_.dados();
    DBGridRecebimento->setDataset(&d.Q_Recebimento);
    DBGridGadoRecebido->setDataset(&d.Q_GadoRecebido);
}

void TRecebimentoOrdemCompra::abre() {
    TDadosOrdemCompraDetalhe *d = editor_.dados();
    if (!d) return;
    db::Query &r = d->Q_Recebimento;
    r.close();
    r.paramByName(S("ID_ORDEM_COMPRA_GADO")).setValue(d->idOrdem());
    r.open();
    // the species follow the receiving the grid is on
    db::Query &g = d->Q_GadoRecebido;
    g.close();
    g.open();
    // Mode "C" or a closed settlement is enough by itself to turn the three menu actions off, even
    // when there are rows.
    const bool somenteVe = editor_.modoLista == QLatin1String("C") || d->acertoEncerrado;
    for (QAction *a : {Adiciona3, Modifica3, Exclui3}) a->setEnabled(!g.isEmpty() && !somenteVe);
}

} // namespace valto::ordens
