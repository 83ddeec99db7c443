// The farm editor's documents. A document sent to the monitoring service is
// only marked as excluded when deleted, so the service's copy keeps its row.

#include "farms/core/documentos_propriedade.h"
#include "framework/acao_da_gravacao.h"
#include "farms/propriedade_rural_detalhe.h"
#include "farms/propriedade_rural_detalhe_documentos.h"
#include "framework/core/routines.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "platform/db/transaction.h"

#include <QToolButton>

namespace valto::ui {

namespace {
const QString kIdDocumento = QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS");
const QString kLink = QStringLiteral("URL_RETORNO_NICEPLANET");
} // namespace

void TF_PropriedadeRuralDetalhe::ligaDocumentos() {
    auto *q = new db::Query(this);
    q->setObjectName(QStringLiteral("Q_Documentos"));
    Q_Documentos = q;
    // outer joins: a document whose type or subtype left the views is still listed
    q->setSql(QStringLiteral(
        "SELECT D.DESCRICAO, D.NOME_ARQUIVO, D.NUMERO, T.CODIGO || ' - ' || T.DESCRICAO AS DESCRICAO_TIPO,\n"
        "       S.CODIGO || ' - ' || S.DESCRICAO AS DESCRICAO_SUBTIPO, D.DATA_VALIDADE, D.URL_RETORNO_NICEPLANET,\n"
        "       D.ID_PROPRIEDADE_RURAL_DOCTOS, D.ID_PROPRIEDADE_RURAL, D.TIPO, D.SUB_TIPO, D.ID_INTEGRACAO, D.EXCLUIDO,\n"
        "       ") + db::rowVersionColumn(QStringLiteral("D")) + QStringLiteral("\n"
        "FROM VALTO_PEC.PROPRIEDADE_RURAL_DOCUMENTOS D\n"
        "LEFT JOIN VALTO_PEC.V_TIPO_DOC_PROPRIEDADE_SMGEO T ON T.CODIGO = D.TIPO\n"
        "LEFT JOIN VALTO_PEC.V_SUBTIPO_DOC_PROPRIED_SMGEO S ON S.CODIGO = D.SUB_TIPO\n"
        "WHERE D.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL::numeric AND D.EXCLUIDO = 0\n"
        "ORDER BY D.ID_PROPRIEDADE_RURAL_DOCTOS"));
    // The titles carry accented letters and are read as UTF-8, while the field names are plain
    // ASCII.
    const std::pair<const char *, const char *> titulos[] = {
        {"DESCRICAO", "Descrição"}, {"NOME_ARQUIVO", "Nome Arquivo"}, {"NUMERO", "Número"},
        {"DESCRICAO_TIPO", "Tipo"}, {"DESCRICAO_SUBTIPO", "SubTipo"}, {"DATA_VALIDADE", "Data Validade"},
        {"URL_RETORNO_NICEPLANET", "Arquivo Retorno NicePlanet"}};
    for (const auto &[campo, titulo] : titulos)
        q->fieldSetup(QString::fromLatin1(campo)).displayLabel = QString::fromUtf8(titulo);
    for (const char *oculto : {"ID_PROPRIEDADE_RURAL_DOCTOS", "ID_PROPRIEDADE_RURAL", "TIPO", "SUB_TIPO",
                               "ID_INTEGRACAO", "EXCLUIDO", "VERSAO_REGISTRO"})
        q->fieldSetup(QString::fromLatin1(oculto)).visible = false;

    updDocumentos = &updDocumentos_;
    // Only these columns are updated. The file name, the return link and the integration id can
    // change in the dataset without this statement writing them, so a new editable field has to be
    // added here as well.
    updDocumentos->modifySql = QStringList{QStringLiteral(
        "UPDATE VALTO_PEC.PROPRIEDADE_RURAL_DOCUMENTOS SET DESCRICAO = :DESCRICAO, TIPO = :TIPO, SUB_TIPO = :SUB_TIPO,\n"
        "  DATA_VALIDADE = :DATA_VALIDADE, NUMERO = :NUMERO, EXCLUIDO = :EXCLUIDO\n"
        "WHERE ID_PROPRIEDADE_RURAL_DOCTOS = :OLD_ID_PROPRIEDADE_RURAL_DOCTOS")};
    updDocumentos->insertSql = QStringList{QStringLiteral(
        "INSERT INTO VALTO_PEC.PROPRIEDADE_RURAL_DOCUMENTOS\n"
        "  (ID_PROPRIEDADE_RURAL_DOCTOS, ID_PROPRIEDADE_RURAL, DESCRICAO, TIPO, SUB_TIPO, NUMERO, DATA_VALIDADE,\n"
        "   URL_RETORNO_NICEPLANET, ID_INTEGRACAO, EXCLUIDO)\n"
        "VALUES (:ID_PROPRIEDADE_RURAL_DOCTOS, :ID_PROPRIEDADE_RURAL, :DESCRICAO, :TIPO, :SUB_TIPO, :NUMERO,\n"
        "        :DATA_VALIDADE, :URL_RETORNO_NICEPLANET, :ID_INTEGRACAO, :EXCLUIDO)")};
    updDocumentos->deleteSql = QStringList{QStringLiteral(
        "DELETE FROM VALTO_PEC.PROPRIEDADE_RURAL_DOCUMENTOS\n"
        "WHERE ID_PROPRIEDADE_RURAL_DOCTOS = :OLD_ID_PROPRIEDADE_RURAL_DOCTOS")};
    // The key column and the field holding it share one name, hence the repeated constant. The
    // version itself comes from the rowVersionColumn part of the SELECT.
    updDocumentos->version = {QStringLiteral("VALTO_PEC.PROPRIEDADE_RURAL_DOCUMENTOS"), {{kIdDocumento, kIdDocumento}}};
    q->setCachedUpdates(true);
    q->setUpdateObject(updDocumentos);

    // The id is drawn as the row starts, so the file button can use it to store the PDF right
    // after the INSERT. EXCLUIDO must be 0 or the new document would not pass the list's filter.
    // Type 1 is provisional: the dialog replaces it with the first listed type.
    q->onNewRecord = [this](db::Query &d) {
        d.fieldByName(kIdDocumento)
            .setValue(qlonglong(ProximoSequencial(QStringLiteral("VALTO_PEC.SQ_PROPRIEDADE_RURAL_DOCTOS"))));
        d.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))
            .setValue(MainTable->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).value());
        d.fieldByName(QStringLiteral("EXCLUIDO")).setValue(0);
        d.fieldByName(QStringLiteral("TIPO")).setValue(1);
    };
    // A post is normally sent to the database at once. The exception is the file button's own
    // post, where the dialog calls applyUpdates itself inside its transaction.
    q->afterPost = [this](db::Query &d) {
        // the file button writes the row together with its file
        if (F_PropriedadeRuralDetalheDocumentos && F_PropriedadeRuralDetalheDocumentos->gravandoArquivo()) return;
        d.applyUpdates();
    };

    grdDocumentos->setDataset(q);
    // One dialog serves both insertion and change, and the afterPost above reads its flag. It has
    // no parent, so Qt's parent ownership does not delete it.
    F_PropriedadeRuralDetalheDocumentos = new TF_PropriedadeRuralDetalheDocumentos;

    connect(btnInserirDocumento, &QToolButton::clicked, this, guarded([this](bool) { btnInserirDocumentoClick(); }));
    connect(btnAlterarDocumentos, &QToolButton::clicked, this, guarded([this](bool) { btnAlterarDocumentosClick(); }));
    connect(btnExcluirDocumento, &QToolButton::clicked, this, guarded([this](bool) { btnExcluirDocumentoClick(); }));
    connect(grdDocumentos, &QAbstractItemView::doubleClicked, this,
            guarded([this](const QModelIndex &) { btnAlterarDocumentosClick(); }));
    connect(grdDocumentos, &QAbstractItemView::clicked, this,
            guarded([this](const QModelIndex &i) { grdDocumentosClick(i); }));
}

