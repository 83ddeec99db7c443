/*
 * A dialog over an integrations::TF_SEFAZ object, which does the query and holds its texts while
 * the window displays them and passes back the user's choices. Prosseguir sends the chosen state
 * and, when there is a result to show, reveals the lower panel; Confirmar then hands over the
 * chosen address and closes. The object also calls back into the window to report progress, from
 * construction until the destructor clears the callback.
 */
#include "sefaz_consulta.h"
#include "framework/registro_janelas.h"

#include "framework/dialogs.h"
#include "framework/guard.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace valto::ui {

TF_SEFAZConsulta::TF_SEFAZConsulta(integrations::TF_SEFAZ &sefaz, QWidget *parent) : QDialog(parent), sefaz_(sefaz) {
    setObjectName(QStringLiteral("F_SEFAZ"));
    setWindowTitle(QStringLiteral("Consulta Cadastro"));
    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    cmbUF = new QComboBox(this);
    cmbUF->setEditable(false);
    cmbUF->addItems({"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                     "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"});
    form->addRow(QStringLiteral("UF"), cmbUF);
    LTipoDocumento = new QLabel(this);
    edDocumento = new QLineEdit(this);
    // the query asks the number the caller passed
    edDocumento->setReadOnly(true);
    form->addRow(LTipoDocumento, edDocumento);
    lay->addLayout(form);
    LProgresso = new QLabel(this);
    LProgresso->setWordWrap(true);
    lay->addWidget(LProgresso);
    auto *linha = new QHBoxLayout;
    B_Prosseguir = new QPushButton(QStringLiteral("&Prosseguir"), this);
    linha->addStretch();
    linha->addWidget(B_Prosseguir);
    lay->addLayout(linha);

    pnlResultado = new QWidget(this);
    auto *res = new QVBoxLayout(pnlResultado);
    res->setContentsMargins(0, 0, 0, 0);
    L_nome = new QLabel(pnlResultado);
    R_endereco1 = new QRadioButton(pnlResultado);
    R_endereco2 = new QRadioButton(pnlResultado);
    R_endereco1->setChecked(true);
    L_cep = new QLabel(pnlResultado);
    B_Confirmar = new QPushButton(QStringLiteral("C&onfirmar"), pnlResultado);
    B_Confirmar->setEnabled(false);
    res->addWidget(L_nome);
    res->addWidget(R_endereco1);
    res->addWidget(R_endereco2);
    res->addWidget(L_cep);
    auto *linha2 = new QHBoxLayout;
    linha2->addStretch();
    linha2->addWidget(B_Confirmar);
    res->addLayout(linha2);
    lay->addWidget(pnlResultado);
    resize(560, sizeHint().height());
    // The full height is noted while the result panel still counts in the layout; Prosseguir
    // restores it when the panel appears.
    v_Height = height();
    pnlResultado->hide();

    sefaz_.aoProgresso = [this](const QString &t) {
        LProgresso->setText(t);
        // The query runs inside the button's handler, so pending events are processed here to let
        // the new text be painted.
        QCoreApplication::processEvents();
    };
    connect(B_Prosseguir, &QPushButton::clicked, this, guarded([this](bool) { Prosseguir(); }));
    connect(B_Confirmar, &QPushButton::clicked, this, guarded([this](bool) { Confirmar(); }));
}

// The callback captures this window, so it must not stay in the object after the window is gone.
TF_SEFAZConsulta::~TF_SEFAZConsulta() { sefaz_.aoProgresso = nullptr; }

void TF_SEFAZConsulta::showEvent(QShowEvent *e) {
    LTipoDocumento->setText(sefaz_.NomeDocumento());
    edDocumento->setText(sefaz_.documento());
    LProgresso->setText(sefaz_.LProgresso);
    // isHidden tells whether the panel was hidden explicitly. isVisible would not do, as it is
    // also false for a panel whose window is not shown yet.
    if (pnlResultado->isHidden()) resize(width(), minimumSizeHint().height());
    QDialog::showEvent(e);
}

void TF_SEFAZConsulta::Prosseguir() {
    const bool mostra = sefaz_.Prosseguir(cmbUF->currentText());
    LProgresso->setText(sefaz_.LProgresso);
    L_nome->setText(sefaz_.L_nome);
    R_endereco1->setText(sefaz_.R_endereco1);
    R_endereco2->setText(sefaz_.R_endereco2);
    // The second address can be picked only if the object allows it and it has text. The first is
    // then checked again, so a choice from an earlier query does not carry over.
    R_endereco2->setEnabled(sefaz_.R_endereco2Habilitado && !sefaz_.R_endereco2.isEmpty());
    R_endereco1->setChecked(true);
    L_cep->setText(sefaz_.L_cep);
    if (mostra) {
        pnlResultado->show();
        resize(width(), v_Height);
        B_Confirmar->setEnabled(true);
        return;
    }
    // Without a result the user either stays, with the focus on the state, or the dialog closes as
    // rejected.
    if (confirm(QStringLiteral("Deseja efetuar nova consulta?"))) {
        cmbUF->setFocus();
        return;
    }
    reject();
}

void TF_SEFAZConsulta::Confirmar() {
    // True means the second address. The choice is handed over before accept() ends the dialog.
    sefaz_.Confirmar(R_endereco2->isChecked());
    accept();
}

// Returns a function that runs the dialog modally on the object it is given. The parent pointer is
// captured, so that widget must still exist when the function is called.
integrations::TF_SEFAZ::Janela TF_SEFAZConsulta::janela(QWidget *parent) {
    return [parent](integrations::TF_SEFAZ &sefaz) {
        TF_SEFAZConsulta w(sefaz, parent);
        w.exec();
    };
}

VALTO_REGISTRA_JANELA(TF_SEFAZConsulta);

} // namespace valto::ui
