#pragma once
// The receiving-order panel of the order frame: the origin of the receiving
// order typed or searched, and the button that links or unlinks it. The button
// acts by the link as stored, read whenever its state is refreshed, and after a
// link or unlink the stored link goes back into the order's row. The rules are
// purchase_orders/core/vinculo_recebimento.

#include <QObject>

class QToolButton;

namespace valto::ui {
class DBEdit;
}

namespace valto::ordens {

class TF_OrdemCompraDetalhe;

class TVinculoRecebimentoOrdemCompra : public QObject {
    Q_OBJECT
public:
    explicit TVinculoRecebimentoOrdemCompra(TF_OrdemCompraDetalhe &editor);

    ui::DBEdit *DBTextOrdemRecebimento;
    QToolButton *bPesquisaOrdemRecebimento;
    QToolButton *b_vincularOrdemRecebimento;

    // The editor's data exists: the fields are bound to the order's row.
    void vincula();

    void DBEditOrdemRecebimentoExit();
    void bPesquisaOrdemRecebimentoClick();
    // Caption and enabling by the stored link, only while the panel shows;
    // false when a lot of the order is released for billing (warned when `avisa`)
    // or the panel is hidden.
    bool atualizaBotaoVinculoRecebimento(bool avisa);
    void b_vincularOrdemRecebimentoClick();
    void vinculaOrdemRecebimento();
    // The order is only shown: the panel's controls stay off.
    void bloqueia();

    // The link as last read from the database.
    bool vinculado() const { return vinculado_; }

private:
    bool painelVisivel() const;
    void gravaNaLinha(const QVariant &idOrdemRecebimento);

    TF_OrdemCompraDetalhe &editor_;
    bool vinculado_ = false;
};

} // namespace valto::ordens
