#pragma once
// The dialog that generates carcass weighings for a slaughter lot of an order.

#include "framework/baseforms.h"
#include "platform/db/database.h"
#include "slaughter_schedule/core/gera_pesagem.h"

#include <QDate>
#include <optional>

class QDateTimeEdit;
class QLabel;
class QToolButton;

namespace valto::ui {

class TNumEdit;

// What the order editor hands over: its order and current lot.
struct ContextoGeraPesagem {
    qlonglong idLote = 0;
    qlonglong codigoEmpresa = 0;
    QString razaoSocial;
    QVariant numeroOrdem;
    QDate dataAbate;
    qlonglong quantidadePrevista = 0;
};

class TF_GeraPesagemCarcaca : public TF_Single_Form5 {
    Q_OBJECT
public:
    TF_GeraPesagemCarcaca(db::Database &d, const ContextoGeraPesagem &c, QWidget *parent = nullptr);

    QLabel *LblEmpresa, *LblOrdem, *LblDataAbate, *LblLote, *Label9;
    TNumEdit *NumEdit1, *NumEdit2, *NumEdit3;
    QDateTimeEdit *AdrockDateTimeEdit1;
    QToolButton *SpeedButton2, *SpeedButton1, *SpeedButton12;

    void B_SairClick() override;
    void SpeedButton2Click();
    // Tests give a seeded source; the dialog seeds one from the clock when shown.
    void setSorteio(escala::Sorteio s) { sorteio_ = std::move(s); }

protected:
    void FormShow() override;

private:
    void NumEdit1Exit();
    void NumEdit3Exit();
    void SpeedButton12Click();

    db::Database &db_;
    ContextoGeraPesagem ctx_;
    escala::Sorteio sorteio_;
    std::optional<escala::Desfazer> desfazer_;
};

// The lot's order, company and expected heads as the order editor hands them over.
ContextoGeraPesagem contextoGeraPesagem(db::Database &d, qlonglong idLote);
// What the order editor calls for its current lot (already posted): the
// generator, modally.
void abreGeraPesagemCarcaca(db::Database &d, qlonglong idLote, QWidget *parent = nullptr);

} // namespace valto::ui
