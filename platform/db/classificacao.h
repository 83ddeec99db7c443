#pragma once
// How the rights check judges a statement before the data layer sends it:
// every action it takes, or a form it cannot judge, which is not sent.

#include "direitos.h"

#include <vector>

namespace valto::db {

struct Classificacao {
    Escrita escrita;               // the first write of the user's data, if any
    std::vector<DataAction> acoes; // every action the statement takes, escrita.acao first
    // several statements in one text, PREPARE, EXECUTE, TRUNCATE, COPY,
    // dynamic SQL in a block, or any other command than a read, a write,
    // transaction control or a session setting
    bool indeterminada = false;
};

// Reads, transaction control and session settings take no action; a plain
// write, a block or a WITH takes the action of each of its writes; a routine
// call the action its routine needs (classificaEscrita).
Classificacao classificaComando(const QByteArray &sql);

// The refusal of a statement the check cannot judge.
QString textoComandoNaoReconhecido();

} // namespace valto::db
