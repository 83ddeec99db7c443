// The farm editor's distances to the plants. Rows are written as soon as they
// are posted, and the first post of a new farm saves the farm itself, so a
// distance never points to a farm that is not in the database.

#include "farms/core/regras_propriedade.h"
#include "farms/propriedade_rural_detalhe.h"
#include "framework/controls.h"
#include "framework/core/routines.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/pesquisaglobal.h"
#include "platform/core/errors.h"
#include "platform/db/transaction.h"

#include <QAction>
#include <QBrush>
#include <QColor>
#include <QEvent>
#include <QMenu>
#include <QToolButton>

namespace valto::ui {

namespace {

const QString kEmpresa = QStringLiteral("CODIGO_EMPRESA");
const QString kRazao = QStringLiteral("RAZAO_SOCIAL");
const QString kAsfalto = QStringLiteral("DISTANCIA_ASFALTO");
const QString kTerra = QStringLiteral("DISTANCIA_TERRA");
const QString kTotal = QStringLiteral("DISTANCIA_TOTAL");

} // namespace

void TF_PropriedadeRuralDetalhe::ligaDistancias() {
    auto *q = new db::Query(this);
    Q_Propriedade_Rural_Distancia = q;
    // The outer join keeps a distance whose company is not in EMPRESA, with a blank name. COALESCE
    // keeps the total from turning null when one part is missing: 30 on asphalt and no dirt
    // distance gives 30. XMIN is PostgreSQL's row version, which changes with each update of the
    // row.
    q->setSql(QStringLiteral(
        "SELECT D.CODIGO_EMPRESA, E.RAZAO_SOCIAL, D.DISTANCIA_ASFALTO, D.DISTANCIA_TERRA,\n"
        "       COALESCE(D.DISTANCIA_TERRA, 0) + COALESCE(D.DISTANCIA_ASFALTO, 0) AS DISTANCIA_TOTAL,\n"
        "       D.ID_PROPRIEDADE_RURAL_DISTANCIA, D.ID_PROPRIEDADE_RURAL, D.XMIN::text AS VERSAO_REGISTRO\n"
        "FROM VALTO_PEC.PROPRIEDADE_RURAL_DISTANCIA D\n"
        "LEFT JOIN VALTO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = D.CODIGO_EMPRESA\n"
        "WHERE D.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL::numeric"));
    q->fieldSetup(kEmpresa).displayLabel = QStringLiteral("Código Empresa");
    q->fieldSetup(kRazao).displayLabel = QStringLiteral("Razão Social");
    q->fieldSetup(kAsfalto).displayLabel = QStringLiteral("Distância Asfalto");
    q->fieldSetup(kTerra).displayLabel = QStringLiteral("Distância Terra");
    q->fieldSetup(kTotal).displayLabel = QStringLiteral("Distância Total");
    q->fieldSetup(QStringLiteral("ID_PROPRIEDADE_RURAL_DISTANCIA")).visible = false;
    q->fieldSetup(QStringLiteral("ID_PROPRIEDADE_RURAL")).visible = false;

    // The public pointer refers to a member of this form, so it lives as long as the form and must
    // not be deleted.
    Upd_PropriedadeRuralDistancia = &updDistancia_;
    // The company name and the total are left out of the write statements because they come from
    // the join and the sum, not from columns of this table. The WHERE uses the OLD_ value, so the
    // row is found by the key it was read with.
    Upd_PropriedadeRuralDistancia->modifySql = QStringList{QStringLiteral(
        "UPDATE VALTO_PEC.PROPRIEDADE_RURAL_DISTANCIA SET\n"
        "  ID_PROPRIEDADE_RURAL_DISTANCIA = :ID_PROPRIEDADE_RURAL_DISTANCIA, ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL,\n"
        "  CODIGO_EMPRESA = :CODIGO_EMPRESA, DISTANCIA_ASFALTO = :DISTANCIA_ASFALTO, DISTANCIA_TERRA = :DISTANCIA_TERRA\n"
        "WHERE ID_PROPRIEDADE_RURAL_DISTANCIA = :OLD_ID_PROPRIEDADE_RURAL_DISTANCIA")};
    Upd_PropriedadeRuralDistancia->insertSql = QStringList{QStringLiteral(
        "INSERT INTO VALTO_PEC.PROPRIEDADE_RURAL_DISTANCIA\n"
        "  (ID_PROPRIEDADE_RURAL_DISTANCIA, ID_PROPRIEDADE_RURAL, CODIGO_EMPRESA, DISTANCIA_ASFALTO, DISTANCIA_TERRA)\n"
        "VALUES (:ID_PROPRIEDADE_RURAL_DISTANCIA, :ID_PROPRIEDADE_RURAL, :CODIGO_EMPRESA, :DISTANCIA_ASFALTO,\n"
        "        :DISTANCIA_TERRA)")};
    Upd_PropriedadeRuralDistancia->deleteSql = QStringList{QStringLiteral(
        "DELETE FROM VALTO_PEC.PROPRIEDADE_RURAL_DISTANCIA\n"
        "WHERE ID_PROPRIEDADE_RURAL_DISTANCIA = :OLD_ID_PROPRIEDADE_RURAL_DISTANCIA")};
    // Names the table and key by which the row version is checked, to go with the XMIN column in
    // the SELECT.
    Upd_PropriedadeRuralDistancia->version = {
        QStringLiteral("VALTO_PEC.PROPRIEDADE_RURAL_DISTANCIA"),
        {{QStringLiteral("ID_PROPRIEDADE_RURAL_DISTANCIA"), QStringLiteral("ID_PROPRIEDADE_RURAL_DISTANCIA")}}};
    // With cached updates a post alone stays in memory. DistanciaAfterPost sends it to the
    // database, and a refused delete can be undone with cancelUpdates.
    q->setCachedUpdates(true);
    q->setUpdateObject(Upd_PropriedadeRuralDistancia);

    // Both keys are set when the row starts, not when it is written, since the INSERT sends them
    // as ordinary values. The farm's id must therefore already be in MainTable, even if the farm
    // itself is not stored yet.
    q->onNewRecord = [this](db::Query &d) {
        d.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))
            .setValue(MainTable->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).value());
        d.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL_DISTANCIA"))
            .setValue(qlonglong(ProximoSequencial(QStringLiteral("VALTO_PEC.SQ_PROPRIEDADE_RURAL_DISTANCIA"))));
    };
    q->beforePost = [this](db::Query &d) { DistanciaBeforePost(d); };
    q->afterPost = [this](db::Query &d) { DistanciaAfterPost(d); };
    q->afterScroll = [this](db::Query &d) { DistanciaAfterScroll(d); };
    q->onFieldChange = [this](db::Query &d, const db::Field &f) { DistanciaCampoAlterado(d, f); };

    DBGrid2->setDataset(q);
    // Tints the company name and total columns, the two that are filled by code and not typed.
    DBGrid2->datasetModel()->cellStyle = [q](int, int campo, int papel) -> QVariant {
        if (papel != Qt::BackgroundRole) return {};
        const QString &nome = q->fieldDef(campo).name;
        if (nome.compare(kRazao, Qt::CaseInsensitive) == 0 || nome.compare(kTotal, Qt::CaseInsensitive) == 0)
            return QBrush(QColor(0xFF, 0xFF, 0xE1));
        return {};
    };
    aoEntrar(DBGrid2, this, [this] { DBGrid2Enter(); });

    connect(SpeedButton5, &QToolButton::clicked, this, guarded([this](bool) { SpeedButton5Click(); }));
    connect(SpeedButton7, &QToolButton::clicked, this, guarded([this](bool) { SpeedButton7Click(); }));
    QAction *adiciona = PopupMenu3->addAction(QStringLiteral("&Adiciona"));
    adiciona->setShortcut(QKeySequence(Qt::Key_Insert));
    QAction *exclui = PopupMenu3->addAction(QStringLiteral("&Exclui"));
    exclui->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // The shortcuts are limited to the grid and its children, so Insert and Ctrl+Delete pressed
    // elsewhere in the editor do not touch the distances.
    for (QAction *a : {adiciona, exclui}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        DBGrid2->addAction(a);
    }
    connect(adiciona, &QAction::triggered, this, guarded([this](bool) { SpeedButton5Click(); }));
    connect(exclui, &QAction::triggered, this, guarded([this](bool) { SpeedButton7Click(); }));
    DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu3->popup(DBGrid2->viewport()->mapToGlobal(p)); });
    // F3 opens the company search only from the company code column, and PesquisaEmpresa relies on
    // this when it writes to the current column.
    aoTeclarF3(
        DBGrid2, this,
        [this] {
            if (DBGrid2->columnField(DBGrid2->currentIndex().column()).fieldName().compare(kEmpresa,
                                                                                          Qt::CaseInsensitive) == 0)
                PesquisaEmpresa();
        },
        Qt::WidgetWithChildrenShortcut);
}

