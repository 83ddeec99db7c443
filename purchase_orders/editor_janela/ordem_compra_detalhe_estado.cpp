// The editor's state buttons: close, cancel and approve (each with its undo)
// and the modification of an approved order. The actions themselves are
// AcoesOrdemCompra's; the window saves the row first, lets the action write
// the order back into the list's row inside its own transaction, then reads
// the list again and enables the buttons for the new situation.

#include "utilitarios_janela.h"
#include "ordem_compra_detalhe.h"
#include "formas_pagamento.h"
#include "negociacao_janela.h"
#include "tabela_desconto.h"
#include "purchase_orders/editor_janela/monitoramento_ordem_janela.h"
#include "itens_ordem.h"
#include "lotes_ordem.h"

#include "framework/controls.h"
#include "framework/guard.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/values.h"
#include "purchase_orders/core/acoes_estado.h"
#include "purchase_orders/core/direitos_ordem.h"
#include "purchase_orders/core/situacao.h"
#include "purchase_orders/workflow/acoes_ordem.h"

#include <QScopedValueRollback>
#include <QApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace valto::ordens {

namespace {

QToolButton *botao(QWidget *barra, const char *nome, const char *texto) {
    auto *b = new QToolButton(barra);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(S(texto));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus); // the pending field check runs before the action, not on a click
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setEnabled(false);
    if (barra->layout()) barra->layout()->addWidget(b);
    return b;
}

} // namespace

QIcon iconeEstado(Imagem imagem) {
    QStyle *s = QApplication::style();
    switch (imagem) {
    case Imagem::Fechar: return s->standardIcon(QStyle::SP_DialogApplyButton);
    case Imagem::Cancelar: return s->standardIcon(QStyle::SP_DialogCancelButton);
    case Imagem::Aprovar: return s->standardIcon(QStyle::SP_DialogYesButton);
    case Imagem::Retorna: return s->standardIcon(QStyle::SP_ArrowBack);
    case Imagem::Calcular: break;
    }
    return {};
}

void TCF_OrdemCompraDetalhe::montaBotoesEstado() {
    SpeedButton25 = botao(ToolBar2, "SpeedButton25", "&Fechar");
    SpeedButton28 = botao(ToolBar2, "SpeedButton28", "&Cancelar");
    SpeedButton38 = botao(ToolBar2, "SpeedButton38", "A&provar");
    btnModificar = botao(ToolBar2, "btnModificar", "&Modificar");
    if (auto *h = qobject_cast<QHBoxLayout *>(ToolBar2->layout())) h->addStretch();
}

void TF_OrdemCompraDetalhe::ligaBotoesEstado() {
    connect(SpeedButton25, &QToolButton::clicked, this, ui::guarded([this](bool) { SpeedButton25Click(); }));
    connect(SpeedButton28, &QToolButton::clicked, this, ui::guarded([this](bool) { SpeedButton28Click(); }));
    connect(SpeedButton38, &QToolButton::clicked, this, ui::guarded([this](bool) { SpeedButton38Click(); }));
    connect(btnModificar, &QToolButton::clicked, this, ui::guarded([this](bool) { btnModificarClick(); }));
}

// The rules' inputs for the stored order shown; none for a new or absent one.
std::optional<EntradasRegrasEditor> TF_OrdemCompraDetalhe::entradasRegrasDaOrdem() {
    const qlonglong id = MainTable && MainTable->active() && MainTable->state() != db::DataSetState::Insert && dados_
                             ? dados_->idOrdem()
                             : 0;
    if (id <= 0) return std::nullopt;
    try {
        return entradasRegras(carregaEntradasAcaoEstado(banco(), id, !NO_Update));
    } catch (const Error &) {
        return std::nullopt;
    }
}

