/*
 * Keeps a per-thread stack of the sources that send SQL and, when the environment names a folder,
 * logs what each statement writes or calls. An OrigemSql pushes its source when built and pops it
 * when destroyed. registraEscrita asks estrada for the innermost source outside this layer and
 * appends the lines this process has not yet logged.
 */
#include "origem.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <unistd.h>
#include <vector>

namespace valto::db {
namespace {

struct Origem {
    const char *arquivo;
    const QObject *dono;
};
// The destructor pops whatever is on top, so OrigemSql objects must end in the reverse of the
// order they began, as local variables do.
thread_local std::vector<Origem> t_origens;

const QString &pasta() {
    static const QString p = qEnvironmentVariable("VALTO_REGISTRO_ESCRITAS");
    return p;
}

// The road: the innermost source that is not this layer's own plumbing.
QString estrada() {
    for (auto it = t_origens.rbegin(); it != t_origens.rend(); ++it) {
        const QString f = QString::fromUtf8(it->arquivo);
        if (f.contains(QLatin1String("/platform/db/"))) continue;
        if (f.contains(QLatin1String("/framework/")) && it->dono)
            return QStringLiteral("classe:") + QString::fromLatin1(it->dono->metaObject()->className());
        return f;
    }
    return QStringLiteral("?");
}

} // namespace

OrigemSql::OrigemSql(const char *arquivo, const QObject *dono) { t_origens.push_back({arquivo, dono}); }
OrigemSql::~OrigemSql() { t_origens.pop_back(); }

bool registroDeEscritasLigado() { return !pasta().isEmpty(); }

void registraEscrita(const QByteArray &sql) {
    if (pasta().isEmpty()) return;
    // tables written and routines called: which routines write is the check's to tell
    static const QRegularExpression alvo(
        QStringLiteral(R"(\b(?:(insert\s+into|update|delete\s+from|merge\s+into)\s+(?:only\s+)?)?)"
                       R"(((?:valto\w*|vavo)\.\w+)\s*(\()?)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString s = QString::fromUtf8(sql);
    QStringList linhas;
    const QString onde = estrada();
    for (auto it = alvo.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        const bool escrita = !m.captured(1).isEmpty();
        const bool chamada = !m.captured(3).isEmpty();
        // A name with neither a write verb before it nor a parenthesis after it, such as a table
        // in a FROM, is a read.
        if (!escrita && !chamada) continue;
        linhas << onde + u'\t' + m.captured(2).toLower();
    }
    if (linhas.isEmpty()) return;
    // The set is shared by all threads, hence the mutex: a pair of road and target is logged once
    // per process.
    static QMutex trava;
    static QSet<QString> vistas;
    QMutexLocker l(&trava);
    QStringList novas;
    for (const QString &x : linhas)
        if (!vistas.contains(x)) {
            vistas.insert(x);
            novas << x;
        }
    if (novas.isEmpty()) return;
    QDir().mkpath(pasta());
    QFile f(pasta() + QStringLiteral("/escritas-%1.tsv").arg(::getpid()));
    if (f.open(QIODevice::Append | QIODevice::Text)) f.write((novas.join(u'\n') + u'\n').toUtf8());
}

} // namespace valto::db
