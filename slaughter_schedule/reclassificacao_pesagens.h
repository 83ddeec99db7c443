#pragma once
// Review of a weighed lot's carcasses (species, typing and quality per weighing,
// per side when the company says so) and the lot's closing with its dead-animal
// counts.

#include "framework/baseforms.h"
#include "framework/detailgrid5.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

class QLabel;
class QToolButton;

namespace valto::ui {

class DbGrid;
class DBEdit;
class LookupDelegate;

class TF_LoteAbateQuantidadeMortos : public TF_DetailGrid5 {
    Q_OBJECT
public:
    TF_LoteAbateQuantidadeMortos(db::Database &d, qlonglong idLote, QWidget *parent = nullptr);

    db::Query *Q_Mortos;
    DBEdit *EdtMortosViagem, *EdtMortosSequestro, *EdtTotalMortos;
    DBEdit *EdtPesoViagem, *EdtPesoSequestro, *EdtPesoTotal;
    // Whether the counts were saved (and, with them, the lot closed).
    bool vConfirmado = false;

protected:
    void FormShow() override;

private:
    void somaTotal();
    void antesDeGravar();

    db::Database &db_;
    qlonglong idLote_;
    db::UpdateSql update_;
};

class TF_ReclassificacaoPesagens : public TF_Single_Form5 {
    Q_OBJECT
public:
    TF_ReclassificacaoPesagens(db::Database &d, qlonglong idLote, QWidget *parent = nullptr);

    db::Query *Q_Pesagens, *Q_Especie, *Q_Tipificacao, *Q_TipificacaoB, *Q_Qualidade, *Q_QualidadeB, *Q_Classificacao;
    DbGrid *CXG_PesagensDBTV;
    QToolButton *B_Confirma, *btnEncerrarLote;
    QLabel *pnlmensagem;

    void B_ConfirmaClick();
    void btnEncerrarLoteClick();
    // The dead-count dialog while it is shown (tests fill it in).
    TF_LoteAbateQuantidadeMortos *F_LoteAbateQuantidadeMortos = nullptr;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *e) override;

private:
    void aposAbrir();
    bool alteracoesPendentes() const;

    db::Database &db_;
    qlonglong idLote_;
    qlonglong empresa_ = 0;
    bool porLado_ = false;
    bool alterado_ = false;
};

// What the order editor calls for its current lot: refuses an order released
// for settlement, otherwise shows the review modally.
void abreReclassificacaoPesagens(db::Database &d, qlonglong idLote, QWidget *parent = nullptr);

} // namespace valto::ui
