#pragma once
// The payment-terms tab of the order editor: the terms grid edited in place,
// its add and delete buttons, the searches of the payment form and the title
// kind, and the cash-availability window. The rules are the editor data's
// payment terms (TFormaPagamentoOrdem).

#include <QObject>
#include <memory>

class QToolButton;

namespace valto::ui {
class DbGrid;
}

namespace valto::ordens {

class TF_OrdemCompraDetalhe;
class TFormaPagamentoOrdem;

class TFormasPagamentoOrdemCompra : public QObject {
public:
    explicit TFormasPagamentoOrdemCompra(TF_OrdemCompraDetalhe &editor);
    ~TFormasPagamentoOrdemCompra() override;

    ui::DbGrid *view_FormaPagamento;
    QToolButton *SpeedButton15, *SpeedButton16, *btnDisponibilidadeCaixa;

    // The editor's data exists: the rules bind to its payment terms.
    void vincula();
    TFormaPagamentoOrdem *regras() const { return regras_.get(); }
    // The grid accepts typing (the editor's control rules).
    void habilitaGrade(bool editavel);
    bool gradeEditavel() const;

    void SpeedButton15Click();
    void SpeedButton16Click();
    void btnDisponibilidadeCaixaClick();
    // Ellipsis of the "Código" and "Espécie" columns.
    void pesquisaFormaPagamento();
    void pesquisaEspecie();
    // The cash columns and button with the daily ceiling; then its lock.
    void pageControlItensChange();
    void bloqueiaFormaPagamentoAlcada();

private:
    void colunaMudou(int anterior, int atual);
    void campoDigitado(const QString &campo);
    int colunaDe(const char *campo) const;

    TF_OrdemCompraDetalhe &editor_;
    std::unique_ptr<TFormaPagamentoOrdem> regras_;
    bool editavel_ = true;
    bool aplicando_ = false;
};

} // namespace valto::ordens
