#pragma once
// The title list's company selector: "<Todas>", then the companies the user
// may work with as "(09) name", ordered by that text.

#include <QString>
#include <vector>

namespace valto::db {
class Database;
}

namespace valto::titulos {

struct EmpresaSelecionavel {
    qlonglong codigo = 0;   // 0: every company
    QString nome;
};
std::vector<EmpresaSelecionavel> empresasDaLista(db::Database &database);

} // namespace valto::titulos
