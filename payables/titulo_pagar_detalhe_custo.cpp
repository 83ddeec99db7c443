/*
 * Edits one line of a title's financial distribution: its value, empenho, cost object, note and
 * accounting history. The constructor builds and wires the controls, and FormShow binds them to
 * MainTable and loads the settings that steer the form. A code that is typed or picked through a
 * search ends in the same exit handler, which looks up its description. In unified mode
 * verifica_conta_contabil keeps the account in conta_, which the cost object's search and check
 * use and aplicaHabilitacao turns into enabled and visible controls. Saving ends in Grava, where a
 * refusal becomes a message and an Abort.
 */
#include "titulo_pagar_detalhe_custo.h"
#include "framework/registro_janelas.h"

#include "framework/controls.h"
#include "framework/core/routines.h"
#include "framework/dbcontrols.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/pesquisaglobal.h"
#include "payables/core/custos_titulo.h"
#include "payables/core/pesquisas_titulo.h"
#include "platform/db/values.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ui {

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }
} // namespace

// Only lays out the form and connects its events. MainTable is not touched here; the edits receive
// their fields in FormShow.
TF_Titulo_Pagar_Detalhe_Custo::TF_Titulo_Pagar_Detalhe_Custo(titulos::TituloPagarDados &dados, QWidget *parent)
    : TF_DetailGrid2(parent), dados_(dados) {
    setObjectName(S("F_Titulo_Pagar_Detalhe_Custo"));
    setWindowTitle(S("Distribuição Financeira"));
    resize(620, 380);
    auto *lay = new QGridLayout(ClientArea);
    int r = 0;
    DBText13 = new QLabel(ClientArea);
    DBText13->setObjectName(S("DBText13"));
    DBText12 = new QLabel(ClientArea);
    DBText12->setObjectName(S("DBText12"));
    lay->addWidget(new QLabel(S("Distribuído"), ClientArea), r, 0);
    lay->addWidget(DBText13, r, 1);
    lay->addWidget(new QLabel(S("A Distribuir"), ClientArea), r, 2);
    lay->addWidget(DBText12, r, 3);
    ++r;
    DBEdit1 = new DBEdit(ClientArea);
    DBEdit1->setObjectName(S("DBEdit1"));
    lay->addWidget(new QLabel(S("Valor"), ClientArea), r, 0);
    lay->addWidget(DBEdit1, r, 1);
    ++r;
    auto *destino = new QGroupBox(S("Destino"), ClientArea);
    auto *d = new QGridLayout(destino);
    const auto busca = [&](QWidget *pai, const char *nome) {
        auto *b = new QToolButton(pai);
        b->setObjectName(S(nome));
        b->setText(S("..."));
        b->setToolTip(S("Pesquisar (F3)"));
        return b;
    };
    Label3 = new QLabel(S("Empenho"), destino);
    DBEdit3 = new DBEdit(destino);
    DBEdit3->setObjectName(S("DBEdit3"));
    b_empenho = busca(destino, "b_empenho");
    DBText2 = new QLabel(destino);
    DBText2->setObjectName(S("DBText2"));
    d->addWidget(Label3, 0, 0);
    d->addWidget(DBEdit3, 0, 1);
    d->addWidget(b_empenho, 0, 2);
    d->addWidget(DBText2, 0, 3);
    DBEdit2 = new DBEdit(destino);
    DBEdit2->setObjectName(S("DBEdit2"));
    b_objeto = busca(destino, "b_objeto");
    DBText1 = new QLabel(destino);
    DBText1->setObjectName(S("DBText1"));
    d->addWidget(new QLabel(S("Objeto Custo"), destino), 1, 0);
    d->addWidget(DBEdit2, 1, 1);
    d->addWidget(b_objeto, 1, 2);
    d->addWidget(DBText1, 1, 3);
    L_Conta_Contabil = new QLabel(destino);
    L_Conta_Contabil->setObjectName(S("L_Conta_Contabil"));
    d->addWidget(L_Conta_Contabil, 2, 1, 1, 3);
    d->setColumnStretch(3, 1);
    lay->addWidget(destino, r, 0, 1, 4);
    ++r;
    DBMemo1 = new DBMemo(ClientArea);
    DBMemo1->setObjectName(S("DBMemo1"));
    DBMemo1->setMaxLength(500);
    lay->addWidget(new QLabel(S("Observação"), ClientArea), r, 0);
    lay->addWidget(DBMemo1, r, 1, 1, 3);
    ++r;
    Panelhistorico = new QWidget(ClientArea);
    Panelhistorico->setObjectName(S("Panelhistorico"));
    auto *h = new QHBoxLayout(Panelhistorico);
    h->setContentsMargins(0, 0, 0, 0);
    DBEdit4 = new DBEdit(Panelhistorico);
    DBEdit4->setObjectName(S("DBEdit4"));
    btn_historico = busca(Panelhistorico, "btn_historico");
    DBText4 = new QLabel(Panelhistorico);
    DBText4->setObjectName(S("DBText4"));
    h->addWidget(new QLabel(S("Histórico Contábil"), Panelhistorico));
    h->addWidget(DBEdit4);
    h->addWidget(btn_historico);
    h->addWidget(DBText4, 1);
    lay->addWidget(Panelhistorico, r, 0, 1, 4);
    FirstTabField = DBEdit1;

    // These exits are where a code is checked. The search handlers call the same functions after a
    // pick, so a change in one of them affects both ways of entering a code.
    DBEdit3->OnExit = [this](QWidget *) { DBEdit3Exit(); };
    DBEdit2->OnExit = [this](QWidget *) { DBEdit2Exit(); };
    DBEdit4->OnExit = [this](QWidget *) { DBEdit4Exit(); };
    connect(btn_historico, &QToolButton::clicked, this, guarded([this](bool) { btn_historicoClick(); }));
    aoTeclarF3(DBEdit4, btn_historico);
    connect(b_empenho, &QToolButton::clicked, this, guarded([this](bool) { b_empenhoClick(); }));
    connect(b_objeto, &QToolButton::clicked, this, guarded([this](bool) { b_objetoClick(); }));
    aoTeclarF3(DBEdit3, this, [this] { b_empenhoClick(); });
    aoTeclarF3(DBEdit2, b_objeto);
}

