#pragma once
// Text a window cuts: a grid column caption wider than its section, a band
// caption out of the grid's view while its band has room for it in view, a
// label's text wider than the label, a button's text wider than the button or
// a button lying (partly) outside what its window shows; a band row with no
// caption over a grid's titles, a tab bar scrolled off its current tab or off
// its left edge. Every page of the window's tabs is shown in turn, so what
// only a tab shows is read too. A window that opens larger than a 1280x800
// screen is itself a finding; it is then read kept within that screen.

#include "framework/dbgrid.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QSet>
#include <QStringList>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace valto::test {

namespace detail {

inline QString caminho(const QWidget *w, const QWidget *janela) {
    QStringList nomes;
    for (const QWidget *p = w; p && p != janela; p = p->parentWidget())
        if (!p->objectName().isEmpty()) nomes.prepend(p->objectName());
    return janela->objectName() + QLatin1Char('/') + nomes.join(QLatin1Char('/'));
}

// A band's caption shows whole in the grid's view wherever the band's part in
// view has room for it.
inline void bandasCortadas(QWidget *janela, QSet<QString> &achados) {
    for (ui::DbGrid *g : janela->findChildren<ui::DbGrid *>()) {
        if (!g->isVisible()) continue;
        const QHeaderView *h = g->horizontalHeader();
        const int margem = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        const QRect vista(0, 0, h->viewport()->width(), h->height());
        for (int b = 0; b < g->bands().size(); ++b) {
            const QString titulo = g->bands()[b].caption;
            const int precisa = h->fontMetrics().horizontalAdvance(titulo) + 2 * margem;
            if (titulo.isEmpty() || g->bandRect(b).intersected(vista).width() < precisa) continue;
            const QRect r = g->bandCaptionRect(b);
            if (r.width() < precisa || !vista.contains(r))
                achados << QStringLiteral("faixa %1 \"%2\": %3 em %4 fora de %5")
                               .arg(caminho(g, janela), titulo)
                               .arg(precisa)
                               .arg(QStringLiteral("%1..%2").arg(r.left()).arg(r.right()))
                               .arg(vista.width());
        }
    }
}

// A row of band captions with no caption to show is a blank band over the
// column titles.
inline void faixasVazias(QWidget *janela, QSet<QString> &achados) {
    for (ui::DbGrid *g : janela->findChildren<ui::DbGrid *>()) {
        if (!g->isVisible() || g->bands().isEmpty()) continue;
        bool comTitulo = false;
        int altura = 0;
        for (int b = 0; b < g->bands().size(); ++b) {
            const QRect r = g->bandRect(b);
            if (r.width() <= 0) continue;
            altura = std::max(altura, r.height());
            if (!g->bands()[b].caption.isEmpty()) comTitulo = true;
        }
        if (!comTitulo && altura > 0)
            achados << QStringLiteral("faixa %1: %2 px sem título sobre o cabeçalho").arg(caminho(g, janela)).arg(altura);
    }
}

// A tab bar shows its current tab, and, when every tab fits, starts at its
// left edge rather than scrolled off it.
inline void abasForaDeVista(QWidget *janela, QSet<QString> &achados) {
    for (QTabWidget *t : janela->findChildren<QTabWidget *>()) {
        const QTabBar *b = t->tabBar();
        if (!t->isVisible() || !b->isVisible() || b->count() == 0) continue;
        int primeira = -1, ultima = -1;
        for (int i = 0; i < b->count(); ++i) {
            if (!b->isTabVisible(i)) continue;
            if (primeira < 0) primeira = i;
            ultima = i;
        }
        if (primeira < 0) continue;
        const QRect atual = b->tabRect(b->currentIndex());
        if (atual.left() < 0 || atual.right() >= b->width())
            achados << QStringLiteral("abas %1: \"%2\" em %3..%4 fora de %5")
                           .arg(caminho(t, janela), b->tabText(b->currentIndex()))
                           .arg(atual.left())
                           .arg(atual.right())
                           .arg(b->width());
        // tabs start at the bar's left edge, and are scrolled off it only when they do not all fit
        const int largura = b->tabRect(ultima).right() - b->tabRect(primeira).left() + 1;
        if (b->tabRect(primeira).left() > 0 || (largura <= b->width() && b->tabRect(primeira).left() != 0))
            achados << QStringLiteral("abas %1: a primeira em %2 numa barra de %3")
                           .arg(caminho(t, janela))
                           .arg(b->tabRect(primeira).left())
                           .arg(b->width())
                       + QStringLiteral(" (\"%1\" atual)").arg(b->tabText(b->currentIndex()));
    }
}

// The width a button's caption needs to show whole: its text (a mnemonic's
// "&" takes no room) and an icon drawn beside it, with a small frame.
inline int larguraDoTexto(const QAbstractButton *b) {
    QString t = b->text();
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
    const int texto = b->fontMetrics().horizontalAdvance(t);
    const bool comIcone = !b->icon().isNull();
    if (auto *tb = qobject_cast<const QToolButton *>(b)) {
        switch (tb->toolButtonStyle()) {
        case Qt::ToolButtonIconOnly: return comIcone ? 0 : texto + 4;
        case Qt::ToolButtonTextOnly: return texto + 4;
        case Qt::ToolButtonTextUnderIcon: return std::max(texto, comIcone ? tb->iconSize().width() : 0) + 4;
        default: return texto + (comIcone ? tb->iconSize().width() + 4 : 0) + 4;
        }
    }
    if (qobject_cast<const QCheckBox *>(b) || qobject_cast<const QRadioButton *>(b)) return b->sizeHint().width();
    return texto + (comIcone ? b->iconSize().width() + 4 : 0) + 4;
}

// A button shows whole: its caption fits it, and no parent up to the window
// hides part of it (a scrolled view's content is left to its scroll bars).
inline void botoesCortados(QWidget *janela, QSet<QString> &achados) {
    for (QAbstractButton *b : janela->findChildren<QAbstractButton *>()) {
        if (!b->isVisible() || b->width() <= 0) continue;
        if (!b->text().isEmpty() && larguraDoTexto(b) > b->width())
            achados << QStringLiteral("botão %1 \"%2\": %3 > %4")
                           .arg(caminho(b, janela), b->text())
                           .arg(larguraDoTexto(b))
                           .arg(b->width());
        // the button's part that every parent up to the window shows, in the window's terms
        const QRect inteiro(b->mapTo(janela, QPoint(0, 0)), b->size());
        QRect visivel = inteiro;
        bool rolavel = false;
        for (const QWidget *p = b->parentWidget(); p; p = p->parentWidget()) {
            if (auto *a = qobject_cast<const QAbstractScrollArea *>(p->parentWidget()); a && a->viewport() == p) {
                rolavel = true;
                break;
            }
            visivel &= p == janela ? janela->rect() : QRect(p->mapTo(janela, QPoint(0, 0)), p->size());
            if (p == janela) break;
        }
        if (!rolavel && visivel != inteiro)
            achados << QStringLiteral("botão %1 \"%2\": fora da janela (%3 de %4x%5 à vista)")
                           .arg(caminho(b, janela), b->text().isEmpty() ? b->toolTip() : b->text())
                           .arg(visivel.isEmpty() ? QStringLiteral("nada")
                                                  : QStringLiteral("%1x%2").arg(visivel.width()).arg(visivel.height()))
                           .arg(b->width())
                           .arg(b->height());
    }
}

// What is cut among the widgets showing now.
inline void cortadosAgora(QWidget *janela, QSet<QString> &achados) {
    for (QLabel *l : janela->findChildren<QLabel *>()) {
        if (!l->isVisible() || l->text().isEmpty() || l->wordWrap() || !l->pixmap().isNull()) continue;
        // the text's own width, with the label's margins and indent, as the label lays it out
        const int precisa = l->sizeHint().width();
        if (precisa > l->width())
            achados << QStringLiteral("rótulo %1 \"%2\": %3 > %4")
                           .arg(caminho(l, janela), l->text())
                           .arg(precisa)
                           .arg(l->width());
    }
    for (QHeaderView *h : janela->findChildren<QHeaderView *>()) {
        if (!h->isVisible() || h->orientation() != Qt::Horizontal || !h->model()) continue;
        const int margem = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int s = 0; s < h->count(); ++s) {
            if (h->isSectionHidden(s)) continue;
            const QString titulo = h->model()->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString();
            if (titulo.isEmpty()) continue;
            int texto = 0;
            for (const QString &linha : titulo.split(QLatin1Char('\n')))
                texto = std::max(texto, h->fontMetrics().horizontalAdvance(linha));
            if (texto + 2 * margem > h->sectionSize(s))
                achados << QStringLiteral("coluna %1 \"%2\": %3 > %4")
                               .arg(caminho(h->parentWidget(), janela), titulo)
                               .arg(texto + 2 * margem)
                               .arg(h->sectionSize(s));
        }
    }
    botoesCortados(janela, achados);
    bandasCortadas(janela, achados);
    faixasVazias(janela, achados);
    abasForaDeVista(janela, achados);
}

