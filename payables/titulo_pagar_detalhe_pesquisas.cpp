// The title editor's register lookups: the search buttons (F3 in their
// fields), the currency, bank, value, due-date, discount-kind, contract,
// favoured-party and sales-order exits, and what the origin shows and offers.

#include "titulo_pagar_detalhe.h"

#include "framework/controls.h"
#include "framework/core/routines.h"
#include "framework/dbcontrols.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/pesquisaglobal.h"
#include "payables/core/campos_titulo.h"
#include "payables/core/origem_titulo.h"
#include "payables/core/valores_titulo.h"
#include "platform/db/values.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace valto::ui {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Makes only the button. Its click and its F3 field are wired in the two tables at the end of
// montaPesquisas.
QToolButton *botaoBusca(QWidget *pai, const char *nome) {
    auto *b = new QToolButton(pai);
    b->setObjectName(S(nome));
    b->setText(S("..."));
    b->setToolTip(S("Pesquisar (F3)"));
    return b;
}

// Null becomes an empty string, so labels show nothing for it and the comparisons in the exits
// treat null and empty as equal.
QString texto(const db::Field &f) { return f.isNull() ? QString() : f.asString(); }

} // namespace

// Adds the lookup widgets to layouts that must already exist, then wires clicks, F3 and exits.
// TabSheet1 needs a grid layout and ClientArea a box layout, since both casts are used without a
// test. The tables also name widgets created elsewhere, such as b_Empresa and DBEdit20, so those
// must be built before this runs.
void TF_Titulo_Pagar_Detalhe::montaPesquisas() {
    db::Query *q = dados_.Q_TituloPagar;
    const auto edit = [&](QWidget *pai, const char *nome, const char *campo) {
        auto *e = new DBEdit(pai);
        e->setObjectName(S(nome));
        e->bind(q, S(campo));
        return e;
    };
    const auto rotulo = [](QWidget *pai, const QString &t, const char *nome = nullptr) {
        auto *l = new QLabel(t, pai);
        if (nome) l->setObjectName(S(nome));
        return l;
    };

    // the carrier bank's name beside its code
    auto *doc = qobject_cast<QGridLayout *>(TabSheet1->layout());
    int linha = 0, coluna = 0, rs = 0, cs = 0;
    // Only the row is used: the name lands in column 3 of whatever row DBEdit10 occupies, so
    // moving the field moves its label too.
    doc->getItemPosition(doc->indexOf(DBEdit10), &linha, &coluna, &rs, &cs);
    DBText6 = rotulo(TabSheet1, QString(), "DBText6");
    doc->addWidget(DBText6, linha, 3);

    // contract and enrolment, shown by the origin
    auto *cabecalho = new QHBoxLayout;
    qobject_cast<QBoxLayout *>(ClientArea->layout())->insertLayout(1, cabecalho);
    Label40 = rotulo(ClientArea, S("Contrato"), "Label40");
    DBEdit18 = edit(ClientArea, "DBEdit18", "ID_CONTRATO");
    B_Contrato = botaoBusca(ClientArea, "B_Contrato");
    lblDocumento = rotulo(ClientArea, S("Documento"), "lblDocumento");
    dbdtDocumento = edit(ClientArea, "dbdtDocumento", "DOCUMENTO");
    b_Matricula = botaoBusca(ClientArea, "b_Matricula");
    // All six start hidden and take no room in the row; RG_OrigemChange shows the contract or the
    // enrolment group as the origin asks.
    for (QWidget *w : std::initializer_list<QWidget *>{Label40, DBEdit18, B_Contrato, lblDocumento, dbdtDocumento,
                                                        b_Matricula}) {
        cabecalho->addWidget(w);
        w->hide();
    }
    cabecalho->addStretch(1);

    // the sales order of a title settled by compensation
    pnlOrdemVenda = new QWidget(TabSheet1);
    pnlOrdemVenda->setObjectName(S("pnlOrdemVenda"));
    auto *ov = new QHBoxLayout(pnlOrdemVenda);
    ov->setContentsMargins(0, 0, 0, 0);
    edtOrdemExp = edit(pnlOrdemVenda, "edtOrdemExp", "ID_ORDEM_VENDA");
    btnOrdemVenda = botaoBusca(pnlOrdemVenda, "btnOrdemVenda");
    lblOrdemVenda = rotulo(pnlOrdemVenda, QString(), "lblOrdemVenda");
    ov->addWidget(new QLabel(S("Ordem de Venda"), pnlOrdemVenda));
    ov->addWidget(edtOrdemExp);
    ov->addWidget(btnOrdemVenda);
    ov->addWidget(lblOrdemVenda, 1);
    // rowCount() is the first row after the ones in use, so the panel goes below the existing
    // fields and spans six columns.
    doc->addWidget(pnlOrdemVenda, doc->rowCount(), 0, 1, 6);
    pnlOrdemVenda->hide();

    // the favoured party and its account
    tbFavorecido = new QWidget(PageControl1);
    tbFavorecido->setObjectName(S("tbFavorecido"));
    PageControl1->addTab(tbFavorecido, S("Favorecido"));
    auto *fav = new QGridLayout(tbFavorecido);
    edtFavorecido = edit(tbFavorecido, "edtFavorecido", "CODIGO_FAVORECIDO");
    btnFavorecido = botaoBusca(tbFavorecido, "btnFavorecido");
    lblRazaoFavorecido = rotulo(tbFavorecido, QString(), "lblRazaoFavorecido");
    lblCNPJ = rotulo(tbFavorecido, S("CNPJ"), "lblCNPJ");
    lblCgcFavorecido = rotulo(tbFavorecido, QString(), "lblCgcFavorecido");
    lblBancoFav = rotulo(tbFavorecido, QString(), "lblBancoFav");
    lblAgenciaFav = rotulo(tbFavorecido, QString(), "lblAgenciaFav");
    lblContaFav = rotulo(tbFavorecido, QString(), "lblContaFav");
    fav->addWidget(new QLabel(S("Favorecido"), tbFavorecido), 0, 0);
    fav->addWidget(edtFavorecido, 0, 1);
    fav->addWidget(btnFavorecido, 0, 2);
    fav->addWidget(lblRazaoFavorecido, 0, 3);
    fav->addWidget(lblCNPJ, 1, 0);
    fav->addWidget(lblCgcFavorecido, 1, 1, 1, 3);
    fav->addWidget(new QLabel(S("Banco"), tbFavorecido), 2, 0);
    fav->addWidget(lblBancoFav, 2, 1, 1, 3);
    fav->addWidget(new QLabel(S("Agência"), tbFavorecido), 3, 0);
    fav->addWidget(lblAgenciaFav, 3, 1, 1, 3);
    fav->addWidget(new QLabel(S("Conta"), tbFavorecido), 4, 0);
    fav->addWidget(lblContaFav, 4, 1, 1, 3);
    // The empty row 5 takes the spare height, which keeps the five rows above it together at the
    // top.
    fav->setRowStretch(5, 1);
    fav->setColumnStretch(3, 1);

    // the apportionment table's search beside its code
    SpeedButton4 = botaoBusca(tabDistribuicao, "SpeedButton4");
    // indexOf finds only widgets placed directly in that layout and gives -1 for others, so the
    // button is inserted only when Edit2 is a direct item of its parent's box layout.
    if (auto *l = qobject_cast<QBoxLayout *>(Edit2->parentWidget()->layout()); l && l->indexOf(Edit2) >= 0)
        l->insertWidget(l->indexOf(Edit2) + 1, SpeedButton4);

    // A new search button needs a line here for its click and one in the f3 table for its field;
    // one without the other leaves half the lookup dead.
    const std::pair<QToolButton *, void (TF_Titulo_Pagar_Detalhe::*)()> cliques[] = {
        {b_Empresa, &TF_Titulo_Pagar_Detalhe::b_EmpresaClick},
        {B_Local, &TF_Titulo_Pagar_Detalhe::B_LocalClick},
        {B_Especie, &TF_Titulo_Pagar_Detalhe::B_EspecieClick},
        {b_Fornecedor, &TF_Titulo_Pagar_Detalhe::b_FornecedorClick},
        {b_indice, &TF_Titulo_Pagar_Detalhe::b_indiceClick},
        {b_Banco, &TF_Titulo_Pagar_Detalhe::b_BancoClick},
        {B_Contrato, &TF_Titulo_Pagar_Detalhe::B_ContratoClick},
        {b_Matricula, &TF_Titulo_Pagar_Detalhe::b_MatriculaClick},
        {btnFavorecido, &TF_Titulo_Pagar_Detalhe::btnFavorecidoClick},
        {btnOrdemVenda, &TF_Titulo_Pagar_Detalhe::btnOrdemVendaClick},
        {SpeedButton4, &TF_Titulo_Pagar_Detalhe::SpeedButton4Click}};
    // The member pointer is copied into the lambda under the same name, because C++17 does not let
    // a structured binding be captured directly. The guarded wrapper matters as some of these
    // handlers end by throwing Abort.
    for (const auto &[botao, acao] : cliques)
        connect(botao, &QToolButton::clicked, this, guarded([this, acao = acao](bool) { (this->*acao)(); }));
    const std::pair<QWidget *, QToolButton *> f3[] = {
        {DBEdit20, b_Empresa}, {DBEdit13, B_Local},  {DBEdit15, B_Especie},   {DBEdit2, b_Fornecedor},
        {DBEdit4, b_indice},   {DBEdit10, b_Banco},  {DBEdit18, B_Contrato},  {dbdtDocumento, b_Matricula},
        {edtFavorecido, btnFavorecido}, {edtOrdemExp, btnOrdemVenda}, {Edit2, SpeedButton4}};
    for (const auto &[campo, botao] : f3) aoTeclarF3(campo, botao);

    // These exits run when the focus leaves the field. Several search handlers also call them
    // directly after writing a picked value, so each must cope with being run twice for the same
    // value.
    DBEdit4->OnExit = [this](QWidget *) { DBEdit4Exit(); };
    DBEdit10->OnExit = [this](QWidget *) { DBEdit10Exit(); };
    DBEdit7->OnExit = [this](QWidget *) { DBEdit7Exit(); };
    DBEdit18->OnExit = [this](QWidget *) { DBEdit18Exit(); };
    edtFavorecido->OnExit = [this](QWidget *) { edtFavorecidoExit(); };
    edtOrdemExp->OnExit = [this](QWidget *) { edtOrdemExpExit(); };
    DBDateEdit3->OnExit = [this](QWidget *) { DBDateEdit3Exit(); };
    DBComboBox1->OnExit = [this](QWidget *) { DBComboBox1Exit(); };

    // leaving the origin group: the focus left every one of its items
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *agora) {
        if (antes && RG_Origem->isAncestorOf(antes) && !(agora && RG_Origem->isAncestorOf(agora)) && isVisible())
            guard([this] { RG_OrigemExit(); });
    });
}

