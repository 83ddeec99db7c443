#pragma once
// The taxpayer-registry query window: the user picks the state, the query runs
// through TF_SEFAZ, and the registry's address or the postal-code service's is
// confirmed. TF_SEFAZ keeps the texts; this window only shows them.

#include "integrations/sefaz.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace valto::ui {

class TF_SEFAZConsulta : public QDialog {
    Q_OBJECT
public:
    explicit TF_SEFAZConsulta(integrations::TF_SEFAZ &sefaz, QWidget *parent = nullptr);
    ~TF_SEFAZConsulta() override;

    QComboBox *cmbUF;
    QLabel *LTipoDocumento, *LProgresso, *L_nome, *L_cep;
    QLineEdit *edDocumento;
    QPushButton *B_Prosseguir, *B_Confirmar;
    QWidget *pnlResultado;
    QRadioButton *R_endereco1, *R_endereco2;

    void Prosseguir();
    void Confirmar();

    // TF_SEFAZ::ConsultaNovoCNPJ's window: shows this one modally.
    static integrations::TF_SEFAZ::Janela janela(QWidget *parent);

protected:
    void showEvent(QShowEvent *e) override;

private:
    integrations::TF_SEFAZ &sefaz_;
    int v_Height;
};

} // namespace valto::ui
