#pragma once
// The SQL dataset: a query held as lines with bound :params, fetched in pages
// through a server cursor, edited row by row, and written back either at once
// or through cached updates applied by an UpdateSql object.

#include "database.h"
#include "params.h"
#include "parentlock.h"
#include "sqltext.h"
#include "values.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QHash>
#include <QVariant>
#include <deque>
#include <functional>
#include <source_location>
#include <map>
#include <memory>
#include <vector>

namespace valto::db {

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

// The three statements that write a cached row back. ":FIELD" is the row's
// value, ":OLD_FIELD" the value as read (quoted, ":\"Data Abate\"", for a
// field whose name holds blanks). A statement made only of a comment
// does nothing.
// A row changed by another session since it was read is never written over:
// with a version set, the row's version as read (the table's xmin, selected
// into the field VERSAO_REGISTRO, see rowVersionColumn) must still be the
// stored one when the row is modified or deleted. Writes of this transaction
// are not changes of another session. The stored row stays locked until the
// transaction ends.
struct RowVersion {
    QString table;                                  // schema.table the row is read from
    std::vector<std::pair<QString, QString>> keys;  // table column, dataset field
    bool enabled() const { return !table.isEmpty() && !keys.empty(); }
};

// Refusal of a write over a row another session changed or deleted.
inline const QString kRegistroAlterado =
    QStringLiteral("Registro alterado ou excluído por outro usuário. Atualize a consulta e tente novamente.");

// Refusal of a reload over values typed and not yet saved.
inline const QString kAlteracoesPendentes =
    QStringLiteral("Há alterações não gravadas neste registro. Grave ou cancele antes de atualizá-lo.");

// The field that carries a row's version; hidden and never edited.
inline const QString kRowVersionField = QStringLiteral("VERSAO_REGISTRO");
// Select-list item reading the version of the table under alias.
inline QString rowVersionColumn(const QString &alias) {
    return alias + QStringLiteral(".xmin::text AS versao_registro");
}

class Query;

struct UpdateSql {
    QStringList modifySql;
    QStringList insertSql;
    QStringList deleteSql;
    // The lost-update guard is the default: a row read and then modified or
    // deleted through this object needs a version (and the dataset must select
    // it), or a stated reason here why none is needed (a session's own scratch
    // rows, say). With neither, the write is refused rather than left unguarded.
    RowVersion version;
    QString unguarded;
    // A rule spanning rows (a sum over the siblings, the parent's state): the
    // parent rows the dataset's writes depend on, locked inside the write's own
    // transaction before any row is written, and the rule, run there on what is
    // stored once the rows are written. A throw refuses the whole write.
    std::function<std::vector<ParentRow>(Query &)> parents;
    std::function<void(Query &, const std::vector<Result> &)> storedRule;

    bool guarded() const { return version.enabled(); }
    bool writesReadRows() const;
};

// Why a dataset that writes through an update object could overwrite another
// session's change unnoticed; empty when it cannot. For the check that walks
// every window's datasets.
QString guardGap(const Query &q);

// What a field's value means, declared once where its dataset is set up; the
// number rule every editor and grid cell applies (framework/core/regranumero.h)
// follows it rather than the column's scale or the caption.
enum class FieldMeaning {
    Undeclared,
    Money,       // two decimals, not negative
    Percentage,  // 0 to 100
    Count,       // heads, units: whole, not negative
    Days,        // whole, not negative
    Position,    // whole, counted from 1
    Digits,      // a text of digits only (a branch, an account)
};

// Presentation and behaviour of one field, kept across reopenings.
struct FieldDef {
    QString name;
    FieldType type = FieldType::Unknown;
    unsigned oid = 0;
    QString displayLabel;
    QString displayFormat;   // e.g. "#,##0.00", "dd/mm/yyyy"
    int displayWidth = 0;
    bool visible = true;
    bool readOnly = false;
    bool required = false;
    bool calculated = false;
    int size = 0;            // declared length of a character column, 0 when unknown
    // A numeric(p,s) column's digits in all and after the point; 0 and -1
    // when the column declares none.
    int precision = 0;
    int scale = -1;
    // What a numeric field takes beyond its column's bounds. By default no
    // negative value; a percentage (declared, or told by its caption or
    // column, see framework/core/regranumero.h) holds 0 to 100.
    bool negativeAllowed = false;
    int percentage = -1;     // 1 declared one, 0 declared none, -1 as the name says
    FieldMeaning meaning = FieldMeaning::Undeclared;
};

class Query;

// A handle on one column of a query; cheap to copy.
class Field {
public:
    Field() = default;
    Field(Query *q, int index) : q_(q), index_(index) {}