// Reads the list again for the current farm. With no open farm the parameter is null, and since a
// comparison with null is never true in SQL, the list opens empty.
void TF_PropriedadeRuralDetalhe::AbreDistancias() {
    db::Query &q = *Q_Propriedade_Rural_Distancia;
    q.close();
    q.paramByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))
        .setValue(MainTable && MainTable->active() ? MainTable->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).value()
                                                   : QVariant());
    q.open();
    DBGrid2->datasetModel()->refresh();
}

void TF_PropriedadeRuralDetalhe::SpeedButton5Click() {
    db::Query &q = *Q_Propriedade_Rural_Distancia;
    DBGrid2->setReadOnly(false);
    // The setup is marked for later openings and the field definition for the dataset already
    // open. The index is checked because the field may not exist while the dataset has no fields.
    for (const QString &nome : {kRazao, kTotal}) {
        q.fieldSetup(nome).readOnly = true;
        if (const int i = q.fieldIndex(nome); i >= 0) q.fieldDef(i).readOnly = true;
    }
    // A row still being typed is kept, and no second one is started on top of it.
    if (q.editing()) return;
    q.append();
    DBGrid2->setFocus();
    DBGrid2->setCurrentIndex(DBGrid2->model()->index(q.recNo(), 0));
}

void TF_PropriedadeRuralDetalhe::SpeedButton7Click() {
    db::Query &q = *Q_Propriedade_Rural_Distancia;
    if (!q.active() || q.isEmpty()) return;
    if (messageBox(QStringLiteral("Deseja excluir registro?"), QString(), Icon::Question, Yes | No) != Yes) return;
    if (q.state() == db::DataSetState::Insert) {
        // a row never written has nothing to delete in the database
        q.cancel();
        return;
    }
    // Drops edits not yet posted, so the delete acts on the row as it was read.
    q.cancel();
    try {
        db::Transaction t(*q.database());
        q.deleteRecord();
        q.applyUpdates();
        t.commit();
    } catch (...) {
        q.cancelUpdates(); // the row comes back to the list
        throw;
    }
}

