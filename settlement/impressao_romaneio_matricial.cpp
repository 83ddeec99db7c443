// The order editor's dot-matrix weighing lists and the text files of the settlement e-mail.
#include "impressao_romaneio.h"

#include "core/romaneio_dados.h"
#include "core/romaneio_matricial.h"
#include "framework/dialogs.h"
#include "platform/db/database.h"
#include "framework/registro_janelas.h"
#include "platform/textprint/dialogo_impressao_texto.h"
#include "platform/textprint/pagina_texto.h"
#include "platform/textprint/previa_texto.h"

namespace valto::romaneio {

// Loads the lot's weighings first, so a lot without them ends with a message and no job is opened.
// The layout is trimmed and upper-cased before the comparisons; a value that matches none of the
// named ones falls through to the default list.
void imprimeMatricial(db::Database &d, const LoteImpressao &lote, const QString &layout, QWidget *parent) {
    const QString l = layout.trimmed().toUpper();
    const std::vector<Pesagem> rows = pesagens(d, lote.idLoteAbate, l == QLatin1String("LAYOUT_I"));
    if (rows.empty()) {
        ui::information(QStringLiteral("Não há dados para impressão do relatório!"));
        return;
    }
    texto::PaginaTexto pagina;
    if (l == QLatin1String("LAYOUT_I")) {
        imprimeRomaneioLayoutI(d, pagina, true, QString(), lote.idLoteAbate, parent);
        return;
    }
    if (l == QLatin1String("LAYOUT_J")) {
        imprimeRomaneioLayoutJ(d, pagina, true, QString(), lote.idLoteAbate, parent);
        return;
    }
    const bool g = l == QLatin1String("LAYOUT_G");
    // 66 lines at 6 lines per inch make an 11-inch page. Layout G is 80 columns wide, the others
    // handled here 90.
    pagina.geometria.linhas = 66;
    pagina.geometria.colunas = g ? 80 : 90;
    pagina.geometria.usaGerenciador = true;
    pagina.geometria.linhasPorPolegada = 6;
    // The context carries the id of the last weighing, which relies on the empty case having
    // returned above.
    const ContextoRomaneio c{lote.idLoteAbate, lote.codigoEmpresa, rows.back().idCarcacaPesagem};
    pagina.abrir();
    try {
        if (g) imprimeRomaneioLayoutG(d, pagina, lote.idLoteAbate);
        else if (l == QLatin1String("LAYOUT_K")) imprimeRomaneioLayoutK(d, pagina, c);
        else if (l == QLatin1String("LAYOUT_L")) imprimeRomaneioLayoutL(d, pagina, c);
        else imprimeRomaneioPadrao(d, pagina, c);
        // The dialog runs inside the try, so a failure in it also discards the composed text.
        // Discarding must come before closing, and both paths close the page once.
        pagina.setup(parent);
    } catch (...) {
        // what was composed before the failure is not printed
        pagina.descartar();
        pagina.fechar(parent);
        throw;
    }
    pagina.fechar(parent);
}

bool gravaArquivoRomaneio(db::Database &d, const LoteImpressao &lote, const QString &layout, const QString &caminho,
                          QString *erro) {
    const QString l = layout.trimmed().toUpper();
    texto::PaginaTexto pagina;
    try {
        if (l == QLatin1String("G") || l == QLatin1String("LAYOUT_G"))
            imprimeRomaneioLayoutGArquivo(d, pagina, false, caminho, lote.idLoteAbate);
        else if (l == QLatin1String("I") || l == QLatin1String("LAYOUT_I"))
            imprimeRomaneioLayoutI(d, pagina, false, caminho, lote.idLoteAbate);
        else if (l == QLatin1String("J") || l == QLatin1String("LAYOUT_J"))
            imprimeRomaneioLayoutJ(d, pagina, false, caminho, lote.idLoteAbate);
        else
            imprimeRomaneioPadraoArquivo(d, pagina, false, caminho, lote.codigoEmpresa, lote.idLoteAbate);
    } catch (const db::DbError &) {
        // This handler must stay ahead of the one for Error, so that database failures reach the
        // caller as exceptions and are not reported as a false result.
        throw;
    } catch (const Error &e) {
        if (erro) *erro = e.message();
        return false;
    }
    return true;
}

} // namespace valto::romaneio

// The text page's dialogs belong to the platform, which knows no windows registry;
// the module shows them from here.
namespace valto::texto {
VALTO_REGISTRA_JANELA(PreviaTexto);
VALTO_REGISTRA_JANELA(DialogoImpressaoTexto);
} // namespace valto::texto
