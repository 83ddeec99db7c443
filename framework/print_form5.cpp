/*
 * Gives report-parameter windows a tool bar whose preview and print buttons run overridable
 * handlers, together with exports to PDF and workbooks. Those clicks pass through guardedClick,
 * which finishes the edit in progress and ignores a click while another is running. The exports
 * work on the query or report handed in by the caller. Both workbook writers walk the rows with
 * eachRow, but exportar_excel2 picks a cell's type from the field type and exportar_excel from the
 * displayed text.
 */
#include "print_form5.h"

#include "dialogs.h"
#include "enter_key.h"
#include "waitcursor.h"
#include "guard.h"
#include "preview.h"
#include "relatorio_exportar.h"
#include "platform/core/brformat.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/report/workbook.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QHBoxLayout>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace valto::ui {

namespace {

// Inserts before the last layout item, so the bar needs its trailing stretch in place first. With
// the stretch and two buttons the count is 3, the new button goes to index 2 and the stretch stays
// last, keeping the buttons to the left in call order.
QToolButton *barButton(QWidget *bar, const char *name, const QString &text, const QString &hint) {
    auto *b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    static_cast<QBoxLayout *>(bar->layout())->insertWidget(bar->layout()->count() - 1, b);
    return b;
}

// True means the caller may write: either there is no such file or the user answered Yes. Any
// other answer makes the exports return without a message.
bool confirmOverwrite(const QString &caminho) {
    if (!QFileInfo::exists(caminho)) return true;
    return messageBox(QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?"),
                      QString(), Icon::Warning, Yes | No) == Yes;
}

// Walks every row of the query and leaves it where it was.
void eachRow(db::Query &q, const std::function<void(int row)> &fn) {
    if (!q.active()) q.open();
    // Read after the query is open, so there is a position to come back to; a negative number is
    // not restored.
    const int at = q.recNo();
    q.disableControls();
    try {
        int row = 0;
        // The callback gets a counter from 0, not the record number; the workbook writers add 1 to
        // it because their row 0 holds the headings.
        for (q.first(); !q.eof(); q.next()) fn(row++);
    } catch (...) {
        // A failing callback must not leave the caller's query on the failing row with its
        // controls disabled, so both are put back before the exception goes on.
        if (at >= 0) q.setRecNo(at);
        q.enableControls();
        throw;
    }
    if (at >= 0) q.setRecNo(at);
    q.enableControls();
}

} // namespace

