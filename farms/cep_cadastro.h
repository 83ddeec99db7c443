#pragma once
// The local register of postal codes (VALTO_FIN.CEP): the list, its record
// editor (the code itself may be changed) and the register's report.

#include "framework/detailgrid2.h"
#include "framework/entrygrid2.h"
#include "framework/relatorio_default.h"

class QLabel;
class QToolButton;

namespace valto::ui {

class DbGrid;
class DBEdit;
class TF_CepCadastroDetalhe;

class TF_CepCadastro : public TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_CepCadastro(QWidget *parent = nullptr);
    ~TF_CepCadastro() override;

    db::Query *Q_Cep;
    db::UpdateSql Upd_Cep;
    DbGrid *DBGrid1;
    TF_CepCadastroDetalhe *F_CepCadastroDetalhe;

    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    // The grid listing, then the register's report.
    void B_PrintClick() override;

protected:
    void FormShow() override;
};

class TF_CepCadastroDetalhe : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_CepCadastroDetalhe(QWidget *parent = nullptr);

    DBEdit *DBEdit1, *DBEdit2, *DBEdit3;
    QToolButton *b_cep;
    QLabel *DBText1;

    // F3 or the button: the city search; the chosen id goes into the field.
    void b_cepClick();
    // Leaving the city code: the city's name, empty when there is none.
    void DBEdit3Exit();

protected:
    void FormShow() override;
};

// "Cep": one line per postal code of the register's list, with its city.
class TF_Relatorio_Cep : public TF_Relatorio_Default {
public:
    explicit TF_Relatorio_Cep(db::Query *lista);

protected:
    void montaBandas(report::Report &r) override;

private:
    db::Query *lista_;
};

} // namespace valto::ui
