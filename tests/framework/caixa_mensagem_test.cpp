// The real message box: a box without a caption of its own reads as its kind,
// and its buttons speak the module's language.
#include "framework/dialogs.h"
#include "framework/language.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ui;

namespace {

// A guard for the end of the scope: its destructor puts the shared dispatcher back to language 1,
// so later cases and tests do not inherit this one. Setting the language on entry is left to the
// test.
struct Idioma {
    int codigo;
    ~Idioma() { LanguageDispatcher::instance().setActiveLanguage(1); }
};

// Joins the button texts in the fixed order Yes, No, Cancel, whatever order the platform's style
// shows them in. A button the box lacks is skipped.
QString textos(QMessageBox &box) {
    QStringList l;
    for (auto b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
        if (QAbstractButton *x = box.button(b)) l << x->text();
    return l.join(QLatin1Char('|'));
}

} // namespace

// An empty titulo asks for the caption of the icon's kind in the active language. A given one is
// kept as it stands, as "Aviso" is under language 3.
TEST(CaixaMensagem, CaptionOfItsKindAndButtonsInTheLanguage) {
    struct Caso {
        int idioma;
        Icon tipo;
        const char *titulo;   // the caller's own caption
        const char *esperado;
    } casos[] = {
        {1, Icon::Question, "", "Confirmação"},
        {1, Icon::Critical, "", "Erro"},
        {1, Icon::Information, "", "Informação"},
        {1, Icon::Warning, "", "Advertência"},
        {1, Icon::Warning, "Atenção", "Atenção"},
        {2, Icon::Question, "", "Confirmação"},
        {2, Icon::Critical, "", "Error"},
        {2, Icon::Information, "", "Informacíon"},
        {2, Icon::Warning, "", "Advertência"},
        {3, Icon::Question, "", "Confirm"},
        {3, Icon::Critical, "", "Error"},
        {3, Icon::Information, "", "Information"},
        {3, Icon::Warning, "", "Warning"},
        {3, Icon::Information, "Aviso", "Aviso"},
    };
    // Indexed directly by language code; codes start at 1, so entry 0 is a filler.
    const char *botoes[] = {"", "&Sim|&Não|Cancela", "&Si|&No|Cancela", "&Yes|&No|Cancel"};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string("idioma ") + std::to_string(c.idioma) + ", " + c.esperado);
        Idioma guarda{c.idioma};
        LanguageDispatcher::instance().setActiveLanguage(c.idioma);
        QMessageBox box;
        preparaCaixa(box, MessageRequest{QString::fromUtf8(c.titulo), QStringLiteral("texto"), c.tipo, Yes | No | Cancel});
        EXPECT_EQ(box.windowTitle().toStdString(), c.esperado);
        EXPECT_EQ(textos(box).toStdString(), botoes[c.idioma]);
    }
}
