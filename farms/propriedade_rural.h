#pragma once
// The farm list of a rancher: choosing the rancher, the list with blocked
// farms in red, the save checks every post of a farm runs, and blocking and
// unblocking with a reason and its history.

#include "farms/core/validacao_propriedade.h"
#include "framework/entrygrid5.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QToolButton;

namespace valto::ui {

class DbGrid;
class TF_PropriedadeRuralDetalhe;
class TF_RPropriedadeRural;

class TCF_PropriedadeRural : public TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TCF_PropriedadeRural(QWidget *parent = nullptr);

    QToolButton *B_Bloquear;
    QLabel *Label1;
    QLineEdit *Edit1;
    QToolButton *SpeedButton12;
    QLabel *DBText1;
    DbGrid *DBGrid1;

    db::Query *Q_Entidade;
    db::Query *Q_HistoricoBloqueioPropriedade;
    db::Query *const &DS_HistoricoBloqueioPropriedade = Q_HistoricoBloqueioPropriedade;
};

class TF_PropriedadeRural : public TCF_PropriedadeRural {
    Q_OBJECT
public:
    explicit TF_PropriedadeRural(QWidget *parent = nullptr);
    ~TF_PropriedadeRural() override;

    TF_PropriedadeRuralDetalhe *F_PropriedadeRuralDetalhe;
    QString MASK_CNPJ;
    propriedades::ConfiguracaoValidacao Config;
    int UtilizaWebserviceCep = 0;
    QString NomenclaturaInscProdutor;

    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_LocalizaClick() override;
    // The list's printout, then the farm report's window (created once, not modal).
    void B_PrintClick() override;
    TF_RPropriedadeRural *F_RPropriedadeRural = nullptr;
    void B_BloquearClick();
    // Leaving the rancher code: lists the farms and checks the rancher.
    void Edit1Exit();
    void SpeedButton12Click();

protected:
    void FormShow() override;
    void MainTableAfterOpen(db::Query &q) override;

private:
    bool exigePecuarista();
    void MainTableBeforePost(db::Query &q);
    void MainTableAfterScroll(db::Query &q);
    void atualizaRotuloInscricao();
    qlonglong idEntidade_ = 0;
};

} // namespace valto::ui
