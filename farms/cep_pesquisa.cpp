/*
 * Lets the user search postal codes by address in a modal dialog and returns the index of the
 * chosen row. A search fills the dataset inside the TF_CEP object, which the table uses directly
 * as its model, so that object must outlive the dialog. Callers can take the whole sequence as one
 * function from janela, which builds the dialog, runs it and then reads the choice.
 */
#include "cep_pesquisa.h"
#include "framework/registro_janelas.h"

#include "framework/guard.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace valto::ui {

TF_CEPPesquisa::TF_CEPPesquisa(integrations::TF_CEP &cep, QWidget *parent) : QDialog(parent), cep_(cep) {
    setObjectName(QStringLiteral("F_CEP"));
    setWindowTitle(QStringLiteral("Pesquisa CEP"));
    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Turns typed text into capitals. textEdited fires only for the user's edits, so setText does
    // not call this again. setText moves the cursor to the end, hence the saved position: typing
    // the a of "SaO" leaves the cursor at 2, not 3.
    auto maiusculas = [this](QLineEdit *e) {
        connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
            if (t != t.toUpper()) {
                const int pos = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(pos);
            }
        });
        return e;
    };
    edtUf = maiusculas(new QLineEdit(this));
    edtMunic = maiusculas(new QLineEdit(this));
    edtBairro = maiusculas(new QLineEdit(this));
    edtEnd = maiusculas(new QLineEdit(this));
    spnLimite = new QSpinBox(this);
    spnLimite->setRange(1, 9999);
    spnLimite->setValue(30);
    form->addRow(QStringLiteral("UF"), edtUf);
    form->addRow(QStringLiteral("Município"), edtMunic);
    form->addRow(QStringLiteral("Bairro"), edtBairro);
    form->addRow(QStringLiteral("Endereço"), edtEnd);
    form->addRow(QStringLiteral("Limitar ao máximo"), spnLimite);
    lay->addLayout(form);
    Resultados = new QTableView(this);
    Resultados->setObjectName(QStringLiteral("Resultados"));
    Resultados->setModel(&cep_.CDS);
    Resultados->setSelectionBehavior(QAbstractItemView::SelectRows);
    Resultados->setSelectionMode(QAbstractItemView::SingleSelection);
    Resultados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lay->addWidget(Resultados, 1);
    auto *botoes = new QHBoxLayout;
    B_OK = new QPushButton(QStringLiteral("&OK"), this);
    B_Cancela = new QPushButton(QStringLiteral("&Cancela"), this);
    B_Localizar = new QPushButton(QStringLiteral("&Localizar"), this);
    // Dialog buttons are auto-default unless told otherwise and would take the Enter key while
    // focused.
    B_Localizar->setAutoDefault(false);
    botoes->addWidget(B_Localizar);
    botoes->addStretch();
    botoes->addWidget(B_OK);
    botoes->addWidget(B_Cancela);
    lay->addLayout(botoes);

    connect(B_Localizar, &QPushButton::clicked, this, guarded([this](bool) { Localizar(); }));
    connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, this, guarded([this] { Localizar(); }));
    connect(B_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(B_Cancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(Resultados, &QTableView::doubleClicked, this, &QDialog::accept);
}

void TF_CEPPesquisa::Localizar() {
    cep_.Localizar(edtUf->text(), edtMunic->text(), edtBairro->text(), edtEnd->text(), spnLimite->value());
    // Selecting the first row also makes it current, so OK straight after a search returns row 0.
    if (cep_.CDS.rowCount() > 0) Resultados->selectRow(0);
    Resultados->setFocus();
}

// Only an accepted dialog with a current row gives a result, counted from zero: the third line
// returns 2. OK on an empty table gives nothing.
std::optional<int> TF_CEPPesquisa::linhaEscolhida() const {
    if (result() != QDialog::Accepted) return std::nullopt;
    const QModelIndex i = Resultados->currentIndex();
    if (!i.isValid()) return std::nullopt;
    return i.row();
}

// The returned function keeps the parent pointer, so the parent must still exist whenever it is
// called.
integrations::TF_CEP::JanelaPesquisa TF_CEPPesquisa::janela(QWidget *parent) {
    return [parent](integrations::TF_CEP &cep) -> std::optional<int> {
        TF_CEPPesquisa w(cep, parent);
        w.exec();
        return w.linhaEscolhida();
    };
}

VALTO_REGISTRA_JANELA(TF_CEPPesquisa);

} // namespace valto::ui
