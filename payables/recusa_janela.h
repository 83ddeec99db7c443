#pragma once
// How the windows of the titles show a refusal of the widget-free rules.

#include "framework/dialogs.h"
#include "payables/core/titulo_pagar.h"

namespace valto::ui {

inline Icon iconeRecusa(titulos::Aviso a) {
    switch (a) {
    case titulos::Aviso::Erro: return Icon::Critical;
    case titulos::Aviso::Advertencia: return Icon::Warning;
    case titulos::Aviso::Informacao: return Icon::Information;
    }
    return Icon::Critical;
}

inline void mostraRecusaTitulo(const titulos::Recusa &r) { messageBox(r.message(), r.titulo, iconeRecusa(r.aviso), Ok); }

} // namespace valto::ui
