#pragma once
// Pictures of a window as a user sees it: the window at its opening size
// (within 1280x800), then each tab page in turn, each saved as a PNG in `pasta`
// named after the window and the tabs' captions. For looking at a window
// offscreen; nothing reads the pictures back.

#include "support/textos_cortados.h"

#include <QDir>
#include <QPixmap>
#include <QRegularExpression>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

namespace valto::test {

namespace detail {

inline QString nomeRetrato(QString nome) {
    nome.remove(QLatin1Char('&'));
    nome.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9À-ú_-]+")), QStringLiteral("_"));
    return nome;
}

inline void retratosDasAbas(QWidget *janela, QWidget *dentro, const QString &prefixo, const QDir &pasta,
                            QStringList &gravados) {
    for (QTabWidget *t : abasDiretas(dentro)) {
        if (!t->isVisible()) continue;
        const int antes = t->currentIndex();
        for (int i = 0; i < t->count(); ++i) {
            if (!t->isTabVisible(i) || !t->isTabEnabled(i)) continue;
            t->setCurrentIndex(i);
            QApplication::processEvents();
            const QString nome = prefixo + QLatin1Char('-') + nomeRetrato(t->tabText(i));
            const QString arquivo = pasta.filePath(nome + QStringLiteral(".png"));
            if (janela->grab().save(arquivo)) gravados << arquivo;
            retratosDasAbas(janela, t->widget(i), nome, pasta, gravados);
        }
        t->setCurrentIndex(antes);
        QApplication::processEvents();
    }
}

} // namespace detail

// The files written, one per picture.
inline QStringList retratos(QWidget *janela, const QString &pasta) {
    QDir dir(pasta);
    dir.mkpath(QStringLiteral("."));
    if (janela->width() > 1280 || janela->height() > 800) janela->resize(janela->size().boundedTo(QSize(1280, 800)));
    QApplication::processEvents();
    QApplication::processEvents();
    const QString base = detail::nomeRetrato(janela->objectName().isEmpty() ? QString::fromLatin1(janela->metaObject()->className())
                                                                             : janela->objectName());
    // a window opened twice (another order, another row) keeps both pictures
    QString prefixo = base;
    for (int n = 2; dir.exists(prefixo + QStringLiteral(".png")); ++n) prefixo = base + QStringLiteral("_%1").arg(n);
    QStringList gravados;
    const QString arquivo = dir.filePath(prefixo + QStringLiteral(".png"));
    if (janela->grab().save(arquivo)) gravados << arquivo;
    detail::retratosDasAbas(janela, janela, prefixo, dir, gravados);
    return gravados;
}

} // namespace valto::test
