#pragma once
// Base window of the list windows: the list's query MainTable with cached
// updates, the tool bar enabled by the session's rights and by whether the
// list has rows, the criteria filter it remembers while it is open, the
// printed listing of its grid and the sort by a click on a column title.
// Each derived window opens its editor with MainTable for new, change and
// delete.

#include "entrygrid.h"

class QAbstractItemView;

namespace valto::ui {

class TF_FiltroGlobal2;

class TF_EntryGrid5 : public EntryGridBase {
    Q_OBJECT
public:
    explicit TF_EntryGrid5(QWidget *parent = nullptr);
    ~TF_EntryGrid5() override;

    QToolButton *B_Localiza;
    QToolButton *B_Pesquisa_Principal; // hidden; for derived windows that show it

    db::Query *MainTable;
    db::UpdateSql UPD_MainTable;
    // The data source of MainTable: the dataset the window's controls bind to.
    db::Query *const &DS_MainTable = MainTable;
    // Criteria of the last applied filter, kept only in the dataset's cache.
    db::Query *Q_Criterio_Filtro2;
    db::UpdateSql Upd_Criterio;
    // The filter dialog while it is open.
    QPointer<TF_FiltroGlobal2> F_FiltroGlobal2;

    // The listing title prefix, in the active language.
    static QString IDS_0();

    void Ativa_Desativa_Botoes();
    void B_FiltroClick() override;
    void B_PrintClick() override;
    // Takes the focus off every control so a value being typed is finished;
    // derived windows add their search.
    virtual void B_LocalizaClick();

    // Sort by a column title of a data grid.
    void CliqueTitulo(QAbstractItemView *grid, int column);
    // Sort by a column of a table view, ascending or descending as the
    // view's sort indicator shows for that column.
    void CliqueTituloCxGrid(QAbstractItemView *pGrid, int column);

protected:
    void FormShow() override;
    virtual void FormClose();
    void done(int r) override;
    // MainTable's after-open, after-post and after-delete steps.
    virtual void MainTableAfterOpen(db::Query &q);
    virtual void MainTableAfterPost(db::Query &q);
    virtual void MainTableAfterDelete(db::Query &q);
};

} // namespace valto::ui
