/*
 * Rewrites SQL text and answers small questions about rows and values for the windows.
 * SubstituiTexto is the base: it serves the line-by-line query replacement and also the colon
 * doubling that switches blocks on and off. The query versions read the SQL, change a copy and set
 * it back.
 */
#include "sqlroutines.h"

#include "platform/db/values.h"

#include <QSysInfo>

namespace valto {

QString SubstituiTexto(const QString &texto, const QString &procura, const QString &substitui) {
    if (procura.isEmpty()) return texto;
    QString out;
    out.reserve(texto.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = texto.indexOf(procura, from, Qt::CaseSensitive);
        if (at < 0) break;
        out += QStringView(texto).mid(from, at - from);
        out += substitui;
        // Continues behind the match in the source text, so inserted text is never searched: "aaa"
        // with "aa" replaced by "a" gives "aa".
        from = at + procura.size();
    }
    out += QStringView(texto).mid(from);
    return out;
}

void SubstituiTextoSQL(db::Query &query, const QString &procura, const QString &substitui) {
    QStringList lines = query.sql();
    // Each line is searched alone, so text that runs over a line break is not found.
    for (QString &l : lines) l = SubstituiTexto(l, procura, substitui);
    query.setSql(lines);
}

QString AtivaBlocoSQLTexto(const QString &sql, const QStringList &blocos, bool ativa) {
    QString text = sql;
    for (const QString &n : blocos) {
        const QString activeOpen = QStringLiteral("/*") + n + QStringLiteral("(I)*/");
        const QString activeClose = QStringLiteral("/*") + n + QStringLiteral("(F)*/");
        const QString inactiveOpen = QStringLiteral("/*") + n + QStringLiteral("(R)");
        const QString inactiveClose = n + QStringLiteral("(R)*/");
        const QString &findOpen = ativa ? inactiveOpen : activeOpen;
        const QString &findClose = ativa ? inactiveClose : activeClose;
        const QString &newOpen = ativa ? activeOpen : inactiveOpen;
        const QString &newClose = ativa ? activeClose : inactiveClose;
        for (;;) {
            const qsizetype open = text.indexOf(findOpen);
            if (open < 0) break;
            // Searching behind the opening mark keeps the closing one from overlapping it, since
            // both inactive marks contain the name and (R).
            const qsizetype close = text.indexOf(findClose, open + findOpen.size());
            // An opening mark without its closing one ends the work on this name and leaves the
            // rest of the text as it is.
            if (close < 0) break;
            const qsizetype end = close + findClose.size();
            QString piece = text.mid(open, end - open);
            piece.replace(0, findOpen.size(), newOpen);
            // The position is taken from the current size, because the opening mark just replaced
            // may have changed the length.
            piece.replace(piece.size() - findClose.size(), findClose.size(), newClose);
            const QString body = piece.mid(newOpen.size(), piece.size() - newOpen.size() - newClose.size());
            const QString changed = ativa ? SubstituiTexto(body, QStringLiteral("::"), QStringLiteral(":"))
                                          : SubstituiTexto(body, QStringLiteral(":"), QStringLiteral("::"));
            text = text.left(open) + newOpen + changed + newClose + text.mid(end);
        }
    }
    return text;
}

void AtivaBlocoSQL(db::Query &query, const QStringList &blocos, bool ativa) {
    query.setSql(AtivaBlocoSQLTexto(query.sqlText(), blocos, ativa));
}

QVariant Iif(const QVariant &condicao, const QVariant &seVerdadeiro, const QVariant &seFalso) {
    // A null condition counts as false. Both results are evaluated by the caller before the call,
    // whichever is chosen.
    return !db::isNullValue(condicao) && condicao.toBool() ? seVerdadeiro : seFalso;
}

bool RegistroAlterado(db::Query *query) {
    // No query, a closed one or no current row all count as unchanged, as does any state but edit
    // and insert.
    if (!query || !query->active() || query->recNo() < 0) return false;
    const db::DataSetState st = query->state();
    if (st != db::DataSetState::Edit && st != db::DataSetState::Insert) return false;
    for (int i = 0; i < query->fieldCount(); ++i) {
        const db::Field f = query->field(i);
        if (f.def().calculated) continue;
        if (st == db::DataSetState::Insert) {
            // the row's own defaults are no change of the user's
            if (db::variantToString(f.value()) != db::variantToString(query->insertedValue(i))) return true;
        } else if (db::variantToString(f.value()) != db::variantToString(f.oldValue())) {
            return true;
        }
    }
    return false;
}

QString NomeTerminal(const QString &clientName, const QString &computerName) {
    const QString c = clientName.trimmed();
    const bool usable = !c.isEmpty() && c != QLatin1String("Console") && c != QLatin1String("MS Sans Serif") &&
                        c.size() >= 4 && !c.contains(QLatin1Char('?')) && !c.contains(QChar(0x00FF));
    // A client name of "PC1" is too short, so the computer's name is used, cut to 15 characters:
    // "workstation-accounts" gives "WORKSTATION-ACC". A usable client name is not cut.
    return (usable ? c : computerName.left(15)).toUpper();
}

QString NomeTerminal() {
    return NomeTerminal(qEnvironmentVariable("ClientName"), QSysInfo::machineHostName());
}

} // namespace valto
