/*
 * Runs the discount tab of the order editor and its two dialogs: one copies a filtered set of
 * discount lines into the order, the other edits a single line through bound controls. Both
 * dialogs handle species, classification, typification and quality with the same code, using a
 * TabelaPesquisa value as the index into small arrays of widgets or field names. In each,
 * pesquisa() fetches a code from the global search and hands over to saiCodigo(), which looks up
 * its description. The tab opens the dialogs modally and rereads its query afterwards through
 * reabre(), so the grid shows what the database holds.
 */
#include "tabela_desconto.h"
#include "framework/registro_janelas.h"

#include "ordem_compra_detalhe.h"
#include "utilitarios_janela.h"

#include "framework/controls.h"
#include "framework/datasetmodel.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/numedit.h"
#include "framework/pesquisaglobal.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ordens {

// Each dialog's constructor stores itself here, and QPointer goes back to null when that dialog is
// destroyed. A second instance would replace the first one in the pointer.
QPointer<TF_OrdemCompraDetalheInsereTabelaDesconto> F_OrdemCompraDetalheInsereTabelaDesconto;
QPointer<TF_TabelaDescontoDetalhe> F_TabelaDescontoDetalhe;

namespace {

// The order matters twice: the copy dialog's constructor pairs these entries by position with its
// rows, and the accessors use the enum's number to index arrays written in this same order.
constexpr TabelaPesquisa kTabelas[] = {TabelaPesquisa::Especie, TabelaPesquisa::Classificacao,
                                       TabelaPesquisa::Tipificacao, TabelaPesquisa::Qualidade};

QString empresaTexto(db::Database &banco, qlonglong empresa) {
    const QVariant nome = banco.scalar(QStringLiteral("SELECT razao_social FROM VALTO_FIS.EMPRESA WHERE codigo_empresa = :e"),
                                       {{QStringLiteral("e"), empresa}});
    // The company code is padded to two digits with zeros, so company 7 starts the text with "07 -
    // " and company 123 keeps its three digits.
    return QStringLiteral("%1 - %2").arg(empresa, 2, 10, QLatin1Char('0')).arg(db::variantToString(nome));
}

} // namespace

// ---------------------------------------------------------------- copy dialog

TF_OrdemCompraDetalheInsereTabelaDesconto::TF_OrdemCompraDetalheInsereTabelaDesconto(db::Database &banco,
                                                                                   qlonglong empresa, qlonglong ordem,
                                                                                   QWidget *parent)
    : ui::TF_Single_Form5(parent), banco_(banco), empresa_(empresa), ordem_(ordem) {
    setObjectName(QStringLiteral("F_OrdemCompraDetalheInsereTabelaDesconto"));
    setWindowTitle(S("Ordem Compra Inserir Tabela Desconto"));
    F_OrdemCompraDetalheInsereTabelaDesconto = this;
    auto *f = new QFormLayout(ClientArea);
    txtEmpresa = new QLabel(empresaTexto(banco, empresa), ClientArea);
    txtEmpresa->setObjectName(QStringLiteral("txtEmpresa"));
    f->addRow(S("Empresa"), txtEmpresa);
    // Each row carries the addresses of the member pointers, so the loop below both creates the
    // widgets and fills the members that the rest of the class reads.
    struct Linha {
        const char *rotulo, *edicao, *texto, *botao;
        ui::TNumEdit **e;
        QLabel **t;
        QToolButton **b;
    } linhas[] = {{"Espécie", "nedtEspecie", "txtEspecie", "btnEspecie", &nedtEspecie, &txtEspecie, &btnEspecie},
                  {"Classificação", "nedtClassificacao", "txtClassificacao", "btnClassificacao", &nedtClassificacao,
                   &txtClassificacao, &btnClassificacao},
                  {"Tipificação", "nedtTipificacao", "txtTipificacao", "btnTipificacao", &nedtTipificacao,
                   &txtTipificacao, &btnTipificacao},
                  {"Qualidade", "nedtQualidade", "txtQualidade", "btnQualidade", &nedtQualidade, &txtQualidade,
                   &btnQualidade}};
    int i = 0;
    for (const Linha &l : linhas) {
        auto *h = new QHBoxLayout;
        *l.e = new ui::TNumEdit(ClientArea);
        (*l.e)->setObjectName(QString::fromLatin1(l.edicao));
        (*l.e)->setDecimals(0);
        (*l.e)->setMaximumWidth(80);
        *l.b = botao(ClientArea, l.botao, "...", "Pesquisa Acessores");
        *l.t = new QLabel(ClientArea);
        (*l.t)->setObjectName(QString::fromLatin1(l.texto));
        h->addWidget(*l.e);
        h->addWidget(*l.b);
        h->addWidget(*l.t, 1);
        f->addRow(S(l.rotulo), h);
        // The table is taken by position, then captured by value in both lambdas, so each handler
        // keeps its own table after the loop has moved on.
        const TabelaPesquisa t = kTabelas[i++];
        ui::aoTeclarF3(*l.e, *l.b);
        connect(*l.b, &QToolButton::clicked, this, ui::guarded([this, t](auto &&...) { pesquisa(t); }));
        // Qt emits editingFinished on Enter as well as on loss of focus, so the description is
        // looked up in both cases.
        connect(*l.e, &QLineEdit::editingFinished, this, ui::guarded([this, t] { saiCodigo(t); }));
    }
    ProgressBar1 = new QProgressBar(ClientArea);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    f->addRow(ProgressBar1);
    btnConfirma = new QPushButton(S("&Confirma"), ClientArea);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    f->addRow(btnConfirma);
    connect(btnConfirma, &QPushButton::clicked, this, ui::guarded([this](auto &&...) { btnConfirmaClick(); }));
    // This has to follow the loop above, because edicao() and rotulo() read pointers that are
    // filled there. Calling saiCodigo() by hand gives the labels their first text, as clearing a
    // box in code does not emit editingFinished.
    for (TabelaPesquisa t : kTabelas) {
        edicao(t)->clear(); // no code typed: any, but no species for the class search
        saiCodigo(t);
    }
    nedtEspecie->setFocus();
    resize(520, 260);
}

