/*
 * Carries the C functions through which a host program drives the library, with the state they
 * share. DBSync attaches the data module's database to the host's connection and takes over its
 * parameters; the Ex_ functions then open windows, and LibExit takes the global windows and data
 * module down. Both DBSync and the window functions go through ensureLoaded first, so the order of
 * library load and Qt start-up doesn't matter. Modeless windows are held in a list until the
 * library unloads.
 */
#include "module.h"
#include "platform/core/clock.h"

#include "datamodule.h"
#include "framework/baseforms.h"
#include "framework/core/routines.h"
#include "framework/core/session.h"
#include "framework/dialogs.h"
#include "framework/language.h"
#include "platform/db/values.h"
#include "windows.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <vector>

namespace valto::host {

QPointer<QDialog> F_OrdemCompra;
QPointer<QDialog> F_PropriedadeRural;
QPointer<QDialog> F_AlteraEscalaAbate;

namespace {

ModuleState g_state = ModuleState::Loaded;
bool g_loaded = false;
QStringList g_lines;
// Weak pointers: a window deleted elsewhere turns null and is skipped on release.
std::vector<QPointer<QWidget>> g_owned;

} // namespace

ModuleState moduleState() { return g_state; }
QStringList handOverLines() { return g_lines; }

void ensureLoaded() {
    // Without a Qt application g_loaded stays false, so the next entry point tries again.
    if (g_loaded || !QApplication::instance()) return;
    g_loaded = true;
    createGlobalWindows();
    DataModule_Library = new TDataModule_Library;
    // Dates in the Brazilian short form whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Qt's own dialogs speak the module's language from the start
    ui::LanguageDispatcher::instance().setActiveLanguage(ui::LanguageDispatcher::instance().activeLanguage());
}

void adoptWindow(QWidget *w) { g_owned.emplace_back(w); }

void releaseOwnedWindows() {
    for (auto &w : g_owned)
        if (w) ui::destroyWindow(w.data());
    g_owned.clear();
}

void ShowForm(QDialog *form, bool modal) {
    const QDateTime server = DataHoraServidor();
    const QDateTime local = Clock::currentDateTime();
    if (!modal) {
        adoptWindow(form);
        form->show();
        return;
    }
    // Seconds, with exactly three hours still accepted. If the server says 15:00 and this machine
    // 11:59, diff is 10860, above 10800, and the window is not run.
    const qint64 limit = 3 * 3600; // 0.125 day
    const qint64 diff = local.secsTo(server);
    if (diff > limit || diff < -limit) {
        ui::messageBox(QStringLiteral("Data/hora do servidor é muito diferente do computador local."), QString(),
                       ui::Icon::Warning, ui::Ok);
    } else {
        form->exec();
    }
    // Reached after the warning too, so a modal form is gone when ShowForm returns and callers
    // must not keep the pointer.
    delete form; // its global reference clears itself
}

} // namespace valto::host

using namespace valto;
using namespace valto::host;

namespace {

// Library load: prepare what needs no database. Without a Qt application yet,
// the first export does it.
__attribute__((constructor)) void moduleLoad() {
    // Runs even when no Qt application exists, so nothing added here may need one.
    installParts();
    ensureLoaded();
}

__attribute__((destructor)) void moduleUnload() {
    // Widgets can't be handled once the application object is gone.
    if (!QApplication::instance()) return;
    valto::host::releaseOwnedWindows();
}

template <typename Create>
void openWindow(QPointer<QDialog> &ref, Create create, bool modal) {
    ensureLoaded();
    QDialog *form = create();
    // Set before showing, so the global already points to the form while a modal one runs. An
    // earlier modeless window loses this reference but remains in the owned list.
    ref = form;
    ShowForm(form, modal);
}

} // namespace

extern "C" void DBSync(void *, PGconn *hostHandle, void *) {
    ensureLoaded();
    installErrorWindow();                                        // D2
    db::Database &d = DataModule_Library->Database1;
    d.closeDatasets();                                           // D3
    d.detach();
    d.setHandle(hostHandle);                                     // D4
    QStringList lines;                                           // D5
    // The asterisks are literal in LIKE; only the percent sign is a wildcard.
    db::Result r = d.exec(QStringLiteral("select * from valto.valto_session where name like '*BDE*%' order by n_value"));
    const int cName = r.columnIndex(QStringLiteral("name")), cValue = r.columnIndex(QStringLiteral("c_value"));
    for (int i = 0; i < r.rowCount(); ++i) {
        QString name = db::variantToString(r.value(i, cName));
        // A row named "*BDE*LANGUAGE" with value 2 becomes the line "LANGUAGE=2".
        name.remove(QStringLiteral("*BDE*"));
        lines << name + QLatin1Char('=') + db::variantToString(r.value(i, cValue));
    }
    // The rows are a one-time hand-over: deleted once read, so a later call doesn't pick them up
    // again.
    d.exec(QStringLiteral("delete from valto.valto_session where name like '*BDE*%'"));
    d.detach();                                                  // D6
    d.params() = lines;                                          // D7
    d.setHandle(hostHandle);                                     // D8
    g_lines = lines;
    closeAutonomousDatabase(); // the next log write uses the new parameters
    bool ok = false;                                             // D9
    // A missing or non-numeric LANGUAGE leaves ok false and selects language 1.
    int language = d.paramValue(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    ui::LanguageDispatcher::instance().setActiveLanguage(ok ? language : 1);
    g_state = ModuleState::Synchronized;
}

extern "C" void Ex_F_OrdemCompra(void *, bool modal) { openWindow(F_OrdemCompra, createOrdemCompra, modal); }
extern "C" void Ex_F_PropriedadeRural(void *, bool modal) {
    openWindow(F_PropriedadeRural, createPropriedadeRural, modal);
}
extern "C" void Ex_F_AlteraEscalaAbate(void *, bool modal) {
    openWindow(F_AlteraEscalaAbate, createAlteraEscalaAbate, modal);
}

extern "C" void LibExit() {
    freeGlobalWindows();                                         // L1
    closeAutonomousDatabase();
    delete DataModule_Library;
    DataModule_Library = nullptr;
    ui::GridLocalizer::instance().clear();                       // L2
    g_state = ModuleState::Exited;
    g_loaded = false; // a host that calls in again gets a freshly loaded module
}
