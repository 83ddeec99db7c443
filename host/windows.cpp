#include "windows.h"

#include "framework/guard.h"

#include <QLabel>
#include <QVBoxLayout>

namespace valto::host {
namespace {

QDialog *placeholder(const QString &objectName, const QString &caption) {
    auto *d = new QDialog;
    d->setObjectName(objectName);
    d->setWindowTitle(caption);
    auto *layout = new QVBoxLayout(d);
    layout->addWidget(new QLabel(caption, d));
    d->resize(640, 400);
    return d;
}

} // namespace

QDialog *createOrdemCompra() { return placeholder(QStringLiteral("F_OrdemCompra"), QStringLiteral("Ordem de Compra de Gado")); }
QDialog *createPropriedadeRural() {
    return placeholder(QStringLiteral("F_PropriedadeRural"), QStringLiteral("Propriedade Rural"));
}
QDialog *createAlteraEscalaAbate() {
    return placeholder(QStringLiteral("F_AlteraEscalaAbate"), QStringLiteral("Escala de Abate"));
}

void createGlobalWindows() {}
void freeGlobalWindows() {}
void installErrorWindow() { ui::setErrorHandler(nullptr); }

} // namespace valto::host
