#pragma once
// The settlements of a purchase order (TF_Acerto), one settlement with the
// split of its net value into payment forms (TF_AcertoDetalhe) and the dialog
// of one split row (TF_AcertoDetalheItem). The rules are
// settlement/core/acerto.h; the settlement rows are the database's and are
// only shown here.

#include "framework/dbcontrols.h"
#include "framework/detailgrid5.h"
#include "framework/entrygrid5.h"
#include "settlement/core/acerto.h"

#include <QPointer>

class QGroupBox;
class QLabel;
class QToolButton;

namespace valto::ui {
class DbGrid;
}

namespace valto::acerto {

class TF_AcertoDetalhe;

class TF_Acerto : public ui::TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TF_Acerto(QWidget *parent = nullptr);
    ~TF_Acerto() override;

    double FIdOrdemCompraGado = 0;
    void setIdOrdemCompraGado(double id) { FIdOrdemCompraGado = id; }
    double IdOrdemCompraGado() const { return FIdOrdemCompraGado; }

    ui::DbGrid *DBGrid1;
    void B_AlteraClick() override;

protected:
    void FormShow() override;
};

// Layout of the split row's dialog.
class TCF_DetalheAcertoFormaPagamento : public ui::TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TCF_DetalheAcertoFormaPagamento(QWidget *parent = nullptr);

    ui::DBEdit *DBEdit1, *DBTextForma;             // payment form and its description
    QToolButton *SpeedButton1;                     // payment-form search
    ui::DBLookupComboBox *DBLookupComboBox1;       // species
    ui::DBDateEdit *AdrockDBDateTimeEdit1;         // due date
    ui::DBEdit *DBEdit3, *DBEdit4;                 // percentage, value
    QLabel *Label7;                                // "Empenho" or "Conta Contábil"
    ui::DBEdit *DBEdit2, *DBTextEmpenho;           // commitment and its description
    QToolButton *SpeedButton2;                     // commitment search
};

class TF_AcertoDetalheItem : public TCF_DetalheAcertoFormaPagamento {
    Q_OBJECT
public:
    TF_AcertoDetalheItem(TF_AcertoDetalhe &detalhe, QWidget *parent = nullptr);

    int plano_contas_unificado = 0;
    db::Query Q_EspecieTitulo;

    void DBEdit1Exit();        // leaving the payment form
    void DBEdit3Exit();        // leaving the percentage
    void DBEdit2Exit();        // leaving the commitment
    void SpeedButton1Click();  // payment-form search
    void SpeedButton2Click();  // commitment search

protected:
    void FormShow() override;

private:
    void vencimentoLivre(bool livre);
    TF_AcertoDetalhe &detalhe_;
};

class TF_AcertoDetalhe : public ui::TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_AcertoDetalhe(QWidget *parent = nullptr);
    ~TF_AcertoDetalhe() override;

    // Settlement header and amounts, shown only.
    ui::DBEdit *DBEditData, *DBEditCodigoPecuarista, *DBEditPecuarista, *DBEditPropriedade, *DBEditNomePropriedade;
    QGroupBox *GroupBoxFaturamento, *GroupBoxIcms, *GroupBoxPagamento;
    ui::DBEdit *DBEditValorBruto, *DBEditIcmsOrigem, *DBEditNfp, *DBEditDesconto, *DBEditAdiantamentos,
        *DBEditLiquido, *DBEditIrrf, *DBEditCsll;
    QLabel *LabelAliquota;
    ui::DBEdit *DBEditDataIcms, *DBEditCidadeIcms, *DBEditEspecieIcms, *DBEditSerieIcms;
    ui::DBMemo *DBMemoDocumentos;
    ui::DbGrid *DBGrid2;
    QToolButton *SpeedButton1, *SpeedButton5, *SpeedButton2;  // add, change, delete

    db::Query Q_FormaPagamento;
    db::UpdateSql Upd_FormaPagamento;

    // The settlement being shown, as the split reads it.
    const ContextoAcerto &contexto() const { return contexto_; }

    enum class Acao { Inclui, Altera, Exclui };
    void SpeedButton1Click(Acao acao);

protected:
    void FormShow() override;

private:
    void vincula();
    void reabreFormas();
    ContextoAcerto contexto_;
};

extern QPointer<TF_Acerto> F_Acerto;
extern QPointer<TF_AcertoDetalhe> F_AcertoDetalhe;
extern QPointer<TF_AcertoDetalheItem> F_AcertoDetalheItem;

} // namespace valto::acerto