// The tab widgets of `dentro` that no other tab widget below it holds.
inline QList<QTabWidget *> abasDiretas(QWidget *dentro) {
    QList<QTabWidget *> out;
    for (QTabWidget *t : dentro->findChildren<QTabWidget *>()) {
        bool direta = true;
        for (QWidget *p = t->parentWidget(); p && p != dentro; p = p->parentWidget())
            if (qobject_cast<QTabWidget *>(p)) direta = false;
        if (direta) out << t;
    }
    return out;
}

inline void percorreAbas(QWidget *janela, QWidget *dentro, QSet<QString> &achados) {
    for (QTabWidget *t : abasDiretas(dentro)) {
        if (!t->isVisible()) continue;
        const int antes = t->currentIndex();
        for (int i = 0; i < t->count(); ++i) {
            if (!t->isTabVisible(i) || !t->isTabEnabled(i)) continue;
            t->setCurrentIndex(i);
            QApplication::processEvents();
            cortadosAgora(janela, achados);
            percorreAbas(janela, t->widget(i), achados);
        }
        t->setCurrentIndex(antes);
        QApplication::processEvents();
    }
}

} // namespace detail

// The window shown at its opening size (within 1280x800), each tab page in
// turn: every caption and label cut, one line each.
inline QStringList textosCortados(QWidget *janela) {
    QSet<QString> achados;
    if (janela->width() > 1280 || janela->height() > 800) {
        achados << QStringLiteral("janela %1: %2x%3 maior que 1280x800")
                       .arg(janela->objectName())
                       .arg(janela->width())
                       .arg(janela->height());
        janela->resize(janela->size().boundedTo(QSize(1280, 800)));
    }
    QApplication::processEvents();
    QApplication::processEvents();
    detail::cortadosAgora(janela, achados);
    detail::percorreAbas(janela, janela, achados);
    QStringList l(achados.begin(), achados.end());
    l.sort();
    return l;
}

} // namespace valto::test
