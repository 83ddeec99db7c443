/*
 * Asks for the priority and remark of a monitoring request and, when there is a choice, for the
 * farm. The constructor builds the controls and the farm query, and each FormShow clears the last
 * answer and reads the offered farms again. The caller must therefore fill key list 26 of
 * VALTO.CLAUSULA_IN before showing the dialog. After it closes, the caller tests
 * vConfirmaSolicitacao and then reads priority, remark and farm through the accessors.
 */
#include "farms/prioridade_monitoramento.h"
#include "framework/registro_janelas.h"

#include "framework/controls.h"
#include "framework/dbcontrols.h"
#include "framework/guard.h"
#include "platform/db/query.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ui {

TF_OrdemCompraDetalhePrioridadeMonitoramento::TF_OrdemCompraDetalhePrioridadeMonitoramento(QWidget *parent)
    : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_OrdemCompraDetalhePrioridadeMonitoramento"));
    setWindowTitle(QStringLiteral("Prioridade Solicitação Monitoramento"));
    btnSolicitar = addToolButton(ToolBar1, QStringLiteral("btnSolicitar"), QStringLiteral("&Solicitar"),
                                 QStringLiteral("Solicitar"));
    B_Sair->setText(QStringLiteral("&Cancelar"));

    Q_Propriedade = new db::Query(this);
    Q_Propriedade->setObjectName(QStringLiteral("Q_Propriedade"));
    // The house number is coalesced because joining a null to the address would make the whole
    // text null. The query is only defined here; FormShow opens it.
    Q_Propriedade->setSql(QStringLiteral(
        "SELECT P.ID_PROPRIEDADE_RURAL, P.DESCRICAO AS \"Descrição\", P.CEP AS \"Cep\",\n"
        "       P.ENDERECO || ' ' || COALESCE(P.NUMERO, '') AS \"Endereço\", P.TELEFONE AS \"Telefone\"\n"
        "  FROM VALTO_PEC.PROPRIEDADE_RURAL P\n"
        " WHERE P.ID_PROPRIEDADE_RURAL IN (SELECT C.NUMERO FROM VALTO.CLAUSULA_IN C WHERE C.CHAVE = 26)\n"
        " ORDER BY P.ID_PROPRIEDADE_RURAL"));

    auto *raiz = new QVBoxLayout(ClientArea);
    pnlPropriedade = new QWidget(ClientArea);
    pnlPropriedade->setObjectName(QStringLiteral("pnlPropriedade"));
    auto *linha = new QHBoxLayout(pnlPropriedade);
    linha->setContentsMargins(0, 0, 0, 0);
    auto *rotulo = new QLabel(QStringLiteral("Propriedade Rural"), pnlPropriedade);
    cmbPropriedade = new DBLookupComboBox(pnlPropriedade);
    cmbPropriedade->setObjectName(QStringLiteral("cmbPropriedade"));
    rotulo->setBuddy(cmbPropriedade);
    linha->addWidget(rotulo);
    linha->addWidget(cmbPropriedade, 1);
    raiz->addWidget(pnlPropriedade);

    rdgPrioridade = new QGroupBox(QStringLiteral("Prioridade da Consulta"), ClientArea);
    rdgPrioridade->setObjectName(QStringLiteral("rdgPrioridade"));
    auto *itens = new QHBoxLayout(rdgPrioridade);
    rbNormal = new QRadioButton(QStringLiteral("Normal"), rdgPrioridade);
    rbUrgente = new QRadioButton(QStringLiteral("Urgente"), rdgPrioridade);
    auto *grupo = new QButtonGroup(rdgPrioridade);
    // The ids follow the numbering of itemIndex, 0 for normal and 1 for urgent. itemIndex reads
    // the buttons themselves, so both places must change together if an option is added.
    grupo->addButton(rbNormal, 0);
    grupo->addButton(rbUrgente, 1);
    itens->addWidget(rbNormal);
    itens->addWidget(rbUrgente);
    rbNormal->setChecked(true);
    raiz->addWidget(rdgPrioridade);

    auto *obs = new QGroupBox(QStringLiteral("Observação"), ClientArea);
    auto *obsLayout = new QVBoxLayout(obs);
    edtObservacao = new QPlainTextEdit(obs);
    edtObservacao->setObjectName(QStringLiteral("edtObservacao"));
    obsLayout->addWidget(edtObservacao);
    raiz->addWidget(obs, 1);
    resize(520, 320);

    connect(btnSolicitar, &QToolButton::clicked, this, guarded([this](bool) { btnSolicitarClick(); }));
}

int TF_OrdemCompraDetalhePrioridadeMonitoramento::itemIndex() const { return rbUrgente->isChecked() ? 1 : 0; }

// Any value other than 1 selects "Normal", so an unknown index cannot leave the group without a
// choice.
void TF_OrdemCompraDetalhePrioridadeMonitoramento::setItemIndex(int indice) {
    (indice == 1 ? rbUrgente : rbNormal)->setChecked(true);
}

QString TF_OrdemCompraDetalhePrioridadeMonitoramento::observacao() const { return edtObservacao->toPlainText(); }

QVariant TF_OrdemCompraDetalhePrioridadeMonitoramento::propriedadeEscolhida() const {
    // A closed or empty query has no current row to read, so the result is an invalid QVariant.
    if (!Q_Propriedade->active() || Q_Propriedade->isEmpty()) return {};
    return Q_Propriedade->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).value();
}

void TF_OrdemCompraDetalhePrioridadeMonitoramento::FormShow() {
    TF_Single_Form5::FormShow();
    // Cleared on each showing because the dialog object can be reused; a confirmation left from an
    // earlier request would otherwise pass for a new one. The priority is not reset here.
    vConfirmaSolicitacao = false;
    OrganizaToolBar(ToolBar1);
    edtObservacao->clear();
    // Closing first makes the query run again, so it picks up the keys the caller has just stored.
    Q_Propriedade->close();
    Q_Propriedade->open();
    cmbPropriedade->setListSource(Q_Propriedade, QStringLiteral("ID_PROPRIEDADE_RURAL"), QStringLiteral("Descrição"));
    Q_Propriedade->first();
    // The first farm is selected in advance, which also covers the case of a single farm, where
    // the user never sees the combo.
    if (!Q_Propriedade->isEmpty())
        cmbPropriedade->setKeyValue(Q_Propriedade->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).value());
    // With one farm the panel is hidden and that farm remains the answer. With none it is hidden
    // as well and propriedadeEscolhida returns an invalid value.
    pnlPropriedade->setVisible(Q_Propriedade->recordCount() > 1);
}

void TF_OrdemCompraDetalhePrioridadeMonitoramento::btnSolicitarClick() {
    // Set before close(), so the flag already holds when the caller regains control. Leaving the
    // dialog in another way does not pass here and keeps it false.
    vConfirmaSolicitacao = true;
    close();
}

VALTO_REGISTRA_JANELA(TF_OrdemCompraDetalhePrioridadeMonitoramento);

} // namespace valto::ui
