/*
 * Lets the user choose where and how a text page is printed. The constructor fills the widgets
 * from the page's current `impressao`, and accept() writes them back; cancelling leaves the page
 * untouched. The PDF choice is an ordinary entry of the printer list, recognised by comparing its
 * text with arquivoPdf(). The dialog holds the page by reference, so the page must outlive it.
 */
#include "dialogo_impressao_texto.h"

#include "pagina_texto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace valto::texto {

QString DialogoImpressaoTexto::arquivoPdf() { return QStringLiteral("Arquivo PDF"); }

DialogoImpressaoTexto::DialogoImpressaoTexto(PaginaTexto &pagina, QWidget *parent)
    : QDialog(parent), pagina_(pagina) {
    setWindowTitle(QStringLiteral("Configuração da Impressão"));
    setModal(true);
    auto *form = new QFormLayout;
    cbImpressora = new QComboBox(this);
    cbImpressora->setObjectName(QStringLiteral("cbImpressora"));
    const QString padrao = QPrinterInfo::defaultPrinterName();
    for (const QString &n : QPrinterInfo::availablePrinterNames()) cbImpressora->addItem(n);
    // Added after the printers, so the list has an entry even on a machine with none.
    cbImpressora->addItem(arquivoPdf());
    edArquivo = new QLineEdit(this);
    edArquivo->setObjectName(QStringLiteral("edArquivo"));
    chkPrevia = new QCheckBox(QStringLiteral("Visualizar antes de imprimir"), this);
    rbTodas = new QRadioButton(QStringLiteral("Todas as páginas"), this);
    rbIntervalo = new QRadioButton(QStringLiteral("Páginas de"), this);
    spDe = new QSpinBox(this);
    spAte = new QSpinBox(this);
    spCopias = new QSpinBox(this);
    // A page count of zero still gives the spin boxes a valid range of 1 to 1.
    const int n = std::max(1, pagina.paginas());
    spDe->setRange(1, n);
    spAte->setRange(1, n);
    spAte->setValue(n);
    spCopias->setRange(1, 99);

    const Impressao &atual = pagina.impressao;
    // A PDF path wins over a printer name, and the system default serves only when neither is set.
    QString escolhida = !atual.arquivoPdf.isEmpty() ? arquivoPdf() : !atual.impressora.isEmpty() ? atual.impressora : padrao;
    // If the remembered printer no longer exists, the first entry of the list stays selected.
    if (int i = cbImpressora->findText(escolhida); i >= 0) cbImpressora->setCurrentIndex(i);
    edArquivo->setText(atual.arquivoPdf);
    chkPrevia->setChecked(atual.previa);
    spCopias->setValue(std::max(1, atual.copias));
    // The page range is not restored: the dialog starts with all pages, whatever `primeira` and
    // `ultima` hold.
    rbTodas->setChecked(true);

    auto *intervalo = new QHBoxLayout;
    intervalo->addWidget(rbIntervalo);
    intervalo->addWidget(spDe);
    intervalo->addWidget(new QLabel(QStringLiteral("até"), this));
    intervalo->addWidget(spAte);
    intervalo->addStretch();
    form->addRow(QStringLiteral("Impressora:"), cbImpressora);
    form->addRow(QStringLiteral("Arquivo:"), edArquivo);
    form->addRow(QString(), chkPrevia);
    form->addRow(QStringLiteral("Páginas:"), rbTodas);
    form->addRow(QString(), intervalo);
    form->addRow(QStringLiteral("Cópias:"), spCopias);
    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Imprimir"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(botoes);
    // a PDF needs its file name before the pages can go
    auto *ok = botoes->button(QDialogButtonBox::Ok);
    // Keeps the file field and the print button in step with the selection. The field is only
    // disabled for a printer, so a typed name survives switching back to PDF.
    auto ajusta = [this, ok] {
        const bool pdf = cbImpressora->currentText() == arquivoPdf();
        edArquivo->setEnabled(pdf);
        ok->setEnabled(!pdf || !edArquivo->text().trimmed().isEmpty());
    };
    connect(cbImpressora, &QComboBox::currentIndexChanged, this, ajusta);
    connect(edArquivo, &QLineEdit::textChanged, this, ajusta);
    // Run once by hand, because the initial values were set before the signals were connected.
    ajusta();
}

void DialogoImpressaoTexto::accept() {
    const bool pdf = cbImpressora->currentText() == arquivoPdf();
    // Repeats the button's condition, since accept() can also be called without the button.
    if (pdf && edArquivo->text().trimmed().isEmpty()) return;
    Impressao &i = pagina_.impressao;
    // One of the two destinations is emptied, so a PDF path from an earlier run cannot override a
    // printer chosen now.
    i.arquivoPdf = pdf ? edArquivo->text().trimmed() : QString();
    i.impressora = pdf ? QString() : cbImpressora->currentText();
    i.previa = chkPrevia->isChecked();
    // Zero in both `primeira` and `ultima` stands for all pages.
    i.primeira = rbIntervalo->isChecked() ? spDe->value() : 0;
    i.ultima = rbIntervalo->isChecked() ? spAte->value() : 0;
    i.copias = spCopias->value();
    // Comes last, so the choice is already stored when exec() returns or accepted() is emitted.
    QDialog::accept();
}

} // namespace valto::texto
