#pragma once
// The slaughter-schedule window: the lots of one date, company and line in
// slaughter order with their forecast start, moving a lot earlier or later,
// the heads-per-hour setting, the checks before a lot is saved, and the
// day's closing, its undo and the export to the other system. Other windows
// (the monitoring request, the schedule reports) read the day through
// MainTable and selecao().

#include "framework/entrygrid5.h"
#include "integrations/tarnwick_api.h"
#include "slaughter_schedule/core/escala_abate.h"
#include "framework/dbcontrols.h"

#include <QPointer>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;

namespace valto::ui {

class DbGrid;

class TCF_AlteraEscalaAbate : public TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TCF_AlteraEscalaAbate(QWidget *parent = nullptr);

    QLabel *Label1, *LabelLinha, *LabelData;
    QComboBox *DBLookupComboBox1;     // company
    QComboBox *DBLookupComboBoxLinha; // production line
    DBDateEdit *AdrockDateTimeEdit1;
    QToolButton *SpeedButton3, *SpeedButton1; // earlier, later
    QLabel *lblMachos, *lblFemeas, *lblTotal;
    QLabel *capMachos, *capFemeas, *capTotal; // their captions
    QHBoxLayout *Totais; // the totals row under the grid
    DbGrid *DBGrid1; // the plain grid, hidden where a banded one stands
    QWidget *Grade;  // where the derived window puts its grid
};

class TF_AlteraEscalaAbate : public TCF_AlteraEscalaAbate {
    Q_OBJECT
public:
    explicit TF_AlteraEscalaAbate(QWidget *parent = nullptr);
    ~TF_AlteraEscalaAbate() override;

    QToolButton *b_Exportar, *SpeedButton4, *btnSolicitarMonitoramento;
    DbGrid *grdEscala; // banded: the lot's columns, then "Monitoramento"
    QGroupBox *grpFechamento;
    QLabel *USUARIO_FECHAMENTO, *DATA_FECHAMENTO;

    std::unique_ptr<integrations::tTarnwickApi> tarnwickAPI;
    integrations::TResultado tarnwickAPIResultado;
    // Publishes the closed day to the traceability service: false when the
    // service refused or could not be reached, a throw on any other failure.
    // Empty: the traceability client of the API row publishes it.
    std::function<bool()> enviaEscalaEcotrace;
    bool enviaRastreabilidade();

    // The chosen day (company and line 0 = all).
    escala::Selecao selecao() const;
    // The last sequence of the day (0 for an empty day); with `dataDetalhe`, of that date.
    qlonglong PegaSequencia(const QDate &dataDetalhe = QDate());
    void Reposiciona_Registro();
    void AtivaBotoes();

    void B_LocalizaClick() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void SpeedButton3Click();
    void SpeedButton1Click();
    void SpeedButton4Click();
    void b_ExportarClick();
    void btnSolicitarMonitoramentoClick();
    // The day's schedule reports, through their selector.
    void B_PrintClick() override;
    void empresaEscolhida();
    void linhaEscolhida();

    // The lot editor, opened per action on MainTable; none leaves the buttons idle.
    std::function<void(TF_AlteraEscalaAbate &, QToolButton *acao)> abreEditor;

    qlonglong ultimaSequencia = 0;
    QString formaEscala;
    bool fechamentoEscala = false;
    qlonglong abatidos = 0;

protected:
    void FormShow() override;
    void MainTableAfterOpen(db::Query &q) override;

private:
    void leFormaEscala();
    void abreLinhas();
    void aplicaBotoes(const escala::EstadoBotoes &b);
    void atualizaFechamento();
    void moveLote(bool adianta);
    void atualizaTotais();
    bool fechada() const;
    escala::Publicacao publicacao();
};

} // namespace valto::ui
