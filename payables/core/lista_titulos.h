#pragma once
// The payable-title list's search: the statement template with its optional
// blocks, the status boxes and the field, operator and letter case of the
// search bar turned into active blocks and bound values. The operator comes
// from a fixed table by its index and every value is bound, so nothing typed
// reaches the statement's text.

#include "platform/db/database.h"
#include "platform/db/params.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace valto::titulos {

// The search bar's fields, in the order of the field list (index i is block i).
const QStringList &camposPesquisa();
// The operators offered for a field: comparisons only for keys, dates and values.
QStringList operadoresDoCampo(int campo);
enum class Caixa { Maiusculas, Minusculas, Identico };

struct PesquisaTitulos {
    qlonglong empresa = 0;     // 0: every company
    qlonglong chave = 0;       // above 0: that title alone, whatever the boxes
    bool abertos = true, liquidados = false, vencidos = false, pagFor = false;
    int campo = 0;             // index into camposPesquisa()
    int operador = 0;          // index into operadoresDoCampo(campo)
    Caixa caixa = Caixa::Maiusculas;
    QString texto;
    QDate hoje;                // the server's day
    QString usuario;           // the database user
};

// The template, every block off.
QString sqlListaTitulos();
// The status blocks the three boxes switch on (table of the list's search).
QStringList blocosDeSituacao(bool aberto, bool liquidado, bool vencido);
// The statement and its parameters for a search; `soCriados` is the user's
// restriction to the titles he created. A value that does not read as the
// field's type is refused with a message naming the field.
struct SqlPesquisa {
    QString sql;
    db::Params parametros;
    QStringList blocos;
};
SqlPesquisa montaPesquisa(const PesquisaTitulos &p, bool soCriados);
// Whether the database user sees only the titles he created.
bool usuarioVeSoSeusTitulos(db::Database &d);

// Colour of a row: red when due before today and not settled, blue when open
// and not yet due, none (default) when settled.
enum class CorLinha { Padrao, Vermelho, Azul };
CorLinha corDaLinha(const QDate &vencimento, bool liquidado, const QDate &hoje);

} // namespace valto::titulos
