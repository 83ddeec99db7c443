#pragma once
// Read-only window of the company's purchase cash for the next seven business
// days, opened from the order editor's payment terms.

#include "framework/consult_form5.h"
#include "framework/dbcontrols.h"

#include <QPointer>

class QToolButton;

namespace valto::db {
class Query;
}

namespace valto::ui {
class DbGrid;
class FaixaColunas;
}

namespace valto::acerto {

class TF_DisponibilidadeCaixaDetalhe : public ui::TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_DisponibilidadeCaixaDetalhe(QWidget *parent = nullptr);

    double vCodigoEmpresa = 0;
    // "Data Base"; the minimum date is the cleared date.
    ui::DBDateEdit *cxDatalInicioVigencia;
    QToolButton *btnLimpaData;
    db::Query *Q_AlcadaCompraDiaria;
    ui::DbGrid *grd_AlcadaCompraDiaria;

    void B_LocalizaClick() override;
    void cxDatalInicioVigenciaPropertiesEditValueChanged();
    // The base date set by a caller, without the change handler.
    void defineDataBase(const QDate &data);
    // The footer's sum of a column, as shown ("1.234,56").
    QString totalRodape(const QString &campo) const;

private:
    void atualizaRodape();
    ui::FaixaColunas *rodape_;
    bool definindo_ = false;
};

extern QPointer<TF_DisponibilidadeCaixaDetalhe> F_DisponibilidadeCaixaDetalhe;

} // namespace valto::acerto