// The array is indexed by the enum's number, so a new or reordered TabelaPesquisa value needs the
// same change here, in rotulo() and in kTabelas.
ui::TNumEdit *TF_OrdemCompraDetalheInsereTabelaDesconto::edicao(TabelaPesquisa t) const {
    ui::TNumEdit *const e[] = {nedtEspecie, nedtClassificacao, nedtTipificacao, nedtQualidade};
    return e[int(t)];
}

QLabel *TF_OrdemCompraDetalheInsereTabelaDesconto::rotulo(TabelaPesquisa t) const {
    QLabel *const l[] = {txtEspecie, txtClassificacao, txtTipificacao, txtQualidade};
    return l[int(t)];
}

// The four codes are placed by position, so their order has to follow the fields of
// FiltroDesconto. The boxes take no decimals, which makes the conversion to a whole number
// lossless.
FiltroDesconto TF_OrdemCompraDetalheInsereTabelaDesconto::filtro() const {
    auto v = [](ui::TNumEdit *e) { return qlonglong(e->value().toInt64()); };
    return {v(nedtEspecie), v(nedtClassificacao), v(nedtTipificacao), v(nedtQualidade)};
}

// Zero and negative codes count as no filter for that table and only change the label. For a
// positive code the description is read from the database; when none is found the label goes
// blank, the typed code stays and the focus returns to the box.
void TF_OrdemCompraDetalheInsereTabelaDesconto::saiCodigo(TabelaPesquisa t) {
    const qlonglong codigo = edicao(t)->value().toInt64();
    if (codigo <= 0) {
        rotulo(t)->setText(S("< Todas > "));
        return;
    }
    const QString descricao = descricaoDesconto(banco_, t, codigo);
    rotulo(t)->setText(descricao);
    if (descricao.isEmpty()) edicao(t)->setFocus();
}

