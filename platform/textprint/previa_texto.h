#pragma once
// The text page's preview: one page at a time, paging and printing.

#include <QDialog>

class QLabel;
class QPushButton;
class QScrollArea;

namespace valto::texto {

class PaginaTexto;

class PreviaTexto : public QDialog {
    Q_OBJECT
public:
    PreviaTexto(PaginaTexto &pagina, QWidget *parent = nullptr);

    QLabel *lbPagina;   // the page drawn
    QLabel *lbStatus;   // "Página n de m"
    QPushButton *btAnterior, *btProxima, *btImprimir, *btFechar;

    int paginaAtual() const { return atual_; }
    void mostra(int pagina);

private:
    PaginaTexto &pagina_;
    int atual_ = 0;
};

} // namespace valto::texto
