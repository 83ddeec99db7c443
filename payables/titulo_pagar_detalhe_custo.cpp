#include "titulo_pagar_detalhe_custo.h"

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
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ui {

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }
} // namespace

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
    const auto busca = [&](const char *nome) {
        auto *b = new QToolButton(destino);
        b->setObjectName(S(nome));
        b->setText(S("..."));
        b->setToolTip(S("Pesquisar (F3)"));
        // the unified chart's searches read its ledger accounts, not kept here: the code is typed
        b->setVisible(!dados_.configuracao().planoContasUnificado);
        return b;
    };
    Label3 = new QLabel(S("Empenho"), destino);
    DBEdit3 = new DBEdit(destino);
    DBEdit3->setObjectName(S("DBEdit3"));
    b_empenho = busca("b_empenho");
    DBText2 = new QLabel(destino);
    DBText2->setObjectName(S("DBText2"));
    d->addWidget(Label3, 0, 0);
    d->addWidget(DBEdit3, 0, 1);
    d->addWidget(b_empenho, 0, 2);
    d->addWidget(DBText2, 0, 3);
    DBEdit2 = new DBEdit(destino);
    DBEdit2->setObjectName(S("DBEdit2"));
    b_objeto = busca("b_objeto");
    DBText1 = new QLabel(destino);
    DBText1->setObjectName(S("DBText1"));
    d->addWidget(new QLabel(S("Objeto Custo"), destino), 1, 0);
    d->addWidget(DBEdit2, 1, 1);
    d->addWidget(b_objeto, 1, 2);
    d->addWidget(DBText1, 1, 3);
    d->setColumnStretch(3, 1);
    lay->addWidget(destino, r, 0, 1, 4);
    ++r;
    DBMemo1 = new DBMemo(ClientArea);
    DBMemo1->setObjectName(S("DBMemo1"));
    DBMemo1->setMaxLength(500);
    lay->addWidget(new QLabel(S("Observação"), ClientArea), r, 0);
    lay->addWidget(DBMemo1, r, 1, 1, 3);
    FirstTabField = DBEdit1;

    DBEdit3->OnExit = [this](QWidget *) { DBEdit3Exit(); };
    DBEdit2->OnExit = [this](QWidget *) { DBEdit2Exit(); };
    connect(b_empenho, &QToolButton::clicked, this, guarded([this](bool) { b_empenhoClick(); }));
    connect(b_objeto, &QToolButton::clicked, this, guarded([this](bool) { b_objetoClick(); }));
    aoTeclarF3(DBEdit3, this, [this] {
        if (!b_empenho->isHidden()) b_empenhoClick();
    });
    aoTeclarF3(DBEdit2, b_objeto);
}

QVariant TF_Titulo_Pagar_Detalhe_Custo::escolhe(const QString &sql, const db::Params &parametros) {
    TF_PesquisaGlobal2 *d = F_PesquisaGlobal2;
    if (!d) {
        if (!pesquisa2_) pesquisa2_ = new TF_PesquisaGlobal2(this);
        d = static_cast<TF_PesquisaGlobal2 *>(pesquisa2_.data());
    }
    const QVariant v = d->Open(sql, parametros, 2, 1, 1, pgWordSearch);
    return db::isNullValue(v) ? QVariant() : v;
}

void TF_Titulo_Pagar_Detalhe_Custo::b_empenhoClick() {
    DBEdit3->setFocus();
    const titulos::PesquisaTitulo p =
        titulos::pesquisaEmpenho(dados_.Q_TituloPagar->fieldByName(S("CODIGO_EMPRESA")).asInteger(), UsuarioBanco());
    const QVariant v = escolhe(p.sql, p.parametros);
    if (!v.isValid()) return;
    if (!MainTable->editing()) MainTable->edit();
    MainTable->fieldByName(S("CODIGO_EMPENHO")).setValue(db::variantToString(v));
    DBEdit3Exit();
}

