#pragma once
// The settlement statement window ("Relatório de Acerto"): the order's
// statement in layout A, B (or C) or the forward-contract layout, previewed,
// printed, or queued as an e-mail to the rancher with the slaughter weighing
// lists of the selected lots.

#include "framework/print_form5.h"
#include "platform/core/decimal.h"
#include "platform/db/database.h"

#include <QMap>
#include <QTemporaryDir>
#include <memory>

class QCheckBox;

namespace valto::db { class Query; }
namespace valto::ui { class TNumEdit; }

namespace valto::acerto {

// What the order editor hands the statement window besides the order key.
struct OrigemAcerto {
    qlonglong idOrdemCompra = 0;
    bool possuiContrato = false;     // the order's ID_CONTRATO_MP > 0
    bool reciboUnico = false;        // the editor's single-receipt box
    Decimal aliquotaFunrural;        // the order's Funrural rate in percent, as the editor worked it out
    QString rotuloFunrural;          // the rate as the editor's Funrural label shows it
    bool agruparPorIdade = false;    // settlements grouped by animal age
};

class TF_OrdemCompraDetalheRelAdiantamento : public ui::TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_OrdemCompraDetalheRelAdiantamento(db::Database &d, QWidget *parent = nullptr);
    ~TF_OrdemCompraDetalheRelAdiantamento() override;

    // Window fields, set by the caller before the window is shown.
    double vORDEM_COMPRA = 0;
    double vFILTRA_LOTE_ABATE = 0;
    double vIMPRIME_RECIBO_UNICO = 0;
    bool vPOSSUI_CONTRATO = false;
    double vINFORMA_ADTO = 0;
    Decimal vVALOR_ADIANTAMENTO;
    double vIMPRIME_GRAXARIA = 0;
    Decimal vALIQUOTA_FUNRURAL;
    QString vROTULO_FUNRURAL;
    bool vAGRUPAR_POR_IDADE = false;
    QString nomeArquivoRomaneio, nomeArquivoRomaneioLotes;

    ui::TNumEdit *edtValorAdiantamento;
    QCheckBox *ckbInformaValorAdiantamento, *chkRomaneioDoAbate, *ckbImprimirGraxaria, *ckbImprimirContasBancarias;

    db::Query *Q_Parametros, *Q_Parametro_Compra, *Q_Adiantamento;
    db::Query *Q_RelatorioA, *Q_RelatorioB, *Q_RelatorioContrato;
    db::Query *Q_ResumoQualidadeB, *Q_ResumoIdadeB, *Q_PesagemFeto, *Q_AcertoFormaPagamento;
    db::Query *Q_ContasBancariasEntidade, *Q_AllContasBancarias2, *Q_AcertoContasBancarias, *Q_NotasProdutor;
    db::Query *Q_RomaneioAbate, *Q_ResumoRomaneioAbate, *Q_ResumoRomaneioAbate2;

    // Fills the fields from the editor's values and prepares the window as it is shown.
    void preparaOrigem(const OrigemAcerto &o);

    // Opens the parameter datasets and the statement dataset of the order's layout.
    void AbreDadosAcerto(double graxaria, double reciboUnico, double informaAdto, double filtraLote,
                         const Decimal &adiantamento, double ordem);
    // The statement dataset chosen for the order (contract, A, or B for "B" and "C");
    // refuses a layout setting it does not know.
    db::Query &dadosEscolhidos();
    // Opens the data with the window's values and lays the chosen statement out.
    report::Document documento();

    void B_VisualizaClick() override;
    void B_ImprimeClick() override;
    void B_EnviaClick();
    void ckbInformaValorAdiantamentoClick();

    // Queues the statement (and on request the weighing lists) as an e-mail to the rancher.
    void EnviarEmail();
    // Writes the weighing lists of the selected lots into `pasta`: the layout-H list of
    // the order as one PDF, or one text file per lot.
    void GeraRomaneioAcerto(const QString &pasta);

    // The layout-H weighing list of the order's selected lots (opens its datasets).
    report::Document documentoRomaneioH(qlonglong idOrdem, double filtraLote);
    // Opens the list's datasets (one lot alone when `idLote` is above 0) and gives its report.
    report::Report &abreRomaneioH(qlonglong idOrdem, double filtraLote, qlonglong idLote = 0);

    QString layoutAcerto() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    report::Report &relatorioEscolhido();
    report::Report &relatorioA();
    report::Report &relatorioB(bool contrato);
    report::Report &relatorioRomaneioH();
    void preparaRelatorioA();

    db::Database &db_;
    std::unique_ptr<report::Report> relA_, relB_, relContrato_, relH_;
    QMap<QString, QString> cabecalhoA_;
    // which account block layout A shows, worked out before it prints
    bool contasCabecalho_ = false, contasSR2_ = false, contasSR5_ = false;
    // Rancher's accounts the header of relA_ was built for (-1: no block).
    int contasCabecalhoA_ = -1;
};

// Opens the statement window for the order, modally.
void abreRelatorioAcerto(db::Database &d, const OrigemAcerto &o, QWidget *parent = nullptr);

} // namespace valto::acerto
