#pragma once
// The bank register: the list of banks, the bank's detail with its default
// account and slip field layout rows, the row dialog, the copy of one bank's
// rows to another, the slip procedure's name and the cheque form layout with
// one small dialog per printed field. The dialogs reach the bank being edited
// through F_Banco, as long as the list is open.

#include "framework/detailgrid5.h"
#include "framework/entrygrid5.h"

#include <QPointer>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace valto::ui {

class DbGrid;
class DBEdit;
class TF_BancoDetalhe;
class TF_BancoConfigBoleto;

class TF_Banco : public TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TF_Banco(QWidget *parent = nullptr);
    ~TF_Banco() override;

    DbGrid *DBGrid1;
    TF_BancoDetalhe *F_BancoDetalhe;

    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_LocalizaClick() override;
};

class TF_BancoDetalhe : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_BancoDetalhe(TF_Banco *banco);

    DBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4; // code, name, web page, default account number
    QToolButton *b_conta;
    QLabel *DBText1; // the default account's name
    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2;
    DbGrid *DBGrid1;
    QToolButton *B_Adiciona, *B_Modifica, *B_Exclui, *B_Copia;
    QToolButton *B_Cheque, *B_Boleto;
    db::Query *Q_Config_Boleto;
    db::UpdateSql Upd_Config_Boleto;
    TF_BancoConfigBoleto *F_BancoConfigBoleto;

    // Toolbar save and "C&heque": saves the bank, then the cheque layout; closes after it.
    void B_GravaClick() override;
    void b_contaClick();
    void DBEdit4Exit();
    void B_AdicionaClick();
    void B_ModificaClick();
    void B_ExcluiClick();
    void B_CopiaClick();
    void B_BoletoClick();
    // The bank row saved and back in edit, so layout rows can refer to a new bank.
    void gravaEEdita();
    void reabreConfigBoleto();

protected:
    void FormShow() override;

private:
    TF_Banco *banco_;
};

class TF_BancoConfigBoleto : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_BancoConfigBoleto(TF_BancoDetalhe *detalhe);

    DBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit5; // order, column, caption, position, size
    QToolButton *SpeedButton1;                               // column search
    QGroupBox *RadioGroup1;
    QRadioButton *RadioCodigoBarra, *RadioLinhaDigitavel;

    void SpeedButton1Click();
    // Leaving "Campo": an invalid column is refused with a message, focus back.
    void DBEdit2Exit();

protected:
    void FormShow() override;
    bool FormClose() override;

private:
    void leTipo();
    TF_BancoDetalhe *detalhe_;
};

class TF_BancoCopiaConfigBoleto : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_BancoCopiaConfigBoleto(QWidget *parent = nullptr);

    QLabel *L_BancoOrigem, *L_NomeBancoOrigem, *L_NomeBancoDestino;
    QCheckBox *CB_CodigoBarras, *CB_LinhaDigitavel;
    QLineEdit *E_BancoDestino;
    QToolButton *B_PesquisaDestino, *B_Ok, *B_Cancela;

    void B_OkClick();
    void B_PesquisaDestinoClick();
    void E_BancoDestinoExit();
};

// The bank's slip procedure name. The edit writes into the bank row as it is
// typed, so "&Cancela" puts back the name the row held when the dialog opened.
class TF_BancoNomeProcedureBoleto : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_BancoNomeProcedureBoleto(QWidget *parent = nullptr);
    DBEdit *DBEdit1;
    QToolButton *B_Ok, *B_Cancela;
    void B_OkClick();
    void B_CancelaClick();

private:
    QVariant nomeOriginal_;
};

class TF_BancoDetalheCheque : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_BancoDetalheCheque(QWidget *parent = nullptr);
    DBEdit *E_QuantidadeLinhas, *E_Largura;
    QGroupBox *GroupBox1;
    QToolButton *B_Valor, *B_Extenso1, *B_Extenso2, *B_Nominal, *B_Data, *B_Ano;
    void B_SairClick() override;
    void abreCampo(const QString &classe, const QString &titulo, const QString &linha, const QString &coluna);
};

// Line and column of one printed field of the cheque. "&Cancela" puts back
// what the two columns held when the dialog opened.
class TF_BancoDetalheChequeValores : public TF_Global_Form5 {
    Q_OBJECT
public:
    TF_BancoDetalheChequeValores(QWidget *parent, const QString &titulo, const QString &campoLinha,
                                 const QString &campoColuna);
    QSpinBox *SE_Linha, *SE_Coluna;
    QToolButton *B_Ok, *B_Cancela;
    void B_CancelaClick();

protected:
    void FormShow() override;

private:
    void escreve(const QString &campo, int valor);
    QString campoLinha_, campoColuna_;
    QVariant linhaOriginal_, colunaOriginal_;
    bool lendo_ = false;
};

extern QPointer<TF_Banco> F_Banco;

} // namespace valto::ui
