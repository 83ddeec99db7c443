#pragma once
// The postal-code search window: the user searches the service by address and
// picks one of the results (the rows of TF_CEP's CDS).

#include "integrations/cep.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QSpinBox;
class QTableView;
class QPushButton;

namespace valto::ui {

class TF_CEPPesquisa : public QDialog {
    Q_OBJECT
public:
    explicit TF_CEPPesquisa(integrations::TF_CEP &cep, QWidget *parent = nullptr);

    QLineEdit *edtUf, *edtMunic, *edtBairro, *edtEnd;
    QSpinBox *spnLimite;
    QTableView *Resultados;
    QPushButton *B_OK, *B_Cancela, *B_Localizar;

    void Localizar();
    // The row chosen with OK, or nothing.
    std::optional<int> linhaEscolhida() const;

    // TF_CEP::Pesquisa's window: shows this one modally.
    static integrations::TF_CEP::JanelaPesquisa janela(QWidget *parent);

private:
    integrations::TF_CEP &cep_;
};

} // namespace valto::ui