    bool isValid() const { return q_ != nullptr && index_ >= 0; }
    int index() const { return index_; }
    const QString &fieldName() const;
    FieldType dataType() const;
    FieldDef &def() const;
    QString displayLabel() const;

    QVariant value() const;
    QVariant oldValue() const;
    void setValue(const QVariant &v) const;
    bool isNull() const;
    void clear() const { setValue(QVariant()); }

    QString asString() const;
    qlonglong asInteger() const;
    double asFloat() const;
    Decimal asDecimal() const;
    QDateTime asDateTime() const;
    QDate asDate() const { return asDateTime().date(); }
    bool asBoolean() const;
    void setAsString(const QString &v) const { setValue(v); }
    void setAsInteger(qlonglong v) const { setValue(v); }
    void setAsFloat(double v) const { setValue(v); }
    void setAsDecimal(const Decimal &v) const { setValue(QVariant::fromValue(v)); }
    void setAsDateTime(const QDateTime &v) const { setValue(v); }
    void setAsDate(const QDate &v) const { setValue(v); }

    // Text for a grid cell: Brazilian numbers and dates, display format applied.
    QString displayText() const;
    // The same for another row (grids draw every row, not only the current one).
    QString displayText(int row) const;

private:
    Query *q_ = nullptr;
    int index_ = -1;
};

class Query : public QObject {
    Q_OBJECT
public:
    // Where a dataset is made, set its statement or given its update object
    // is the source of what it sends (see origem.h).
    explicit Query(QObject *parent = nullptr, std::source_location origem = std::source_location::current());
    Query(Database *db, QObject *parent = nullptr, std::source_location origem = std::source_location::current());
    ~Query() override;

    using Hook = std::function<void(Query &)>;

    // Database, by object or by name ("Data_Base" unless set).
    void setDatabase(Database *db);
    void setDatabaseName(const QString &name) { databaseName_ = name; }
    Database *database() const;

    // SQL text as lines; changing it closes nothing by itself but takes effect
    // at the next open. Parameter values survive a rewrite, by name.
    QStringList &sql() { return sql_; }
    const QStringList &sql() const { return sql_; }
    void setSql(const QStringList &lines, std::source_location origem = std::source_location::current()) {
        sql_ = lines;
        origemSql_ = origem.file_name();
    }
    void setSql(const QString &text, std::source_location origem = std::source_location::current()) {
        sql_ = text.split(QLatin1Char('\n'));
        origemSql_ = origem.file_name();
    }
    QString sqlText() const { return compiled().text; }

    Params &params();
    Param &paramByName(const QString &name) { return params().byName(name); }
    // The statement the next open would send with the parameters as they
    // stand, to be sent ahead (Database::prefetch); none for a list read
    // through a cursor.
    std::optional<Statement> openStatement();

    // A detail query: parameters named after fields of the master take the
    // master's current values, and an open detail follows the master's row.
    void setMasterSource(Query *master);
    Query *masterSource() const { return master_; }

    // Opening and closing
    void open();
    void close();
    // Closes and opens again (on new parameter values, say); controls see the
    // dataset closed only when the open fails.
    void reopen();
    // Closes and opens again, keeping the current position when possible.
    void refresh();
    bool active() const { return state_ != DataSetState::Inactive; }
    void setActive(bool on) { on ? open() : close(); }
    // Runs a statement that returns no rows; returns the affected row count.
    long execSql();
    long rowsAffected() const { return rowsAffected_; }

    DataSetState state() const { return state_; }
    // In edit or insert.
    bool editing() const { return state_ == DataSetState::Edit || state_ == DataSetState::Insert; }

    // Rows fetched from the server per page (the first page; later ones grow).
    // kAllRows reads the whole result in one statement, without a cursor: for
    // small keyed reads, where a cursor's extra round trips cost more than the rows.
    static constexpr int kAllRows = -1;
    void setPacketRecords(int n) { packetRecords_ = n < 0 ? kAllRows : (n < 1 ? 1 : n); }
    // The server plans a paged statement for its first rows. A statement
    // written so that its plan for the whole result already streams the first
    // page (keys ordered first, wide columns joined only to the rows fetched)
    // asks for that plan: over many joins, weighing first rows costs the
    // planner far more than it could save.
    void setPlannedForWholeResult(bool on) { plannedForWholeResult_ = on; }
    bool plannedForWholeResult() const { return plannedForWholeResult_; }
    bool fetchMore();          // one more page; false when nothing was left
    void fetchAll();
    bool allFetched() const { return !cursorOpen_; }
    int loadedRowCount() const { return int(rows_.size()); }