// ---------------------------------------------------------------- searches

QVariant TF_Titulo_Pagar_Detalhe::escolhe(const titulos::PesquisaTitulo &p) {
    // The shared search window is used when there is one. Otherwise the form builds its own on the
    // first search and keeps it in pesquisa5_ for the next ones.
    TF_PesquisaGlobal5 *d = F_PesquisaGlobal5;
    if (!d) {
        if (!pesquisa5_) pesquisa5_ = new TF_PesquisaGlobal5(this);
        d = static_cast<TF_PesquisaGlobal5 *>(pesquisa5_.data());
    }
    const QVariant v = d->Open(p.sql, p.parametros, p.resultado, p.campoPadrao, p.operadorPadrao, pgWordSearch);
    // A null result becomes an invalid QVariant, so callers need only isValid() to know whether
    // something was picked.
    return db::isNullValue(v) ? QVariant() : v;
}

QVariant TF_Titulo_Pagar_Detalhe::escolheAntiga(const titulos::PesquisaTitulo &p, bool palavras) {
    // Same choice of window as in escolhe, but here the statement, its parameters and the result
    // column are set on the window before it opens.
    TF_PesquisaGlobal *d = F_PesquisaGlobal;
    if (!d) {
        if (!pesquisaAntiga_) pesquisaAntiga_ = new TF_PesquisaGlobal(this);
        d = static_cast<TF_PesquisaGlobal *>(pesquisaAntiga_.data());
    }
    // The order matters: the window is reused, so its previous query is closed first, and the
    // parameters can be set by name only once the new statement is in place.
    d->Query->close();
    d->Query->setSql(p.sql);
    for (const db::Param &x : p.parametros) d->Query->paramByName(x.name()).setValue(x.value());
    d->WordSearch = palavras;
    d->ResultField = p.resultado;
    const QVariant v = d->Open();
    return db::isNullValue(v) ? QVariant() : v;
}

