/*
 * Edits filter criteria as rows of an in-memory dataset and applies them to a list's query. Filtro
 * reads the column names, parameters and SQL of that query, runs the dialog and, once it is
 * accepted, hands over to AplicaFiltro. That step turns the rows from criterios() into a
 * statement, opens a test of it and only then replaces the query's SQL, putting the old text and
 * values back if the reopen fails. The delegate, the dataset handlers and the editing lock all
 * tell the columns apart through Col.
 */
#include "filtroglobal2.h"
#include "framework/registro_janelas.h"

#include "dialogs.h"
#include "guard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace valto::ui {

namespace {

// These are positions in the SELECT of preparaCriterios and serve as field indexes below, so the
// two orders must stay the same: Operador is 2 and has to match OPERADOR, the third column.
enum Col { Conector, Campo, Operador, Valor1, Valor2 };

// Drop-down editors of the connector, column and operator cells.
class CriterioDelegate : public QStyledItemDelegate {
public:
    CriterioDelegate(TF_FiltroGlobal2 *dlg) : QStyledItemDelegate(dlg), dlg_(dlg) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &opt, const QModelIndex &idx) const override {
        QStringList items;
        switch (field(idx)) {
        case Conector: items = {QStringLiteral("E"), QStringLiteral("OU")}; break;
        case Campo: items = dlg_->Campos; break;
        case Operador: items = filter::kOperadores; break;
        default: return QStyledItemDelegate::createEditor(parent, opt, idx);
        }
        auto *box = new QComboBox(parent);
        box->addItems(items);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &idx) const override {
        // The drop-down is not editable, so setCurrentText only selects a matching entry; for a
        // cell text that is not offered, the box stays on its first item, which setModelData would
        // then write.
        if (auto *box = qobject_cast<QComboBox *>(editor)) box->setCurrentText(idx.data(Qt::EditRole).toString());
        else QStyledItemDelegate::setEditorData(editor, idx);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &idx) const override {
        if (auto *box = qobject_cast<QComboBox *>(editor)) model->setData(idx, box->currentText());
        else QStyledItemDelegate::setModelData(editor, model, idx);
    }

private:
    int field(const QModelIndex &idx) const {
        // The cast is unchecked: the delegate must sit on a view whose model is a DatasetModel
        // itself, not a proxy in front of one.
        auto *m = static_cast<const DatasetModel *>(idx.model());
        return m->fieldOfColumn(idx.column());
    }
    TF_FiltroGlobal2 *dlg_;
};

QString text(db::Query &q, int row, int col) { return db::variantToString(q.valueAt(row, col)); }

} // namespace

void preparaCriterios(db::Query &q, db::UpdateSql &upd) {
    q.setSql(QStringList{
        QStringLiteral("SELECT CAST(' ' AS varchar(2)) AS CONECTOR, CAST(' ' AS varchar(30)) AS CAMPO,"),
        QStringLiteral("       CAST(' ' AS varchar(15)) AS OPERADOR, CAST(' ' AS varchar(40)) AS VALOR1,"),
        QStringLiteral("       CAST(' ' AS varchar(40)) AS VALOR2"),
        QStringLiteral("  FROM dual"), QStringLiteral(" WHERE 1 = 0")});
    upd.insertSql = {QStringLiteral("/* inserido para permitir inserir */")};
    upd.modifySql = {QStringLiteral("/* inserido para permitir alterar */")};
    upd.deleteSql = {QStringLiteral("/* inserido para permitir excluir */")};
    q.setCachedUpdates(true);
    q.setUpdateObject(&upd);
}

