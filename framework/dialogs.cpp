/*
 * Turns each call such as confirm or inputQuery into a request and hands it to the responder that
 * current() picks: the installed one, or QtResponder when there is none. QtResponder shows a modal
 * Qt dialog and waits for the answer; for messages, preparaCaixa fills the box first. Button
 * values are translated on the way in and out, so callers work only with the module's own Button
 * numbers. The installed responder is a single global pointer shared by all callers.
 */
#include "dialogs.h"

#include "language.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace valto::ui {
namespace {

DialogResponder *g_responder = nullptr;

// The module's button bits are not Qt's, so each one is mapped separately: Yes | No arrives as 4 +
// 8 = 12 and leaves as QMessageBox::Yes | QMessageBox::No. Bits outside the nine known ones are
// dropped.
QMessageBox::StandardButtons toQt(int b) {
    QMessageBox::StandardButtons q;
    if (b & Ok) q |= QMessageBox::Ok;
    if (b & Cancel) q |= QMessageBox::Cancel;
    if (b & Yes) q |= QMessageBox::Yes;
    if (b & No) q |= QMessageBox::No;
    if (b & Abort) q |= QMessageBox::Abort;
    if (b & Retry) q |= QMessageBox::Retry;
    if (b & Ignore) q |= QMessageBox::Ignore;
    if (b & YesToAll) q |= QMessageBox::YesToAll;
    if (b & NoToAll) q |= QMessageBox::NoToAll;
    return q;
}

int fromQt(int q) {
    switch (q) {
    case QMessageBox::Ok: return Ok;
    case QMessageBox::Cancel: return Cancel;
    case QMessageBox::Yes: return Yes;
    case QMessageBox::No: return No;
    case QMessageBox::Abort: return Abort;
    case QMessageBox::Retry: return Retry;
    case QMessageBox::Ignore: return Ignore;
    case QMessageBox::YesToAll: return YesToAll;
    case QMessageBox::NoToAll: return NoToAll;
    // A result that is none of the nine buttons counts as Cancel, so confirm() reads it as "not
    // Yes".
    default: return Cancel;
    }
}

class QtResponder : public DialogResponder {
public:
    int message(const MessageRequest &r) override {
        QMessageBox box(QApplication::activeWindow());
        preparaCaixa(box, r);
        return fromQt(box.exec());
    }
    std::optional<QString> input(const InputRequest &r) override {
        bool ok = false;
        QString v = QInputDialog::getText(QApplication::activeWindow(), r.title, r.prompt,
                                          r.password ? QLineEdit::Password : QLineEdit::Normal, r.value, &ok);
        // A dismissed prompt gives nullopt, while an accepted blank one gives an empty string;
        // callers can tell the two apart.
        if (!ok) return std::nullopt;
        return v;
    }
};

DialogResponder &current() {
    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid.
    static QtResponder qt;
    return g_responder ? *g_responder : qt;
}

} // namespace

// Any language other than 2 and 3 falls back to Portuguese. Icon::None has no caption of its own
// and takes the application's display name, which is what showMessage ends up with.
QString tituloDoTipo(Icon icon, int language) {
    // Spanish has no words of its own for a question's or a warning's box
    const bool es = language == 2, en = language == 3;
    switch (icon) {
    case Icon::Question: return en ? QStringLiteral("Confirm") : QStringLiteral("Confirmação");
    case Icon::Critical: return es || en ? QStringLiteral("Error") : QStringLiteral("Erro");
    case Icon::Information:
        return es ? QStringLiteral("Informacíon") : en ? QStringLiteral("Information") : QStringLiteral("Informação");
    case Icon::Warning: return en ? QStringLiteral("Warning") : QStringLiteral("Advertência");
    default: return QApplication::applicationDisplayName();
    }
}

QString textoBotao(Button button, int language) {
    const bool es = language == 2, en = language == 3;
    switch (button) {
    case Yes: return es ? QStringLiteral("&Si") : en ? QStringLiteral("&Yes") : QStringLiteral("&Sim");
    case No: return es || en ? QStringLiteral("&No") : QStringLiteral("&Não");
    case Cancel: return en ? QStringLiteral("Cancel") : QStringLiteral("Cancela");
    // Only Yes, No and Cancel have texts here; preparaCaixa asks for just these three, so other
    // buttons keep Qt's caption.
    default: return QString();
    }
}

void preparaCaixa(QMessageBox &box, const MessageRequest &r) {
    const int idioma = LanguageDispatcher::instance().activeLanguage();
    box.setWindowTitle(r.title.isEmpty() ? tituloDoTipo(r.icon, idioma) : r.title);
    box.setText(r.text);
    switch (r.icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    default: break;
    }
    box.setStandardButtons(toQt(r.buttons));
    // Must follow setStandardButtons: Qt looks the default up among the buttons already in the
    // box. The cast needs a single button here, not a combination.
    if (r.defaultButton != NoButton) box.setDefaultButton(QMessageBox::StandardButton(int(toQt(r.defaultButton))));
    // the module's own words, whatever language Qt's translation speaks
    for (Button b : {Yes, No, Cancel})
        if (auto *botao = box.button(QMessageBox::StandardButton(int(toQt(b))))) botao->setText(textoBotao(b, idioma));
}

// Keeps the bare pointer without taking ownership, so the responder must outlive its use or be
// replaced first.
void setResponder(DialogResponder *r) { g_responder = r; }
// Never null: without an installed responder it returns the built-in one.
DialogResponder *responder() { return &current(); }

int messageBox(const QString &text, const QString &title, Icon icon, int buttons, int defaultButton) {
    return current().message(MessageRequest{title, text, icon, buttons, defaultButton});
}

void showMessage(const QString &text) { messageBox(text, QString(), Icon::None, Ok); }
void information(const QString &text, const QString &title) { messageBox(text, title, Icon::Information, Ok); }
void warning(const QString &text, const QString &title) { messageBox(text, title, Icon::Warning, Ok); }
void error(const QString &text, const QString &title) { messageBox(text, title, Icon::Critical, Ok); }

bool confirm(const QString &text, const QString &title) {
    // Yes is also the default button, so pressing Enter straight away confirms.
    return messageBox(text, title, Icon::Question, Yes | No, Yes) == Yes;
}

std::optional<QString> inputQuery(const QString &title, const QString &prompt, const QString &value, bool password) {
    return current().input(InputRequest{title, prompt, value, password});
}

} // namespace valto::ui
