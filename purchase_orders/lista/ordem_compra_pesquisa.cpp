/*
 * Non-modal search dialog that filters the purchase-order list it was created with. Its three tabs
 * gather codes and species, a date range, and the order states. Codes typed or picked from a
 * lookup both pass through saidaCodigo, which checks them against the database and keeps the
 * entity's internal id for the search. The search button collects everything into one
 * FiltroPesquisaOrdem and reopens the list's own main and totals queries with it, so the results
 * appear in the list and not here. Each showing resets the codes, species and dates, but leaves
 * the date switch, the date kind and the state boxes as the user left them.
 */
#include "ordem_compra_pesquisa.h"
#include "framework/registro_janelas.h"

#include "ordem_compra.h"

#include "framework/controls.h"
#include "framework/core/routines.h"
#include "framework/core/session.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/numedit.h"
#include "framework/pesquisaglobal.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/values.h"
#include "purchase_orders/core/pesquisa_ordem.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace valto::ordens {

namespace {

// Number field for a code: no decimals, since codes are whole numbers. The Qt parent owns the
// widget, as with the other helpers here.
ui::TNumEdit *codigo(QWidget *pai, const char *nome) {
    auto *e = new ui::TNumEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setDecimals(0);
    return e;
}

// The caption is decoded as UTF-8 because captions may carry accents, while object names are plain
// ASCII.
QCheckBox *marca(QWidget *pai, const char *nome, const char *texto, bool marcada) {
    auto *c = new QCheckBox(QString::fromUtf8(texto), pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setChecked(marcada);
    return c;
}

ui::DBDateEdit *campoData(QWidget *pai, const char *nome) {
    auto *e = new ui::DBDateEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

} // namespace

// Builds the tabs, then connects the signals, and finally calls CheckBox7Click so that the date
// fields start in the state the unchecked box calls for. The list is both the Qt parent and the
// target of the search.
TF_OrdemCompraPesquisa::TF_OrdemCompraPesquisa(TF_OrdemCompra *lista) : TF_Single_Form5(lista), lista_(lista) {
    setObjectName(QStringLiteral("F_OrdemCompraPesquisa"));
    setWindowTitle(QStringLiteral("Pesquisa Ordem de Compra"));
    setModal(false);
    SpeedButton1 = ui::addToolButton(ToolBar1, QStringLiteral("SpeedButton1"), QStringLiteral("&Localizar"),
                                     QStringLiteral("Localizar informações - Use F9"));
    SpeedButton1->setShortcut(QKeySequence(Qt::Key_F9));

    auto *abas = new QTabWidget(ClientArea);
    auto *detalhes = new QWidget(abas);
    auto *g = new QGridLayout(detalhes);
    NumEdit6 = codigo(detalhes, "NumEdit6");
    NumEdit4 = codigo(detalhes, "NumEdit4");
    NumEdit5 = codigo(detalhes, "NumEdit5");
    NumEdit1 = codigo(detalhes, "NumEdit1");
    auto botao = [&](const char *nome, const char *dica) {
        auto *b = new QToolButton(detalhes);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(QStringLiteral("..."));
        b->setToolTip(QString::fromUtf8(dica));
        return b;
    };
    SpeedButton2 = botao("SpeedButton2", "Pesquisa assessores");
    SpeedButton3 = botao("SpeedButton3", "Pesquisa proprietários");
    SpeedButton4 = botao("SpeedButton4", "Pesquisa proprietários");
    Label6 = new QLabel(detalhes);
    Label7 = new QLabel(detalhes);
    Label8 = new QLabel(detalhes);
    DBLookupComboBox1 = new QComboBox(detalhes);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    g->addWidget(new QLabel(QStringLiteral("Número OC"), detalhes), 0, 0);
    g->addWidget(NumEdit6, 0, 1);
    // One entry per entity filter ties the caption to its field, lookup button and name label.
    // They fill grid rows 1 to 3 below the order number, which leaves row at 4 for the species.
    const struct { const char *t; ui::TNumEdit *e; QToolButton *b; QLabel *l; } linhas[] = {
        {"Assessor", NumEdit4, SpeedButton2, Label6},
        {"Pecuarista OC", NumEdit5, SpeedButton3, Label7},
        {"Pecuarista Nota", NumEdit1, SpeedButton4, Label8}};
    int row = 1;
    for (const auto &l : linhas) {
        g->addWidget(new QLabel(QString::fromUtf8(l.t), detalhes), row, 0);
        g->addWidget(l.e, row, 1);
        g->addWidget(l.b, row, 2);
        g->addWidget(l.l, row, 3);
        ++row;
    }
    g->addWidget(new QLabel(QStringLiteral("Espécie"), detalhes), row, 0);
    g->addWidget(DBLookupComboBox1, row, 1, 1, 3);
    abas->addTab(detalhes, QStringLiteral("Detalhes"));

    auto *periodo = new QWidget(abas);
    auto *gp = new QGridLayout(periodo);
    CheckBox7 = marca(periodo, "CheckBox7", "Selecionar Data", false);
    RadioGroup1 = new QButtonGroup(this);
    RadioOrdemCompra = new QRadioButton(QStringLiteral("Ordem de Compra"), periodo);
    RadioAbate = new QRadioButton(QStringLiteral("Abate"), periodo);
    RadioFechamento = new QRadioButton(QStringLiteral("Fechamento"), periodo);
    RadioEmissao = new QRadioButton(QStringLiteral("Emissão"), periodo);
    // The button ids follow this list: 0 order date, 1 slaughter, 2 closing, 3 issue.
    // SpeedButton1Click passes the id on as tipoData, so reordering the buttons changes which date
    // is searched.
    int id = 0;
    for (QRadioButton *r : {RadioOrdemCompra, RadioAbate, RadioFechamento, RadioEmissao}) RadioGroup1->addButton(r, id++);
    RadioAbate->setChecked(true);
    AdrockDateTimeEdit1 = campoData(periodo, "AdrockDateTimeEdit1");
    AdrockDateTimeEdit2 = campoData(periodo, "AdrockDateTimeEdit2");
    gp->addWidget(CheckBox7, 0, 0, 1, 2);
    gp->addWidget(RadioOrdemCompra, 1, 0);
    gp->addWidget(RadioAbate, 1, 1);
    gp->addWidget(RadioFechamento, 2, 0);
    gp->addWidget(RadioEmissao, 2, 1);
    gp->addWidget(new QLabel(QStringLiteral("Data Inicial"), periodo), 3, 0);
    gp->addWidget(AdrockDateTimeEdit1, 3, 1);
    gp->addWidget(new QLabel(QStringLiteral("Data Final"), periodo), 4, 0);
    gp->addWidget(AdrockDateTimeEdit2, 4, 1);
    abas->addTab(periodo, QStringLiteral("Período"));

    auto *situacao = new QWidget(abas);
    auto *gs = new QGridLayout(situacao);
    CheckBox1 = marca(situacao, "CheckBox1", "Pendentes", true);
    CheckBox2 = marca(situacao, "CheckBox2", "Fechadas", true);
    CheckBox3 = marca(situacao, "CheckBox3", "Recebidas", true);
    CheckBox4 = marca(situacao, "CheckBox4", "Calculadas", true);
    CheckBox5 = marca(situacao, "CheckBox5", "Aprovadas", true);
    CheckBox6 = marca(situacao, "CheckBox6", "Canceladas", false);
    // Two boxes per row: CheckBox4 has i = 3 and lands in row 1, column 1.
    int i = 0;
    for (QCheckBox *c : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6}) gs->addWidget(c, i / 2, i % 2), ++i;
    abas->addTab(situacao, QStringLiteral("Situação"));
    (new QGridLayout(ClientArea))->addWidget(abas);

    // The order number, NumEdit6, is left out because it names no entity to look up.
    for (ui::TNumEdit *e : {NumEdit4, NumEdit5, NumEdit1})
        connect(e, &QLineEdit::editingFinished, this, ui::guarded([this, e] { saidaCodigo(e); }));
    connect(SpeedButton2, &QToolButton::clicked, this, ui::guarded([this](bool) { pesquisaEntidade(NumEdit4, true); }));
    connect(SpeedButton3, &QToolButton::clicked, this, ui::guarded([this](bool) { pesquisaEntidade(NumEdit5, false); }));
    connect(SpeedButton4, &QToolButton::clicked, this, ui::guarded([this](bool) { pesquisaEntidade(NumEdit1, false); }));
    connect(CheckBox7, &QCheckBox::clicked, this, ui::guarded([this](bool) { CheckBox7Click(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, ui::guarded([this](bool) { SpeedButton1Click(); }));
    CheckBox7Click();
}

// Prepares the dialog anew at each showing, including a fresh read of the species, so changes to
// that table appear without recreating the window.
void TF_OrdemCompraPesquisa::showEvent(QShowEvent *e) {
    TF_Single_Form5::showEvent(e);
    const QDate hoje = DataHoraServidor().date();
    AdrockDateTimeEdit1->setDate(hoje);
    AdrockDateTimeEdit2->setDate(hoje);
    DBLookupComboBox1->clear();
    // The first entry carries 0, the same value the search uses when no species is selected.
    DBLookupComboBox1->addItem(QStringLiteral("<Todas>"), 0);
    const db::Result r = sessionDatabase().exec(
        QStringLiteral("SELECT id_especie_gado, descricao FROM valto_pec.especie_gado ORDER BY descricao"));
    for (int i = 0; i < r.rowCount(); ++i)
        DBLookupComboBox1->addItem(db::variantToString(r.value(i, 1)), db::variantToInt(r.value(i, 0)));
    DBLookupComboBox1->setCurrentIndex(0);
    for (ui::TNumEdit *c : {NumEdit4, NumEdit5, NumEdit1, NumEdit6}) c->setValue(Decimal());
    for (QLabel *l : {Label6, Label7, Label8}) l->clear();
    // Must come after the dates are set above: with the box unchecked it replaces them with null
    // dates and disables the fields.
    CheckBox7Click();
}

// Enables the date kinds and both date fields only while the box is checked, and sets the range to
// the server's today or to null dates. It is also called directly, because Qt's clicked signal
// comes only from a click and not from setting the state in code.
void TF_OrdemCompraPesquisa::CheckBox7Click() {
    const bool on = CheckBox7->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{RadioOrdemCompra, RadioAbate, RadioFechamento, RadioEmissao,
                                                       AdrockDateTimeEdit1, AdrockDateTimeEdit2})
        w->setEnabled(on);
    const QDate d = on ? DataHoraServidor().date() : QDate();
    AdrockDateTimeEdit1->setData(d);
    AdrockDateTimeEdit2->setData(d);
}

// Lets the user pick an entity by name and puts its code in edit. The SQL limits the choice to
// entity type 6 for assessors and 5 for ranchers; DISTINCT keeps an entity with several matching
// relationships from being listed twice.
void TF_OrdemCompraPesquisa::pesquisaEntidade(ui::TNumEdit *edit, bool ehAssessor) {
    edit->setFocus();
    const QString sql = QStringLiteral(
        "SELECT DISTINCT e.codigo_entidade AS \"Entidade\", e.nome AS \"Nome\", e.cpf_cnpj\n"
        "  FROM valto_ven.entidade e JOIN valto_ven.relacionamento_entidade r ON r.id_entidade = e.id_entidade\n"
        "  JOIN valto_ven.tipo_entidade t ON t.id_tipo_entidade = r.id_tipo_entidade\n"
        " WHERE t.codigo_tipo_entidade = %1").arg(ehAssessor ? 6 : 5);
    if (!ui::F_PesquisaGlobal5) return;
    const QVariant v = ui::F_PesquisaGlobal5->Open(sql, 1, 2, 1, ui::pgWordSearch);
    // A null result means nothing was picked, so the code already in the field stays.
    if (db::isNullValue(v)) return;
    edit->setValue(Decimal::fromDouble(double(db::variantToInt(v))));
    // A picked code takes the same path as a typed one, which fills the name label and stores the
    // id.
    saidaCodigo(edit);
}

// Validates the code in one of the three entity fields and updates its label, the stored id and,
// for the rancher fields, the availability of the other one.
void TF_OrdemCompraPesquisa::saidaCodigo(ui::TNumEdit *edit) {
    const bool ehAssessor = edit == NumEdit4;
    QLabel *label = edit == NumEdit4 ? Label6 : edit == NumEdit5 ? Label7 : Label8;
    // NumEdit5 and NumEdit1 are each other's counterpart. For the assessor field both pointers are
    // null, so testing outro alone also covers botaoOutro.
    ui::TNumEdit *outro = edit == NumEdit5 ? NumEdit1 : edit == NumEdit1 ? NumEdit5 : nullptr;
    QToolButton *botaoOutro = edit == NumEdit5 ? SpeedButton4 : edit == NumEdit1 ? SpeedButton3 : nullptr;
    const qlonglong cod = qlonglong(edit->value().toDouble());
    // Zero means no filter on this entity, so the other rancher field and its button become
    // available again.
    if (cod == 0) {
        label->setText(QStringLiteral("<Todos>"));
        if (outro) outro->setEnabled(true), botaoOutro->setEnabled(true);
        return;
    }
    const auto e = entidadeDoTipo(sessionDatabase(), cod, ehAssessor);
    // An unknown code, or one of the wrong type, is reset to zero, which keeps it out of the
    // search, and the focus returns to the field.
    if (!e) {
        ui::information(ehAssessor ? QStringLiteral("O Código selecionado não é um assessor válido! ")
                                   : QStringLiteral("O Código selecionado não é um pecuarista válido! "));
        edit->setValue(Decimal());
        label->clear();
        edit->setFocus();
        return;
    }
    // The id kept below is the entity's internal one, not the code shown. Both rancher fields
    // write to the same proprietario member.
    label->setText(e->nome);
    (ehAssessor ? assessor : proprietario) = e->id;
    // only one rancher filter applies
    if (outro) outro->setEnabled(false), botaoOutro->setEnabled(false);
}

// Builds the filter from the fields and the list's selected company and line, then runs both of
// the list's queries with it.
void TF_OrdemCompraPesquisa::SpeedButton1Click() {
    FiltroPesquisaOrdem f;
    f.empresa = lista_->empresaSelecionada();
    f.linha = lista_->linhaSelecionada();
    f.numero = qlonglong(NumEdit6->value().toDouble());
    // The field decides whether the id counts, because clearing a code does not reset the member.
    // After a valid code is changed back to 0, assessor still holds the old id, but the filter
    // gets 0.
    f.assessor = NumEdit4->value().toDouble() != 0 ? assessor : 0;
    // The order's rancher takes precedence over the invoice's. Both use the same id, and
    // proprietarioNota tells which of the two is meant.
    if (NumEdit5->value().toDouble() != 0) {
        f.proprietario = proprietario;
    } else if (NumEdit1->value().toDouble() != 0) {
        f.proprietario = proprietario;
        f.proprietarioNota = true;
    }
    f.especie = DBLookupComboBox1->currentIndex() < 0 ? 0 : DBLookupComboBox1->currentData().toLongLong();
    f.selecionaData = CheckBox7->isChecked();
    // With no button checked this falls back to 1, the slaughter date, which is also the initial
    // choice.
    f.tipoData = RadioGroup1->checkedId() < 0 ? 1 : RadioGroup1->checkedId();
    f.inicio = AdrockDateTimeEdit1->data();
    f.fim = AdrockDateTimeEdit2->data();
    // Positions in situacoes follow the boxes: 0 pending, 1 closed, 2 received, 3 calculated, 4
    // approved, 5 cancelled.
    int i = 0;
    for (QCheckBox *c : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6}) f.situacoes[size_t(i++)] = c->isChecked();
    // Read once, so that both queries work with the same day even if midnight passes between them.
    const QDate hoje = DataHoraServidor().date();
    // Both queries are closed before their parameters change and reopened afterwards. They must
    // receive the same filter, or the totals would not match the listed orders.
    lista_->MainTable->close();
    lista_->Q_TotalOrdemCompra->close();
    aplicaFiltro(lista_->MainTable->params(), f, hoje);
    aplicaFiltro(lista_->Q_TotalOrdemCompra->params(), f, hoje);
    lista_->MainTable->open();
    lista_->Q_TotalOrdemCompra->open();
}

VALTO_REGISTRA_JANELA(TF_OrdemCompraPesquisa);

} // namespace valto::ordens