TF_Print_Form5::TF_Print_Form5(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Print_Form5"));
    setWindowTitle(QStringLiteral("Relatorio"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    auto *buttons = new QHBoxLayout(ToolBar1);
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->addStretch();
    B_Visualiza = barButton(ToolBar1, "B_Visualiza", QStringLiteral("&Visualiza"), QStringLiteral("Exibir o relatório em vídeo"));
    B_Imprime = barButton(ToolBar1, "B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"));
    B_Exportar = barButton(ToolBar1, "B_Exportar", QStringLiteral("E&xportar"), QStringLiteral("Exportar"));
    B_Envia = barButton(ToolBar1, "B_Envia", QStringLiteral("&Envia"), QStringLiteral("Enviar E-mail"));
    B_Sair = barButton(ToolBar1, "B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    // Both start hidden and get no click connection in this constructor; a derived window that
    // shows one has to connect it.
    B_Exportar->setVisible(false);
    B_Envia->setVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // As the layout's menu bar, the tool bar stays on top and takes no place among the layout's
    // items, which remain free for the derived window's fields.
    layout->setMenuBar(ToolBar1);
    new EnterKeyNavigator(this, true);

    QCoreApplication::processEvents();
    // The virtual handler is looked up at the time of the click, so an override in a derived
    // window runs although the connection is made in the base constructor.
    connect(B_Visualiza, &QToolButton::clicked, this, [this] { guardedClick([this] { B_VisualizaClick(); }); });
    connect(B_Imprime, &QToolButton::clicked, this, [this] { guardedClick([this] { B_ImprimeClick(); }); });
    connect(B_Sair, &QToolButton::clicked, this, guarded([this](bool) { close(); }));
}

// A handler may run its own event loop, as the modal preview does, and clicks can arrive
// meanwhile; those return at the flag. The flag drops after guard returns, so BotaoClicado is true
// for the whole handler.
void TF_Print_Form5::guardedClick(const std::function<void()> &handler) {
    // Leaving the focused control finishes a pending edit before the report reads it.
    if (QWidget *w = focusWidget()) w->clearFocus();
    if (botaoClicado_) return;
    botaoClicado_ = true;
    guard(handler);
    botaoClicado_ = false;
}

void TF_Print_Form5::B_ConfiguraClick() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.exec();
}

// Blocks until the viewer is closed, so the report may be a local variable of the caller.
void TF_Print_Form5::Preview(report::Report &report) {
    TF_Preview viewer(QApplication::activeWindow());
    viewer.Execute(report);
}

void TF_Print_Form5::exportar_pdf(report::Report &ppRelatorio, const QString &caminho) {
    if (!confirmOverwrite(caminho)) return;
    ppRelatorio.layout().writePdf(caminho);
    information(QStringLiteral("Relatório exportado com sucesso"));
}

void TF_Print_Form5::exportar_excel2(db::Query &Q_Registro, const QString &caminho) {
    try {
        report::Workbook xls(caminho);
        const int sheet = xls.addSheet(QStringLiteral("Relatório"));
        xls.addSheet();
        // The headings need the fields before eachRow gets the chance to open the query.
        if (!Q_Registro.active()) Q_Registro.open();
        for (int c = 0; c < Q_Registro.fieldCount(); ++c) xls.writeString(sheet, 0, c, Q_Registro.field(c).displayLabel());
        eachRow(Q_Registro, [&](int row) {
            for (int c = 0; c < Q_Registro.fieldCount(); ++c) {
                db::Field f = Q_Registro.field(c);
                // Null fields leave their cell unwritten instead of being converted to a number or
                // date.
                if (f.isNull()) continue;
                switch (f.dataType()) {
                case db::FieldType::Float:
                case db::FieldType::Decimal:
                case db::FieldType::Integer: xls.writeNumber(sheet, row + 1, c, f.asFloat()); break;
                case db::FieldType::Date: xls.writeDateTime(sheet, row + 1, c, f.asDateTime(), false); break;
                case db::FieldType::DateTime: xls.writeDateTime(sheet, row + 1, c, f.asDateTime(), true); break;
                default: xls.writeString(sheet, row + 1, c, f.displayText()); break;
                }
            }
        });
        xls.save();
    } catch (const std::exception &) {
        information(QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice."));
        return;
    }
    if (messageBox(QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?"),
                   QStringLiteral(".:: Processo Concluído ::."), Icon::Question, Yes | No) == Yes)
        abrirPlanilha(caminho);
}

// Exceptions are not caught here as in exportar_excel2: they reach the caller, and the success
// message is skipped.
void TF_Print_Form5::exportar_excel(db::Query &Q_Registro, const QString &caminho, int NumeroTotalColunas) {
    if (!confirmOverwrite(caminho)) return;
    {
        // The inner block ends the wait cursor before the message box appears.
        WaitCursor wait;
        report::Workbook xls(caminho);
        const int sheet = xls.addSheet();
        if (!Q_Registro.active()) Q_Registro.open();
        // Zero or less means all fields, and a larger request is cut to what exists: with 8
        // fields, 0 gives 8, 5 gives 5 and 12 gives 8.
        const int columns = NumeroTotalColunas <= 0 ? Q_Registro.fieldCount() : std::min(NumeroTotalColunas, Q_Registro.fieldCount());
        std::vector<double> widths(size_t(columns), 8.43);
        for (int c = 0; c < columns; ++c) {
            const QString title = Q_Registro.field(c).displayLabel();
            xls.writeString(sheet, 0, c, title);
            // Widths only grow, and with some slack: a 12-character title sets 15, a 20-character
            // value then raises it to 25, and a later one of 24 changes nothing.
            if (widths[size_t(c)] < title.size()) widths[size_t(c)] = title.size() + 3;
        }
        eachRow(Q_Registro, [&](int row) {
            for (int c = 0; c < columns; ++c) {
                const QString text = Q_Registro.field(c).displayText();
                if (text.isEmpty()) continue;
                // The first parser that accepts the text decides the cell type, whatever the
                // field's type is; text that none accepts is written as a string.
                if (auto n = Decimal::parseBr(text)) {
                    xls.writeNumber(sheet, row + 1, c, n->toDouble());
                } else if (auto d = br::parseDate(text)) {
                    xls.writeDateTime(sheet, row + 1, c, QDateTime(*d, QTime(0, 0)), false);
                } else if (QDateTime dt = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy HH:mm:ss")); dt.isValid()) {
                    xls.writeDateTime(sheet, row + 1, c, dt, true);
                } else {
                    xls.writeString(sheet, row + 1, c, text);
                }
                if (widths[size_t(c)] < text.size()) widths[size_t(c)] = text.size() + 5;
            }
        });
        for (int c = 0; c < columns; ++c) xls.setColumnWidth(sheet, c, widths[size_t(c)]);
        xls.save();
    }
    information(QStringLiteral("Relatório exportado com sucesso"));
}

// The dialog keeps plain pointers to the caller's query and report, which is sound because exec
// returns before either can go away.
void TF_Print_Form5::exportar_relatorio(db::Query &Q_Registro, report::Report &ppRelatorio, int NumeroTotalColunas) {
    TF_RelatorioExportar dialog(QApplication::activeWindow());
    dialog.Q_Registro = &Q_Registro;
    dialog.ppRelatorio = &ppRelatorio;
    dialog.NumeroTotalColunas = NumeroTotalColunas;
    dialog.exec();
}

// The path is made absolute first, so a relative one is resolved against the current directory
// before it becomes a file URL.
void TF_Print_Form5::abrirPlanilha(const QString &caminho) {
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(caminho).absoluteFilePath())))
        messageBox(QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\n"
                                  "Verifique se algum destes softwares estão instalado!"),
                   QStringLiteral(".:: Advertência ::."), Icon::Warning, Ok);
}

} // namespace valto::ui
