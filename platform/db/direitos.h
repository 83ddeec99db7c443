#pragma once
// The session's insert, update and delete rights, held where every statement
// is sent: a write the session may not make is refused before it reaches the
// server, whichever window, dataset or routine sends it.

#include <QByteArray>
#include <QString>

namespace valto::db {

enum class DataAction { Insert, Edit, Delete };

// 1 in the database's flag means forbidden.
struct Direitos {
    bool semInclusao = false;
    bool semAlteracao = false;
    bool semExclusao = false;
    bool proibe(DataAction a) const {
        return a == DataAction::Insert ? semInclusao : a == DataAction::Edit ? semAlteracao : semExclusao;
    }
};

// The statement that reads the session's flags (NO_INSERT, NO_UPDATE, NO_DELETE).
QString sqlDireitos();

// The refusal of an action the session's flags forbid.
QString textoSemDireito(DataAction a);
[[noreturn]] void recusaSemDireito(DataAction a);
// The refusal of any write while a record is open only to be viewed.
QString textoSomenteConsulta();

// What a statement writes, as far as the rights are concerned.
struct Escrita {
    bool escreve = false;
    DataAction acao = DataAction::Edit;
    QString alvo; // schema.table or schema.pkg__routine, lower case
};
// A plain INSERT, UPDATE, DELETE or MERGE by its target table; a call of a
// routine that changes data by the right its action needs. The session's own
// bookkeeping (scratch key lists, the hand-over rows, the audit and
// integration logs, the registry answer cache) is not a write of the user's.
Escrita classificaEscrita(const QByteArray &sql);

} // namespace valto::db