void TF_Titulo_Pagar_Detalhe::poeEmEdicao() {
    // A row being inserted already counts as editing, so it stays an insert. The search handlers
    // call this only after a value was picked, so a cancelled search leaves the row as it was.
    if (!MainTable->editing()) MainTable->edit();
}

// The pattern of the searches below: focus the field, open the search, leave without touching the
// row if nothing was picked, write the code, then run the field's exit by hand because a write
// from code does not trigger it.
void TF_Titulo_Pagar_Detalhe::b_EmpresaClick() {
    DBEdit20->setFocus();
    const QVariant v = escolhe(titulos::pesquisaEmpresa());
    if (!v.isValid()) return;
    poeEmEdicao();
    MainTable->fieldByName(S("CODIGO_EMPRESA")).setValue(db::variantToInt(v));
    DBEdit20Exit();
}

void TF_Titulo_Pagar_Detalhe::B_LocalClick() {
    DBEdit13->setFocus();
    // The same company search as in b_EmpresaClick, but the result goes to CODIGO_EMPRESA_LOCAL
    // and is followed by that field's own exit.
    const QVariant v = escolhe(titulos::pesquisaEmpresa());
    if (!v.isValid()) return;
    poeEmEdicao();
    MainTable->fieldByName(S("CODIGO_EMPRESA_LOCAL")).setValue(db::variantToInt(v));
    DBEdit13Exit();
}

