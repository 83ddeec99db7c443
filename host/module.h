#pragma once
// Entry points the host calls, and the module-wide objects they manage.

#include <QDialog>
#include <QPointer>
#include <libpq-fe.h>

extern "C" {
__attribute__((visibility("default"))) void DBSync(void *unused1, PGconn *hostHandle, void *unused3);
__attribute__((visibility("default"))) void Ex_F_OrdemCompra(void *unused, bool modal);
__attribute__((visibility("default"))) void Ex_F_PropriedadeRural(void *unused, bool modal);
__attribute__((visibility("default"))) void Ex_F_AlteraEscalaAbate(void *unused, bool modal);
__attribute__((visibility("default"))) void LibExit();
}

namespace valto::host {

enum class ModuleState { Loaded, Synchronized, Exited };
ModuleState moduleState();

// Creates the global windows and the data module once a Qt application exists.
void ensureLoaded();

// Shows a window the way the window functions do: modal with the server-clock
// check (then freed), or modeless (closing only hides it).
void ShowForm(QDialog *form, bool modal);

// Windows the module keeps until it unloads (modeless windows, the report search).
void adoptWindow(QWidget *w);
// Frees them, shown or not (the module's unload).
void releaseOwnedWindows();

// Most recently created windows of the three window functions.
extern QPointer<QDialog> F_OrdemCompra;
extern QPointer<QDialog> F_PropriedadeRural;
extern QPointer<QDialog> F_AlteraEscalaAbate;

// The connection parameter lines DBSync built (tests read them).
QStringList handOverLines();

} // namespace valto::host
