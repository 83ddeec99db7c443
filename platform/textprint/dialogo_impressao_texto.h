#pragma once
// The text page's print dialog: printer (or a PDF file), preview, page range and
// copies. Accepting stores the choice in the page's `impressao`.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace valto::texto {

class PaginaTexto;

class DialogoImpressaoTexto : public QDialog {
    Q_OBJECT
public:
    DialogoImpressaoTexto(PaginaTexto &pagina, QWidget *parent = nullptr);

    QComboBox *cbImpressora;
    QLineEdit *edArquivo;
    QCheckBox *chkPrevia;
    QRadioButton *rbTodas, *rbIntervalo;
    QSpinBox *spDe, *spAte, *spCopias;

    void accept() override;

    // The entry of the printer list that sends the pages to a PDF file.
    static QString arquivoPdf();

private:
    PaginaTexto &pagina_;
};

} // namespace valto::texto