// de and para must be different queries, because para is emptied before de is read. An inactive de
// leaves para with no rows copied.
void copiaCriterios(db::Query &de, db::Query &para) {
    de.checkBrowseMode();
    // the list opens empty
    para.close();
    para.open();
    const int n = de.active() ? de.recordCount() : 0;
    for (int r = 0; r < n; ++r) {
        para.append();
        // Surplus columns on either side are ignored. Going left to right sets the operator before
        // the values, so a handler that clears values when the operator changes, like the
        // dialog's, does not wipe the copied ones.
        for (int c = 0; c < de.fieldCount() && c < para.fieldCount(); ++c) para.field(c).setValue(de.valueAt(r, c));
        para.post();
    }
}

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_FiltroGlobal2"));
    setWindowTitle(QStringLiteral("Filtro"));
    setSizeGripEnabled(false);
    resize(720, 330);
    auto *main = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    B_OK = new QPushButton(QStringLiteral("&OK"), this);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_Cancela = new QPushButton(QStringLiteral("&Cancela"), this);
    B_Cancela->setObjectName(QStringLiteral("B_Cancela"));
    for (QPushButton *b : {B_OK, B_Cancela}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bar->addStretch();
    main->addLayout(bar);
    main->addWidget(new QLabel(QStringLiteral("Critério de Seleção"), this));

    // The criteria live only in the dataset's cache.
    Q_Criterio = new db::Query(this);
    Q_Criterio->setObjectName(QStringLiteral("Q_Criterio"));
    preparaCriterios(*Q_Criterio, Upd_Criterio);
    Q_Criterio->fieldSetup(QStringLiteral("CONECTOR")).displayLabel = QStringLiteral(" ");
    Q_Criterio->fieldSetup(QStringLiteral("CAMPO")).displayLabel = QStringLiteral("Campo");
    Q_Criterio->fieldSetup(QStringLiteral("OPERADOR")).displayLabel = QStringLiteral("Operador");
    Q_Criterio->fieldSetup(QStringLiteral("VALOR1")).displayLabel = QStringLiteral("Valor");
    Q_Criterio->fieldSetup(QStringLiteral("VALOR2")).displayLabel = QStringLiteral("Valor");
    Q_Criterio->onNewRecord = [this](db::Query &q) {
        q.field(Conector).setValue(QStringLiteral("E"));
        q.field(Operador).setValue(QStringLiteral("IGUAL"));
        // CAMPO is filled only while null, so a column already set is kept. CampoDefault is read
        // for each new row, so it follows what Filtro last stored.
        if (q.field(Campo).isNull()) q.field(Campo).setValue(CampoDefault);
    };
    // Keeps values from outliving the operator that used them. Going from ENTRE with 10 and 20 to
    // IGUAL clears VALOR2 and keeps 10; going to NULO clears both. Changes to other fields return
    // at once, so the clears here do not start another round.
    Q_Criterio->onFieldChange = [](db::Query &q, const db::Field &f) {
        if (f.index() != Operador) return;
        const QString op = f.asString();
        if (op == QLatin1String("NULO")) q.field(Valor1).clear();
        if (op != QLatin1String("ENTRE")) q.field(Valor2).clear();
    };
    Q_Criterio->open();

    DBCtrlGrid1 = new DbGrid(this);
    DBCtrlGrid1->setObjectName(QStringLiteral("DBCtrlGrid1"));
    DBCtrlGrid1->setDataset(Q_Criterio);
    // A view does not own its item delegate, so the dialog, passed as its parent, deletes it.
    DBCtrlGrid1->setItemDelegate(new CriterioDelegate(this));
    DBCtrlGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    DBCtrlGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // the values take input only where the operator uses them
    DBCtrlGrid1->datasetModel()->cellEditable = [this](int row, int field) {
        const QString op = text(*Q_Criterio, row, Operador);
        if (field == Valor1) return op != QLatin1String("NULO");
        if (field == Valor2) return op == QLatin1String("ENTRE");
        return true;
    };
    main->addWidget(DBCtrlGrid1, 1);

    auto *nav = new QHBoxLayout;
    B_Insere = new QPushButton(QStringLiteral("+"), this);
    B_Insere->setObjectName(QStringLiteral("B_Insere"));
    B_Remove = new QPushButton(QStringLiteral("-"), this);
    B_Remove->setObjectName(QStringLiteral("B_Remove"));
    for (QPushButton *b : {B_Insere, B_Remove}) {
        b->setAutoDefault(false);
        nav->addWidget(b);
    }
    nav->addStretch();
    main->addLayout(nav);

    connect(B_OK, &QPushButton::clicked, this, [this] {
        // If checkBrowseMode throws, guard reports it and returns false, and the dialog stays
        // open.
        if (guard([this] { Q_Criterio->checkBrowseMode(); })) accept();
    });
    connect(B_Cancela, &QPushButton::clicked, this, [this] {
        Q_Criterio->cancel();
        reject();
    });
    connect(B_Insere, &QPushButton::clicked, this, [this] { guard([this] { Q_Criterio->append(); Q_Criterio->post(); }); });
    connect(B_Remove, &QPushButton::clicked, this, [this] {
        guard([this] {
            if (!Q_Criterio->isEmpty()) Q_Criterio->deleteRecord();
        });
    });
}