// Uses the shared search window when there is one, otherwise a private one created on the first
// search and kept for later ones. A null answer is turned into an invalid QVariant, because
// callers test isValid() and a typed null would pass that test.
QVariant TF_Titulo_Pagar_Detalhe_Custo::escolhe(const titulos::PesquisaTitulo &p) {
    TF_PesquisaGlobal2 *d = F_PesquisaGlobal2;
    if (!d) {
        if (!pesquisa2_) pesquisa2_ = new TF_PesquisaGlobal2(this);
        d = static_cast<TF_PesquisaGlobal2 *>(pesquisa2_.data());
    }
    const QVariant v = d->Open(p.sql, p.parametros, p.resultado, p.campoPadrao, p.operadorPadrao, pgWordSearch);
    return db::isNullValue(v) ? QVariant() : v;
}

// The company is taken from the title, not from the cost line being edited.
qlonglong TF_Titulo_Pagar_Detalhe_Custo::empresa() {
    return dados_.Q_TituloPagar->fieldByName(S("CODIGO_EMPRESA")).asInteger();
}

// Gathers the line's situation and applies the answer of habilitacaoLinhaCusto, which holds the
// rules. It has to run again whenever conta_, contaLida_ or one of the settings changes, since
// nothing else refreshes these controls.
void TF_Titulo_Pagar_Detalhe_Custo::aplicaHabilitacao() {
    using K = titulos::ControleCusto;
    titulos::SituacaoLinhaCusto s;
    s.doAdiantamento = MainTable->fieldByName(S("ORIGEM")).asString() == S("A");
    s.planoContasUnificado = plano_contas_unificado == 1;
    s.visualizaHistorico = visualizaHistorico_;
    // Tells an account that was read from the blank conta_ left by FormShow; the flags inside
    // conta_ alone could not show the difference.
    s.contaLida = contaLida_;
    s.centroCusto = conta_.possuiCentroCusto;
    s.objetosDaConta = conta_.possuiObjetoCusto;
    const titulos::HabilitacaoCusto h = titulos::habilitacaoLinhaCusto(s);
    DBEdit3->setEnabled(h.at(K::Empenho));
    b_empenho->setEnabled(h.at(K::Empenho));
    DBEdit2->setEnabled(h.at(K::ObjetoCusto));
    b_objeto->setEnabled(h.at(K::ObjetoCusto));
    L_Conta_Contabil->setVisible(h.at(K::RotuloConta));
    Panelhistorico->setVisible(h.at(K::PainelHistorico));
    DBEdit4->setEnabled(h.at(K::Historico));
    btn_historico->setEnabled(h.at(K::Historico));
}