void TF_OrdemCompraDetalheInsereTabelaDesconto::pesquisa(TabelaPesquisa t) {
    edicao(t)->setFocus();
    db::Params parametros;
    QString sql;
    try {
        // The text is tested rather than the number so that a blank species goes in as a null
        // variant while a typed 0 goes in as the number 0.
        const QVariant especie = nedtEspecie->text().trimmed().isEmpty() ? QVariant() : QVariant(filtro().especie);
        sql = sqlPesquisaDesconto(t, QStringLiteral("/*PRG# 8968*/"), empresa_, especie, true, parametros);
    } catch (const Error &e) {
        // When the SQL for the search can't be built, the message is shown and the focus goes to
        // the species box, whichever table was being searched.
        ui::warning(e.message());
        nedtEspecie->setFocus();
        return;
    }
    const QVariant codigo = ui::F_PesquisaGlobal5->Open(sql, parametros, 1, 2, 3, ui::pgWordSearch);
    // Without a code from the search, the box and its label stay as they were.
    if (!codigo.isValid() || db::isNullValue(codigo)) return;
    // A result that can't be read as a number becomes 0, which saiCodigo() then shows as "< Todas
    // > ".
    edicao(t)->setValue(db::variantToDecimal(codigo).value_or(Decimal()));
    // Setting the value in code does not emit editingFinished, so the lookup is called directly.
    saiCodigo(t);
}

// The lines are read once, before the question, and that same list is then copied, so the count
// the user agrees to is the number of lines handed over.
void TF_OrdemCompraDetalheInsereTabelaDesconto::btnConfirmaClick() {
    const std::vector<LinhaDesconto> linhas = linhasDescontoACopiar(banco_, empresa_, ordem_, filtro());
    if (linhas.empty()) {
        ui::warning(S("Não existem registros a serem gerado(s)."));
        return;
    }
    // Any answer but Yes returns with the dialog still open, so the filter can be changed and
    // confirmed again.
    if (ui::messageBox(S("Existem ") + QString::number(linhas.size()) + S(" registro(s) a ser(em) gerados. Deseja continuar?"),
                       QString(), ui::Icon::Question, ui::Yes | ui::No) != ui::Yes)
        return;
    // The list is not empty at this point, so the maximum is at least 1. A range of 0 to 0 would
    // turn the Qt bar into a busy indicator.
    ProgressBar1->setRange(0, int(linhas.size()));
    ProgressBar1->setValue(0);
    copiaLinhasDesconto(banco_, ordem_, linhas, [this](int feitas) { ProgressBar1->setValue(feitas); });
    // Reached only when the copy returns normally; an exception skips it and the dialog is not
    // accepted.
    accept();
}

// ---------------------------------------------------------------- row dialog

TF_TabelaDescontoDetalhe::TF_TabelaDescontoDetalhe(QWidget *parent) : ui::TF_DetailGrid5(parent) {
    setObjectName(QStringLiteral("F_TabelaDescontoDetalhe"));
    setWindowTitle(S("Tabela Desconto Detalhe"));
    F_TabelaDescontoDetalhe = this;
    auto *f = new QFormLayout(ClientArea);
    txtEmpresa = edit(ClientArea, "txtEmpresa", 0, true);
    f->addRow(S("Empresa"), txtEmpresa);
    // The last three parameters are references to member pointers, so each call fills the fields
    // that edicao() and botaoDe() return later. The description box is read-only and takes no
    // focus, which lets Tab skip it.
    auto linha = [&](const char *titulo, const char *nomeEdicao, const char *nomeBotao, const char *nomeTexto,
                     ui::DBEdit *&e, QToolButton *&b, ui::DBEdit *&t) {
        auto *h = new QHBoxLayout;
        e = edit(ClientArea, nomeEdicao, 80);
        b = botao(ClientArea, nomeBotao, "...", "Pesquisa Acessores");
        t = edit(ClientArea, nomeTexto, 0, true);
        h->addWidget(e);
        h->addWidget(b);
        h->addWidget(t, 1);
        f->addRow(S(titulo), h);
        ui::aoTeclarF3(e, b);
    };
    linha("Espécie", "edtEspecie", "btnEspecie", "txtEspecie", edtEspecie, btnEspecie, txtEspecie);
    linha("Classificação", "edtClassificacao", "btnClassificacao", "txtClassificacao", edtClassificacao,
          btnClassificacao, txtClassificacao);
    linha("Tipificação", "edtTipificacao", "btnTipificacao", "txtTipificacao", edtTipificacao, btnTipificacao,
          txtTipificacao);
    linha("Qualidade", "edtQualidade", "btnQualidade", "txtQualidade", edtQualidade, btnQualidade, txtQualidade);
    // The handlers can only be connected after the four linha() calls, since botaoDe() and
    // edicao() return pointers set by them.
    for (TabelaPesquisa t : kTabelas) {
        connect(botaoDe(t), &QToolButton::clicked, this, ui::guarded([this, t](auto &&...) { pesquisa(t); }));
        edicao(t)->OnExit = [this, t](QWidget *) { saiCodigo(t); };
    }
    txtPesoInicial = edit(ClientArea, "txtPesoInicial", 120, true);
    f->addRow(S("Peso Inicial"), txtPesoInicial);
    txtPesoFinal = edit(ClientArea, "txtPesoFinal", 120, true);
    f->addRow(S("Peso Final"), txtPesoFinal);
    edtDesconto = edit(ClientArea, "edtDesconto", 120);
    // The discount is a percentage, limited to 0 through 100 with both ends included.
    edtDesconto->setRange(Decimal(0), Decimal(100));
    f->addRow(S("% Desconto"), edtDesconto);
    FirstTabField = edtDesconto;
    resize(560, 300);
}

