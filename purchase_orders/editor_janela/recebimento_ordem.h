#pragma once
// The editor's receiving tab: the order's cattle receivings, the head received
// per species of the current one, and the receiving-order link panel above
// them. Both grids are read again on entering the tab and after a link or
// unlink.

#include <QObject>

class QAction;
class QMenu;

namespace valto::ui {
class DbGrid;
}

namespace valto::ordens {

class TF_OrdemCompraDetalhe;

class TRecebimentoOrdemCompra : public QObject {
public:
    explicit TRecebimentoOrdemCompra(TF_OrdemCompraDetalhe &editor);

    ui::DbGrid *DBGridRecebimento;
    ui::DbGrid *DBGridGadoRecebido;
    QMenu *PopupGadoRecebido;
    QAction *Adiciona3, *Modifica3, *Exclui3;

    // The editor's data exists: the grids go on its receivings.
    void vincula();
    // Reopens the receivings for the order and the species of the current one;
    // the species menu is off while there is nothing received.
    void abre();

private:
    TF_OrdemCompraDetalhe &editor_;
};

} // namespace valto::ordens
