#pragma once
// The older list base: the derived window sets MainTable (and, when filters
// act on another query, MainTableFiltro); the older filter wraps the
// statement the list had when it was shown; a title click toggles the sort.

#include "entrygrid.h"
#include "framework/core/filtersql.h"

class QAbstractItemView;

namespace valto::ui {

class TF_EntryGrid2 : public EntryGridBase {
    Q_OBJECT
public:
    explicit TF_EntryGrid2(QWidget *parent = nullptr);
    ~TF_EntryGrid2() override;

    QString SQL_INICIAL_Filtro;
    filter::Criterion ULTIMO_CRITERIO_Filtro;
    QString ULTIMO_ORDER_BY_Filtro;
    QString ULTIMA_CONDICAO_EXTRA;
    QPointer<db::Query> MainTableFiltro;
    QPointer<db::Query> MainTable;
    // Where derived windows collect the observation of their audit entries.
    QString Log_Valto;
    QAction *Permissoes1;

    void SetMaintableFiltro(db::Query *Query) { MainTableFiltro = Query; }
    QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
    const filter::Criterion &GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    // The last criterion plus `Condicao` (fixed text of the calling window),
    // without showing the dialog.
    void AplicaFiltro(const QString &Condicao);
    // Reads the current row of MainTable again from the database, by its key
    // column, writing nothing.
    void AtualizaValueFields(const QString &pChaveUnica);
    // Title click: sorts by the column, ascending, then descending.
    void OnCliqueTitulo(QAbstractItemView *grid, int column);
    void OnCliqueTitulo(db::Query &dataSet, const QString &fieldName);

    void B_FiltroClick() override;
    void B_PrintClick() override;

protected:
    void FormShow() override;

private:
    void filtra(bool oculto, const QString &condicao);
};

// The sort statement of a title click: ascending unless the statement is
// already ascending by that column; a statement without its own sort part is
// wrapped as a sub-select.
QStringList ordenaPorTitulo(const QString &sql, const QString &fieldName);

} // namespace valto::ui
