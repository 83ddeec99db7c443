#pragma once
// The schedule reports of a day: the forecast and receiving selector and the
// band reports of each layout.

#include "framework/filter.h"
#include "platform/db/database.h"
#include "platform/report/report.h"
#include "slaughter_schedule/core/relatorios_escala.h"

#include <QImage>
#include <memory>

class QLabel;
class QRadioButton;

namespace valto::ui {

// What every schedule report prints besides its rows.
struct CabecalhoEscala {
    QString dataTexto;   // the window's date, dd/mm/yyyy
    QString usuario;     // the database user
    QImage logo;         // the company logo, when there is one
    bool exterior = false; // a company abroad: bulls are "Toros"
};

// The report over its opened dataset.
std::unique_ptr<report::Report> montaRelatorioEscala(escala::RelatorioEscala r, db::Query *dados,
                                                     const CabecalhoEscala &c);
// Opens the dataset of the report for the day and lays the report out.
report::Document documentoEscala(db::Database &d, const escala::Selecao &s, escala::RelatorioEscala r);
// The report the company's layout and origin setting choose.
escala::RelatorioEscala relatorioDaEmpresa(db::Database &d, qlonglong empresa, escala::TipoEscala tipo);

class TF_SelTipoEscalaAbate : public TFilter5 {
    Q_OBJECT
public:
    TF_SelTipoEscalaAbate(db::Database &d, const escala::Selecao &s, QWidget *parent = nullptr);

    QLabel *Label1;
    QRadioButton *RBtn_Previsao, *RBtn_Recebimento;

    void B_OKClick();

private:
    db::Database &db_;
    escala::Selecao sel_;
};

// The schedule window's print button: the selector, modally.
void imprimeEscala(db::Database &d, const escala::Selecao &s, QWidget *parent = nullptr);

} // namespace valto::ui
