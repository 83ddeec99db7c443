/*
 * Shows the composed pages of a PaginaTexto one at a time in a modal dialog. mostra does the work
 * for the constructor and both paging buttons: it limits the page number, has PaginaTexto::desenha
 * paint an image and updates the status and buttons. The dialog holds a reference, not a copy, so
 * the PaginaTexto must outlive it.
 */
#include "previa_texto.h"

#include "pagina_texto.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace valto::texto {

PreviaTexto::PreviaTexto(PaginaTexto &pagina, QWidget *parent) : QDialog(parent), pagina_(pagina) {
    setWindowTitle(QStringLiteral("Visualização da Impressão"));
    setModal(true);
    resize(900, 760);
    lbPagina = new QLabel(this);
    lbPagina->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto *rolagem = new QScrollArea(this);
    rolagem->setWidget(lbPagina);
    // Lets the label fill the viewport, so that its centred alignment takes effect when the window
    // is wider than the sheet.
    rolagem->setWidgetResizable(true);
    rolagem->setBackgroundRole(QPalette::Dark);
    lbStatus = new QLabel(this);
    btAnterior = new QPushButton(QStringLiteral("< Anterior"), this);
    btProxima = new QPushButton(QStringLiteral("Próxima >"), this);
    btImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    btFechar = new QPushButton(QStringLiteral("Fechar"), this);
    auto *barra = new QHBoxLayout;
    barra->addWidget(btAnterior);
    barra->addWidget(btProxima);
    barra->addWidget(lbStatus);
    barra->addStretch();
    barra->addWidget(btImprimir);
    barra->addWidget(btFechar);
    auto *v = new QVBoxLayout(this);
    v->addLayout(barra);
    v->addWidget(rolagem, 1);
    connect(btAnterior, &QPushButton::clicked, this, [this] { mostra(atual_ - 1); });
    connect(btProxima, &QPushButton::clicked, this, [this] { mostra(atual_ + 1); });
    connect(btImprimir, &QPushButton::clicked, this, [this] {
        pagina_.imprime();
        accept();
    });
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because mostra uses the labels and buttons created above.
    mostra(0);
}

void PreviaTexto::mostra(int pagina) {
    const int n = pagina_.paginas();
    // Must return before the clamp, whose upper bound would be -1 without pages.
    if (n == 0) { lbStatus->setText(QStringLiteral("Nenhuma página")); return; }
    atual_ = std::clamp(pagina, 0, n - 1);
    // a sheet of 8.5 x 11 inches at 80 pixels per inch
    QImage img(680, 880, QImage::Format_RGB32);
    // A new QImage has undefined contents, and desenha paints only the text.
    img.fill(Qt::white);
    {
        // The inner block ends the painter before the image is turned into a pixmap.
        QPainter p(&img);
        p.setRenderHint(QPainter::TextAntialiasing);
        // 20 pixels at 80 per inch are the same quarter-inch margin the printer gets, so both
        // scale the page alike.
        pagina_.desenha(p, atual_, QRectF(20, 20, 640, 840));
    }
    lbPagina->setPixmap(QPixmap::fromImage(img));
    lbStatus->setText(QStringLiteral("Página %1 de %2").arg(atual_ + 1).arg(n));
    btAnterior->setEnabled(atual_ > 0);
    btProxima->setEnabled(atual_ < n - 1);
}

} // namespace valto::texto
