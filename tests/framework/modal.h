#pragma once
// Driving modal windows in tests: the step runs inside the window's own event
// loop once a modal dialog that was not up before shows. A window the step
// leaves open is hidden afterwards so a failing test cannot hang.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <functional>

namespace valto::test {

inline QList<QDialog *> visibleModalDialogs() {
    QList<QDialog *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && d->isModal()) out << d;
    return out;
}

// Returns the watch: a caller whose action opened nothing deletes it, so the
// step cannot run later, in another window, on what the caller has left.
inline QPointer<QTimer> whenModal(std::function<void(QDialog *)> step, bool closeAfter = true) {
    const QList<QDialog *> before = visibleModalDialogs();
    auto *timer = new QTimer;
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, [timer, step, closeAfter, before] {
        QDialog *d = nullptr;
        for (QDialog *c : visibleModalDialogs())
            if (!before.contains(c)) d = c;
        if (!d) return;
        timer->stop();
        timer->deleteLater();
        QPointer<QDialog> keep = d;
        step(d);
        if (closeAfter && keep && keep->isVisible()) keep->hide();
    });
    timer->start();
    return timer;
}

} // namespace valto::test
