#pragma once
// Every window and dialog class of the module puts its name here once, beside
// its own code, so a check that walks the windows can tell the ones it never
// reached from the ones it did.
#include <QStringList>

#include <functional>
#include <type_traits>

class QWidget;

namespace valto::ui {

// The registered class names, sorted.
QStringList janelasRegistradas();

// The registered classes `janela` is an instance of (its own and its bases').
QStringList classesDaJanela(const QWidget *janela);

// Used through VALTO_REGISTRA_JANELA; a name registered twice is kept once.
bool registraJanela(const char *classe, std::function<bool(const QWidget *)> instancia);

} // namespace valto::ui

// At namespace scope in the class's .cpp, where the class is visible.
#define VALTO_REGISTRA_JANELA(Classe)                                                                         \
    static_assert(std::is_base_of_v<QWidget, Classe>, #Classe " is not a window");                           \
    [[maybe_unused]] static const bool valtoJanelaRegistrada_##Classe = ::valto::ui::registraJanela(          \
        #Classe, [](const QWidget *w) { return dynamic_cast<const Classe *>(w) != nullptr; })