// Reads the account into conta_ and adjusts the cost object to it. With a cost centre and
// possuiObjetoCusto equal to 1, that object is filled in. Without a cost centre the object is
// cleared. With a cost centre and another value, such as 3, the object stays as it is for the user
// to choose. The line is put into edit even if no field ends up changing.
void TF_Titulo_Pagar_Detalhe_Custo::verifica_conta_contabil(const QString &empenho) {
    db::Query &q = *MainTable;
    conta_ = titulos::leContaContabil(dados_.database(), empenho, empresa());
    contaLida_ = true;
    if (!q.editing()) q.edit();
    const auto poeObjeto = [&](const QVariant &codigo, const QString &descricao) {
        // Compared as text, so a number 12 and a text "12" count as equal and the code is not
        // written again. The description is written either way, with null standing for an empty
        // one.
        if (db::variantToString(q.fieldByName(S("CODIGO_OBJETO_CUSTO")).value()) != db::variantToString(codigo))
            q.fieldByName(S("CODIGO_OBJETO_CUSTO")).setValue(codigo);
        q.fieldByName(S("DESCRICAO_OBJETO_CUSTO")).setValue(descricao.isEmpty() ? QVariant() : QVariant(descricao));
        DBText1->setText(descricao);
    };
    if (conta_.possuiCentroCusto && conta_.possuiObjetoCusto == 1)
        poeObjeto(conta_.codigoObjetoCusto, conta_.descricaoObjetoCusto);
    else if (!conta_.possuiCentroCusto)
        poeObjeto(QVariant(), QString());
    // Must follow the new conta_, since the account decides whether the cost object can be edited.
    aplicaHabilitacao();
}

// The chart of accounts in use selects the search. Leaving the search without a choice returns
// before the line is put into edit. A picked code goes through DBEdit3Exit like a typed one, which
// also fills the description and, in unified mode, reads the account.
void TF_Titulo_Pagar_Detalhe_Custo::b_empenhoClick() {
    DBEdit3->setFocus();
    const titulos::PesquisaTitulo p = plano_contas_unificado == 1
                                          ? titulos::pesquisaEmpenhoUnificado(empresa())
                                          : titulos::pesquisaEmpenho(empresa(), UsuarioBanco());
    const QVariant v = escolhe(p);
    if (!v.isValid()) return;
    if (!MainTable->editing()) MainTable->edit();
    MainTable->fieldByName(S("CODIGO_EMPENHO")).setValue(db::variantToString(v));
    DBEdit3Exit();
}

void TF_Titulo_Pagar_Detalhe_Custo::b_objetoClick() {
    DBEdit2->setFocus();
    const QString empenho = MainTable->fieldByName(S("CODIGO_EMPENHO")).asString();
    titulos::PesquisaTitulo p;
    if (plano_contas_unificado == 1) {
        // The unified search takes its limits from conta_, so the account is read again for the
        // empenho now on the line. This also puts the line into edit before anything is picked.
        verifica_conta_contabil(empenho);
        p = titulos::pesquisaObjetoCustoUnificado(conta_, UsuarioBanco());
    } else {
        p = titulos::pesquisaObjetoCusto(empenho, empresa(), UsuarioBanco());
    }
    const QVariant v = escolhe(p);
    if (!v.isValid()) return;
    if (!MainTable->editing()) MainTable->edit();
    MainTable->fieldByName(S("CODIGO_OBJETO_CUSTO")).setValue(db::variantToInt(v));
    DBEdit2Exit();
}

// Writes both the code and the id of the chosen history, then lets DBEdit4Exit fill in the
// description. If the code cannot be read back, the id becomes null.
void TF_Titulo_Pagar_Detalhe_Custo::btn_historicoClick() {
    DBEdit4->setFocus();
    const QVariant v = escolhe(titulos::pesquisaHistorico());
    if (!v.isValid()) return;
    db::Query &q = *MainTable;
    if (!q.editing()) q.edit();
    q.fieldByName(S("CODIGO_HISTORICO")).setValue(db::variantToInt(v));
    const auto historico = titulos::leHistorico(dados_.database(), v);
    q.fieldByName(S("ID_HISTORICO")).setValue(historico ? QVariant(historico->id) : QVariant());
    DBEdit4Exit();
}

