#pragma once
// The farm document dialog: one document of the editor's list, with its type,
// subtype and PDF file. A document already sent to the monitoring service is
// shown read only.

#include "framework/detailgrid5.h"

#include <QVariant>
#include <functional>

class QLabel;
class QToolButton;

namespace valto::ui {

class DBEdit;
class DBDateEdit;
class DBLookupComboBox;

class TF_PropriedadeRuralDetalheDocumentos : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_PropriedadeRuralDetalheDocumentos(QWidget *parent = nullptr);

    QWidget *pnlComponentes;
    DBEdit *txtID, *edtDescricao, *edtNumero, *edtArquivo;
    DBLookupComboBox *cmbTipo, *cmbSubTipo;
    DBDateEdit *edtDataValidade;
    QToolButton *btnArquivo;
    db::Query *Q_Tipo, *Q_SubTipo;
    double oldTipo = 0;

    // Picks the PDF; the desktop's open dialog unless a test sets another.
    std::function<QString()> escolheArquivo;
    // True while the file button writes the row and its file together, so the
    // row's post leaves the write to it.
    bool gravandoArquivo() const { return gravandoArquivo_; }

    void AbreSubTipos();
    void cmbTipoEnter();
    void cmbTipoExit();
    void btnArquivoClick();

protected:
    void FormShow() override;

private:
    bool gravandoArquivo_ = false;
};

} // namespace valto::ui