void TF_PropriedadeRuralDetalhe::DBGrid2Enter() {
    db::Query &q = *Q_Propriedade_Rural_Distancia;
    // Merely entering the grid starts an edit, so this must not happen in view-only mode or
    // without an open farm.
    if (viewOnly() || !q.active() || !MainTable || !MainTable->active()) return;
    q.edit(); // an empty list starts a new row
    // A negative record number means no current row, and the cursor then goes to the first line.
    DBGrid2->setCurrentIndex(DBGrid2->model()->index(q.recNo() < 0 ? 0 : q.recNo(), 0));
}

void TF_PropriedadeRuralDetalhe::PesquisaEmpresa() {
    const QVariant codigo = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT codigo_empresa AS \"Código\", razao_social AS \"Razão Social\" FROM VALTO_FIS.EMPRESA"),
        1, 2, 3, pgWordSearch);
    if (!codigo.isValid() || codigo.isNull()) return;
    db::Query &q = *Q_Propriedade_Rural_Distancia;
    if (!q.editing()) q.edit();
    // Setting the code fires DistanciaCampoAlterado, which fills in the company name. The company
    // field is the fallback when the grid has no valid current column.
    db::Field f = DBGrid2->columnField(DBGrid2->currentIndex().column());
    (f.isValid() ? f : q.fieldByName(kEmpresa)).setValue(codigo);
}

