/*
 * Dialog that splits the current title into instalments. The user gives a quantity, a due-date
 * rule and an origin; the radio handlers show the inputs each choice needs and fill some of them
 * from the title's row. B_OKClick gathers the answers into a request, has the title saved through
 * the optional gravaTitulo callback and hands the request to geraParcelas. The key and number of
 * the last instalment stay in v_new_sequencial and v_numero_titulo, where a zero key means that
 * none was generated since the dialog was shown or that the last attempt failed.
 */
#include "gerar_parcelas_contas_pagar.h"
#include "framework/registro_janelas.h"

#include "framework/core/routines.h"
#include "framework/dbcontrols.h"
#include "framework/guard.h"
#include "payables/recusa_janela.h"
#include "platform/db/values.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ui {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Raises an error instead of falling back to zero. Blank text fails too, so callers test for an
// empty field first.
int inteiro(const QString &texto) {
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok) throw Error(S("'") + texto + S("' não é um valor inteiro válido"));
    return n;
}

DBDateEdit *campoData(QWidget *pai, const char *nome) {
    auto *d = new DBDateEdit(pai);
    d->setObjectName(S(nome));
    return d;
}

} // namespace

TF_GerarParcelasContasPagar::TF_GerarParcelasContasPagar(titulos::TituloPagarDados &dados, QWidget *parent)
    : TF_Single_Form(parent), dados_(dados) {
    setObjectName(S("F_GerarParcelasContasPagar"));
    setWindowTitle(S("Gerar Parcelas Contas Pagar"));
    auto *lay = new QVBoxLayout(ClientArea);
    auto *topo = new QGridLayout;
    lay->addLayout(topo);
    Edit1 = new QLineEdit(ClientArea);
    Edit1->setObjectName(S("Edit1"));
    topo->addWidget(new QLabel(S("Parcelas"), ClientArea), 0, 0);
    topo->addWidget(Edit1, 0, 1);
    Label7 = new QLabel(ClientArea);
    Label7->setObjectName(S("Label7"));
    topo->addWidget(new QLabel(S("Valor Parcela"), ClientArea), 0, 2);
    topo->addWidget(Label7, 0, 3);
    Label5 = new QLabel(S("Valor Total Parcela"), ClientArea);
    Label8 = new QLabel(ClientArea);
    Label6 = new QLabel(S("Valor Contrato"), ClientArea);
    DBText1 = new QLabel(ClientArea);
    topo->addWidget(Label5, 1, 0);
    topo->addWidget(Label8, 1, 1);
    topo->addWidget(Label6, 1, 2);
    topo->addWidget(DBText1, 1, 3);

    AdrockRadioGroup1 = new QGroupBox(S("Prazo"), ClientArea);
    AdrockRadioGroup1->setObjectName(S("AdrockRadioGroup1"));
    regras_ = new QButtonGroup(this);
    auto *prazo = new QGridLayout(AdrockRadioGroup1);
    const char *regras[] = {"Data Fixa", "Dia Fixo", "Projeção Dias"};
    // The button's id is its position here, and regra() casts that id straight to RegraVencimento.
    // Reordering the captions without the enum would apply a different rule from the one shown.
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(S(regras[i]), AdrockRadioGroup1);
        regras_->addButton(r, i);
        prazo->addWidget(r, 0, i);
    }
    cxDateEdit1 = campoData(AdrockRadioGroup1, "cxDateEdit1");
    Edit2 = new QLineEdit(S("30"), AdrockRadioGroup1);
    Edit2->setObjectName(S("Edit2"));
    edtDiaFixo = new QLineEdit(AdrockRadioGroup1);
    edtDiaFixo->setObjectName(S("edtDiaFixo"));
    prazo->addWidget(cxDateEdit1, 1, 0);
    prazo->addWidget(edtDiaFixo, 1, 1);
    prazo->addWidget(Edit2, 1, 2);
    lay->addWidget(AdrockRadioGroup1);

    cxRadioGroup1 = new QGroupBox(S("Origem"), ClientArea);
    cxRadioGroup1->setObjectName(S("cxRadioGroup1"));
    origens_ = new QButtonGroup(this);
    auto *origem = new QHBoxLayout(cxRadioGroup1);
    const char *origens[] = {"Manter  Origem", "Previsão"};
    // Position 1 is the forecast, the id previsao() tests for.
    for (int i = 0; i < 2; ++i) {
        auto *r = new QRadioButton(S(origens[i]), cxRadioGroup1);
        origens_->addButton(r, i);
        origem->addWidget(r);
    }
    lay->addWidget(cxRadioGroup1);

    Panel2 = new QWidget(ClientArea);
    Panel2->setObjectName(S("Panel2"));
    auto *painel = new QGridLayout(Panel2);
    EditEmpresaLocal = new QLineEdit(Panel2);
    EditEmpresaLocal->setObjectName(S("EditEmpresaLocal"));
    B_Local = new QToolButton(Panel2);
    B_Local->setObjectName(S("B_Local"));
    B_Local->setText(S("..."));
    Label10 = new QLabel(Panel2);
    Label10->setObjectName(S("Label10"));
    cxDateEdit2 = campoData(Panel2, "cxDateEdit2");
    painel->addWidget(new QLabel(S("Local de Cobrança"), Panel2), 0, 0);
    painel->addWidget(EditEmpresaLocal, 0, 1);
    painel->addWidget(B_Local, 0, 2);
    painel->addWidget(Label10, 0, 3);
    painel->addWidget(new QLabel(S("Emissão"), Panel2), 1, 0);
    painel->addWidget(cxDateEdit2, 1, 1);
    lay->addWidget(Panel2);

    B_OK = new QPushButton(S("&OK"), ClientArea);
    B_OK->setObjectName(S("B_OK"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(B_OK);
    lay->addLayout(botoes);
    lay->addStretch(1);

    // idClicked fires on a user's click, not on setChecked, which is why setRegra and setPrevisao
    // call the handlers themselves.
    connect(regras_, &QButtonGroup::idClicked, this, guarded([this](int) { AdrockRadioGroup1Click(); }));
    connect(origens_, &QButtonGroup::idClicked, this, guarded([this](int) { cxRadioGroup1Click(); }));
    connect(Edit1, &QLineEdit::editingFinished, this, guarded([this] { Edit1Exit(); }));
    connect(EditEmpresaLocal, &QLineEdit::editingFinished, this, guarded([this] { EditEmpresaLocalExit(); }));
    connect(B_Local, &QToolButton::clicked, this, guarded([this](bool) { B_LocalClick(); }));
    connect(B_OK, &QPushButton::clicked, this, guarded([this](bool) { B_OKClick(); }));
    // Done last because both calls run handlers that show or hide widgets built above.
    setRegra(titulos::RegraVencimento::ProjecaoDias);
    setPrevisao(false);
}

titulos::RegraVencimento TF_GerarParcelasContasPagar::regra() const {
    // With no button checked, checkedId() is -1; qMax turns that into the first rule.
    return titulos::RegraVencimento(qMax(0, regras_->checkedId()));
}

void TF_GerarParcelasContasPagar::setRegra(titulos::RegraVencimento r) {
    regras_->button(int(r))->setChecked(true);
    AdrockRadioGroup1Click();
}

bool TF_GerarParcelasContasPagar::previsao() const { return origens_->checkedId() == 1; }

void TF_GerarParcelasContasPagar::setPrevisao(bool p) {
    origens_->button(p ? 1 : 0)->setChecked(true);
    cxRadioGroup1Click();
}

// Text that is not a number, blank included, becomes "0". The origin goes back to keeping the
// title's own, while the due-date rule stays as it was last chosen.
void TF_GerarParcelasContasPagar::FormShow() {
    Edit1->setText(QString::number(Edit1->text().trimmed().toInt()));
    v_new_sequencial = 0;
    setPrevisao(false);
}

void TF_GerarParcelasContasPagar::AdrockRadioGroup1Click() {
    const titulos::RegraVencimento r = regra();
    cxDateEdit1->setVisible(r == titulos::RegraVencimento::DataFixa || r == titulos::RegraVencimento::ProjecaoDias ||
                            r == titulos::RegraVencimento::DiaFixo);
    // Just the fixed-date rule loads the title's due date; switching to another rule leaves the
    // date already in the field.
    if (r == titulos::RegraVencimento::DataFixa && dados_.Q_TituloPagar->active() && !dados_.Q_TituloPagar->isEmpty())
        cxDateEdit1->setData(dados_.Q_TituloPagar->fieldByName(S("DATA_VENCIMENTO_ORIGINAL")).asDate());
    edtDiaFixo->setVisible(r == titulos::RegraVencimento::DiaFixo);
    Edit2->setVisible(r == titulos::RegraVencimento::ProjecaoDias);
}

void TF_GerarParcelasContasPagar::cxRadioGroup1Click() {
    const bool p = previsao();
    Panel2->setVisible(p);
    // The fields are filled from the title on every click on the forecast option, so clicking it
    // again replaces what was typed in them.
    if (!p || !dados_.Q_TituloPagar->active() || dados_.Q_TituloPagar->isEmpty()) return;
    db::Query &t = *dados_.Q_TituloPagar;
    EditEmpresaLocal->setText(t.fieldByName(S("CODIGO_EMPRESA_LOCAL")).asString());
    Label10->setText(t.fieldByName(S("RAZAO_SOCIAL_LOCAL")).asString());
    cxDateEdit2->setData(t.fieldByName(S("DATA_EMISSAO")).asDate());
}

void TF_GerarParcelasContasPagar::Edit1Exit() {
    if (Edit1->text().trimmed().isEmpty()) {
        messageBox(titulos::msg::kDigiteQuantidadeParcelas, QString(), Icon::Critical, Ok);
        Edit1->setFocus();
        // The throw also stops B_OKClick, which calls this for an empty quantity and relies on it
        // not returning.
        throw valto::Abort();
    }
}

void TF_GerarParcelasContasPagar::B_LocalClick() {
    EditEmpresaLocal->setFocus();
    if (!pesquisa) return;
    const QVariant v = pesquisa(titulos::pesquisaEmpresa());
    // An invalid result means nothing was picked, and the current code stays.
    if (!v.isValid()) return;
    EditEmpresaLocal->setText(QString::number(db::variantToInt(v)));
    // setText does not emit editingFinished, so the name is looked up by a direct call.
    EditEmpresaLocalExit();
}

void TF_GerarParcelasContasPagar::EditEmpresaLocalExit() {
    if (EditEmpresaLocal->text().trimmed().isEmpty()) return;
    const QVariant r = dados_.database().scalar(
        S("SELECT RAZAO_SOCIAL FROM VALTO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :codigo"),
        db::Params{{S("codigo"), qlonglong(inteiro(EditEmpresaLocal->text()))}});
    // A code that finds no company clears the name but is not refused at this point.
    Label10->setText(r.isValid() ? r.toString() : QString());
}

// The order matters: typed numbers are checked first, then the user confirms, then the title is
// saved, and the instalments are generated last. Answering no leaves before anything is stored.
void TF_GerarParcelasContasPagar::B_OKClick() {
    titulos::PedidoParcelas p;
    if (Edit1->text().trimmed().isEmpty()) Edit1Exit();
    p.quantidade = int(numeroDigitado(Edit1, db::FieldMeaning::Count, S("Parcelas")).toInt64());
    p.regra = regra();
    // what was typed is checked before the question, as a bound field's would be
    if (p.regra == titulos::RegraVencimento::ProjecaoDias)
        p.dias = int(numeroDigitado(Edit2, db::FieldMeaning::Days, S("Projeção Dias")).toInt64());
    if (!confirm(titulos::msg::kConfirmaParcelas)) {
        Edit1->setFocus();
        return;
    }
    // geraParcelas gets the database and the request, not the dataset, so edits still pending in
    // the row must be stored first. The key is read after the save for the same reason.
    if (gravaTitulo) gravaTitulo();
    p.origem = dados_.chave();
    p.base = cxDateEdit1->data();
    p.previsao = previsao();
    if (p.previsao) {
        // Fields left blank are not set in the request, which keeps its own defaults for them.
        if (!EditEmpresaLocal->text().trimmed().isEmpty()) p.empresaLocal = qlonglong(inteiro(EditEmpresaLocal->text()));
        if (cxDateEdit2->data().isValid()) p.emissao = cxDateEdit2->data();
    }
    std::vector<titulos::Parcela> parcelas;
    try {
        parcelas = titulos::geraParcelas(dados_.database(), p);
    } catch (const titulos::Recusa &r) {
        // Clears the key of an earlier run, so that a refused attempt cannot be taken for a
        // successful one.
        v_new_sequencial = 0;
        mostraRecusaTitulo(r);
        // The refusal names a column, which is matched here to the widget that holds it; an
        // unknown or empty name falls back to the quantity.
        if (r.campo == S("CODIGO_EMPRESA_LOCAL")) EditEmpresaLocal->setFocus();
        else if (r.campo == S("DATA_EMISSAO")) cxDateEdit2->setFocus();
        else if (r.campo == S("DIAS")) Edit2->setFocus();
        else Edit1->setFocus();
        // The user has already seen the refusal, so Abort just ends the click before the success
        // message.
        throw valto::Abort();
    } catch (...) {
        // Other errors also clear the key, then go on unchanged to the caller.
        v_new_sequencial = 0;
        throw;
    }
    if (!parcelas.empty()) {
        // With three instalments, the third one's key, number and value are kept and shown.
        v_new_sequencial = parcelas.back().chave;
        v_numero_titulo = parcelas.back().numero;
        Label7->setText(parcelas.back().valor.toBr(2));
    }
    messageBox(titulos::msg::kParcelasGeradas, QString(), Icon::Information, Ok);
    Edit1->setFocus();
}

VALTO_REGISTRA_JANELA(TF_GerarParcelasContasPagar);

} // namespace valto::ui
