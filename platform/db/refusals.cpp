/*
 * Turns a database refusal into a Portuguese sentence for the user, choosing the wording by
 * SQLSTATE rather than by the server's text, whose language varies. Refusals that name a
 * constraint go back to the system catalogue to learn which columns it covers, and those columns
 * are then shown by their captions or by a readable form of their names. The field, the value and
 * the table are each optional: when one is unknown the sentence is worded without it, so a failed
 * lookup costs detail but still yields a message.
 */
#include "refusals.h"

#include <QRegularExpression>

namespace valto::db {

namespace {

QString aspas(const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// The captions are looked up by upper-case column name, so a column reported as data_abate is
// sought as DATA_ABATE. Without a caption, the name itself is made readable: "Data Abate".
QString legenda(const DbError &e, const QString &coluna) {
    const QString c = e.captions().value(coluna.toUpper());
    return c.isEmpty() ? readableName(coluna) : c;
}

// The columns a constraint (or a unique index) of the error's table covers, in
// key order, and the table it refers to.
struct Restricao {
    QStringList colunas;
    QString tabelaReferida;
};

// Gives back an empty result, not an error, whenever the columns cannot be told; callers must test
// colunas and tabelaReferida before using them.
Restricao restricao(const DbError &e, Database *d) {
    Restricao r;
    // In a transaction that has already failed, PostgreSQL rejects further statements until a
    // rollback, so the catalogue is not queried then and the message names no columns from it.
    if (!d || !d->connected() || e.constraint().isEmpty() || PQtransactionStatus(d->handle()) == PQTRANS_INERROR)
        return r;
    try {
        const Params p{{QStringLiteral("restricao"), e.constraint()},
                       {QStringLiteral("tabela"), e.table()},
                       {QStringLiteral("esquema"), e.schema()}};
        // Constraint names are not unique across a schema's tables, hence the filter by table as
        // well. The left join keeps constraints that refer to no other table; their referida comes
        // back null and ends as an empty string.
        Result c = d->exec(QStringLiteral(
            "SELECT a.attname, fr.relname AS referida\n"
            "  FROM pg_constraint c\n"
            "  JOIN pg_class t ON t.oid = c.conrelid\n"
            "  JOIN pg_namespace n ON n.oid = t.relnamespace\n"
            "  LEFT JOIN pg_class fr ON fr.oid = c.confrelid\n"
            " CROSS JOIN LATERAL unnest(c.conkey) WITH ORDINALITY k(attnum, ordem)\n"
            "  JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = k.attnum\n"
            " WHERE c.conname = :restricao AND t.relname = :tabela AND n.nspname = :esquema\n"
            " ORDER BY k.ordem"), p);
        // A unique index created on its own has no row in pg_constraint, yet its violation reports
        // the index name as the constraint. Index names are unique within a schema, so name and
        // schema are enough to find it here.
        if (c.rowCount() == 0)
            c = d->exec(QStringLiteral(
                "SELECT a.attname, NULL AS referida\n"
                "  FROM pg_index i\n"
                "  JOIN pg_class x ON x.oid = i.indexrelid\n"
                "  JOIN pg_namespace n ON n.oid = x.relnamespace\n"
                "  JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY (i.indkey)\n"
                " WHERE x.relname = :restricao AND n.nspname = :esquema AND :tabela IS NOT NULL\n"
                " ORDER BY array_position(i.indkey::int2[], a.attnum)"), p);
        for (int i = 0; i < c.rowCount(); ++i) r.colunas << c.value(i, 0).toString();
        // Each row of a composite foreign key repeats the same referred table, so the first row is
        // enough.
        if (c.rowCount()) r.tabelaReferida = c.value(0, 1).toString();
    } catch (const DbError &) {
        // the catalogue could not be read: the wording names no field
    }
    return r;
}

QString legendas(const DbError &e, const QStringList &colunas) {
    QStringList l;
    for (const QString &c : colunas) l << aspas(legenda(e, c));
    return l.join(QStringLiteral(", "));
}

QString nomeTabela(const QString &t) { return readableName(t); }

// The value the server quotes in a refusal of text it cannot read, or empty.
// The key's value in a detail, between "=(" and the last ")", whatever the
// server's language; as " (value)", or empty.
QString valorDaChave(const QString &detalhe) {
    // The greedy match keeps parentheses that belong to the value: "Key (nome)=(Silva (filho))
    // already exists." gives " (Silva (filho))". A composite key "Key (a, b)=(1, 2)" gives " (1,
    // 2)". The leading blank lets callers append the result directly to a word.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\)=\\((.*)\\)")).match(detalhe);
    return m.hasMatch() ? QStringLiteral(" (%1)").arg(m.captured(1)) : QString();
}

} // namespace

// Takes the text between the last two double quotes: a message ending in type integer: "abc" gives
// abc. With fewer than two quotes the result is empty.
QString quotedValue(const QString &message) {
    const int fim = message.lastIndexOf(QLatin1Char('"'));
    const int inicio = fim > 0 ? message.lastIndexOf(QLatin1Char('"'), fim - 1) : -1;
    return inicio >= 0 ? message.mid(inicio + 1, fim - inicio - 1) : QString();
}

QString readableName(const QString &name) {
    // Skipping empty parts guarantees that each part has a first letter to capitalise below, even
    // with doubled or leading underscores: "_DATA__ABATE" becomes "Data Abate".
    QStringList partes = name.toLower().split(QLatin1Char('_'), Qt::SkipEmptyParts);
    for (QString &p : partes) p[0] = p[0].toUpper();
    return partes.join(QLatin1Char(' '));
}

QString wordRefusal(const DbError &e, Database *d) {
    // Errors not raised by the server, and business errors, keep their own message; the SQLSTATE
    // wording below does not apply to them.
    if (!e.fromServer() || e.isBusinessError()) return e.message();
    const QString estado = e.sqlState();
    // A caption carried by the error itself wins over the column the server reports; with neither,
    // campo stays empty and selects the wording without a field.
    const QString campo = !e.fieldCaption().isEmpty() ? e.fieldCaption()
                          : !e.column().isEmpty()     ? legenda(e, e.column())
                                                      : QString();
    if (estado == QLatin1String("23502"))
        return campo.isEmpty() ? QStringLiteral("Um campo obrigatório não foi preenchido.")
                               : QStringLiteral("O campo %1 deve ser preenchido.").arg(aspas(campo));
    if (estado == QLatin1String("22001")) {
        // the type's length is the only number the refusal carries
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\((\\d+)\\)")).match(e.message());
        const QString limite = m.hasMatch() ? QStringLiteral(" (%1 caracteres)").arg(m.captured(1)) : QString();
        return campo.isEmpty()
                   ? QStringLiteral("O texto informado é maior que o tamanho permitido para o campo%1.").arg(limite)
                   : QStringLiteral("O texto informado no campo %1 é maior que o tamanho permitido%2.").arg(aspas(campo), limite);
    }
    if (estado == QLatin1String("22003"))
        return campo.isEmpty()
                   ? QStringLiteral("Um valor numérico informado é maior que o permitido para o seu campo.")
                   : QStringLiteral("O valor informado no campo %1 é maior que o permitido para ele.").arg(aspas(campo));
    if (estado == QLatin1String("22P02")) {
        // The value is what the user typed and may contain a percent sign. Passing both texts to
        // one arg call replaces the markers in a single pass, so a "%2" inside the value stays as
        // text.
        const QString valor = quotedValue(e.message());
        return campo.isEmpty()
                   ? QStringLiteral("O valor %1 não é válido para o campo em que seria gravado.").arg(aspas(valor))
                   : QStringLiteral("O valor %1 não é válido para o campo %2.").arg(aspas(valor), aspas(campo));
    }
    if (estado == QLatin1String("22007") || estado == QLatin1String("22008"))
        return campo.isEmpty() ? QStringLiteral("Uma data informada não é válida.")
                               : QStringLiteral("A data informada no campo %1 não é válida.").arg(aspas(campo));
    if (estado == QLatin1String("23503") || estado == QLatin1String("23001")) {
        const Restricao r = restricao(e, d);
        // a refused delete quotes three names (table, constraint, referencing
        // table), an insert or update two, in any language of the server
        if (estado == QLatin1String("23001") || e.message().count(QLatin1Char('"')) > 4)
            return QStringLiteral("O registro não pode ser excluído nem alterado: está em uso em %1.")
                .arg(e.table().isEmpty() ? QStringLiteral("outro cadastro") : nomeTabela(e.table()));
        // legendas returns names already quoted while campo is bare, so the test for a leading
        // quote below avoids quoting twice. The constraint's columns are preferred because they
        // cover composite keys.
        const QString campos = r.colunas.isEmpty() ? campo : legendas(e, r.colunas);
        const QString onde = r.tabelaReferida.isEmpty() ? QString() : QStringLiteral(" em ") + nomeTabela(r.tabelaReferida);
        const QString valor = valorDaChave(e.detail());
        return campos.isEmpty() ? QStringLiteral("O valor informado%1 não está cadastrado%2.").arg(valor, onde)
                                : QStringLiteral("O valor informado no campo %1%2 não está cadastrado%3.")
                                      .arg(campos.startsWith(QLatin1Char('"')) ? campos : aspas(campos), valor, onde);
    }
    if (estado == QLatin1String("23505")) {
        const Restricao r = restricao(e, d);
        const QString valor = valorDaChave(e.detail());
        // With the columns unknown, the key's value from the detail can still be shown, for
        // example "Já existe um registro com esses dados (5)."
        if (r.colunas.isEmpty()) return QStringLiteral("Já existe um registro com esses dados%1.").arg(valor);
        return QStringLiteral("Já existe um registro com o mesmo %1%2.").arg(legendas(e, r.colunas), valor);
    }
    if (estado == QLatin1String("23514")) {
        // A check constraint may span several columns, and then all their captions are listed; one
        // that covers no column leaves campo as the fallback.
        const Restricao r = restricao(e, d);
        const QString campos = r.colunas.isEmpty() ? campo : legendas(e, r.colunas);
        return campos.isEmpty() ? QStringLiteral("Os dados informados não são permitidos pelas regras do cadastro.")
                                : QStringLiteral("O valor informado no campo %1 não é permitido.")
                                      .arg(campos.startsWith(QLatin1Char('"')) ? campos : aspas(campos));
    }
    if (estado == QLatin1String("55P03")) return QStringLiteral("Registro em uso por outro usuário. Tente novamente.");
    // Serialization failure and deadlock both come from concurrent transactions, so repeating the
    // operation can succeed.
    if (estado == QLatin1String("40001") || estado == QLatin1String("40P01"))
        return QStringLiteral("Outro usuário gravou os mesmos dados ao mesmo tempo. Tente novamente.");
    if (estado == QLatin1String("22012")) return QStringLiteral("Divisão por zero.");
    if (estado == QLatin1String("57014")) return QStringLiteral("A operação foi cancelada por demorar demais.");
    // An error without an SQLSTATE is treated like class 08, since libpq reports no state when the
    // failure arises on the client side, as when the connection drops.
    if (estado.startsWith(QLatin1String("08")) || estado.isEmpty())
        return QStringLiteral("A conexão com o banco de dados falhou ou foi interrompida.");
    // Class 42 covers faults in the statement itself, which the user cannot correct. 42501, lack
    // of privilege, belongs to the same class but is excluded here to reach its own wording below.
    if (estado.startsWith(QLatin1String("42")) && estado != QLatin1String("42501"))
        return QStringLiteral("O banco de dados recusou a operação por um erro do sistema.");
    if (estado == QLatin1String("42501")) return QStringLiteral("Usuário sem permissão para esta operação no banco de dados.");
    return QStringLiteral("O banco de dados recusou a operação.");
}

} // namespace valto::db