void TF_Titulo_Pagar_Detalhe::B_EspecieClick() {
    DBEdit15->setFocus();
    const QVariant v = escolheAntiga(titulos::pesquisaEspecie(UsuarioBanco()), false);
    if (!v.isValid()) return;
    poeEmEdicao();
    MainTable->fieldByName(S("CODIGO_ESPECIE")).setValue(v);
    DBEdit15Exit();
}

void TF_Titulo_Pagar_Detalhe::b_FornecedorClick() {
    DBEdit2->setFocus();
    const QVariant v = escolhe(titulos::pesquisaFornecedor());
    if (!v.isValid()) return;
    poeEmEdicao();
    MainTable->fieldByName(S("CODIGO_FORNECEDOR")).setValue(v);
    DBEdit2Exit();
}

void TF_Titulo_Pagar_Detalhe::b_indiceClick() {
    DBEdit4->setFocus();
    const QVariant v = escolheAntiga(titulos::pesquisaIndice(), false);
    if (!v.isValid()) return;
    poeEmEdicao();
    MainTable->fieldByName(S("CODIGO_INDICE")).setValue(v);
    DBEdit4Exit();
}

void TF_Titulo_Pagar_Detalhe::b_BancoClick() {
    DBEdit10->setFocus();
    // The only search in these handlers that opens the older window in word search mode; the
    // species and currency ones pass false.
    const QVariant v = escolheAntiga(titulos::pesquisaBanco(), true);
    if (!v.isValid()) return;
    poeEmEdicao();
    MainTable->fieldByName(S("CODIGO_BANCO")).setValue(v);
    DBEdit10Exit();
}

void TF_Titulo_Pagar_Detalhe::B_ContratoClick() {
    DBEdit18->setFocus();
    // The list depends on the supplier already in the row, so the supplier has to be filled in
    // before the contract is searched.
    const QVariant v =
        escolhe(titulos::pesquisaContrato(MainTable->fieldByName(S("CODIGO_FORNECEDOR")).asInteger()));
    if (!v.isValid()) return;
    poeEmEdicao();
    // No exit is called here. The focus was put on DBEdit18, so the check of contract against
    // supplier waits until the user leaves that field.
    MainTable->fieldByName(S("ID_CONTRATO")).setValue(v);
}

void TF_Titulo_Pagar_Detalhe::b_MatriculaClick() {
    dbdtDocumento->setFocus();
    // The search is built from the row's company code. DOCUMENTO takes the pick as text, and no
    // exit follows it.
    const QVariant v = escolhe(titulos::pesquisaMatricula(MainTable->fieldByName(S("CODIGO_EMPRESA")).asInteger()));
    if (!v.isValid()) return;
    poeEmEdicao();
    MainTable->fieldByName(S("DOCUMENTO")).setValue(db::variantToString(v));
}

void TF_Titulo_Pagar_Detalhe::btnFavorecidoClick() {
    db::Query &t = *MainTable;
    // The favoured parties are searched by supplier, so without one the handler stops before
    // moving the focus or opening the search.
    if (t.fieldByName(S("CODIGO_FORNECEDOR")).isNull()) {
        messageBox(titulos::kInformeFornecedor, QString(), Icon::Critical, Ok);
        throw valto::Abort();
    }
    edtFavorecido->setFocus();
    const QVariant v = escolhe(titulos::pesquisaFavorecido(t.fieldByName(S("CODIGO_FORNECEDOR")).asInteger()));
    if (!v.isValid()) return;
    poeEmEdicao();
    t.fieldByName(S("CODIGO_FAVORECIDO")).setValue(v);
    edtFavorecidoExit();
}

