#pragma once
// The export dialog: saves a query as a workbook or a report as PDF.

#include "consult_form5.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace valto::report { class Report; }

namespace valto::ui {

class TF_Print_Form5;

class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget *parent = nullptr);
    ~TF_RelatorioExportar() override;

    db::Query *Q_Registro = nullptr;
    report::Report *ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    QComboBox *cxComboFormaExportar;
    QLineEdit *caminho;
    QToolButton *b_arquivo;

    void B_LocalizaClick() override;
    void b_arquivoClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    std::unique_ptr<TF_Print_Form5> F_Print_Form5;
};

} // namespace valto::ui