// Also run after each insertion, change or deletion. Reading again fetches the type and subtype
// descriptions from the joins and drops documents now marked excluded. With no open farm the null
// parameter gives an empty list.
void TF_PropriedadeRuralDetalhe::AbreDocumentos() {
    db::Query &q = *Q_Documentos;
    q.close();
    q.paramByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))
        .setValue(MainTable && MainTable->active() ? MainTable->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).value()
                                                   : QVariant());
    q.open();
    grdDocumentos->datasetModel()->refresh();
}

// Run before the document dialog opens. It stores pending farm changes and puts the farm back in
// edit, so the user can go on with it afterwards. An exception here leaves the calling button's
// handler before the dialog opens.
void TF_PropriedadeRuralDetalhe::preparaDocumento() {
    // storing the farm before its document is part of the farm's insertion or change
    std::optional<db::AcaoDoUsuario> acao;
    declaraAcaoDaGravacao(*this, acao);
    if (MainTable && MainTable->state() == db::DataSetState::Insert) {
        // a document needs its farm stored: the farm first, with its checks,
        // as the first distance does; a refusal opens nothing and keeps what was typed
        Grava();
        MainTable->edit();
        return;
    }
    // A stored farm with changes is posted. One that is only being viewed is left alone.
    if (MainTable && MainTable->editing()) {
        MainTable->post();
        MainTable->edit();
    }
}

