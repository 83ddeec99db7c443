#pragma once
// Entry points through which the order editor prints a lot's weighing list.
#include <QDate>
#include <QString>

class QWidget;
namespace valto::db { class Database; }

namespace valto::romaneio {

// What the order editor knows of the lot whose weighing list it prints.
struct LoteImpressao {
    qlonglong idLoteAbate = 0;
    qlonglong idOrdemCompra = 0;
    int codigoEmpresa = 0;  // company of the order list's company dataset
    QDate dataAbate;        // the order's slaughter date
};

// Dot-matrix weighing list of one lot for the upper-cased layout setting (any value but "LAYOUT_H",
// "LAYOUT_M" and "LAYOUT_N"): composes it, offers the text page's print dialog and closes the job, also
// on error (errors propagate). A lot without weighings shows "Não há dados para impressão do relatório!".
void imprimeMatricial(db::Database &d, const LoteImpressao &lote, const QString &layout, QWidget *parent);

// Band-report weighing list of layout H for one lot, previewed; the same report the settlement e-mail
// writes for an order's selected lots. A lot without weighings shows the same information.
void visualizaLayoutH(db::Database &d, qlonglong idLoteAbate, QWidget *parent);

// Writes one lot's weighing list of the default layout ("PADRAO") or of layout G ("G"; "I" and "J" write
// theirs too) as a text file at `caminho`, nothing printed; the settlement e-mail attaches these files. A lot
// without weighings gives the header and the totals. False with `erro` set when the lot does not exist or the
// file cannot be written; database errors propagate.
bool gravaArquivoRomaneio(db::Database &d, const LoteImpressao &lote, const QString &layout,
                          const QString &caminho, QString *erro);

}  // namespace valto::romaneio