// Keeps the two derived columns in step while a row is typed. Its own writes to the name and the
// total match neither branch, so they cannot start a loop. Asphalt 12.5 and dirt 3.5 give a total
// of 16, computed in decimals to avoid binary rounding.
void TF_PropriedadeRuralDetalhe::DistanciaCampoAlterado(db::Query &q, const db::Field &f) {
    if (!q.editing()) return;
    const QString &nome = f.fieldName();
    if (nome.compare(kEmpresa, Qt::CaseInsensitive) == 0) {
        const QVariant razao = f.isNull() ? QVariant()
                                          : RetornaCampo(QStringLiteral("VALTO_FIS.EMPRESA"), kRazao, kEmpresa,
                                                         QString(), f.value());
        // A cleared or unknown company code blanks the name, so the name of the previous company
        // does not linger.
        q.fieldByName(kRazao).setValue(razao.isValid() ? razao : QVariant());
    } else if (nome.compare(kAsfalto, Qt::CaseInsensitive) == 0 || nome.compare(kTerra, Qt::CaseInsensitive) == 0) {
        // a missing distance counts as 0
        q.fieldByName(kTotal).setAsDecimal(q.fieldByName(kAsfalto).asDecimal() + q.fieldByName(kTerra).asDecimal());
    }
}

void TF_PropriedadeRuralDetalhe::DistanciaBeforePost(db::Query &q) {
    // If the farm's save throws, the distance is not posted either. A farm not in edit or insert
    // is skipped.
    if (MainTable && MainTable->editing()) Grava(); // the farm first, with its checks
    // Only blanks count here: a typed 0 is not null. Discarding cancels the row before aborting,
    // while refusing leaves it in edit. postaDistanciaPendente tells the two apart by that state.
    switch (propriedades::postDistancia(q.fieldByName(kAsfalto).isNull(), q.fieldByName(kTerra).isNull())) {
    case propriedades::PostDistancia::Descarta:
        q.cancel();
        throw valto::Abort();
    case propriedades::PostDistancia::Recusa:
        messageBox(QString::fromUtf16(propriedades::kDistanciaIncorreta), QString(), Icon::Critical, Ok);
        throw valto::Abort();
    case propriedades::PostDistancia::Grava: break;
    }
}

void TF_PropriedadeRuralDetalhe::DistanciaAfterPost(db::Query &q) {
    q.applyUpdates();
}

// Posts a row once it has a company and at least one distance, without waiting for an explicit
// save. Company 5 with asphalt 12 and no dirt distance qualifies, while company 5 alone stays in
// edit.
void TF_PropriedadeRuralDetalhe::DistanciaAfterScroll(db::Query &q) {
    if (q.editing() && !q.fieldByName(kEmpresa).isNull() &&
        !(q.fieldByName(kAsfalto).isNull() && q.fieldByName(kTerra).isNull()))
        q.post();
}

void TF_PropriedadeRuralDetalhe::postaDistanciaPendente() {
    db::Query &q = *Q_Propriedade_Rural_Distancia;
    if (!q.active() || !q.editing()) return;
    try {
        q.post();
    } catch (const valto::Abort &) {
        // Both outcomes arrive as the same Abort. A row still in edit was refused, so the caller
        // must stop too; a row no longer in edit was cancelled and leaves nothing to save.
        if (q.editing()) throw; // refused with a message: stop here
        // an empty row was dropped: go on
    }
}

} // namespace valto::ui
