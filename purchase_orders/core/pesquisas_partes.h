#pragma once
// Statements of the header parties' search buttons. The newer search dialog
// takes a statement without parameters: the values in them are fixed type
// codes and, for the farms, the owner's id written as a number by the program
// (never text a user typed). The buyer's search runs in the older dialog,
// which binds the typed words to :WordSearch.

#include <QString>

namespace valto::ordens {

struct Pesquisa {
    QString sql;
    int resultado = 1;   // column whose value the search returns
    int campoPadrao = 2; // column searched by default
    int operadorPadrao = 3;
};

Pesquisa pesquisaAssessor();
Pesquisa pesquisaPecuarista();
// Farms of the owner whose newest block-history row is not a block.
Pesquisa pesquisaPropriedade(qlonglong idProprietario);
// For the older dialog: employees still employed with an entity, by name.
Pesquisa pesquisaComprador();
Pesquisa pesquisaMoeda();
Pesquisa pesquisaTransportadora();
// Returns the "Sigla" as text.
Pesquisa pesquisaDestinoAbate();
Pesquisa pesquisaResponsavelAbate();

} // namespace valto::ordens