    // Navigation
    int recordCount();
    bool isEmpty();
    int recNo() const { return cur_; }       // 0-based, -1 when empty
    void setRecNo(int row);
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int n);
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool locate(const QString &fieldNames, const QVariantList &values, bool caseInsensitive = false,
                bool partialKey = false);
    bool locate(const QString &fieldName, const QVariant &value) { return locate(fieldName, QVariantList{value}); }
    quint64 bookmark() const;
    bool gotoBookmark(quint64 bm);

    // Fields
    int fieldCount() const { return int(defs_.size()); }
    Field field(int i) { return Field(this, i); }
    Field fieldByName(const QString &name);   // throws when absent
    Field findField(const QString &name);     // invalid handle when absent
    int fieldIndex(const QString &name) const;
    QStringList fieldNames() const;
    // Settings for a field by name, applied whenever the query opens.
    FieldDef &fieldSetup(const QString &name);
    FieldDef &fieldDef(int i) { return defs_[size_t(i)]; }
    const FieldDef &fieldDef(int i) const { return defs_[size_t(i)]; }
    // A field computed by onCalcFields, added to every opening.
    void addCalculatedField(const QString &name, FieldType type);

    QVariant valueAt(int row, int col) const;
    QVariant oldValueAt(int row, int col) const;
    // A field of the row being inserted as it stood once its defaults were set
    // (after onNewRecord and afterInsert); invalid in any other state.
    QVariant insertedValue(int col) const;
    void setFieldValue(int col, const QVariant &v);

    // Editing
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void deleteRecord();
    bool modified() const { return modified_; }
    // Posts a pending edit (the original did so before scrolling).
    void checkBrowseMode();

    // Reads the current row again through the query's own statement narrowed
    // to keyField's value and takes it as the row as read; an edit with nothing
    // typed is given up, one with typed values is refused (kAlteracoesPendentes).
    // False when the row is no longer found.
    bool reloadCurrentRow(const QString &keyField);
    // For a statement of our own that writes the current row's stored table
    // outside its cached update: lockRowVersion, before it, refuses a row
    // another session changed since it was read and holds it;
    // adoptRowVersion, after it and in the same transaction, takes the stored
    // version as read. Nothing happens when the update object has no version.
    void lockRowVersion();
    void adoptRowVersion();

    // Cached updates
    void setCachedUpdates(bool on) { cachedUpdates_ = on; }
    bool cachedUpdates() const { return cachedUpdates_; }
    void setUpdateObject(UpdateSql *u, std::source_location origem = std::source_location::current()) {
        updateObject_ = u;
        origemUpdate_ = origem.file_name();
    }
    UpdateSql *updateObject() const { return updateObject_; }
    bool updatesPending() const;
    UpdateStatus updateStatus() const;
    // The save of the cached changes: writes them in a unit of work (a
    // savepoint inside a caller's transaction) and takes them as saved. Should
    // the outermost transaction then roll back or fail to commit, they are
    // given back as pending, with the values and versions as read before, so
    // the next save writes them again. There is no other way to mark rows saved.
    void applyUpdates();
    void cancelUpdates();
    // The cached changes as they stand, and the way back to them: an editor
    // closed without saving gives up what it left pending since (a save the
    // database refused keeps the typed row pending so it can be corrected),
    // while changes made before the mark stay as they were.
    class ChangesMark;
    std::shared_ptr<const ChangesMark> markChanges() const;
    void revertChangesSince(const ChangesMark &mark);

    // Refuses an action this dataset would write back when the session may not
    // take it (Database::direitos); an action whose statement is only a
    // comment, or a dataset without an update object, writes nothing.
    void exigeDireitoDeEscrita(DataAction a);

    // Permission check the framework installs: throws to refuse an action.
    std::function<void(Query &, DataAction)> permissionCheck;

    // Events, as the forms set them.
    Hook beforeOpen, afterOpen, beforeClose, afterClose;
    Hook beforeInsert, afterInsert, onNewRecord;
    Hook beforeEdit, afterEdit;
    Hook beforePost, afterPost;
    Hook beforeCancel, afterCancel;
    Hook beforeDelete, afterDelete;
    Hook afterScroll;
    Hook onCalcFields;
    std::function<void(Query &, const Field &)> onFieldChange;