// Binding waits until the form is shown because the constructor receives no dataset. With no
// MainTable the controls stay unbound and the key fields are left as they are.
void TF_TabelaDescontoDetalhe::FormShow() {
    ui::TF_DetailGrid5::FormShow();
    db::Query *q = MainTable.data();
    if (!q) return;
    // These names also serve pesquisa(), which asks the code box for its bound field to know where
    // to write the chosen code.
    const std::pair<ui::DataAware *, const char *> campos[] = {
        {edtEspecie, "ID_ESPECIE_GADO"},           {edtClassificacao, "ID_CLASSIFICACAO_PESAGEM"},
        {edtTipificacao, "ID_TIPIFICACAO_GADO"},   {edtQualidade, "ID_QUALIDADE_CARCACA"},
        {edtDesconto, "PERCENTUAL_DESCONTO"},      {txtEspecie, "DESC_ESPECIE_GADO"},
        {txtClassificacao, "DESC_CLASSIFICACAO_PESAGEM"}, {txtTipificacao, "DESC_TIPIFICACAO_GADO"},
        {txtQualidade, "DESC_QUALIDADE_CARCACA"},  {txtEmpresa, "DESC_EMPRESA"},
        {txtPesoInicial, "PESO_INICIAL"},          {txtPesoFinal, "PESO_FINAL"}};
    for (const auto &[controle, campo] : campos) controle->bind(q, QString::fromLatin1(campo));
    // The company is kept from the row so that pesquisa() can limit its SQL to it.
    vCodigoEmpresa = int(q->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger());
    // The four codes are open only for a row being inserted; in any other state just the
    // percentage can be typed.
    HabilitaCamposChave(q->state() == db::DataSetState::Insert);
}

ui::DBEdit *TF_TabelaDescontoDetalhe::edicao(TabelaPesquisa t) const {
    ui::DBEdit *const e[] = {edtEspecie, edtClassificacao, edtTipificacao, edtQualidade};
    return e[int(t)];
}

QToolButton *TF_TabelaDescontoDetalhe::botaoDe(TabelaPesquisa t) const {
    QToolButton *const b[] = {btnEspecie, btnClassificacao, btnTipificacao, btnQualidade};
    return b[int(t)];
}

// The base class goes first because the state is read after it: the code boxes open only if the
// table really ended up in insert state.
void TF_TabelaDescontoDetalhe::B_NovoClick() {
    ui::TF_DetailGrid5::B_NovoClick();
    HabilitaCamposChave(MainTable && MainTable->state() == db::DataSetState::Insert);
}

void TF_TabelaDescontoDetalhe::pesquisa(TabelaPesquisa t) {
    // HabilitaCamposChave() disables the button on a stored line, and this test keeps a direct
    // call from changing the code there too.
    if (!botaoDe(t)->isEnabled() || !MainTable) return;
    edicao(t)->setFocus();
    db::Params parametros;
    QString sql;
    try {
        // The species comes from the row's field and not from the box's text, so the search sees
        // the value the dataset currently holds.
        sql = sqlPesquisaDesconto(t, QStringLiteral("/*PRG# 8970*/"), vCodigoEmpresa,
                                  MainTable->fieldByName(QStringLiteral("ID_ESPECIE_GADO")).value(), false, parametros);
    } catch (const Error &e) {
        ui::warning(e.message());
        edtEspecie->setFocus();
        return;
    }
    const QVariant codigo = ui::F_PesquisaGlobal5->Open(sql, parametros, 1, 2, 3, ui::pgWordSearch);
    if (!codigo.isValid() || db::isNullValue(codigo)) return;
    // The code is written to the dataset field, not to the box, because saiCodigo() reads the
    // field next.
    MainTable->fieldByName(edicao(t)->link()->fieldName()).setValue(codigo);
    saiCodigo(t);
}

