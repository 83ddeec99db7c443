#pragma once
// The advances window of the order editor: created with the editor and
// released with it. It edits the current row of the editor's advances
// (Q_Adiantamento); the editor's hooks on that dataset complete and check the
// row when this window saves it.

#include "framework/dbcontrols.h"
#include "framework/detailgrid5.h"
#include "purchase_orders/core/adiantamentos.h"

#include <QPointer>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace valto::ordens {

// Layout only.
class TCF_OrdemCompraAdiantamento : public ui::TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TCF_OrdemCompraAdiantamento(QWidget *parent = nullptr);

    ui::DBDateEdit *DBDateEdit1;                  // DATA_PAGAMENTO
    ui::DBEdit *DBEdit1;                          // VALOR
    ui::DBComboBox *DBComboBox1;                  // TIPO
    ui::DBCheckBox *DBCheckBox1;                  // "Deduzir do Acerto Final"
    ui::DBLookupComboBox *DBLookupComboBox1;      // species, not bound
    QLabel *Label7;                               // "Empenho" or "Conta Contábil"
    ui::DBEdit *DBEdit6, *DBEditEmpenho;          // commitment and its description
    QToolButton *SpeedButton1;
    ui::DBEdit *DBEdit7, *DBEditEmpresa;          // local company and its name
    QToolButton *SpeedButton2;
    QGroupBox *GroupBox1;                         // "Favorecido"
    ui::DBEdit *DBEdit2;                          // FAVORECIDO
    ui::DBEdit *DBEdit3, *DBEditNomeBanco;        // bank and its name
    QToolButton *SpeedButton12, *SpeedButton3;    // bank search, payee account search
    ui::DBEdit *DBEdit4, *DBEdit8;                // branch and digit
    ui::DBEdit *DBEdit5, *DBEdit9;                // account and digit
    QRadioButton *rbContaCorrente, *rbContaPoupanca;       // TIPO_CONTA 1 / 2
    QRadioButton *rbPessoaJuridica, *rbPessoaFisica;       // rdgTipoFavorecido J / F
    QLabel *lblCnpjCpf;
    ui::DBEdit *edtCnpjCpf;
    QCheckBox *ChkBxIncluirContaCorrenteEntidade;
    QToolButton *B_Imprimir;
};

class TF_OrdemCompraAdiantamento : public TCF_OrdemCompraAdiantamento {
    Q_OBJECT
public:
    explicit TF_OrdemCompraAdiantamento(QWidget *parent = nullptr);
    ~TF_OrdemCompraAdiantamento() override;

    // The order the advance belongs to; set by the editor.
    std::function<OrdemAdiantamento()> ordem;
    int plano_contas_unificado = 0;
    db::Query Q_Especie_Titulo;

    // What the editor's checks read of this window.
    EntradaAdiantamento entrada();

    void AtualizaTipoFavorecido();
    void DBComboBox1Exit();     // leaving the kind
    void DBEdit3Exit();         // leaving the bank
    void DBEdit6Exit();         // leaving the commitment
    void DBEdit7Exit();         // leaving the local company
    void SpeedButton1Click();   // commitment or ledger-account search
    void SpeedButton2Click();   // company search
    void SpeedButton12Click();  // bank search
    void SpeedButton3Click();   // the owner's accounts
    void B_GravaClick() override;
    // A new advance whose save was refused goes back to insert, not to edit.
    void Altera() override;
    // The advance as shown, previewed; existing advances only.
    void B_ImprimirClick();

protected:
    void FormShow() override;

private:
    void vincula();
    void leRadios();
    void tipoSegueDocumento();
    void escreveRadio(const char *campo, const QVariant &valor);
    db::Database &banco() const;
    bool lendo_ = false;
};

// The advances window of the latest editor; empty once that editor is gone.
extern QPointer<TF_OrdemCompraAdiantamento> F_OrdemCompraAdiantamento;

} // namespace valto::ordens
