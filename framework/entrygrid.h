#pragma once
// What the list windows of both generations share: the tool bar and its
// pop-up menu, the session's rights (which also refuse inserts and deletes on
// the list's dataset), the printed listing of the chosen grid and the audit
// flag set when a list window is created.

#include "baseforms.h"
#include "platform/db/query.h"

#include <QPointer>
#include <functional>

class QAction;
class QMenu;
class QTableView;
class QToolButton;

namespace valto::ui {

class EnterKeyNavigator;

class EntryGridBase : public TF_Global_Form5 {
    Q_OBJECT
public:
    ~EntryGridBase() override;

    QToolButton *B_Novo, *B_Altera, *B_Exclui;
    QToolButton *B_Filtro = nullptr, *B_Print = nullptr, *B_Sair = nullptr;
    QMenu *PopupMenu1;
    QAction *Novo1 = nullptr, *Altera1 = nullptr, *Exclui1 = nullptr;
    QAction *Filtro1 = nullptr, *Imprime1 = nullptr, *Sair1 = nullptr;

    bool NO_Insert = false, NO_Update = false, NO_Delete = false;
    // The grid B_PrintClick prints: a plain data grid, a table view or a
    // banded table view, the first that is set.
    QPointer<QTableView> Grid, cxGridTV, cxGridBandTV;

    // New comes from the derived window; change and delete are inherited
    // steps that do nothing here.
    virtual void B_NovoClick() {}
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    virtual void B_FiltroClick() {}
    virtual void B_PrintClick() = 0;
    virtual void B_SairClick();

protected:
    EntryGridBase(QWidget *parent);
    // Adds the buttons after the ones a generation puts in the middle.
    void completaToolBar(const QString &hintSair);
    // Reads the session's rights from the dataset's database.
    void LePermissoes(db::Query &q);
    // The list's dataset refuses what the rights forbid while the window has it.
    void vigiaPermissoes(db::Query *q);
    // Previews the listing of the first grid set, titled `titulo`; a plain
    // grid gets the older listing when `antigaNaGrade`. Nothing without a grid.
    void imprimeListagem(const QString &titulo, bool antigaNaGrade);

    EnterKeyNavigator *navigator_;

private:
    QPointer<db::Query> vigiado_;
    std::function<void(db::Query &, db::DataAction)> checagemAnterior_;
};

} // namespace valto::ui
