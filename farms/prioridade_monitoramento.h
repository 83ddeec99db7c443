#pragma once
// The priority dialog of a monitoring request: priority, remark and, when the
// caller offers more than one farm (key list 26), the farm to examine. The
// purchase-order editor and the farm editor share it; the caller reads what was
// chosen after it closes.

#include "framework/baseforms.h"

class QGroupBox;
class QPlainTextEdit;
class QRadioButton;

namespace valto::db {
class Query;
}

namespace valto::ui {

class DBLookupComboBox;

class TF_OrdemCompraDetalhePrioridadeMonitoramento : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_OrdemCompraDetalhePrioridadeMonitoramento(QWidget *parent = nullptr);

    QToolButton *btnSolicitar;
    QWidget *pnlPropriedade;
    DBLookupComboBox *cmbPropriedade;
    QGroupBox *rdgPrioridade;
    QRadioButton *rbNormal, *rbUrgente;
    QPlainTextEdit *edtObservacao;
    db::Query *Q_Propriedade;

    bool vConfirmaSolicitacao = false;
    bool vNovaSolicitacao = false;

    // The radio group's item: 0 "Normal", 1 "Urgente".
    int itemIndex() const;
    void setItemIndex(int indice);
    // The chosen item's value as the service takes it ("0" or "1").
    QString prioridade() const { return QString::number(itemIndex()); }
    QString observacao() const;
    // ID_PROPRIEDADE_RURAL of the current farm; invalid when none was offered.
    QVariant propriedadeEscolhida() const;

    void btnSolicitarClick();

protected:
    void FormShow() override;
};

} // namespace valto::ui
