#pragma once
// Base window of every record editor. The caller hands in the dataset whose
// current row is inserted, changed, deleted or viewed; the editor works on
// that very dataset and saves it with one protocol: post, apply the cached
// updates and commit, all or nothing. The session's rights are enforced on
// the dataset while the editor works on it.

#include "baseforms.h"
#include "dialogs.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QPointer>
#include <functional>
#include <vector>

class QAbstractItemView;

namespace valto::ui {

class DbGrid;

// Saved state of a control while the window is view-only.
struct TSavedObject {
    QPointer<QObject> SavedObject;
    QString SavedClass;
    bool Enabled = false;
    bool ReadOnly = false;
    std::function<void()> OnShow;
};

class TF_DetailGrid5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget *parent = nullptr);
    ~TF_DetailGrid5() override;

    // Entry 0 keeps the window's show handler; the others keep controls.
    std::vector<TSavedObject> SavedObjects;
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;
    QPointer<db::Query> MainTable;
    QPointer<QWidget> FirstTabField;
    // Runs after the cached updates were applied, before the commit; true
    // after a deletion, false after a save.
    std::function<void(bool)> OnCommit;
    std::function<void()> OnCancel;
    bool NO_Insert = false, NO_Update = false, NO_Delete = false;
    // The window's show handler (FormShow unless a derived window changes it);
    // empty while the window is view-only.
    std::function<void()> OnShow;

    QToolButton *B_Novo, *B_Grava, *B_Sair;
    QMenu *PopupMenu1, *PopupMenu2;
    QAction *Novo1, *Grava1, *Sair1;
    QAction *Adiciona1, *Modifica1, *Exclui1;

    static QString IDS_0();
    static QString IDS_1();

    void NovoRegistro(db::Query &MTable);
    void AlteraRegistro(db::Query &MTable);
    void ExcluiRegistro(db::Query &MTable, bool Pergunta, int Retorno = Yes);
    void ConsultaRegistro(db::Query &MTable);

    virtual void Novo();
    virtual void Altera();
    virtual void Grava();
    virtual void Cancela();
    virtual void ExecutaOnExit();
    // Sorts a grid's dataset by the clicked column.
    void CliqueTitulo(QAbstractItemView *grid, int column);
    static void CliqueTitulo(db::Query &dataSet, const QString &fieldName);

    virtual void B_NovoClick();
    virtual void B_GravaClick();
    virtual void B_SairClick();

    // The rights as the database reports them for the session.
    void LePermissoes();
    // True while a shown window is in view-only mode.
    bool viewOnly() const { return viewOnly_; }

protected:
    void FormShow() override;
    virtual void FormActivate();
    // False keeps the window open.
    virtual bool FormClose();
    // The close step: asks `pergunta` when the row has changes (Yes saves,
    // No cancels, Cancel keeps the window open); false keeps it open.
    bool perguntaAoFechar(const QString &pergunta, bool executaOnExit);
    // Leaves the focused control, running the exit handler of a data-aware
    // one once; with onlyDataAware, other focused controls are left alone.
    void executaOnExit(bool onlyDataAware);
    // Runs again the checks of the window's fields whose leaving was refused
    // (all but `checked`); a refusal focuses its field and reaches the caller.
    void recheckRefused(QWidget *checked);
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;
    void done(int r) override;
    // Takes the row as it stands as the one the window's own set-up left: the
    // close question asks only about what differs from it. Taken after the
    // show step and after a new record's show.
    void markClean();

private:
    enum class Mode { Edit, Consult };
    void restoreSaved();
    void switchToViewOnly();
    int showModal(db::Query &q, Mode mode);
    void checkRight(db::Query &q, db::DataAction action) const;
    void cancelOpenEdit();
    // Closed without saving: what the window left pending (a refused save)
    // is given up, so it cannot be written by a later save.
    void giveUpUnsaved();
    bool changesPending();
    // The row is still the one markClean took (same row, state and values).
    bool asAtBaseline();
    // Puts CleanExit around the leave handlers of this window's data-aware controls.
    void watchExits();

    // A leave handler run on a row nobody changed since the set-up works from
    // unchanged input: what it recomputes is no change either.
    struct CleanExit {
        QPointer<TF_DetailGrid5> form;
        std::function<void(QWidget *)> exit;
        void operator()(QWidget *w) const;
    };
    // The dataset's cached changes when the window opened or last saved.
    std::shared_ptr<const db::Query::ChangesMark> changesMark_;
    struct Baseline {
        bool taken = false;
        db::DataSetState state = db::DataSetState::Inactive;
        quint64 row = 0;
        QStringList values;
    };
    Baseline baseline_;

    bool viewOnly_ = false;
    bool consulting_ = false;
    EnterKeyNavigator *navigator_;
};

} // namespace valto::ui
