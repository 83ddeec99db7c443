/*
 * Turns the query form it inherits into a save dialog that writes a query as a workbook or a
 * report as PDF. The caller fills in Q_Registro for the workbook or ppRelatorio for the PDF before
 * the user saves; the form uses both as plain pointers and never deletes them. The browse button
 * only fills in the path field. Saving reads that field and the format box, then hands the source
 * to the print form, which does the writing.
 */
#include "relatorio_exportar.h"
#include "framework/registro_janelas.h"

#include "controls.h"

#include "dialogs.h"
#include "guard.h"
#include "print_form5.h"
#include "platform/core/errors.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QToolButton>

namespace valto::ui {

TF_RelatorioExportar::TF_RelatorioExportar(QWidget *parent) : TF_Consult_Form5(parent) {
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    b_detalhe->setVisible(false);
    b_imprime->setVisible(false);

    cxComboFormaExportar = new QComboBox(ClientArea);
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    // The order and the texts both matter: showEvent selects index 0, and B_LocalizaClick compares
    // the current text with "PDF".
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    caminho = new QLineEdit(ClientArea);
    caminho->setObjectName(QStringLiteral("caminho"));
    b_arquivo = new QToolButton(ClientArea);
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setText(QStringLiteral("..."));
    naoPesquisa(b_arquivo);
    auto *label = new QLabel(QStringLiteral("Caminho"), ClientArea);
    label->setBuddy(caminho);

    auto *grid = new QGridLayout(ClientArea);
    grid->addWidget(cxComboFormaExportar, 0, 0, 1, 2);
    grid->addWidget(label, 1, 0, 1, 2);
    grid->addWidget(caminho, 2, 0);
    grid->addWidget(b_arquivo, 2, 1);

    F_Print_Form5 = std::make_unique<TF_Print_Form5>();
    connect(b_arquivo, &QToolButton::clicked, this, guarded([this](bool) { b_arquivoClick(); }));
}

// Defaulted here because the header only forward-declares TF_Print_Form5, and the unique_ptr needs
// the complete type to delete it.
TF_RelatorioExportar::~TF_RelatorioExportar() = default;

void TF_RelatorioExportar::showEvent(QShowEvent *e) {
    TF_Consult_Form5::showEvent(e);
    // A reused dialog goes back to Excel at each showing, while the path typed earlier stays.
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::b_arquivoClick() {
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Completes a name chosen without an extension, so "vendas" comes back as "vendas.xlsx". A
    // path typed straight into the field doesn't pass through here.
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) caminho->setText(dialog.selectedFiles().first());
}

void TF_RelatorioExportar::B_LocalizaClick() {
    TF_Consult_Form5::B_LocalizaClick();
    const QString path = caminho->text();
    // An empty path is a user slip, so it gets a message and the focus; a missing source below is
    // raised as an Error instead.
    if (path.isEmpty()) {
        information(QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        caminho->setFocus();
        return;
    }
    if (cxComboFormaExportar->currentText() == QLatin1String("PDF")) {
        if (!ppRelatorio) throw Error(QStringLiteral("Não há relatório para exportar."));
        F_Print_Form5->exportar_pdf(*ppRelatorio, path + QStringLiteral(".pdf"));
    } else {
        if (!Q_Registro) throw Error(QStringLiteral("Não há consulta para exportar."));
        F_Print_Form5->exportar_excel2(*Q_Registro, path);
    }
}

VALTO_REGISTRA_JANELA(TF_RelatorioExportar);

} // namespace valto::ui
