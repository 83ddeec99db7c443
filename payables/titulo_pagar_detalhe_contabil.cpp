// The title editor's users' group, what the chart of accounts changes on its
// cost tab, and the tab of its cancelled electronic payments.
#include "titulo_pagar_detalhe.h"

#include "framework/controls.h"
#include "framework/dbgrid.h"

#include <QGridLayout>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QGroupBox>
#include <QLabel>

namespace valto::ui {

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }
} // namespace

// Builds the group with empty labels; mostraUsuarios fills them from the current row, so this has
// to run first.
void TF_Titulo_Pagar_Detalhe::montaUsuarios() {
    gbUsuarios = new QGroupBox(S("Usuários"), TabSheet1);
    gbUsuarios->setObjectName(S("gbUsuarios"));
    auto *g = new QGridLayout(gbUsuarios);
    // two to a row, so the tab keeps its height
    const auto item = [&](int r, int c, const char *rotulo, QLabel *&usuario, QLabel *&data, const char *nome) {
        // usuario and data are references to the form's own label pointers, so each call to item
        // sets two members. The name suffix keeps the object names distinct: "Visto" gives
        // lblUsuarioVisto and lblDataVisto.
        usuario = new QLabel(gbUsuarios);
        usuario->setObjectName(S("lblUsuario") + S(nome));
        data = new QLabel(gbUsuarios);
        data->setObjectName(S("lblData") + S(nome));
        g->addWidget(new QLabel(S(rotulo), gbUsuarios), r, c);
        g->addWidget(usuario, r, c + 1);
        g->addWidget(data, r, c + 2);
    };
    // An entry takes three columns (caption, user, date), so the second entry of a row starts at
    // column 3. Redirecionamento, for example, fills columns 3, 4 and 5 of row 1.
    item(0, 0, "Criação", lblUsuarioCriacao, lblDataCriacao, "Criacao");
    item(0, 3, "Visto", lblUsuarioVisto, lblDataVisto, "Visto");
    item(1, 0, "Aprovação", lblUsuarioAprovacao, lblDataAprovacao, "Aprovacao");
    item(1, 3, "Redirecionamento", lblUsuarioRedirecionamento, lblDataRedirecionamento, "Redirecionamento");
    g->setContentsMargins(4, 2, 4, 2);
    g->setVerticalSpacing(0);
    // rowCount() is the first row below those already in the tab's grid, and the group spans all
    // columns known at this moment. Call this after the rest of the tab is laid out, or the
    // position and the span come out different.
    if (auto *doc = qobject_cast<QGridLayout *>(TabSheet1->layout()))
        doc->addWidget(gbUsuarios, doc->rowCount(), 0, 1, doc->columnCount());
}

// Copies the row's values into plain labels, which do not follow the dataset. It must be called
// again whenever the row or its users change.
void TF_Titulo_Pagar_Detalhe::mostraUsuarios() {
    db::Query &t = *MainTable;
    const auto texto = [&](const char *c) { return t.fieldByName(S(c)).asString(); };
    lblUsuarioCriacao->setText(texto("USUARIO_CRIACAO"));
    // The creation date alone is read as a date and formatted here, with a null one shown as empty
    // text. This is a Qt pattern, where "MM" is the month and "mm" the minutes. The other three
    // dates show the text their fields give.
    const db::Field criacao = t.fieldByName(S("DATA_CRIACAO"));
    lblDataCriacao->setText(criacao.isNull() ? QString()
                                             : criacao.asDateTime().toString(S("dd/MM/yyyy HH:mm:ss")));
    lblUsuarioVisto->setText(texto("USUARIO_VISTO"));
    lblDataVisto->setText(texto("DATA_VISTO"));
    lblUsuarioAprovacao->setText(texto("USUARIO_APROVACAO"));
    lblDataAprovacao->setText(texto("DATA_APROVACAO"));
    lblUsuarioRedirecionamento->setText(texto("USUARIO_REDIRECIONAMENTO"));
    lblDataRedirecionamento->setText(texto("DATA_HORA_REDIRECIONAMENTO"));
}

// The same column, CODIGO_EMPENHO, serves both charts of accounts; only its caption changes. The
// flag comes from the loaded configuration and also decides whether Panel12 shows.
void TF_Titulo_Pagar_Detalhe::aplicaPlanoContas() {
    const bool unificado = dados_.configuracao().planoContasUnificado;
    Panel12->setVisible(unificado);
    Q_Custo_Titulo_Pagar->fieldSetup(S("CODIGO_EMPENHO")).displayLabel =
        unificado ? S("Conta Contábil") : S("Empenho");
}

// The query is borrowed from Satelites, which must already exist here; this form only keeps a
// pointer to it. The tab is built without opening the query.
void TF_Titulo_Pagar_Detalhe::montaCancelamentoPagFor() {
    Q_HistoricoCancelamentoPagFor = Satelites->Q_HistoricoCancelamentoPagFor;
    TabSheet7 = new QWidget(PageControl1);
    TabSheet7->setObjectName(S("TabSheet7"));
    PageControl1->addTab(TabSheet7, S("Histórico Cancelamento PagFor"));
    auto *lay = new QVBoxLayout(TabSheet7);
    DBGridCancelamentoPagFor = new DbGrid(TabSheet7);
    DBGridCancelamentoPagFor->setObjectName(S("DBGridCancelamentoPagFor"));
    DBGridCancelamentoPagFor->setReadOnly(true);
    DBGridCancelamentoPagFor->setDataset(Q_HistoricoCancelamentoPagFor);
    lay->addWidget(DBGridCancelamentoPagFor);
}

// Satelites opens the query first, because the emptiness test that hides the tab needs the rows of
// the current title.
void TF_Titulo_Pagar_Detalhe::abreCancelamentoPagFor() {
    Satelites->abreCancelamentoPagFor();
    mostraAba(PageControl1, TabSheet7, !Q_HistoricoCancelamentoPagFor->isEmpty());
}

} // namespace valto::ui
