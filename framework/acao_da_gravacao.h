#pragma once
// What a detail window's save is, as the user's action: the insertion while
// the window was opened for a new row (NovoRegistro: what completes the row
// once stored is part of it), the change while opened to change one
// (AlteraRegistro). The window's save declares it; a step that completes the
// row outside the save (storing a new farm before its documents, copying a
// looked-up address into the register) declares it with declaraAcaoDaGravacao.

#include "platform/db/acao_usuario.h"

#include <optional>

namespace valto::ui {

class TF_DetailGrid5;

std::optional<db::DataAction> acaoDaGravacao(const TF_DetailGrid5 &janela);
// Declares that action into `acao`; nothing when the session may not take
// it (the step's own writes then meet the refusal by their verbs), when the
// window has no such session, or when an action is already running.
void declaraAcaoDaGravacao(const TF_DetailGrid5 &janela, std::optional<db::AcaoDoUsuario> &acao);

} // namespace valto::ui
