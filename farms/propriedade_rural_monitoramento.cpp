// The farm editor's supplier-monitoring history: a click consults the newest
// request while it is open, otherwise files a new one for the farm alone.

#include "farms/core/documentos_propriedade.h"
#include "farms/core/monitoramento_propriedade.h"
#include "farms/prioridade_monitoramento.h"
#include "farms/propriedade_rural_detalhe.h"
#include "framework/core/routines.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "integrations/monitoramento_registro.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ui {

namespace {
// The field grdMonitoramentoClick compares with the clicked column, so it has to keep naming a
// column that is in the grid's bands.
const QString kLinkPdf = QStringLiteral("LINK_PDF_RESULTADO");

// The two callbacks fill the struct by position, plain information first and warnings second.
// Swapping them would show the service's messages in the wrong kind of dialog.
integrations::AvisoMonitoramento avisosDialogos() {
    return {[](const QString &t) { information(t); }, [](const QString &t) { warning(t); }};
}
} // namespace

// Builds the tab once: widgets, query, grid, then the signals. The query gets its SQL, labels and
// update object here but is not opened; AbreMonitoramento does that when a farm's identifier is to
// be bound.
void TF_PropriedadeRuralDetalhe::ligaMonitoramento() {
    auto *v = new QVBoxLayout(tabHistoricoMonitoramento);
    auto *barra = new QHBoxLayout;
    btnIntegracaoNicePlanet = new QToolButton(tabHistoricoMonitoramento);
    btnIntegracaoNicePlanet->setObjectName(QStringLiteral("btnIntegracaoNicePlanet"));
    btnIntegracaoNicePlanet->setText(QStringLiteral("NicePlanet"));
    btnIntegracaoNicePlanet->setToolTip(QStringLiteral("Solicitar Monitoramento"));
    barra->addWidget(btnIntegracaoNicePlanet);
    barra->addStretch(1);
    v->addLayout(barra);
    grdMonitoramento = new DbGrid(tabHistoricoMonitoramento);
    grdMonitoramento->setObjectName(QStringLiteral("grdMonitoramento"));
    grdMonitoramento->setReadOnly(true);
    v->addWidget(grdMonitoramento, 1);

    auto *q = new db::Query(this);
    q->setObjectName(QStringLiteral("Q_Monitoramento"));
    Q_Monitoramento = q;
    q->setSql(propriedades::sqlHistoricoMonitoramento());
    integrations::rotulosMonitoramento(*q);
    UPD_Monitoramento = &updMonitoramento_;
    integrations::configuraUpdateMonitoramento(*UPD_Monitoramento);
    // With cached updates a post stays in the dataset until applyUpdates sends it through the
    // update object. The afterPost handler below does this, so the click code only has to call
    // post().
    q->setCachedUpdates(true);
    q->setUpdateObject(UPD_Monitoramento);
    // Each posted row is written to the database at once, in a transaction of its own scope.
    // Without this handler a request recorded by the click would stay in the cache and be lost at
    // the next close.
    q->afterPost = [](db::Query &d) {
        db::Transaction t(*d.database());
        d.applyUpdates();
        t.commit();
    };
    grdMonitoramento->setDataset(q);
    // Bands list their columns by field name. LINK_PDF_RESULTADO has to stay among them, because a
    // click on that column is what opens the result document.
    grdMonitoramento->setBands(
        {{QStringLiteral("Solicitação"),
          {QStringLiteral("ID_SOLICITACAO"), QStringLiteral("DATA_SOLICITACAO"), QStringLiteral("DESCRICAO_SOLICITACAO"),
           QStringLiteral("USUARIO_SOLICITACAO")}},
         {QStringLiteral("Monitoramento"),
          {QStringLiteral("ID_MONITORAMENTO"), QStringLiteral("DATA_CONCLUSAO"), QStringLiteral("DESCRICAO_MONITORAMENTO"),
           QStringLiteral("BIOMA"), QStringLiteral("LATITUDE"), QStringLiteral("LONGITUDE"),
           QStringLiteral("COORDENADAS_ALTERADAS"), QStringLiteral("PARECER"), QStringLiteral("TIPO_MONITORAMENTO"),
           QStringLiteral("DATA_MONITORAMENTO"), QStringLiteral("ANOTACOES"), QStringLiteral("STATUS"),
           QStringLiteral("LATITUDE_DECIMAL"), QStringLiteral("LONGITUDE_DECIMAL"), QStringLiteral("ID_SMBA"),
           QStringLiteral("COMERCIALIZACAO"), QStringLiteral("DATA_CADASTRO_PARTIDA"),
           QStringLiteral("USUARIO_ALTERACAO_PERTIDA"), QStringLiteral("BLOCKCHAINHASH"),
           QStringLiteral("ANALISE_CARTOGRAFICA_COMPL"), QStringLiteral("ANALISE_CARTOGRAFICA_PARECER"),
           QStringLiteral("LINK_PDF_RESULTADO")}},
         {QString(), {QStringLiteral("MENSAGEM")}}});

    F_OrdemCompraDetalhePrioridadeMonitoramento = new TF_OrdemCompraDetalhePrioridadeMonitoramento;
    connect(btnIntegracaoNicePlanet, &QToolButton::clicked, this,
            guarded([this](bool) { btnIntegracaoNicePlanetClick(); }));
    connect(grdMonitoramento, &QAbstractItemView::clicked, this,
            guarded([this](const QModelIndex &i) { grdMonitoramentoClick(i); }));
}

