/*
 * Keeps a map from window class names to instance tests, filled during static initialisation and
 * read by the two listing functions.
 */
#include "registro_janelas.h"

#include <QWidget>

#include <map>

namespace valto::ui {

namespace {
// Built on first use: registrations run from other files' static initialisers.
std::map<QString, std::function<bool(const QWidget *)>> &registro() {
    static std::map<QString, std::function<bool(const QWidget *)>> r;
    return r;
}
} // namespace

// The constant result gives the macro's static variable an initialiser, which is what makes the
// registration run.
bool registraJanela(const char *classe, std::function<bool(const QWidget *)> instancia) {
    registro().emplace(QString::fromLatin1(classe), std::move(instancia));
    return true;
}

QStringList janelasRegistradas() {
    QStringList nomes;
    for (const auto &[nome, _] : registro()) nomes << nome;
    return nomes;
}

// A null window gives an empty list.
QStringList classesDaJanela(const QWidget *janela) {
    QStringList nomes;
    if (!janela) return nomes;
    for (const auto &[nome, instancia] : registro())
        if (instancia(janela)) nomes << nome;
    return nomes;
}

} // namespace valto::ui
