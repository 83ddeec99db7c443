#pragma once
// The justification dialogs the state actions ask for: the text of a
// cancellation and the reason for a negotiation above the price table.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace valto::ordens {

// Cancellation text. "&Gravar" and Esc both keep what was typed.
class TF_JustificativaOrdemCompraGado : public QDialog {
    Q_OBJECT
public:
    explicit TF_JustificativaOrdemCompraGado(QWidget *parent = nullptr);

    QPlainTextEdit *DBMemo1;
    QPushButton *B_Sair;

    QString texto() const;

protected:
    void reject() override; // Esc leaves like "&Gravar"
};

// Reason for a price above the table. "&Confirmar" confirms; "C&ancelar" and
// Esc give up the closing.
class TF_OrdemCompraJustificativaPreco : public QDialog {
    Q_OBJECT
public:
    explicit TF_OrdemCompraJustificativaPreco(QWidget *parent = nullptr);

    QPlainTextEdit *MemoJustificativa;
    QPushButton *B_Sair;
    QPushButton *bCancelar;

    QString texto() const;
};

} // namespace valto::ordens