void TF_OrdemCompraDetalhe::AtivaBotoes() {
    ativaBotoesEstado();
    if (const auto e = entradasRegrasDaOrdem()) {
        aplicaRegras(regrasBotoes(*e));
    } else if (dados_ && dados_->gera_faturamento_ordem_compra == 1) {
        // an order not stored yet has no priced lot to settle
        aplicaRegras({{Controle::btnAcerto, false}});
    }
    if (FormasPagamento) FormasPagamento->bloqueiaFormaPagamentoAlcada();
    if (Monitoramento) Monitoramento->habilitaMonitoramento();
}

void TF_OrdemCompraDetalhe::travaAprovacaoAoMostrar() {
    if (const auto e = entradasRegrasDaOrdem()) aplicaRegras(ordens::travaAprovacaoAoMostrar(*e));
}

EntradasRegrasEditor TF_OrdemCompraDetalhe::entradasRegras(const EntradasAcaoEstado &e) {
    EntradasRegrasEditor r;
    r.situacao = e.ordem.situacao;
    const QVariant modifica = campo(*MainTable, "ID_MODIFICA_OC");
    if (!modifica.isValid()) {
        if (e.ordem.idModificaOc > 0) r.idModificaOc = e.ordem.idModificaOc;
    } else if (!db::isNullValue(modifica)) {
        r.idModificaOc = db::variantToInt(modifica);
    }
    r.aprovacaoOrdemCompra = e.parametros.aprovacaoOrdemCompra;
    r.aprovador = e.direitos.aprovador;
    db::Query &parametros = dados_->Q_Parametros;
    r.bloqNegociacaoOcAprovada =
        parametros.active() && !parametros.isEmpty() && inteiro(campo(parametros, "BLOQ_NEGOCIACAO_OC_APROVADA")) == 1;
    db::Query &funcionario = dados_->Q_Funcionario;
    r.alteraTabDesconto = funcionario.active() && !funcionario.isEmpty() &&
                          inteiro(campo(funcionario, "ALTERA_TAB_DESCONTO_GADO")) == 1;
    r.habilitaBotaoInclui = Itens && Itens->habilitaBotaoInclui();
    db::Query &lote = dados_->Q_LoteAbate;
    r.temLotes = lote.active() && !lote.isEmpty();
    if (r.temLotes) {
        r.loteLiberadoFaturamento = !db::isNullValue(campo(lote, "DATA_LIBERACAO_FAT"));
        r.loteExisteAcerto = inteiro(campo(lote, "EXISTE_ACERTO")) == 1;
    }
    r.geraFaturamentoOrdemCompra = dados_->gera_faturamento_ordem_compra;
    if (r.geraFaturamentoOrdemCompra == 1) leEntradasAcerto(banco(), e.idOrdem, r);
    return r;
}

