#pragma once
// The occurrence dialog of a payable title (one history row, inserted and
// saved by the editor's tab) and the viewer of an occurrence's observation.

#include "framework/baseforms.h"
#include "framework/detailgrid2.h"
#include "payables/core/ocorrencias_titulo.h"
#include "payables/core/pesquisas_titulo.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace valto::ui {

class DBDateEdit;
class DBEdit;
class DBMemo;

class TF_Titulo_Pagar_Detalhe_Ocorrencia : public TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Titulo_Pagar_Detalhe_Ocorrencia(titulos::TituloPagarDados &dados, titulos::HistoricoOcorrencias &historico,
                                       QWidget *parent = nullptr);

    DBDateEdit *AdrockDBDateTimeEdit1;
    DBEdit *DBEdit1;                 // the occurrence type's code
    QToolButton *b_ocorrencia;
    QLabel *DBText1;                 // its name
    QLineEdit *AdrockMaskEdit1;      // the complement, copied into COMPLEMENTO as typed
    DBMemo *DBMemo1;

    // The older search window (the editor's).
    std::function<QVariant(const titulos::PesquisaTitulo &, bool)> pesquisa;

    void DBEdit1Exit();
    void b_ocorrenciaClick();
    void B_NovoClick() override;
    // A refused row shows its message and keeps the field it names in focus.
    void Grava() override;
    // The complement edit as the type asks; applied by the code's exit.
    void aplicaComplemento(const titulos::Complemento &c);

protected:
    void FormShow() override;

private:
    titulos::TituloPagarDados &dados_;
    titulos::HistoricoOcorrencias &historico_;
    bool mascaraData_ = false;
    QString codigoAplicado_;
};

class TF_Titulo_Pagar_Ocorrencia : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Ocorrencia(QWidget *parent = nullptr);
    QPlainTextEdit *mObservacao;
};

} // namespace valto::ui