// Unlike the other two exits, an unknown code is not refused here: the description is simply
// emptied and the focus may move on.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit4Exit() {
    db::Query &q = *MainTable;
    const auto historico = titulos::leHistorico(dados_.database(), q.fieldByName(S("CODIGO_HISTORICO")).value());
    const QString descricao = historico ? historico->descricao : QString();
    // Written only when the line is in edit and the text differs, so passing through the field
    // leaves a browsed or unchanged line alone.
    if (q.editing() && q.fieldByName(S("DESCRICAO_HISTORICO")).asString() != descricao)
        q.fieldByName(S("DESCRICAO_HISTORICO")).setValue(descricao.isEmpty() ? QVariant() : QVariant(descricao));
    DBText4->setText(descricao);
}

// Takes both totals as finished text; the caller calculates them and must call again when they
// change.
void TF_Titulo_Pagar_Detalhe_Custo::mostraTotais(const QString &distribuido, const QString &aDistribuir) {
    DBText13->setText(distribuido);
    DBText12->setText(aDistribuir);
}

void TF_Titulo_Pagar_Detalhe_Custo::FormShow() {
    db::Query *q = MainTable;
    DBEdit1->bind(q, S("VALOR"));
    DBEdit3->bind(q, S("CODIGO_EMPENHO"));
    DBEdit2->bind(q, S("CODIGO_OBJETO_CUSTO"));
    DBMemo1->bind(q, S("OBSERVACAO"));
    DBEdit4->bind(q, S("CODIGO_HISTORICO"));
    TF_DetailGrid2::FormShow();
    // Set after the base FormShow, so these states prevail over what it may do to the same
    // controls.
    B_Grava->setEnabled(true);
    Grava1->setEnabled(true);
    B_Novo->setEnabled(true);
    // Read from the database at each show. Only the value 1 means a unified chart; the rest of the
    // form compares with 1 as well.
    plano_contas_unificado =
        int(db::variantToInt(dados_.database().scalar(S("SELECT plano_contas_unificado FROM valto.config_valto LIMIT 1"))));
    visualizaHistorico_ = titulos::visualizaHistorico(dados_.database());
    // The form can be shown for another line, so the account of the previous one is forgotten
    // before the controls are enabled from it.
    conta_ = {};
    contaLida_ = false;
    aplicaHabilitacao();
    DBText2->setText(q->fieldByName(S("DESCRICAO_EMPENHO")).asString());
    DBText1->setText(q->fieldByName(S("DESCRICAO_OBJETO_CUSTO")).asString());
    DBText4->setText(q->fieldByName(S("DESCRICAO_HISTORICO")).asString());
    const QString empenho = q->fieldByName(S("CODIGO_EMPENHO")).asString();
    if (q->state() == db::DataSetState::Insert)
        L_Conta_Contabil->clear();
    else
        L_Conta_Contabil->setText(titulos::rotuloContaContabil(dados_.database(), empenho, empresa(),
                                                               q->fieldByName(S("CODIGO_OBJETO_CUSTO")).asInteger()));
    // Limited to a line already in edit, because verifica_conta_contabil would put a browsed one
    // into edit. It comes after the descriptions are shown, as it may replace the cost object's
    // text.
    if (q->state() == db::DataSetState::Edit && plano_contas_unificado == 1) verifica_conta_contabil(empenho);
    Label3->setText(plano_contas_unificado == 1 ? S("Conta Contábil") : S("Empenho"));
    DBEdit1->setFocus();
}

// Checks the empenho and shows its description. An empty code passes, so the user can leave the
// field; B_GravaClick refuses it later. In unified mode the account is read before the
// description, so the cost object may change as well.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit3Exit() {
    db::Query &q = *MainTable;
    const QString empenho = q.fieldByName(S("CODIGO_EMPENHO")).asString().trimmed();
    if (!DBEdit3->isEnabled() || empenho.isEmpty()) return;
    const bool unificado = plano_contas_unificado == 1;
    if (unificado) verifica_conta_contabil(empenho);
    const auto descricao = unificado ? titulos::descricaoEmpenhoUnificado(dados_.database(), empenho, empresa())
                                     : titulos::descricaoEmpenho(dados_.database(), empenho, empresa());
    if (!descricao) {
        messageBox(unificado ? titulos::msg::kEmpenhoUnificadoInvalido : titulos::msg::kEmpenhoInvalido, QString(),
                   Icon::Warning, Ok);
        DBEdit3->setFocus();
        // Abort stops the caller too: a search handler, for instance, goes no further after an
        // invalid code.
        throw valto::Abort();
    }
    if (q.editing()) q.fieldByName(S("DESCRICAO_EMPENHO")).setValue(*descricao);
    DBText2->setText(*descricao);
}