void TF_OrdemCompraDetalhe::aplicaRegras(const EstadoControles &regras) {
    const bool soMostra = viewOnly() || !B_Grava->isEnabled() || modoLista == QLatin1String("C");
    for (const auto &[controle, usar] : regras) {
        if (usar && soMostra) continue;
        QWidget *w = nullptr;
        switch (controle) {
        case Controle::SpeedButton6: w = Itens ? Itens->SpeedButton6 : nullptr; break;
        case Controle::SpeedButton11: w = Itens ? Itens->SpeedButton11 : nullptr; break;
        case Controle::SpeedButton13: w = Itens ? Itens->SpeedButton13 : nullptr; break;
        case Controle::DBEdit1: w = DBEdit1; break;
        case Controle::SpeedButton12: w = SpeedButton12; break;
        case Controle::DBEdit2: w = DBEdit2; break;
        case Controle::SpeedButton9: w = SpeedButton9; break;
        case Controle::DBEdit3: w = DBEdit3; break;
        case Controle::SpeedButton10: w = SpeedButton10; break;
        case Controle::DBEDT_ResponsavelAbate: w = DBEDT_ResponsavelAbate; break;
        case Controle::BTN_ResponsavelAbate: w = BTN_ResponsavelAbate; break;
        case Controle::DBEdit4: w = DBEdit4; break;
        case Controle::b_moeda: w = b_moeda; break;
        case Controle::AdrockDBRadioGroup1: w = AdrockDBRadioGroup1; break;
        case Controle::b_transportadora: w = b_transportadora; break;
        case Controle::DBEdit6:
            // out of the tab order too, so a locked order does not open on it
            ui::HabilitaEdicaoControle(DBEdit6, usar);
            continue;
        case Controle::SpeedButton15: w = FormasPagamento ? FormasPagamento->SpeedButton15 : nullptr; break;
        case Controle::SpeedButton16: w = FormasPagamento ? FormasPagamento->SpeedButton16 : nullptr; break;
        case Controle::btnIncluirTabelaDesconto: w = TabelaDesconto ? TabelaDesconto->btnIncluirTabelaDesconto : nullptr; break;
        case Controle::btnAlterarTabelaDesconto: w = TabelaDesconto ? TabelaDesconto->btnAlterarTabelaDesconto : nullptr; break;
        case Controle::view_FormaPagamento:
            if (FormasPagamento) FormasPagamento->habilitaGrade(usar);
            continue;
        case Controle::cxGridDBTableView1ValorNegociado:
            if (Negociacao) Negociacao->habilitaValorNegociado(usar);
            continue;
        case Controle::cxButtonAlteraPrecoNegociado: w = Negociacao ? Negociacao->cxButtonAlteraPrecoNegociado : nullptr; break;
        case Controle::ckbNegociacaoMercadoFuturo: w = Negociacao ? Negociacao->ckbNegociacaoMercadoFuturo : nullptr; break;
        case Controle::cxDBRadioGroupNegociacao: w = Negociacao ? Negociacao->cxDBRadioGroupNegociacao : nullptr; break;
        case Controle::DBCheckBox2: w = Negociacao ? Negociacao->DBCheckBox2 : nullptr; break;
        case Controle::cxDBRadioGroup1: w = DBComboTipoAbate; break;
        case Controle::btnAcerto: w = Lotes ? Lotes->btnAcerto : nullptr; break;
        case Controle::AdrockDBDateTimeEdit1: w = AdrockDBDateTimeEdit1; break;
        case Controle::AdrockDBDateTimeEdit2: w = AdrockDBDateTimeEdit2; break;
        default: continue; // controls of pages this editor does not have yet
        }
        if (w) w->setEnabled(usar);
        // the buyer is a party of the order like the advisor: locked with it
        if (controle == Controle::DBEdit1 || controle == Controle::SpeedButton12)
            (controle == Controle::DBEdit1 ? static_cast<QWidget *>(DBEdit7) : SpeedButton14)->setEnabled(usar);
    }
}

void TF_OrdemCompraDetalhe::ativaBotoesEstado() {
    QToolButton *const botoes[] = {SpeedButton25, SpeedButton28, SpeedButton38, btnModificar};
    const qlonglong id = MainTable && MainTable->active() && MainTable->state() != db::DataSetState::Insert && dados_
                             ? dados_->idOrdem()
                             : 0;
    if (id <= 0) {
        // an order not saved yet has no situation to act on
        for (QToolButton *b : botoes) b->setEnabled(false);
        return;
    }
    // situation, approver and rights as they are now, for the order's company
    EntradasAcaoEstado e;
    try {
        e = carregaEntradasAcaoEstado(banco(), id, !NO_Update);
    } catch (const Error &) {
        // not stored (yet): nothing to act on
        for (QToolButton *b : botoes) b->setEnabled(false);
        return;
    }
    const BotoesEstado estado = botoesEstado(Tela::Editor, e.ordem, e.parametros, e.direitos);
    const std::pair<QToolButton *, const BotaoEstado *> pares[] = {
        {SpeedButton25, &estado.fechar}, {SpeedButton28, &estado.cancelar},
        {SpeedButton38, &estado.aprovar}, {btnModificar, &estado.modificar}};
    // a window that only shows the order (consulting, no save) changes nothing
    const bool soMostra = viewOnly() || !B_Grava->isEnabled();
    for (const auto &[b, s] : pares) {
        b->setEnabled(s->habilitado && !soMostra);
        if (b != btnModificar) {
            b->setToolTip(s->dica);
            b->setIcon(iconeEstado(s->imagem));
        }
    }
}

