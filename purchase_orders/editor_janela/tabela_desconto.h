#pragma once
// The order editor's discount tab: the order's discount lines, the dialog that
// copies a filtered selection of the company's lines, and the dialog that
// changes a line's percentage.

#include "framework/baseforms.h"
#include "framework/dbcontrols.h"
#include "framework/detailgrid5.h"
#include "purchase_orders/editor/tabela_desconto_ordem.h"

#include <QObject>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace valto::db {
class Database;
class Query;
}

namespace valto::ui {
class DbGrid;
class TNumEdit;
}

namespace valto::ordens {

class TF_OrdemCompraDetalhe;

class TF_OrdemCompraDetalheInsereTabelaDesconto : public ui::TF_Single_Form5 {
public:
    TF_OrdemCompraDetalheInsereTabelaDesconto(db::Database &banco, qlonglong empresa, qlonglong ordem,
                                              QWidget *parent = nullptr);

    ui::TNumEdit *nedtEspecie, *nedtClassificacao, *nedtTipificacao, *nedtQualidade;
    QLabel *txtEspecie, *txtClassificacao, *txtTipificacao, *txtQualidade, *txtEmpresa;
    QToolButton *btnEspecie, *btnClassificacao, *btnTipificacao, *btnQualidade;
    QProgressBar *ProgressBar1;
    QPushButton *btnConfirma;

    void btnConfirmaClick();
    void pesquisa(TabelaPesquisa t);
    void saiCodigo(TabelaPesquisa t);

private:
    ui::TNumEdit *edicao(TabelaPesquisa t) const;
    QLabel *rotulo(TabelaPesquisa t) const;
    FiltroDesconto filtro() const;
    db::Database &banco_;
    qlonglong empresa_, ordem_;
};

class TF_TabelaDescontoDetalhe : public ui::TF_DetailGrid5 {
public:
    explicit TF_TabelaDescontoDetalhe(QWidget *parent = nullptr);

    ui::DBEdit *edtEspecie, *edtClassificacao, *edtTipificacao, *edtQualidade, *edtDesconto;
    ui::DBEdit *txtEspecie, *txtClassificacao, *txtTipificacao, *txtQualidade, *txtEmpresa, *txtPesoInicial,
        *txtPesoFinal;
    QToolButton *btnEspecie, *btnClassificacao, *btnTipificacao, *btnQualidade;
    int vCodigoEmpresa = 0;

    // Only the percentage of a stored line may change.
    void HabilitaCamposChave(bool habilita);
    void B_NovoClick() override;
    // The code's search (F3) and its exit: the descriptions of the code.
    void pesquisa(TabelaPesquisa t);
    void saiCodigo(TabelaPesquisa t);

protected:
    void FormShow() override;

private:
    ui::DBEdit *edicao(TabelaPesquisa t) const;
    QToolButton *botaoDe(TabelaPesquisa t) const;
};

// The tab: its grid and buttons, on the editor data's discount lines.
class TTabelaDescontoOrdemCompra : public QObject {
public:
    explicit TTabelaDescontoOrdemCompra(TF_OrdemCompraDetalhe &editor);

    ui::DbGrid *tbvTabelaDesconto;
    QToolButton *btnIncluirTabelaDesconto, *btnAlterarTabelaDesconto;

    void vincula();
    void btnIncluirTabelaDescontoClick();
    void btnAlterarTabelaDescontoClick();

private:
    void reabre();
    TF_OrdemCompraDetalhe &editor_;
};

extern QPointer<TF_OrdemCompraDetalheInsereTabelaDesconto> F_OrdemCompraDetalheInsereTabelaDesconto;
extern QPointer<TF_TabelaDescontoDetalhe> F_TabelaDescontoDetalhe;

} // namespace valto::ordens