// A disabled edit has nothing to check, so only the account label is refreshed. A null object
// clears its description and is accepted here. Otherwise the object must have a description under
// the current empenho or account; failing that, the user is warned, the focus returns and Abort is
// thrown.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit2Exit() {
    db::Query &q = *MainTable;
    const QString empenho = q.fieldByName(S("CODIGO_EMPENHO")).asString();
    const qlonglong objeto = q.fieldByName(S("CODIGO_OBJETO_CUSTO")).asInteger();
    if (!DBEdit2->isEnabled()) {
        L_Conta_Contabil->setText(titulos::rotuloContaContabil(dados_.database(), empenho, empresa(), objeto));
        return;
    }
    if (q.fieldByName(S("CODIGO_OBJETO_CUSTO")).isNull()) {
        DBText1->clear();
        return;
    }
    const bool unificado = plano_contas_unificado == 1;
    // The unified lookup depends on conta_, so the account must be read before it.
    if (unificado) verifica_conta_contabil(empenho);
    const auto descricao =
        unificado ? titulos::descricaoObjetoCustoUnificado(dados_.database(), objeto, conta_, UsuarioBanco())
                  : titulos::descricaoObjetoCusto(dados_.database(), objeto, empenho, empresa());
    if (!descricao) {
        messageBox(unificado ? titulos::msg::kObjetoUnificadoInvalido : titulos::msg::kObjetoInvalido, QString(),
                   Icon::Warning, Ok);
        DBEdit2->setFocus();
        throw valto::Abort();
    }
    if (q.editing()) q.fieldByName(S("DESCRICAO_OBJETO_CUSTO")).setValue(*descricao);
    DBText1->setText(*descricao);
    L_Conta_Contabil->setText(titulos::rotuloContaContabil(dados_.database(), empenho, empresa(), objeto));
}

// Turns a refusal from the saving rules into a message whose icon follows its severity, and moves
// the focus to the field it names. Abort then replaces the refusal, so callers still see that the
// save did not finish but need not report it again. Other exceptions pass through unchanged.
void TF_Titulo_Pagar_Detalhe_Custo::Grava() {
    try {
        TF_DetailGrid2::Grava();
    } catch (const titulos::Recusa &r) {
        Icon icone = r.aviso == titulos::Aviso::Erro          ? Icon::Critical
                     : r.aviso == titulos::Aviso::Advertencia ? Icon::Warning
                                                              : Icon::Information;
        messageBox(r.message(), r.titulo, icone, Ok);
        // A disabled control cannot take the focus, hence the checks. A refusal that names another
        // field, or none, leaves the focus where it was.
        if (r.campo == S("CODIGO_OBJETO_CUSTO") && DBEdit2->isEnabled()) DBEdit2->setFocus();
        else if (r.campo == S("CODIGO_EMPENHO") && DBEdit3->isEnabled()) DBEdit3->setFocus();
        else if (r.campo == S("CODIGO_HISTORICO") && DBEdit4->isEnabled()) DBEdit4->setFocus();
        throw valto::Abort();
    }
}

// ExecutaOnExit comes first, so an exception from it skips both the check below and the base save.
void TF_Titulo_Pagar_Detalhe_Custo::B_GravaClick() {
    ExecutaOnExit();
    // Looks at the text in the edit, not at the field, and counts blanks alone as empty.
    if (DBEdit3->text().trimmed().isEmpty()) {
        messageBox(S("Cadastre um empenho válido!"), QString(), Icon::Information, Ok);
        DBEdit3->setFocus();
        throw valto::Abort();
    }
    TF_DetailGrid2::B_GravaClick();
}

VALTO_REGISTRA_JANELA(TF_Titulo_Pagar_Detalhe_Custo);

} // namespace valto::ui