void TF_Titulo_Pagar_Detalhe_Custo::b_objetoClick() {
    DBEdit2->setFocus();
    const titulos::PesquisaTitulo p = titulos::pesquisaObjetoCusto(
        MainTable->fieldByName(S("CODIGO_EMPENHO")).asString(),
        dados_.Q_TituloPagar->fieldByName(S("CODIGO_EMPRESA")).asInteger(), UsuarioBanco());
    const QVariant v = escolhe(p.sql, p.parametros);
    if (!v.isValid()) return;
    if (!MainTable->editing()) MainTable->edit();
    MainTable->fieldByName(S("CODIGO_OBJETO_CUSTO")).setValue(db::variantToInt(v));
    DBEdit2Exit();
}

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
    TF_DetailGrid2::FormShow();
    B_Grava->setEnabled(true);
    Grava1->setEnabled(true);
    B_Novo->setEnabled(true);
    // a row that came with the advance keeps its commitment and cost object
    const bool doAdiantamento = q->fieldByName(S("ORIGEM")).asString() == S("A");
    for (QWidget *w : {static_cast<QWidget *>(DBEdit3), static_cast<QWidget *>(DBEdit2),
                       static_cast<QWidget *>(b_empenho), static_cast<QWidget *>(b_objeto)})
        w->setEnabled(!doAdiantamento);
    Label3->setText(dados_.configuracao().planoContasUnificado ? S("Conta Contábil") : S("Empenho"));
    DBText2->setText(q->fieldByName(S("DESCRICAO_EMPENHO")).asString());
    DBText1->setText(q->fieldByName(S("DESCRICAO_OBJETO_CUSTO")).asString());
    DBEdit1->setFocus();
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit3Exit() {
    db::Query &q = *MainTable;
    const QString empenho = q.fieldByName(S("CODIGO_EMPENHO")).asString().trimmed();
    if (!DBEdit3->isEnabled() || empenho.isEmpty()) return;
    const auto descricao = titulos::descricaoEmpenho(
        dados_.database(), empenho, dados_.Q_TituloPagar->fieldByName(S("CODIGO_EMPRESA")).asInteger());
    if (!descricao) {
        messageBox(S("Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não estar "
                     "ativo ou não ser um empenho financeiro! Verifique no cadastro de empenho!"),
                   QString(), Icon::Warning, Ok);
        DBEdit3->setFocus();
        throw valto::Abort();
    }
    if (q.editing()) q.fieldByName(S("DESCRICAO_EMPENHO")).setValue(*descricao);
    DBText2->setText(*descricao);
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit2Exit() {
    db::Query &q = *MainTable;
    if (!DBEdit2->isEnabled() || q.fieldByName(S("CODIGO_OBJETO_CUSTO")).isNull()) {
        DBText1->clear();
        return;
    }
    const auto descricao = titulos::descricaoObjetoCusto(
        dados_.database(), q.fieldByName(S("CODIGO_OBJETO_CUSTO")).asInteger(),
        q.fieldByName(S("CODIGO_EMPENHO")).asString(),
        dados_.Q_TituloPagar->fieldByName(S("CODIGO_EMPRESA")).asInteger());
    if (!descricao) {
        messageBox(S("Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, pode não "
                     "estar ativo ou não pertencer a este empenho! Verifique no cadastro de empenho!"),
                   QString(), Icon::Warning, Ok);
        DBEdit2->setFocus();
        throw valto::Abort();
    }
    if (q.editing()) q.fieldByName(S("DESCRICAO_OBJETO_CUSTO")).setValue(*descricao);
    DBText1->setText(*descricao);
}

void TF_Titulo_Pagar_Detalhe_Custo::Grava() {
    try {
        TF_DetailGrid2::Grava();
    } catch (const titulos::Recusa &r) {
        Icon icone = r.aviso == titulos::Aviso::Erro          ? Icon::Critical
                     : r.aviso == titulos::Aviso::Advertencia ? Icon::Warning
                                                              : Icon::Information;
        messageBox(r.message(), r.titulo, icone, Ok);
        if (r.campo == S("CODIGO_OBJETO_CUSTO") && DBEdit2->isEnabled()) DBEdit2->setFocus();
        else if (r.campo == S("CODIGO_EMPENHO") && DBEdit3->isEnabled()) DBEdit3->setFocus();
        throw valto::Abort();
    }
}

void TF_Titulo_Pagar_Detalhe_Custo::B_GravaClick() {
    ExecutaOnExit();
    if (DBEdit3->text().trimmed().isEmpty()) {
        messageBox(S("Cadastre um empenho válido!"), QString(), Icon::Information, Ok);
        DBEdit3->setFocus();
        throw valto::Abort();
    }
    TF_DetailGrid2::B_GravaClick();
}

} // namespace valto::ui
