#pragma once
// The printed listing of a list window's grid: one title and one text per
// grid column, side by side in the grid's order, over the grid's dataset.
// A page that cannot hold the columns turns landscape; columns that do not
// fit even then are left out.

#include "relatorio_default.h"

#include "platform/db/query.h"

#include <functional>
#include <vector>

class QTableView;

namespace valto::ui {

// How the grid being printed presents its data: a plain data grid, or a
// grid table view (plain or banded), which right-aligns more kinds of field.
enum class VisaoGrade { Grade, TabelaDados, TabelaBandas };

// One column placed in the listing: its title in the column-header band and
// its field's text in the detail band, at the same place.
struct ColunaListagem {
    QString campo;
    QString titulo;
    int left = 0;
    int width = 0;
    Qt::Alignment alinhamentoTitulo = Qt::AlignLeft;
    Qt::Alignment alinhamentoTexto = Qt::AlignLeft;
};

// What both generations share; they differ in the columns taken, in
// alignment and in their measures.
class ListagemGrade {
public:
    virtual ~ListagemGrade() = default;

    db::Query *DataSet = nullptr;
    std::vector<ColunaListagem> Colunas;   // as placed, left to right
    int ColumnHeaderBandHeight = 18;
    int DetailBandHeight = 14;
    double DetailFontPx = 12;

protected:
    // Alignment of a column placed from the grid's column `section`.
    using Alinhador = std::function<void(ColunaListagem &, const db::FieldDef &, QTableView *grid, int section)>;
    // Builds from the grid; `todas` takes hidden columns too.
    void criaColunas(TF_Relatorio_Default &layout, QTableView *grid, bool todas, const Alinhador &alinha);
    void montaColunas(report::Report &r, int headerHeight) const;
};

class TF_Listagem : public TF_Relatorio_Default, public ListagemGrade {
public:
    TF_Listagem();
    // Columns from the grid's visible columns; nothing without a dataset.
    void CriaRelatorio(QTableView *Grid);

    // Creates the listing in F_Listagem, builds it from the grid, titles it,
    // previews it and frees it, also when a step fails.
    static void Imprime(QTableView *Grid, const QString &titulo, QWidget *parent = nullptr);

protected:
    void montaBandas(report::Report &r) override;
};

class TF_Listagem5 : public TF_Relatorio_Default5, public ListagemGrade {
public:
    TF_Listagem5();
    // Columns from every column of the grid, hidden ones included.
    void CriaRelatorio(QTableView *Grid, VisaoGrade visao = VisaoGrade::Grade);

    // As TF_Listagem::Imprime, in F_Listagem5.
    static void Imprime(QTableView *Grid, VisaoGrade visao, const QString &titulo, QWidget *parent = nullptr);

protected:
    void montaBandas(report::Report &r) override;
};

// The listing being shown, while it is.
extern TF_Listagem *F_Listagem;
extern TF_Listagem5 *F_Listagem5;

} // namespace valto::ui
