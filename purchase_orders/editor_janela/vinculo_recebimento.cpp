/*
 * Lets the user attach a receiving order to the purchase order being edited, or detach it. An id
 * typed or searched goes into the row's ID_ORDEM_RECEBIMENTO, and DBEditOrdemRecebimentoExit
 * derives the origin text from it. The link button first rereads the stored link through
 * atualizaBotaoVinculoRecebimento, then vinculaOrdemRecebimento links or unlinks according to
 * vinculado_, and gravaNaLinha copies the result back into the row. vincula has an effect only
 * once the editor's MainTable exists.
 */
#include "utilitarios_janela.h"
#include "vinculo_recebimento.h"

#include "framework/controls.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "ordem_compra_detalhe.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "purchase_orders/core/vinculo_recebimento.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"
#include "recebimento_ordem.h"

#include <QBoxLayout>
#include <QToolButton>

namespace valto::ordens {

namespace {

const QString kAtencao = QString::fromUtf8("Atenção");

} // namespace

// Child of the editor, so Qt destroys it with the editor and the editor_ reference stays valid for
// its whole life.
TVinculoRecebimentoOrdemCompra::TVinculoRecebimentoOrdemCompra(TF_OrdemCompraDetalhe &editor)
    : QObject(&editor), editor_(editor) {
    setObjectName(QStringLiteral("VinculoRecebimentoOrdemCompra"));
    QFrame *painel = editor.pnlOrdemRecebimento;
    // the receiving order is typed or searched here
    editor.DBEditOrdemRecebimento->setReadOnly(false);
    editor.DBEditOrdemRecebimento->setFocusPolicy(Qt::StrongFocus);
    bPesquisaOrdemRecebimento = botao(painel, "bPesquisaOrdemRecebimento", "...", "Pesquisar Ordem de Recebimento (F3)");
    DBTextOrdemRecebimento = edit(painel, "DBTextOrdemRecebimento", 220, true);
    b_vincularOrdemRecebimento = botao(painel, "b_vincularOrdemRecebimento", "Vincular Recebimento",
                                       "Vincular / Desfazer Vínculo da Ordem de Recebimento");
    if (auto *l = qobject_cast<QBoxLayout *>(painel->layout())) {
        l->addWidget(bPesquisaOrdemRecebimento);
        l->addWidget(DBTextOrdemRecebimento);
        l->addWidget(b_vincularOrdemRecebimento);
    }
    editor.DBEditOrdemRecebimento->OnExit = [this](QWidget *) { DBEditOrdemRecebimentoExit(); };
    ui::aoTeclarF3(editor.DBEditOrdemRecebimento, bPesquisaOrdemRecebimento);
    connect(bPesquisaOrdemRecebimento, &QToolButton::clicked, this,
            ui::guarded([this](auto &&...) { bPesquisaOrdemRecebimentoClick(); }));
    connect(b_vincularOrdemRecebimento, &QToolButton::clicked, this,
            ui::guarded([this](auto &&...) { b_vincularOrdemRecebimentoClick(); }));
}

void TVinculoRecebimentoOrdemCompra::vincula() {
    if (editor_.MainTable) DBTextOrdemRecebimento->bind(editor_.MainTable.data(), S("PROCEDENCIA_ORDEM_RECEBIMENTO"));
}

// isHidden tells whether the panel itself was hidden, so it counts as shown even before the editor
// window is on screen. isVisible would be false at that moment.
bool TVinculoRecebimentoOrdemCompra::painelVisivel() const { return !editor_.pnlOrdemRecebimento->isHidden(); }

void TVinculoRecebimentoOrdemCompra::DBEditOrdemRecebimentoExit() {
    db::Query *m = editor_.MainTable.data();
    if (!m) return;
    const db::Field id = m->findField(S("ID_ORDEM_RECEBIMENTO"));
    const db::Field procedencia = m->findField(S("PROCEDENCIA_ORDEM_RECEBIMENTO"));
    if (!id.isValid() || !procedencia.isValid()) return;
    if (!m->editing()) m->edit();
    // An id that reads as 0 clears the origin. With another id whose origin is not found, the
    // origin already in the row stays.
    if (inteiro(id.value()) == 0) procedencia.setValue(QVariant());
    const QVariant origem = compra::procedenciaOrdemRecebimento(editor_.banco(), id.value());
    if (origem.isValid()) procedencia.setValue(origem);
}

void TVinculoRecebimentoOrdemCompra::bPesquisaOrdemRecebimentoClick() {
    if (!editor_.MainTable || !bPesquisaOrdemRecebimento->isEnabled()) return;
    const QVariant v =
        editor_.pesquisa5().Open(compra::sqlPesquisaOrdemRecebimento(), 1, 2, 3, ui::pgWordSearch);
    // Done before the null test, so focus returns to the id field even when nothing was chosen.
    editor_.DBEditOrdemRecebimento->setFocus();
    if (db::isNullValue(v)) return;
    db::Query *m = editor_.MainTable.data();
    if (!m->editing()) m->edit();
    m->fieldByName(S("ID_ORDEM_RECEBIMENTO")).setValue(v);
    // Writing the field from code does not leave the edit, so the origin is worked out by a direct
    // call.
    DBEditOrdemRecebimentoExit();
}

bool TVinculoRecebimentoOrdemCompra::atualizaBotaoVinculoRecebimento(bool avisa) {
    if (!painelVisivel() || !editor_.dados()) return false;
    QWidget *controles[] = {b_vincularOrdemRecebimento, editor_.DBEditOrdemRecebimento, bPesquisaOrdemRecebimento};
    // Turned on first and off again below when the order is released, so the state left by an
    // earlier order does not linger. This also undoes an earlier bloqueia.
    for (QWidget *w : controles) w->setEnabled(true);
    // an order not yet stored has no link
    const compra::EstadoVinculo e = compra::estadoVinculo(editor_.banco(), editor_.dados()->idOrdem());
    vinculado_ = e.vinculado();
    b_vincularOrdemRecebimento->setText(compra::legendaVinculo(e));
    if (!e.liberadoFaturamento) return true;
    for (QWidget *w : controles) w->setEnabled(false);
    if (avisa) ui::messageBox(compra::kMsgOrdemLiberadaFaturamento, kAtencao, ui::Icon::Warning, ui::Ok);
    return false;
}

void TVinculoRecebimentoOrdemCompra::bloqueia() {
    for (QWidget *w : {static_cast<QWidget *>(b_vincularOrdemRecebimento), static_cast<QWidget *>(bPesquisaOrdemRecebimento),
                       static_cast<QWidget *>(editor_.DBEditOrdemRecebimento)})
        w->setEnabled(false);
}

void TVinculoRecebimentoOrdemCompra::b_vincularOrdemRecebimentoClick() {
    if (!editor_.dados() || !editor_.MainTable) return;
    // Refreshes vinculado_ from the database just before it decides the direction, so a link
    // changed elsewhere since the last refresh is respected.
    if (!atualizaBotaoVinculoRecebimento(true)) return;
    vinculaOrdemRecebimento();
    TDadosOrdemCompraDetalhe &d = *editor_.dados();
    editor_.Recebimento->abre();
    d.Q_EspecieGado.close();
    d.Q_EspecieGado.open();
}

// Entry point for putting a link result into the row. It opens the row for editing when needed and
// reuses the exit handler, so id and origin change together.
void TVinculoRecebimentoOrdemCompra::gravaNaLinha(const QVariant &idOrdemRecebimento) {
    db::Query *m = editor_.MainTable.data();
    const db::Field id = m->findField(S("ID_ORDEM_RECEBIMENTO"));
    if (!id.isValid()) return;
    if (!m->editing()) m->edit();
    id.setValue(idOrdemRecebimento);
    DBEditOrdemRecebimentoExit();
}

void TVinculoRecebimentoOrdemCompra::vinculaOrdemRecebimento() {
    if (!painelVisivel() || !editor_.dados() || !editor_.MainTable) return;
    db::Query *m = editor_.MainTable.data();
    const qlonglong ordem = editor_.dados()->idOrdem();
    if (vinculado_) {
        try {
            // The caption changes before the database call, and the catch block puts it back if
            // that call throws.
            b_vincularOrdemRecebimento->setText(compra::kVincularRecebimento);
            const compra::EstadoVinculo e = compra::desvinculaOrdemRecebimento(editor_.banco(), m, ordem);
            // Taken from the state the call returns, so a call that throws leaves the flag as it
            // was.
            vinculado_ = e.vinculado();
            b_vincularOrdemRecebimento->setText(compra::legendaVinculo(e));
            gravaNaLinha(e.idOrdemRecebimento);
        } catch (...) {
            b_vincularOrdemRecebimento->setText(compra::kDesfazerVinculo);
            throw;
        }
        return;
    }
    const QVariant recebimento = m->fieldByName(S("ID_ORDEM_RECEBIMENTO")).value();
    // Without a receiving order there is nothing to link: the user is warned and sent to the field
    // before the database is touched.
    if (inteiro(recebimento) == 0) {
        ui::messageBox(compra::kMsgInformeOrdemRecebimento, kAtencao, ui::Icon::Warning, ui::Ok);
        editor_.DBEditOrdemRecebimento->setFocus();
        return;
    }
    try {
        b_vincularOrdemRecebimento->setText(compra::kDesfazerVinculo);
        const compra::EstadoVinculo e =
            compra::vinculaOrdemRecebimento(editor_.banco(), m, ordem, db::variantToInt(recebimento));
        vinculado_ = e.vinculado();
        b_vincularOrdemRecebimento->setText(compra::legendaVinculo(e));
        gravaNaLinha(e.idOrdemRecebimento);
    } catch (...) {
        b_vincularOrdemRecebimento->setText(compra::kVincularRecebimento);
        throw;
    }
}

} // namespace valto::ordens
