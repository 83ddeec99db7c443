#pragma once
// The slaughter-lot editor: edits the schedule window's current lot in place
// and allocates the order's received corrals to it or releases them. A new
// lot is saved before its first corral, so it exists from then on even if
// the editor is cancelled.

#include "framework/detailgrid5.h"
#include "slaughter_schedule/core/lote_curral.h"

class QLabel;

namespace valto::ui {

class DbGrid;
class DBEdit;
class DBDateEdit;
class DBMemo;
class DBCheckBox;
class TF_AlteraEscalaAbate;

class TCF_AlteraEscalaAbateDetalhe : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TCF_AlteraEscalaAbateDetalhe(QWidget *parent = nullptr);

    DBEdit *DBText4; // sequence, shown only
    DBEdit *DBEdit1; // order
    QToolButton *SpeedButton2;
    DBDateEdit *edtDataAbate;
    DBEdit *edtNumeroLote;
    DBMemo *DBMemo1;
    DBCheckBox *DBCheckBox1, *DBCheckBox2; // tracked, emergency
    DBDateEdit *AdrockDBDateTimeEdit1, *AdrockDBDateTimeEdit2;
    DBEdit *DBEdit2; // destination
    QToolButton *b_destino_abate;
    QLabel *DBText6;
    DbGrid *grdDisponiveis, *grdAlocados;
    QToolButton *SpeedButton1, *SpeedButton3; // allocate, release
    QLabel *lblMachos, *lblFemeas, *lblTotal;
    db::Query *Q_CurralDisponivel, *Q_CurralAlocado, *Q_Total;
};

class TF_AlteraEscalaAbateDetalhe : public TCF_AlteraEscalaAbateDetalhe {
    Q_OBJECT
public:
    TF_AlteraEscalaAbateDetalhe(TF_AlteraEscalaAbate *escala);

    QVariant old_rastreado;
    QString old_data;

    void AtivaQuery();
    // Leaving the order or the lot number: the order's defaults.
    void ordemSaida();
    // Leaving the destination: checks the abbreviation.
    void destinoSaida();
    // Leaving the date: the next place of the new date.
    void dataSaida();
    void SpeedButton1Click();
    void SpeedButton3Click();
    // The order search (also F3 in the order and lot-number fields) while the
    // order may still be chosen.
    void SpeedButton2Click();
    // The destination search (also F3 in the destination field).
    void b_destino_abateClick();
    // The corral observations of the order into empty lot observations.
    void atualizaObservacoesLote();
    bool validaLoteLiberadoFaturamento(const QVariant &idLote);

    // A new lot from an existing one: its order, search, memo and date open.
    void B_NovoClick() override;

protected:
    void FormShow() override;

private:
    QVariant campo(const char *nome) const;
    void define(const char *nome, const QVariant &v);
    void gravaEEdita();
    std::optional<escala::Curral> selecionado(db::Query &q);
    TF_AlteraEscalaAbate *escala_;
};

} // namespace valto::ui