// Checks the code held by the row's field and fills in what depends on it. A known code brings its
// description, and a classification also brings its weight range; a code that is not a number or
// not found is refused and cleared.
void TF_TabelaDescontoDetalhe::saiCodigo(TabelaPesquisa t) {
    db::Query *q = MainTable.data();
    if (!q || !q->database()) return;
    static const char *const codigos[] = {"ID_ESPECIE_GADO", "ID_CLASSIFICACAO_PESAGEM", "ID_TIPIFICACAO_GADO",
                                          "ID_QUALIDADE_CARCACA"};
    static const char *const descricoes[] = {"DESC_ESPECIE_GADO", "DESC_CLASSIFICACAO_PESAGEM", "DESC_TIPIFICACAO_GADO",
                                             "DESC_QUALIDADE_CARCACA"};
    auto campo = [q](const char *nome) { return q->fieldByName(QString::fromLatin1(nome)); };
    const QVariant valor = campo(codigos[int(t)]).value();
    // A blank code ends here, before any description is touched and without pulling the focus
    // back, so a box may be left empty.
    if (db::isNullValue(valor) || db::variantToString(valor).trimmed().isEmpty()) return;
    const std::optional<Decimal> n = db::variantToDecimal(valor);
    const bool numero = n.has_value();
    const qlonglong codigo = numero ? n->toInt64() : 0;
    // while adding, quality 0 stands for every quality
    if (t == TabelaPesquisa::Qualidade && q->state() == db::DataSetState::Insert && numero && *n == Decimal()) {
        // Only quality has this case, and only during an insert. A quality of 0 in another state,
        // or a 0 in one of the other tables, goes on to the normal lookup.
        campo(descricoes[int(t)]).setValue(S("< Todas >"));
        return;
    }
    // Code and description are cleared together so that no description remains beside a code it
    // doesn't belong to; for a classification the weights go too. As the code is now null, the
    // next exit stops at the blank test above and the user is not held in the box.
    auto recusa = [&] {
        campo(codigos[int(t)]).setValue(QVariant());
        campo(descricoes[int(t)]).setValue(QVariant());
        if (t == TabelaPesquisa::Classificacao) {
            campo("PESO_INICIAL").setValue(QVariant());
            campo("PESO_FINAL").setValue(QVariant());
        }
        edicao(t)->setFocus();
    };
    // Classification has its own lookup because it yields three values, the description and both
    // weights, which are written together to keep them from the same record.
    if (t == TabelaPesquisa::Classificacao) {
        const std::optional<ClassificacaoDesconto> c = numero ? classificacaoDesconto(*q->database(), codigo) : std::nullopt;
        if (!c) return recusa();
        campo("DESC_CLASSIFICACAO_PESAGEM").setValue(c->descricao);
        campo("PESO_INICIAL").setValue(c->pesoInicial);
        campo("PESO_FINAL").setValue(c->pesoFinal);
        return;
    }
    const QString descricao = numero ? descricaoDesconto(*q->database(), t, codigo) : QString();
    // An empty description is the sign of an unknown code, and text that is no number takes the
    // same way out without a query.
    if (descricao.isEmpty()) return recusa();
    campo(descricoes[int(t)]).setValue(descricao);
}

// The percentage box is not in the list, so this method never locks it. The focus is set after the
// enabling, since a disabled Qt widget can't take it: species first when the codes are open,
// otherwise the percentage.
void TF_TabelaDescontoDetalhe::HabilitaCamposChave(bool habilita) {
    for (QWidget *w : std::initializer_list<QWidget *>{edtEspecie, edtClassificacao, edtTipificacao, edtQualidade,
                                                        btnEspecie, btnClassificacao, btnTipificacao, btnQualidade})
        w->setEnabled(habilita);
    (habilita ? static_cast<QWidget *>(edtEspecie) : static_cast<QWidget *>(edtDesconto))->setFocus();
}

// ---------------------------------------------------------------- the tab

