#pragma once
// The base of the report-parameter windows: preview, print and close on a
// tool bar, a guard that keeps preview and print from running twice at once,
// and the export routines (PDF and spreadsheet workbooks).

#include "platform/report/report.h"

#include <QDialog>
#include <functional>

class QToolButton;

namespace valto::db { class Query; }

namespace valto::ui {

class TF_Print_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget *parent = nullptr);

    QWidget *ToolBar1;
    QToolButton *B_Visualiza, *B_Imprime, *B_Exportar, *B_Envia, *B_Sair;

    // True while a guarded click (preview or print) runs.
    bool BotaoClicado() const { return botaoClicado_; }

    // Derived windows override these; the buttons run them through the guard.
    virtual void B_VisualizaClick() {}
    virtual void B_ImprimeClick() {}
    void B_ConfiguraClick();
    void ToolButton6Click() { close(); }

    static void Preview(report::Report &report);

    void exportar_pdf(report::Report &ppRelatorio, const QString &caminho);
    void exportar_excel2(db::Query &Q_Registro, const QString &caminho);
    void exportar_excel(db::Query &Q_Registro, const QString &caminho, int NumeroTotalColunas);
    static void exportar_relatorio(db::Query &Q_Registro, report::Report &ppRelatorio, int NumeroTotalColunas);

    // Opens a workbook with the program the desktop associates with it.
    static void abrirPlanilha(const QString &caminho);

protected:
    void guardedClick(const std::function<void()> &handler);

private:
    bool botaoClicado_ = false;
};

} // namespace valto::ui
