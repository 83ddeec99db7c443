#pragma once
// The instalment generator of the title editor: count, due-date rule, origin
// and, for a forecast, the collection place and emission date of the new
// titles. The rules and the one-transaction write are in
// payables/core/parcelas_titulo.h.

#include "framework/baseforms.h"
#include "payables/core/parcelas_titulo.h"
#include "payables/core/pesquisas_titulo.h"
#include "framework/dbcontrols.h"

#include <functional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace valto::ui {

class TF_GerarParcelasContasPagar : public TF_Single_Form {
    Q_OBJECT
public:
    TF_GerarParcelasContasPagar(titulos::TituloPagarDados &dados, QWidget *parent = nullptr);

    QLineEdit *Edit1;             // "Parcelas"
    QLabel *Label7;               // the instalment's value
    QGroupBox *AdrockRadioGroup1; // "Prazo"
    QButtonGroup *regras_;
    DBDateEdit *cxDateEdit1;
    QLineEdit *Edit2;             // days between instalments
    QLineEdit *edtDiaFixo;
    QGroupBox *cxRadioGroup1;     // "Origem"
    QButtonGroup *origens_;
    QWidget *Panel2;
    QLineEdit *EditEmpresaLocal;
    QToolButton *B_Local;
    QLabel *Label10;
    DBDateEdit *cxDateEdit2;
    QLabel *Label5, *Label6, *Label8, *DBText1;
    QPushButton *B_OK;

    // Key of the last title created in this opening; 0 when none.
    qlonglong v_new_sequencial = 0;
    QString v_numero_titulo;

    // Run before the generation: the editor stores the source title.
    std::function<void()> gravaTitulo;
    // The editor's search window.
    std::function<QVariant(const titulos::PesquisaTitulo &)> pesquisa;

    titulos::RegraVencimento regra() const;
    void setRegra(titulos::RegraVencimento r);
    bool previsao() const;
    void setPrevisao(bool p);

    void AdrockRadioGroup1Click();
    void cxRadioGroup1Click();
    void Edit1Exit();
    void B_LocalClick();
    void EditEmpresaLocalExit();
    void B_OKClick();

protected:
    void FormShow() override;

private:
    titulos::TituloPagarDados &dados_;
};

} // namespace valto::ui