// The order row in edit is saved first, so the action starts from what the
// user sees and the re-read below loses nothing. `sempre` false: only when
// something was typed.
void TF_OrdemCompraDetalhe::gravaAntesDaAcao(bool sempre) {
    if (!MainTable) throw Abort();
    const bool alterada = MainTable->modified() || MainTable->updateStatus() != db::UpdateStatus::Unmodified;
    if (MainTable->editing() && (sempre || alterada)) {
        Grava();
        Altera();
    } else if (dados_) {
        dados_->GravaFilhos();
    }
}

void TF_OrdemCompraDetalhe::gravaOrdemNova() {
    if (!MainTable || MainTable->state() != db::DataSetState::Insert) return;
    Grava();
    MainTable->edit();
}

void TF_OrdemCompraDetalhe::reabreLista(qlonglong idOrdem) {
    dados_->reabreLista(idOrdem);
    if (!NO_Update && !viewOnly() && !MainTable->isEmpty()) MainTable->edit();
}

// The state actions write only the columns they change, straight to the
// order; the row is then read again whole, so what another session stored
// meanwhile stays and the list row never writes the situation back.
void TF_OrdemCompraDetalhe::atualizarSituacao() {
    if (!MainTable || !dados_) return;
    reabreLista(dados_->idOrdem());
}

// Runs one state action on the order, then reads the row again whatever the
// outcome, so the list shows the database as it is.
template <typename Acao> bool TF_OrdemCompraDetalhe::executaAcaoEstado(Acao acao) {
    preparaDados();
    if (!MainTable || !dados_) return false;
    const qlonglong id = dados_->idOrdem();
    if (id <= 0) return false;
    AcoesOrdemCompra acoes(Tela::Editor, !NO_Update, banco(), this);
    if (relogin) acoes.relogin = relogin;
    bool procedimentoRodou = false;
    acoes.aposProcedimento = [&](qlonglong) { procedimentoRodou = true; };
    ResultadoAcao r;
    try {
        r = acao(acoes, id);
    } catch (...) {
        if (procedimentoRodou) ui::guard([&] { atualizarSituacao(); });
        ui::guard([this] { AtivaBotoes(); });
        throw;
    }
    if (procedimentoRodou || r.executada) atualizarSituacao();
    AtivaBotoes();
    return r.executada;
}

void TF_OrdemCompraDetalhe::SpeedButton25Click() {
    gravaAntesDaAcao(true);
    if (!executaAcaoEstado([](AcoesOrdemCompra &a, qlonglong id) { return a.Fechar(id); }) || !dados_) return;
    // an undone closing gives the header parties back; a closing takes them
    habilitaAssessorResponsavel(dados_->situacaoGravada() == QLatin1String("PE"));
}

void TF_OrdemCompraDetalhe::SpeedButton28Click() {
    gravaAntesDaAcao(true);
    executaAcaoEstado([](AcoesOrdemCompra &a, qlonglong id) { return a.Cancelar(id); });
}

void TF_OrdemCompraDetalhe::SpeedButton38Click() {
    gravaAntesDaAcao(false);
    executaAcaoEstado([](AcoesOrdemCompra &a, qlonglong id) { return a.Aprovar(id); });
    const qlonglong id = dados_ ? dados_->idOrdem() : 0;
    if (id <= 0) return;
    aplicaRegras(reabilitaAposAprovacao(entradasRegras(carregaEntradasAcaoEstado(banco(), id, !NO_Update))));
}

void TF_OrdemCompraDetalhe::btnModificarClick() {
    gravaAntesDaAcao(true);
    const QString titulo = windowTitle();
    if (executaAcaoEstado([&](AcoesOrdemCompra &a, qlonglong id) { return a.Modificar(id, titulo); }) && dados_)
        dados_->v_modifica = true;
}

} // namespace valto::ordens