void TF_PropriedadeRuralDetalhe::btnInserirDocumentoClick() {
    preparaDocumento();
    F_PropriedadeRuralDetalheDocumentos->NovoRegistro(*Q_Documentos);
    AbreDocumentos();
}

void TF_PropriedadeRuralDetalhe::btnAlterarDocumentosClick() {
    if (!Q_Documentos->active() || Q_Documentos->isEmpty()) return;
    preparaDocumento();
    F_PropriedadeRuralDetalheDocumentos->AlteraRegistro(*Q_Documentos);
    AbreDocumentos();
}

void TF_PropriedadeRuralDetalhe::btnExcluirDocumentoClick() {
    db::Query &q = *Q_Documentos;
    if (!q.active() || q.isEmpty()) return;
    // marking a sent document excluded is its deletion, whatever it writes
    q.database()->exigeDireito(db::DataAction::Delete);
    if (messageBox(QStringLiteral("Deseja excluir registro?"), QString(), Icon::Question, Yes | No) != Yes) return;
    // A sent document gets EXCLUIDO = 1 and its row stays in the table; afterPost sends the
    // change. One never sent is really deleted, in a transaction.
    if (propriedades::documentoEnviado(q.fieldByName(QStringLiteral("ID_INTEGRACAO")).value())) {
        q.edit();
        q.fieldByName(QStringLiteral("EXCLUIDO")).setValue(1);
        q.post(); // written at once
    } else {
        db::Transaction t(*q.database());
        try {
            q.deleteRecord();
            q.applyUpdates();
            t.commit();
        } catch (...) {
            q.cancelUpdates(); // the document comes back to the list
            throw;
        }
    }
    // The list selects only EXCLUIDO = 0, so a document just marked with 1 disappears on this
    // reload.
    AbreDocumentos();
}

void TF_PropriedadeRuralDetalhe::grdDocumentosClick(const QModelIndex &indice) {
    // The column is checked by field name and not by position, so the click still finds the link
    // if the columns are rearranged. Clicks on other columns do nothing here.
    const db::Field f = grdDocumentos->columnField(indice.column());
    if (!f.isValid() || f.fieldName().compare(kLink, Qt::CaseInsensitive) != 0) return;
    propriedades::abreLinkRetorno(f.asString());
}

} // namespace valto::ui
