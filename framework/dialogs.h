#pragma once
// Every message box, question and input dialog of the module goes through here,
// so tests can answer them with a script.

#include <QString>
#include <optional>

class QMessageBox;

namespace valto::ui {

enum class Icon { None, Information, Warning, Critical, Question };

enum Button : int {
    NoButton = 0, Ok = 1, Cancel = 2, Yes = 4, No = 8, Abort = 16, Retry = 32, Ignore = 64, YesToAll = 128, NoToAll = 256
};

struct MessageRequest {
    QString title;
    QString text;
    Icon icon = Icon::None;
    int buttons = Ok;
    int defaultButton = NoButton;
};

struct InputRequest {
    QString title;
    QString prompt;
    QString value;
    bool password = false;
};

class DialogResponder {
public:
    virtual ~DialogResponder() = default;
    virtual int message(const MessageRequest &req) = 0;
    virtual std::optional<QString> input(const InputRequest &req) = 0;
};

// The caption of a box of this kind when its caller gives none, and the texts
// of its buttons, in the language (1 Portuguese, 2 Spanish, 3 English).
QString tituloDoTipo(Icon icon, int language);
QString textoBotao(Button button, int language);
// Fills the real box the way it shows, in the module's active language.
void preparaCaixa(QMessageBox &box, const MessageRequest &req);

// Installs a responder (tests); nullptr restores the real dialogs.
void setResponder(DialogResponder *r);
DialogResponder *responder();

int messageBox(const QString &text, const QString &title, Icon icon, int buttons, int defaultButton = NoButton);
void showMessage(const QString &text);
void information(const QString &text, const QString &title = QString());
void warning(const QString &text, const QString &title = QString());
void error(const QString &text, const QString &title = QString());
// Yes/No question; true for Yes.
bool confirm(const QString &text, const QString &title = QString());
std::optional<QString> inputQuery(const QString &title, const QString &prompt, const QString &value = QString(),
                                  bool password = false);

} // namespace valto::ui