std::vector<filter::CriterionRow> TF_FiltroGlobal2::criterios() {
    Q_Criterio->checkBrowseMode();
    std::vector<filter::CriterionRow> rows;
    const int n = Q_Criterio->recordCount();
    for (int r = 0; r < n; ++r)
        rows.push_back({text(*Q_Criterio, r, Conector), text(*Q_Criterio, r, Campo), text(*Q_Criterio, r, Operador),
                        text(*Q_Criterio, r, Valor1), text(*Q_Criterio, r, Valor2)});
    return rows;
}

void TF_FiltroGlobal2::Filtro(db::Query &MTable) {
    Campos.clear();
    for (const filter::FieldInfo &f : filter::fieldsOf(MTable)) Campos << f.name;
    // value(0) gives an empty string when the query has no columns, where indexing would be
    // invalid.
    CampoDefault = Campos.value(0);
    ParametersValues = MTable.params();
    const QStringList sqlCopy = MTable.sql();
    OK = false;
    if (exec() != QDialog::Accepted) return;
    AplicaFiltro(MTable, sqlCopy);
}

// ParametersValues must already hold MTable's own parameters, as Filtro leaves them: they serve
// the test, the reopen and the rollback. Every return before the SQL is replaced leaves MTable as
// it was and OK false.
void TF_FiltroGlobal2::AplicaFiltro(db::Query &MTable, const QStringList &sqlCopy) {
    OK = false;
    filter::CriteriaFilter f;
    try {
        f = filter::buildCriteriaFilter(sqlCopy, criterios(), filter::fieldsOf(MTable));
    } catch (const filter::InvalidDate &e) {
        messageBox(e.message(), QString(), Icon::Critical, Ok);
        return;
    } catch (const Error &) {
        messageBox(filter::kErroCriterio, QString(), Icon::Critical, Ok);
        return;
    }
    db::Params all = ParametersValues;
    for (const db::Param &p : f.values) all.set(p.name(), p.value());
    db::Database *database = MTable.database();
    if (!database || !filter::statementOpens(*database, f.testLines(), all)) {
        messageBox(filter::kErroCriterio, QString(), Icon::Critical, Ok);
        return;
    }
    // sqlCopy is the base the conditions are added to; oldSql is what MTable holds now, and that
    // is what a failed reopen restores.
    const QStringList oldSql = MTable.sql();
    MTable.close();
    MTable.setSql(f.finalLines());
    for (const db::Param &p : all) MTable.params().set(p.name(), p.value());
    try {
        MTable.open();
    } catch (...) {
        // the list goes back to what it was
        MTable.close();
        MTable.setSql(oldSql);
        for (const db::Param &p : ParametersValues) MTable.params().set(p.name(), p.value());
        // A second failure is swallowed so that the throw below passes on the first one; the list
        // may then stay closed.
        try { MTable.open(); } catch (...) {}
        throw;
    }
    OK = true;
}

VALTO_REGISTRA_JANELA(TF_FiltroGlobal2);

} // namespace valto::ui
