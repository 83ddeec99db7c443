/*
 * Puts a button beside the price-edit button that releases the focused lot for billing or takes
 * that release back. A change of lot or a reopened lot list leads to focoLote, which hands the
 * lot's fields to the core rules and sets the button, the price-edit button, the commission field
 * and the negotiation panel from their answer. A click posts what is being typed, then runs libera
 * or desfaz by the mode flag kept in editor_.Lotes->liberado_faturamento. Both write to the
 * database first and reopen the lots afterwards, so the window follows what is stored. vincula
 * needs the editor's data and is therefore a separate step after construction.
 */
#include "utilitarios_janela.h"
#include "liberacao_faturamento.h"

#include "framework/core/routines.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "lotes_ordem.h"
#include "negociacao_janela.h"
#include "ordem_compra_detalhe.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"
#include "precos_lote.h"
#include "vinculo_recebimento.h"
#include "purchase_orders/core/liberacao_faturamento.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"

#include <QBoxLayout>
#include <QScopedValueRollback>
#include <QStyle>
#include <QToolButton>

namespace valto::ordens {

namespace {

const QString kAtencao = QString::fromUtf8("Atenção");

void aviso(const QString &texto) { ui::messageBox(texto, kAtencao, ui::Icon::Warning, ui::Ok); }
bool confirma(const QString &texto) {
    return ui::messageBox(texto, kAtencao, ui::Icon::Question, ui::Yes | ui::No) == ui::Yes;
}

} // namespace

// The price panel must exist before this object: the new button takes its parent and its place
// from SpeedButton1 of editor.Precos.
TLiberacaoFaturamentoOrdemCompra::TLiberacaoFaturamentoOrdemCompra(TF_OrdemCompraDetalhe &editor)
    : QObject(&editor), editor_(editor) {
    setObjectName(QStringLiteral("LiberacaoFaturamentoOrdemCompra"));
    QToolButton *precos = editor.Precos->SpeedButton1;
    b_LiberaFaturamento = botao(precos->parentWidget(), "b_LiberaFaturamento", "Liberar Faturamento",
                                "Libera Ordem de Compra para o Faturamento.");
    b_LiberaFaturamento->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // beside the price-edit button, on the lot-price panel's bar
    auto *painel = qobject_cast<QBoxLayout *>(precos->parentWidget()->layout());
    // The bar is expected as the first item of the panel's layout. If the layout is missing, empty
    // or starts with a plain widget, barra is null and the button stays a child of the panel
    // without a place in a layout.
    QBoxLayout *barra = painel && painel->count() ? qobject_cast<QBoxLayout *>(painel->itemAt(0)->layout()) : nullptr;
    // With the price button at index 2 the new one goes in at 3. If it is not in this bar, indexOf
    // gives -1 and the button goes in at 0, the front.
    if (barra) barra->insertWidget(barra->indexOf(precos) + 1, b_LiberaFaturamento);
    modo(true);
    // Stays disabled until focoLote has judged a lot.
    b_LiberaFaturamento->setEnabled(false);
    connect(b_LiberaFaturamento, &QToolButton::clicked, this,
            ui::guarded([this](auto &&...) { b_LiberaFaturamentoClick(); }));
}

// Throws Abort when the editor has no data, so callers can use the reference without a check.
// focoLote tests for the data first because a dataset signal may reach it without any.
TDadosOrdemCompraDetalhe &TLiberacaoFaturamentoOrdemCompra::dados() {
    if (!editor_.dados()) throw Abort();
    return *editor_.dados();
}

// Qt runs the slots of a signal in the order they were connected, so this must be called after the
// lots' own vincula. Otherwise the lots' handler would run last and could overwrite the state set
// here.
void TLiberacaoFaturamentoOrdemCompra::vincula() {
    db::Query &l = dados().Q_LoteAbate;
    // after the lots' own handlers, which set the price panel for the lot
    connect(&l, &db::Query::currentChanged, this, [this](int) { ui::guard([this] { focoLote(); }); });
    connect(&l, &db::Query::reset, this, [this] { ui::guard([this] { focoLote(); }); });
}

// Icon, hint, caption and the shared flag change together. The flag tells what the next click
// does: true means the click releases the lot, so it is true while the lot is not yet released.
void TLiberacaoFaturamentoOrdemCompra::modo(bool libera) {
    QStyle *s = b_LiberaFaturamento->style();
    b_LiberaFaturamento->setIcon(libera ? s->standardIcon(QStyle::SP_ArrowForward) : iconeEstado(Imagem::Retorna));
    b_LiberaFaturamento->setToolTip(libera ? compra::kHintLiberaFaturamento : compra::kHintDesfazFaturamento);
    b_LiberaFaturamento->setText(libera ? S("Liberar Faturamento") : S("Desfazer Faturamento"));
    if (editor_.Lotes) editor_.Lotes->liberado_faturamento = libera;
}

// Judges the lot from the fields already read, plus one query for a released lot. With no lot,
// existe stays false and the rules still run, so the controls are set for an empty list too.
void TLiberacaoFaturamentoOrdemCompra::focoLote() {
    if (!editor_.dados()) return;
    TDadosOrdemCompraDetalhe &d = dados();
    db::Query &l = d.Q_LoteAbate;
    compra::LoteFaturamento lote;
    lote.existe = l.active() && !l.isEmpty();
    lote.pesoMorto = editor_.Precos ? editor_.Precos->ordem().peso_morto : true;
    qlonglong id = 0;
    if (lote.existe) {
        id = l.fieldByName(QStringLiteral("ID_LOTE_ABATE")).asInteger();
        lote.acertoEncerrado = inteiro(l.fieldByName(QStringLiteral("EXISTE_ACERTO")).value()) == 1;
        lote.encerrado = !l.fieldByName(QStringLiteral("DATA_ENCERRAMENTO")).isNull();
        lote.liberado = !l.fieldByName(QStringLiteral("DATA_LIBERACAO_FAT")).isNull();
        // Only a released lot can be undone, so only then is the settlement looked up. A
        // settlement whose cancelado is null counts as not cancelled.
        if (lote.liberado)
            lote.acertoNaoCancelado = l.database()->scalar(
                QStringLiteral("SELECT EXISTS (SELECT 1 FROM valto_pec.acerto a /*PRG# 3362*/\n"
                               "  JOIN valto_pec.acerto_lote al ON al.id_acerto = a.id_acerto\n"
                               " WHERE al.id_lote_abate = :id_lote_abate AND coalesce(a.cancelado, 0) = 0)"),
                {{QStringLiteral("id_lote_abate"), id}}).toBool();
    }
    const compra::EstadoFaturamentoLote e = compra::estadoFaturamentoLote(lote);
    const bool somenteLeitura = editor_.modoLista == QLatin1String("C") || d.acertoEncerrado;
    b_LiberaFaturamento->setEnabled(e.habilitado && !somenteLeitura);
    // While the rules disable the button, its old caption and flag remain. That does no harm
    // because the click handler returns at once on a disabled button.
    if (e.habilitado) modo(e.libera);
    if (editor_.Precos) editor_.Precos->SpeedButton1->setEnabled(e.alteraPrecos && !somenteLeitura);
    if (!somenteLeitura) editor_.HabilitaValorComissao(e.comissao);
    if (e.liberaNegociacao && editor_.Negociacao) editor_.Negociacao->liberaDadosNegociacao(*e.liberaNegociacao);
}

// Closes and opens the query so the release date just written is read, then goes back to the given
// lot; 0 skips the search. The closing focoLote sets the controls even if no signal came from the
// move.
void TLiberacaoFaturamentoOrdemCompra::reabreLotes(qlonglong lote) {
    TDadosOrdemCompraDetalhe &d = dados();
    db::Query &l = d.Q_LoteAbate;
    l.close();
    l.paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(d.idOrdem());
    l.open();
    if (lote) l.locate(QStringLiteral("ID_LOTE_ABATE"), lote);
    focoLote();
}

bool TLiberacaoFaturamentoOrdemCompra::libera(qlonglong lote) {
    TDadosOrdemCompraDetalhe &d = dados();
    db::Database &banco = *d.Q_LoteAbate.database();
    db::Query *m = editor_.MainTable.data();
    const QDate dataAbate = db::variantToDateTime(campo(*m, "Data Abate", "DATA_ABATE")).date();
    // A first pass before the question, so the user is not asked to confirm a release that is
    // already known to be refused. It holds no lock, which is why the same two checks come again
    // inside the transaction.
    const auto loteProntoParaLiberar = [&] {
        const QStringList currais = compra::curraisNaoAlocados(banco, d.idOrdem(), d.codigoEmpresa(), dataAbate);
        if (!currais.isEmpty()) {
            aviso(compra::mensagemCurralNaoAlocado(currais));
            return false;
        }
        if (!compra::loteEncerrado(banco, lote)) {
            aviso(compra::kMsgLoteNaoEncerrado);
            return false;
        }
        return true;
    };
    if (!loteProntoParaLiberar()) return false;
    // Declining returns true: false is kept for a release that a check stopped.
    if (!confirma(compra::kMsgConfirmaLiberacaoFaturamento)) return true;

    // the lot and its order stay put from here to the release: what was
    // answered above is checked again, with everything below, on what is
    // stored. A refusal is shown once the lock is let go, never while the
    // user reads it.
    std::optional<QString> recusa;
    {
        db::Transaction t(banco);
        t.lock({{QStringLiteral("valto_pec.lote_abate"), {{QStringLiteral("id_lote_abate"), lote}}},
                {QStringLiteral("valto_pec.ordem_compra_gado"), {{QStringLiteral("id_ordem_compra_gado"), d.idOrdem()}}}});
        const QStringList currais = compra::curraisNaoAlocados(banco, d.idOrdem(), d.codigoEmpresa(), dataAbate);
        if (!currais.isEmpty()) recusa = compra::mensagemCurralNaoAlocado(currais);
        else if (!compra::loteEncerrado(banco, lote)) recusa = compra::kMsgLoteNaoEncerrado;

        // the order as just saved
        const db::Result o = banco.exec(
            QStringLiteral("SELECT coalesce(id_contrato_mp, 0), coalesce(liberado_para_acerto, 0), coalesce(peso_morto, 1),\n"
                           "       valor_comissao\n"
                           "  FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = :id /*PRG# 3362*/"),
            {{QStringLiteral("id"), d.idOrdem()}});
        if (o.rowCount() == 0) return false;
        const bool pesoMorto = inteiro(o.value(0, 2)) != 0;
        const ParametroCompra parametros = leParametroCompra(banco, d.codigoEmpresa());
        // From here each check runs only while recusa is empty, so the first refusal is the one
        // shown and the later queries are skipped.
        if (!recusa && compra::exigeLiberacaoAcerto(parametros.preco.utiliza_contrato_mp, db::variantToInt(o.value(0, 0)),
                                                    inteiro(o.value(0, 1))))
            recusa = compra::kMsgOrdemSemLiberacaoAcerto;
        if (!recusa && parametros.controle_desconto == 1) recusa = compra::recusaTabelaDesconto(banco, d.idOrdem());
        if (!recusa)
            recusa = compra::recusaLinhasPreco(
                compra::linhasPrecoFaturamento(banco, lote, pesoMorto),
                d.Q_LoteAbate.fieldByName(QStringLiteral("SITUACAO_LOTE_ABATE")).asString());
        if (!recusa && !pesoMorto) recusa = compra::recusaQuantidadesVivoMorto(banco, lote);
        // isHidden is true only for a field hidden explicitly. isVisible would also be false while
        // the field's tab is in the background, and the check would then be skipped.
        if (!recusa && !editor_.DBE_Comissao->isHidden() && db::isNullValue(o.value(0, 3)))
            recusa = compra::kMsgValorComissao;
        if (!recusa) {
            // a price check that stops the release leaves the items waiting
            // for a price release: that situation is stored, not rolled back
            const compra::ResultadoValidacaoLote cota = d.validaPrecoLoteCota();
            if (!cota.mensagem.isEmpty()) {
                recusa = cota.mensagem;
                t.commit();
            } else {
                compra::liberaFaturamento(banco, lote);
                t.commit();
            }
        }
    }
    if (recusa) {
        aviso(*recusa);
        return false;
    }
    if (editor_.Precos) {
        editor_.Precos->bloqueiaGradePrecosLote();
        editor_.Precos->SpeedButton1->setEnabled(false);
    }
    modo(false);
    // Comes after the commit, so focoLote inside it sees the release date. The commission field is
    // locked after it because focoLote may set that field too.
    reabreLotes(lote);
    editor_.HabilitaValorComissao(false);
    if (editor_.VinculoRecebimento) editor_.VinculoRecebimento->atualizaBotaoVinculoRecebimento(false);
    return true;
}

// Mirrors the end of libera: the undo is stored first, then the lots are read again, and the
// commission field is opened last so that focoLote does not have the final word on it.
void TLiberacaoFaturamentoOrdemCompra::desfaz(qlonglong lote) {
    if (!confirma(compra::kMsgConfirmaDesfazerFaturamento)) return;
    compra::desfazLiberacaoFaturamento(*dados().Q_LoteAbate.database(), lote);
    if (editor_.Precos) editor_.Precos->SpeedButton1->setEnabled(true);
    modo(true);
    reabreLotes(lote);
    editor_.HabilitaValorComissao(true);
    if (editor_.VinculoRecebimento) editor_.VinculoRecebimento->atualizaBotaoVinculoRecebimento(false);
}

void TLiberacaoFaturamentoOrdemCompra::b_LiberaFaturamentoClick() {
    if (!b_LiberaFaturamento->isEnabled()) return;
    TDadosOrdemCompraDetalhe &d = dados();
    db::Query &l = d.Q_LoteAbate;
    if (!l.active() || l.isEmpty()) return;
    // Restored on every way out, including an exception from a save or a check.
    const QScopedValueRollback<bool> liberando(d.vLiberandoFaturamento, true);
    // The checks in libera read the database, so a price row and an order still in edit are posted
    // and saved first. Altera then puts the order back into edit for the user.
    if (d.Q_LoteAbatePreco.editing()) d.Q_LoteAbatePreco.post();
    db::Query *m = editor_.MainTable.data();
    if (m && m->editing()) {
        editor_.Grava();
        editor_.Altera();
    }
    const qlonglong lote = l.fieldByName(QStringLiteral("ID_LOTE_ABATE")).asInteger();
    // the mode is the lot's state, read when it was focused
    const bool modoLibera = editor_.Lotes ? editor_.Lotes->liberado_faturamento : true;
    if (modoLibera) libera(lote);
    else desfaz(lote);
}

} // namespace valto::ordens