TTabelaDescontoOrdemCompra::TTabelaDescontoOrdemCompra(TF_OrdemCompraDetalhe &editor)
    : QObject(&editor), editor_(editor) {
    setObjectName(QStringLiteral("TabelaDescontoOrdemCompra"));
    QWidget *aba = editor.tabTabelaDesconto;
    auto *layout = new QVBoxLayout(aba);
    auto *barra = new QWidget(aba);
    auto *h = new QHBoxLayout(barra);
    h->setContentsMargins(0, 0, 0, 0);
    btnIncluirTabelaDesconto = botao(barra, "btnIncluirTabelaDesconto", "Incluir", "Incluir Tabela de Desconto");
    btnAlterarTabelaDesconto = botao(barra, "btnAlterarTabelaDesconto", "Alterar", "Alterar Tabela de Desconto");
    h->addWidget(btnIncluirTabelaDesconto);
    h->addWidget(btnAlterarTabelaDesconto);
    h->addStretch();
    layout->addWidget(barra);
    tbvTabelaDesconto = new ui::DbGrid(aba);
    tbvTabelaDesconto->setObjectName(QStringLiteral("tbvTabelaDesconto"));
    tbvTabelaDesconto->setReadOnly(true);
    layout->addWidget(tbvTabelaDesconto, 1);
    connect(btnIncluirTabelaDesconto, &QToolButton::clicked, this,
            ui::guarded([this](auto &&...) { btnIncluirTabelaDescontoClick(); }));
    connect(btnAlterarTabelaDesconto, &QToolButton::clicked, this,
            ui::guarded([this](auto &&...) { btnAlterarTabelaDescontoClick(); }));
    // Going through click() sends a double click down the same guarded handler as the button, and
    // does nothing while the button is disabled.
    connect(tbvTabelaDesconto, &QAbstractItemView::doubleClicked, this, [this] { btnAlterarTabelaDesconto->click(); });
}

void TTabelaDescontoOrdemCompra::vincula() {
    if (TDadosOrdemCompraDetalhe *d = editor_.dados()) tbvTabelaDesconto->setDataset(&d->Q_TabelaDesconto);
}

// The order's id is read again on each call, so after an insert the parameter holds the id the
// data has at that moment.
void TTabelaDescontoOrdemCompra::reabre() {
    TDadosOrdemCompraDetalhe *d = editor_.dados();
    if (!d) return;
    db::Query &q = d->Q_TabelaDesconto;
    q.close();
    q.paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(d->idOrdem());
    q.open();
}

void TTabelaDescontoOrdemCompra::btnIncluirTabelaDescontoClick() {
    TDadosOrdemCompraDetalhe *d = editor_.dados();
    if (!d || !btnIncluirTabelaDesconto->isEnabled()) return;
    editor_.gravaOrdemNova(); // the copied lines need a stored order
    {
        // The dialog copies the order's id when it is built, so the order must be stored before
        // this line. The inner block destroys the dialog before the grid is read again.
        TF_OrdemCompraDetalheInsereTabelaDesconto dialogo(*d->Q_TabelaDesconto.database(), d->codigoEmpresa(),
                                                          d->idOrdem(), &editor_);
        dialogo.exec();
    }
    // This runs whatever way the dialog was closed, so a cancelled copy also ends in a fresh read.
    reabre();
}

void TTabelaDescontoOrdemCompra::btnAlterarTabelaDescontoClick() {
    TDadosOrdemCompraDetalhe *d = editor_.dados();
    if (!d || !btnAlterarTabelaDesconto->isEnabled() || !d->Q_TabelaDesconto.active() || d->Q_TabelaDesconto.isEmpty())
        return;
    // The dialog works on the very query the grid shows. On an exception the query is therefore
    // reopened first, and the same exception then goes on to the caller.
    try {
        TF_TabelaDescontoDetalhe dialogo(&editor_);
        // Both buttons are hidden before the record opens, so that from here the dialog serves to
        // change the selected line and offers no new one.
        dialogo.Grava1->setVisible(false);
        dialogo.B_Novo->setVisible(false);
        dialogo.AlteraRegistro(d->Q_TabelaDesconto);
    } catch (...) {
        reabre();
        throw;
    }
    reabre();
}

VALTO_REGISTRA_JANELA(TF_OrdemCompraDetalheInsereTabelaDesconto);
VALTO_REGISTRA_JANELA(TF_TabelaDescontoDetalhe);

} // namespace valto::ordens