void TF_Titulo_Pagar_Detalhe::btnOrdemVendaClick() {
    edtOrdemExp->setFocus();
    const QVariant v = escolhe(titulos::pesquisaOrdemVenda());
    if (!v.isValid()) return;
    poeEmEdicao();
    MainTable->fieldByName(S("ID_ORDEM_VENDA")).setValue(v);
    edtOrdemExpExit();
}

void TF_Titulo_Pagar_Detalhe::SpeedButton4Click() {
    Edit2->setFocus();
    const QVariant v = escolhe(titulos::pesquisaTabelaRateio());
    // Edit2 receives the text directly, so the title row is not put into edit.
    if (v.isValid()) Edit2->setText(db::variantToString(v));
}

// ---------------------------------------------------------------- exits

void TF_Titulo_Pagar_Detalhe::DBEdit4Exit() {
    db::Query &t = *MainTable;
    const titulos::Configuracao &cfg = dados_.configuracao();
    const bool comMoeda = !t.fieldByName(S("CODIGO_INDICE")).isNull();
    // Only a row in edit is written to; the labels further down are refreshed for a browsed row as
    // well.
    if (t.editing()) {
        if (comMoeda) {
            const QVariant d =
                dados_.database().scalar(S("SELECT DESCRICAO FROM VALTO_FIN.INDICE WHERE CODIGO_INDICE = :i::numeric"),
                                         db::Params{{S("i"), t.fieldByName(S("CODIGO_INDICE")).value()}});
            const QVariant novo = d.isValid() ? d : QVariant();
            // Compared as text first, so an unchanged description is not written to the row again.
            if (db::variantToString(novo) != texto(t.fieldByName(S("DESCRICAO_INDICE"))))
                t.fieldByName(S("DESCRICAO_INDICE")).setValue(novo);
        } else {
            // This warns and returns the focus but does not abort, so the labels and the exchange
            // check below still run with no currency set.
            messageBox(S("Moeda Inválida"), QString(), Icon::Warning, Ok);
            DBEdit4->setFocus();
        }
        // The four charge fields take the display format of VALOR, so all the amounts show the
        // same decimals.
        const QString formato = t.fieldByName(S("VALOR")).def().displayFormat;
        for (const char *c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
            t.fieldByName(S(c)).def().displayFormat = formato;
    }
    DBText5->setText(texto(t.fieldByName(S("DESCRICAO_INDICE"))));
    // The currency code is read only when there is one; without it the quote and its caption are
    // hidden.
    const bool cotacao =
        comMoeda && titulos::mostraCotacaoDia(t.fieldByName(S("CODIGO_INDICE")).asInteger(), cfg.moedaNacional,
                                              cfg.moedaEstrangeira1);
    if (cotacao) {
        // The comma replaces the point in the quote only, not in the date before it. A value of
        // 5.4 becomes 5.400 and then 5,400, because the zeros in the format force three decimals.
        const QString dia = db::variantToString(dados_.database().scalar(
            S("SELECT to_char(date_trunc('day', sysdate())::date, 'DD/MM/YYYY') || ' - ' ||\n"
              "       replace(to_char(VALTO_FIN.VALOR_INDICE(:i::numeric, date_trunc('day', sysdate())), "
              "'FM9990.000'), '.', ',')"),
            db::Params{{S("i"), t.fieldByName(S("CODIGO_INDICE")).value()}}));
        // The label always gets the quote, while the field is written only in edit and only when
        // the text differs.
        if (t.editing() && texto(t.fieldByName(S("COTACAO_DIA"))) != dia) t.fieldByName(S("COTACAO_DIA")).setValue(dia);
        DBText28->setText(dia);
    }
    Label45->setVisible(cotacao);
    DBText28->setVisible(cotacao);
    VerificaFechamentoCambio();
}

void TF_Titulo_Pagar_Detalhe::DBEdit10Exit() {
    db::Query &t = *MainTable;
    if (t.editing() && !t.fieldByName(S("CODIGO_BANCO")).isNull()) {
        const QVariant nome =
            dados_.database().scalar(S("SELECT NOME FROM VALTO_FIN.BANCO WHERE CODIGO_BANCO = :b::numeric"),
                                     db::Params{{S("b"), t.fieldByName(S("CODIGO_BANCO")).value()}});
        const QVariant novo = nome.isValid() ? nome : QVariant();
        if (db::variantToString(novo) != texto(t.fieldByName(S("NOME_BANCO"))))
            t.fieldByName(S("NOME_BANCO")).setValue(novo);
    }
    // Outside the condition on purpose of order: the label is set after any new name was stored,
    // and a row that is only browsed still shows its bank.
    DBText6->setText(texto(t.fieldByName(S("NOME_BANCO"))));
}

void TF_Titulo_Pagar_Detalhe::DBEdit7Exit() {
    db::Query &t = *MainTable;
    if (!t.editing()) return;
    // an entry invoice's cost rows follow the value in the save that stores it
    titulos::Encargos e = encargos();
    // The charges are read once into e, both calls work on that copy, and gravaEncargos then
    // writes it back. This comes before Calcula_Valor_Liquido, so the net value is worked out on
    // the updated row.
    titulos::saidaPercentualMulta(e);
    titulos::saidaPercentualMora(e);
    gravaEncargos(e);
    // Only a new title has its total, open and updated values derived from VALOR; leaving the
    // field on an existing title does not touch them here.
    if (t.state() == db::DataSetState::Insert) {
        const qlonglong indice = t.fieldByName(S("CODIGO_INDICE")).asInteger();
        const Decimal valor = t.fieldByName(S("VALOR")).asDecimal();
        const titulos::ValoresDoValor v =
            titulos::valoresAoSairDoValor(valor, indice, titulos::valorIndiceHoje(dados_.database(), indice));
        QString origem = t.fieldByName(S("ORIGEM")).asString();
        // The checked button wins over the ORIGEM field, which counts only when no button is
        // checked.
        if (QAbstractButton *b = origens_->checkedButton()) origem = b->property("valor").toString();
        const titulos::Cotacao c = titulos::leCotacao(dados_.database(), origem, t.fieldByName(S("VALOR_CAMBIO")).value(),
                                                      t.fieldByName(S("DATA_EMISSAO")).value(), indice);
        // These six fields are overwritten on each exit while inserting, including VALOR_CAMBIO,
        // whose earlier value was an input of leCotacao above.
        const std::pair<const char *, Decimal> valores[] = {
            {"VALOR_TOTAL", v.valorTotal},         {"VALOR_TITULO", v.valorTitulo},
            {"VALOR_ATUALIZADO", v.valorAtualizado}, {"VALOR_ABERTO", v.valorAberto},
            {"VALOR_CAMBIO", c.valorCambio},       {"COTACAO_HOJE", c.cotacaoHoje}};
        for (const auto &[campo, valorCampo] : valores) t.fieldByName(S(campo)).setAsDecimal(valorCampo);
    }
    Calcula_Valor_Liquido();
    // Shown after the net calculation, with two decimals, so the label reflects the row's final
    // VALOR_ATUALIZADO.
    if (t.state() == db::DataSetState::Insert) DBText7->setText(t.fieldByName(S("VALOR_ATUALIZADO")).asDecimal().toBr(2));
}

void TF_Titulo_Pagar_Detalhe::DBEdit18Exit() {
    db::Query &t = *MainTable;
    QAbstractButton *b = origens_->checkedButton();
    // The check applies only while origin T is checked and a contract is filled in; in other cases
    // the field can be left freely.
    if (!b || b->property("valor").toString() != S("T") || t.fieldByName(S("ID_CONTRATO")).isNull()) return;
    if (!titulos::contratoDoFornecedor(dados_.database(), t.fieldByName(S("ID_CONTRATO")).value(),
                                       t.fieldByName(S("CODIGO_FORNECEDOR")).value())) {
        messageBox(titulos::msg::kContratoFornecedor, QString(), Icon::Warning, Ok);
        DBEdit18->setFocus();
        // Abort stops whatever was running after this exit, and the focus has already been put
        // back on the contract.
        throw valto::Abort();
    }
}

void TF_Titulo_Pagar_Detalhe::edtFavorecidoExit() {
    db::Query &t = *MainTable;
    // A favoured code that reads as zero ends the exit with the account fields unchanged.
    if (!t.editing() || t.fieldByName(S("CODIGO_FAVORECIDO")).asInteger() == 0) return;
    // The account is looked up by supplier and favoured party together, so a code that exists for
    // another supplier does not pass on its own.
    const auto conta = titulos::leContaFavorecido(dados_.database(), t.fieldByName(S("CODIGO_FORNECEDOR")).asInteger(),
                                                  t.fieldByName(S("CODIGO_FAVORECIDO")).asInteger());
    if (!conta) {
        for (const char *c : {"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV", "CODIGO_AGENCIA_FAV",
                              "CONTA_CORRENTE_FAV"})
            if (!t.fieldByName(S(c)).isNull()) t.fieldByName(S(c)).clear();
        // The labels are refreshed here because the Abort below skips the call at the end of the
        // method.
        mostraNomes();
        messageBox(titulos::kFavorecidoInvalido, QString(), Icon::Warning, Ok);
        throw valto::Abort();
    }
    // Writes only what differs as text, so running the exit again on the same account sets
    // nothing.
    const auto set = [&](const char *c, const QVariant &v) {
        if (db::variantToString(v) != texto(t.fieldByName(S(c)))) t.fieldByName(S(c)).setValue(v);
    };
    // The shown fields join their parts with a hyphen, so agency 1234 with digit 5 reads 1234-5.
    // The _CCE fields keep number and digit apart.
    const QString banco = db::variantToString(conta->codigoBanco);
    set("RAZAO_FAVORECIDO", conta->razaoSocial);
    set("CGC_FAVORECIDO", conta->cgc);
    set("BANCO_FAV", banco + S("-") + conta->nomeBanco);
    set("CODIGO_AGENCIA_FAV", conta->agencia + S("-") + conta->digitoAgencia);
    set("CONTA_CORRENTE_FAV", conta->conta + S("-") + conta->digitoConta);
    set("CODIGO_BANCO_FAVORECIDO_CCE", conta->codigoBanco);
    set("AGENCIA_FAVORECIDO_CCE", conta->agencia);
    set("DIGITO_AGENCIA_CCE", conta->digitoAgencia);
    set("CONTA_FAVORECIDO_CCE", conta->conta);
    set("DIGITO_CONTA_FAVORECIDO_CCE", conta->digitoConta);
    set("TIPO_PESSOA_FAVORECIDO_CCE", conta->tipoPessoaFavorecido);
    mostraNomes();
}

void TF_Titulo_Pagar_Detalhe::edtOrdemExpExit() {
    // Touches only the label, so it works on a browsed row too and needs no edit state.
    lblOrdemVenda->setText(titulos::descricaoOrdemVenda(dados_.database(), MainTable->fieldByName(S("ID_ORDEM_VENDA")).value()));
}

void TF_Titulo_Pagar_Detalhe::DBDateEdit3Exit() {
    db::Query &t = *MainTable;
    // The due date is required whether or not the row is in edit, and leaving it blank puts the
    // focus back and aborts.
    if (t.fieldByName(S("DATA_VENCIMENTO")).isNull()) {
        messageBox(S("Atenção! Informe a data de vencimento! "), QString(), Icon::Information, Ok);
        DBDateEdit3->setFocus();
        throw valto::Abort();
    }
    if (t.fieldByName(S("DATA_DESCONTO")).isNull()) return;
    // Unlike a missing due date, a discount date past it does not abort: the discount date is
    // cleared, if the row is in edit, and the focus goes there for a new one.
    if (titulos::dataDescontoAposVencimento(t.fieldByName(S("DATA_DESCONTO")).asDate(),
                                            t.fieldByName(S("DATA_VENCIMENTO")).asDate())) {
        messageBox(titulos::kDataDescontoAposVencimento, QString(), Icon::Information, Ok);
        if (t.editing()) t.fieldByName(S("DATA_DESCONTO")).clear();
        if (DBDateEdit4->isEnabled()) DBDateEdit4->setFocus();
    }
}

void TF_Titulo_Pagar_Detalhe::DBComboBox1Exit() {
    db::Query &t = *MainTable;
    if (!t.editing()) return;
    // The two kinds of discount exclude each other. With DESCONTO 50 and DESCONTO_DIARIO 2, the
    // daily one is set to zero and the discount date opens for input.
    if (!t.fieldByName(S("DESCONTO")).asDecimal().isZero()) {
        // Enabled before the focus is moved, as Qt does not give the focus to a disabled widget.
        DBDateEdit4->setEnabled(true);
        DBDateEdit4->setFocus();
        if (!t.fieldByName(S("DESCONTO_DIARIO")).asDecimal().isZero())
            t.fieldByName(S("DESCONTO_DIARIO")).setAsDecimal(Decimal());
    } else {
        // Without a fixed discount its date has no use, so it is cleared and locked and the focus
        // goes on to DBEdit16.
        if (!t.fieldByName(S("DATA_DESCONTO")).isNull()) t.fieldByName(S("DATA_DESCONTO")).clear();
        DBDateEdit4->setEnabled(false);
        DBEdit16->setFocus();
    }
    // Runs last in both branches, because the discount fields may just have changed.
    Calcula_Valor_Liquido();
}

// ---------------------------------------------------------------- origin

void TF_Titulo_Pagar_Detalhe::RG_OrigemChange() {
    db::Query &t = *MainTable;
    QString origem = t.fieldByName(S("ORIGEM")).asString();
    // The button's choice is preferred to the field, so the form follows a click even if the row
    // still holds the earlier origin.
    if (QAbstractButton *b = origens_->checkedButton()) origem = b->property("valor").toString();
    const titulos::VisibilidadeOrigem v =
        titulos::visibilidadeOrigem(origem, int(t.fieldByName(S("CONTRATO_CAMBIO")).asInteger()));
    for (QWidget *w : {static_cast<QWidget *>(Label40), static_cast<QWidget *>(DBEdit18),
                       static_cast<QWidget *>(B_Contrato)})
        w->setVisible(v.contrato);
    for (QWidget *w : {static_cast<QWidget *>(lblDocumento), static_cast<QWidget *>(dbdtDocumento),
                       static_cast<QWidget *>(b_Matricula)})
        w->setVisible(v.matricula);
    titulos::SituacaoEditor s = situacaoEditor();
    // situacaoEditor() fills the state, then the origin is replaced by the chosen one, so the
    // entry invoice tab follows the same origin as the fields above.
    s.origem = origem;
    mostraAba(PageControl1, tabNotaEntrada, titulos::notaEntradaVisivel(s));
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemExit() {
    QAbstractButton *b = origens_->checkedButton();
    // Only origin T with CONTRATO_CAMBIO at zero leads on to the contract field, and only when
    // that field is visible; otherwise the focus stays where the user put it.
    if (b && b->property("valor").toString() == S("T") && MainTable->fieldByName(S("CONTRATO_CAMBIO")).asInteger() == 0 &&
        DBEdit18->isVisible())
        DBEdit18->setFocus();
}

void TF_Titulo_Pagar_Detalhe::aplicaOrigens() {
    db::Query &t = *MainTable;
    titulos::SituacaoOrigens s;
    s.origem = t.fieldByName(S("ORIGEM")).asString();
    s.situacaoAprovacao = t.fieldByName(S("SITUACAO_APROVACAO")).asString();
    s.utilizaAcademico = dados_.configuracao().utilizaAcademico;
    // Both flags are true only in the Edit state. While inserting they are false and only
    // editandoOuInserindo is true, which lets the rules tell a new title from an existing one.
    s.editado = s.emEdicao = t.state() == db::DataSetState::Edit;
    s.editandoOuInserindo = t.editing();
    s.listaVisivel = dados_.v_origem == S("T");
    const titulos::OrigensOferecidas o = titulos::origensOferecidas(s);
    for (QAbstractButton *b : origens_->buttons()) {
        const auto i = o.itens.find(b->property("valor").toString());
        // An origin with no entry in the map stays enabled; only an explicit false disables its
        // button.
        b->setEnabled(i == o.itens.end() || i->second);
    }
    // This only locks the group. When o.grupo is true the group keeps the state it had, so
    // enabling it again has to happen elsewhere.
    if (!o.grupo) RG_Origem->setEnabled(false);
}

// These labels are not bound to the query, so code that changes the names or moves to another row
// must call this for them to follow.
void TF_Titulo_Pagar_Detalhe::mostraNomes() {
    db::Query &t = *MainTable;
    DBText6->setText(texto(t.fieldByName(S("NOME_BANCO"))));
    lblRazaoFavorecido->setText(texto(t.fieldByName(S("RAZAO_FAVORECIDO"))));
    lblBancoFav->setText(texto(t.fieldByName(S("BANCO_FAV"))));
    lblAgenciaFav->setText(texto(t.fieldByName(S("CODIGO_AGENCIA_FAV"))));
    lblContaFav->setText(texto(t.fieldByName(S("CONTA_CORRENTE_FAV"))));
    mostraDocumentoFavorecido();
    // The row holds only the order's code, so its description is fetched through the database on
    // every call.
    lblOrdemVenda->setText(titulos::descricaoOrdemVenda(dados_.database(), t.fieldByName(S("ID_ORDEM_VENDA")).value()));
}

} // namespace valto::ui
