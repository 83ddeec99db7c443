#pragma once
// The justification dialogs: the text of a cancellation, the reason for a
// negotiation above the price table, and the reason for changing the unit
// price of a slaughter-lot price line.

#include "framework/filter.h"

#include <QDialog>
#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace valto::db {
class Database;
class Query;
} // namespace valto::db
namespace valto::ui {
class DBLookupComboBox;
}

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

// Reason for a changed unit price of a price line, chosen among the
// reclassification reasons. OK stores it on the line at once and closes;
// without a reason it says so and stays; Cancel stores nothing.
class TF_OrdemCompraDetalheJustificativa : public ui::TFilter5 {
    Q_OBJECT
public:
    TF_OrdemCompraDetalheJustificativa(db::Database &database, qlonglong idLoteAbatePreco, QWidget *parent = nullptr);
    ~TF_OrdemCompraDetalheJustificativa() override;

    db::Query *Q_MotivoReclassificacao;
    ui::DBLookupComboBox *DBLookupComboBox1;
    QPushButton *SpeedButton2; // OK

    // The reason stored, once OK succeeded.
    std::optional<qlonglong> motivo;
    // The price lines, on the line: the reason's write keeps its row version.
    db::Query *linhaPreco = nullptr;

    void SpeedButton2Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    db::Database &db_;
    qlonglong linha_;
};

} // namespace valto::ordens
