#pragma once
// The order list's search dialog: order number, advisor, one of the two
// rancher filters, species, a date range on one of four dates and situations.
// It sets the parameters of the list's statement and of its totals and reopens both.

#include "framework/baseforms.h"
#include "framework/dbcontrols.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

namespace valto::ui {
class TNumEdit;
}

namespace valto::ordens {

class TF_OrdemCompra;

class TF_OrdemCompraPesquisa : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_OrdemCompraPesquisa(TF_OrdemCompra *lista);

    ui::TNumEdit *NumEdit6, *NumEdit4, *NumEdit5, *NumEdit1;
    QToolButton *SpeedButton2, *SpeedButton3, *SpeedButton4;
    QLabel *Label6, *Label7, *Label8;
    QComboBox *DBLookupComboBox1;
    QCheckBox *CheckBox7;
    QRadioButton *RadioOrdemCompra, *RadioAbate, *RadioFechamento, *RadioEmissao;
    ui::DBDateEdit *AdrockDateTimeEdit1, *AdrockDateTimeEdit2;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox6;
    QToolButton *SpeedButton1;

    qlonglong assessor = 0;
    qlonglong proprietario = 0;

    // The exit of a code edit: names the entity or refuses the code.
    void saidaCodigo(ui::TNumEdit *edit);
    void CheckBox7Click();
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void pesquisaEntidade(ui::TNumEdit *edit, bool assessor);
    TF_OrdemCompra *lista_;
    QButtonGroup *RadioGroup1;
};

} // namespace valto::ordens