// Reloads the history for the farm that MainTable stands on, then refreshes what depends on it:
// the grid's model, the button's hint and its enabled state. The hint is worked out from the
// query, so it must come after open().
void TF_PropriedadeRuralDetalhe::AbreMonitoramento() {
    db::Query &q = *Q_Monitoramento;
    q.close();
    // With no main table, or a closed one, the parameter is set to null, so the identifier of the
    // farm shown before is not used again.
    q.paramByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))
        .setValue(MainTable && MainTable->active() ? MainTable->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).value()
                                                   : QVariant());
    q.open();
    grdMonitoramento->datasetModel()->refresh();
    btnIntegracaoNicePlanet->setToolTip(propriedades::dicaMonitoramento(q));
    btnIntegracaoNicePlanet->setEnabled(propriedades::integracaoMonitoramentoAtiva());
}

void TF_PropriedadeRuralDetalhe::btnIntegracaoNicePlanetClick() {
    // a company that does not use the service never reaches it
    if (!propriedades::integracaoMonitoramentoAtiva()) return;
    // A farm still being inserted has not been saved, and a request row refers to the farm by its
    // identifier, so the user is told to save first. This return and the one above come before the
    // guard object, so they do not reload the history.
    if (MainTable->state() == db::DataSetState::Insert) {
        information(propriedades::kGraveAntesMonitoramento);
        return;
    }
    // the history is read again and the hint set on every way out
    struct Fim {
        TF_PropriedadeRuralDetalhe *w;
        // Declared before the transaction further down, this object is destroyed after it, so the
        // reload runs once the transaction has ended. It also runs while an Abort unwinds, when an
        // exception escaping a destructor would end the program; hence the catch-all.
        ~Fim() {
            try {
                w->AbreMonitoramento();
            } catch (...) {
            }
        }
    } fim{this};
    integrations::tNicePlanetAPI api(avisosDialogos());
    // The decision below depends on the history's current row, so it is read afresh rather than
    // taken from what the grid last showed.
    AbreMonitoramento();
    db::Query &h = *Q_Monitoramento;
    const QVariant idPropriedade = MainTable->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).value();
    // The service takes the farm's number as text, while the stored row gets the untouched value
    // in idPropriedade.
    const QString propriedade = QString::number(db::variantToInt(idPropriedade));
    const QString car = MainTable->fieldByName(QStringLiteral("NUMERO_CAR")).asString();
    const QString unidade = propriedades::codigoUnidadeMonitoramento();

    // An open request is consulted by its own ID_SOLICITACAO and its row is updated in place; no
    // second row is appended on this path.
    if (propriedades::solicitacaoAberta(h)) {
        const integrations::TMonitoramento m = api.obterMonitoramento(
            car, unidade, QStringLiteral("0"), h.fieldByName(QStringLiteral("ID_SOLICITACAO")).asString(), true,
            QStringLiteral("0"), QStringLiteral(" "), propriedade);
        // An answer without a request number leaves the stored row as it was, since edit() has not
        // been called yet.
        if (m.idSolicitacao.isEmpty()) return;
        h.edit();
        integrations::gravaSolicitacao(h, m);
        // Only status "2" also brings the conclusion and the details into the row. With another
        // status just the request fields are refreshed, and a later click can consult again.
        if (m.status_solicitacao == QLatin1String("2")) {
            integrations::gravaConclusao(h, m);
            integrations::gravaDetalhes(h, m);
        }
        h.post();
        return;
    }

    auto *dlg = F_OrdemCompraDetalhePrioridadeMonitoramento;
    // The same dialog object serves each click, so the selection is put back to the first item
    // before it is shown.
    dlg->setItemIndex(0);
    dlg->exec();
    // Leaving by exception here means that nothing has been sent to the service and no transaction
    // has been opened.
    if (!dlg->vConfirmaSolicitacao) throw valto::Abort();
    // the farm stays held from the check to the stored row, so two terminals never file two requests
    db::Transaction t(*h.database());
    propriedades::confirmaSemSolicitacaoAberta(*h.database(), idPropriedade);
    const integrations::TMonitoramento m = api.obterMonitoramento(car, unidade, QStringLiteral("0"), QString(), true,
                                                                  dlg->prioridade(), dlg->observacao(), propriedade);
    // An empty status or request number "0" means there is nothing to record: the function leaves
    // before append() and before the commit.
    if (m.status_solicitacao.isEmpty() || m.idSolicitacao == QLatin1String("0")) return;
    h.append();
    h.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO"))
        .setValue(qlonglong(ProximoSequencial(QStringLiteral("VALTO_PEC.SQ_ORDEM_COMPRA_MONITORAMENTO"))));
    h.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setValue(idPropriedade);
    h.fieldByName(QStringLiteral("USUARIO_SOLICITACAO")).setValue(UsuarioBanco());
    h.fieldByName(QStringLiteral("DATA_SOLICITACAO")).setValue(DataHoraServidor());
    integrations::gravaSolicitacao(h, m);
    integrations::gravaDetalhes(h, m);
    // The post must come before the commit, because afterPost is what applies the row to the
    // database.
    h.post();
    t.commit();
}

void TF_PropriedadeRuralDetalhe::grdMonitoramentoClick(const QModelIndex &indice) {
    const db::Field f = grdMonitoramento->columnField(indice.column());
    // Clicks on other columns, or on one without a field, do nothing. The name is compared without
    // regard to case.
    if (!f.isValid() || f.fieldName().compare(kLinkPdf, Qt::CaseInsensitive) != 0) return;
    propriedades::abreLinkRetorno(f.asString());
}

} // namespace valto::ui