    // Silences change signals while a routine walks the rows.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }

signals:
    void reset();                          // opened, closed, reloaded
    void rowsFetched(int first, int last); // appended from the server
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentChanged(int row);
    void stateChanged();

private:
    friend class Database;
    friend class Field;

    struct Row {
        int page = -1;
        int index = 0;
        std::shared_ptr<std::vector<QVariant>> current; // set once edited or inserted
        std::shared_ptr<std::vector<QVariant>> base;    // values as written, once applied
        UpdateStatus status = UpdateStatus::Unmodified;
        quint64 id = 0;
        quint64 changeSeq = 0;
    };

    Database &db() const;
    void detachDatabase();
    void abandonCursor();
    void closeCursor();
    bool fetchPage(int n); // n <= 0: all
    void adoptColumns(const Result &r);
    bool hasColumnsOf(const Result &r) const;
    QVariant rowValue(const Row &r, int col) const;
    QVariant rowOldValue(const Row &r, int col) const;
    void setState(DataSetState s);
    void scrolled(int oldRow);
    void runCalc(std::vector<QVariant> &values);
    void applyRow(const Row &r, UpdateStatus kind);
    // Values as written become the values as read; undone (giveBackUnsaved)
    // if the transaction they were written in does not commit.
    void commitUpdates();
    void giveBackUnsaved(const std::vector<Row> &before);
    void restoreVersion(quint64 rowId, const QVariant &version);
    Row *rowById(quint64 id, bool *deleted = nullptr);
    void explainRefusal(DbError &e, const Row &r);
    int versionColumn() const;
    void checkRowVersion(const Row &r, int versionCol);
    void readRowVersion(const Row &r, int versionCol);
    // Runs a write of one row at once, inside a unit of work when its version is checked.
    void applyNow(const Row &r, UpdateStatus kind);
    std::vector<Result> lockParentsOfWrite();
    void checkStoredRule(const std::vector<Result> &parents);
    void requireActive() const;
    void requireEditing() const;
    void notify(void (Query::*sig)(int), int row);
    std::vector<QVariant> rowValues(const Row &r) const;
    void moveTo(int row);
    void insertRow(int at);

    void followMaster();

    Database *db_ = nullptr;
    QPointer<Query> master_;
    QMetaObject::Connection masterLinks_[3];
    QString databaseName_ = QStringLiteral("Data_Base");
    QStringList sql_;
    // The statement as sent, worked out once per text: a dataset opened again
    // and again would otherwise join and scan its text every time.
    struct Compiled {
        QStringList lines;       // shares sql_'s data while the text is unchanged
        QString text;
        TranslatedSql translated;
        QByteArray utf8;         // translated.text, encoded
        bool returnsRows = false;
        quint64 generation = 0;
    };
    const Compiled &compiled() const;
    std::vector<std::optional<QByteArray>> boundValues();
    mutable Compiled compiled_;
    Params params_;
    quint64 paramsFor_ = 0;      // generation of the text the params were reconciled with
    DataSetState state_ = DataSetState::Inactive;
    std::vector<Result> pages_;
    std::vector<FieldDef> defs_;
    mutable QHash<QString, int> nameLookups_;  // names asked for -> index in defs_
    std::map<QString, FieldDef> setups_;     // by upper-case name
    std::vector<std::pair<QString, FieldType>> calcFields_;
    std::vector<int> pageColumn_;            // result column of each field (-1 calculated)
    std::vector<Row> rows_;
    std::vector<Row> deleted_;
    std::vector<QVariant> buffer_;           // values of the row being edited
    std::vector<QVariant> inserted_;         // the inserted row with its defaults
    int cur_ = -1;
    bool eof_ = true, bof_ = true;
    bool modified_ = false;
    bool cachedUpdates_ = false;
    UpdateSql *updateObject_ = nullptr;
    const char *origemSql_ = "";
    const char *origemUpdate_ = "";
    bool cursorOpen_ = false;
    QByteArray cursorName_;
    int packetRecords_ = 256;
    bool plannedForWholeResult_ = false;
    int nextPage_ = 256;
    long rowsAffected_ = 0;
    quint64 nextRowId_ = 1;
    quint64 changeSeq_ = 0;
    int disableCount_ = 0;
    int insertedAt_ = -1;
};

// The statements of the datasets that can be sent ahead.
std::vector<Statement> openStatements(std::initializer_list<Query *> datasets);

} // namespace valto::db
