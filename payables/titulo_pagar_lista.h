#pragma once
// The payable-title list's browsing side: the search bar with its status
// boxes, the coloured grid, the printed list, the payment receipts of the
// chosen titles and the cheque request; and the payment-date prompt that
// the receipts of some layouts ask for.

#include "framework/entrygrid5.h"
#include "framework/filter.h"
#include "payables/core/lista_titulos.h"
#include "payables/core/servico_titulo.h"
#include "framework/dbcontrols.h"

#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace valto::report {
class Report;
}

namespace valto::ui {

class DbGrid;

class TF_Titulo_Pagar_DataPagamento : public TFilter {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_DataPagamento(QWidget *parent = nullptr);
    DBDateEdit *data_pagamento;
    QString v_lista_valor_liquidado = QStringLiteral("N");
    // OK with a date closes with OK; an empty date is refused.
    void B_OKClick();
};

class TF_Titulo_Pagar : public TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar(QWidget *parent = nullptr);
    ~TF_Titulo_Pagar() override;

    QComboBox *Combo_Empresa, *ComboBox1, *ComboBox2;
    QLineEdit *Word_Search;
    QRadioButton *RadioMaiusculas, *RadioMinusculas, *RadioIdentico;
    QCheckBox *CB_Abertos, *CB_Liquidados, *CB_Vencidos, *CB_PagFor;
    QToolButton *B_Pesquisa, *B_Recibo, *b_solicitacao;
    DbGrid *DBGrid1;
    TF_Titulo_Pagar_DataPagamento *F_Titulo_Pagar_DataPagamento;

    qlonglong titulo = 0;
    QString v_origem = QStringLiteral("T");
    // Shows a report (the preview window unless a caller sets another way).
    std::function<void(report::Report &)> mostraRelatorio;
    // Prints the cheque request; false when the print was not done.
    std::function<bool(report::Report &)> imprimeSolicitacao;
    // How the title editor opens (the real editor unless a caller sets another).
    titulos::AbreEditor abreEditor;

    titulos::PesquisaTitulos pesquisaAtual() const;
    void B_PesquisaClick();
    void Combo_EmpresaCloseUp();
    void ComboBox1Change();
    void B_PrintClick() override;
    // The tool bar: a new title, the change (or view-only) of the current one,
    // and its delete; the list is searched again afterwards.
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_ReciboClick();
    void b_solicitacaoClick();
    // The keys of the grid's selected rows, in the list's order.
    QList<qlonglong> selecionados() const;

protected:
    void FormShow() override;

private:
    void abreLista(const titulos::PesquisaTitulos &p);
    titulos::ServicoTituloPagar servico();
    qlonglong chaveAtual();
    // The last search again, on the title `chave` when it is listed.
    void atualiza(qlonglong chave);
    // After instalments were generated: all companies, open titles, no search text.
    void recomecaPesquisa();
    titulos::PesquisaTitulos ultima_;
};

} // namespace valto::ui
