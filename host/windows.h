#pragma once
// Creation of the windows the host opens and of the module's global windows.
// Each subsystem provides its own window.

#include <QDialog>

namespace valto::host {

QDialog *createOrdemCompra();
QDialog *createPropriedadeRural();
QDialog *createAlteraEscalaAbate();

// Ties the parts that reach each other only through a hook (the title
// editor's payment instructions). Needs no Qt application: runs at load.
void installParts();

// Global search and error windows, created at load in this order and freed by
// LibExit (all but the report search, which lives until unload).
void createGlobalWindows();
void freeGlobalWindows();
// Installs the error window as the handler of exceptions raised in handlers.
void installErrorWindow();

} // namespace valto::host
