#pragma once
// The dot-matrix weighing lists of a slaughter lot, composed onto the text page:
// the default list with its sub-layouts A to D, layouts K, L and G (whose caller
// opens the job and offers the print dialog), layouts J and I (which drive their
// own job, to the printer or to a text file) and the text-file writers of the
// default list and of layout G that the settlement e-mail attaches.

#include <QString>

class QWidget;
namespace valto::db { class Database; }
namespace valto::texto { class PaginaTexto; }

namespace valto::romaneio {

// What a list composed for the order editor needs of the lot.
struct ContextoRomaneio {
    qlonglong idLoteAbate = 0;
    int codigoEmpresa = 0;        // the company whose name heads sub-layout A and layout L
    qlonglong ultimaCabeca = 0;   // last weighing key of the range; 0: the lot's last weighing
};

// The settings that choose a layout.
QString layoutRomaneio(db::Database &d);   // LAYOUT_ROMANEIO_ORDEM_COMPRA, upper case
QString layoutPesagem(db::Database &d);    // layout_pesagem_carcaca, as written

// Members the caller brackets with the job (66 lines; 90 columns, 80 for G):
// each sets its own character size and composes onto the open page.
void imprimeRomaneioPadrao(db::Database &d, texto::PaginaTexto &p, const ContextoRomaneio &c);
void imprimeRomaneioLayoutK(db::Database &d, texto::PaginaTexto &p, const ContextoRomaneio &c);
void imprimeRomaneioLayoutL(db::Database &d, texto::PaginaTexto &p, const ContextoRomaneio &c);
void imprimeRomaneioLayoutG(db::Database &d, texto::PaginaTexto &p, qlonglong idLoteAbate);

// Members that drive their own job: geometry, open, compose, then the print dialog
// (paraImpressora) or the text file `arquivo`, and close; a failed composition
// closes the job without printing and the error goes on.
void imprimeRomaneioLayoutJ(db::Database &d, texto::PaginaTexto &p, bool paraImpressora, const QString &arquivo,
                            qlonglong idLoteAbate, QWidget *parent = nullptr);
void imprimeRomaneioLayoutI(db::Database &d, texto::PaginaTexto &p, bool paraImpressora, const QString &arquivo,
                            qlonglong idLoteAbate, QWidget *parent = nullptr);
void imprimeRomaneioPadraoArquivo(db::Database &d, texto::PaginaTexto &p, bool paraImpressora, const QString &arquivo,
                                  int codigoEmpresa, qlonglong idLoteAbate, QWidget *parent = nullptr);
void imprimeRomaneioLayoutGArquivo(db::Database &d, texto::PaginaTexto &p, bool paraImpressora, const QString &arquivo,
                                   qlonglong idLoteAbate, QWidget *parent = nullptr);

} // namespace valto::romaneio
