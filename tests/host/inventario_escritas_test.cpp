// The inventory of writes in docs/architecture.md ("Every write") names every
// routine of the database stand-in that writes a row and every source file of
// the module that writes one, with what each writes and what holds it. The
// lists here are found, not written by hand: the routines from pg_proc (a
// routine that calls a writing routine writes too), the sources from their
// text. A write nobody named, or a named one that no longer writes, fails.
#include "support/testdb.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

using Escritas = std::map<QString, std::set<QString>>; // routine or source -> what it writes

QString le(const QString &caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A table written by a statement: INSERT INTO, UPDATE or DELETE FROM a
// schema-qualified name; "%1" stands for a table the code names itself.
const QRegularExpression &escritaDeTabela() {
    static const QRegularExpression re(
        QStringLiteral(R"(\b(?:insert\s+into|update|delete\s+from)\s+((?:valto\w*|vavo)\.\w+|%\d))"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &chamada() {
    static const QRegularExpression re(QStringLiteral(R"(\b((?:valto\w*|vavo)\.\w+)\s*\()"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString semComentarios(QString texto, const QString &marca) {
    QStringList linhas = texto.split(QLatin1Char('\n'));
    for (QString &l : linhas)
        if (l.trimmed().startsWith(marca)) l.clear();
    return linhas.join(QLatin1Char('\n'));
}

std::set<QString> tabelasEscritas(const QString &texto) {
    std::set<QString> t;
    for (auto it = escritaDeTabela().globalMatch(texto); it.hasNext();) {
        const QString alvo = it.next().captured(1).toLower();
        t.insert(alvo.startsWith(QLatin1Char('%')) ? QStringLiteral("(named in code)") : alvo);
    }
    return t;
}

// Every routine of the stand-in's schemas that writes a row, directly or
// through another routine.
Escritas rotinasQueEscrevem(const valto::test::TestDatabase &tdb) {
    auto conn = tdb.connect();
    PGresult *r = PQexec(conn.get(),
                         "SELECT n.nspname || '.' || p.proname, p.prosrc FROM pg_proc p"
                         "  JOIN pg_namespace n ON n.oid = p.pronamespace"
                         "  JOIN pg_language l ON l.oid = p.prolang"
                         " WHERE (n.nspname LIKE 'valto%' OR n.nspname = 'vavo') AND l.lanname IN ('sql', 'plpgsql')");
    EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(conn.get());
    std::map<QString, QString> corpos;
    for (int i = 0; i < PQntuples(r); ++i)
        corpos[QString::fromUtf8(PQgetvalue(r, i, 0))] += semComentarios(QString::fromUtf8(PQgetvalue(r, i, 1)),
                                                                          QStringLiteral("--"));
    PQclear(r);
    Escritas e;
    for (const auto &[nome, corpo] : corpos) {
        const std::set<QString> t = tabelasEscritas(corpo);
        if (!t.empty()) e[nome] = t;
    }
    for (bool mudou = true; mudou;) {
        mudou = false;
        for (const auto &[nome, corpo] : corpos)
            for (auto it = chamada().globalMatch(corpo); it.hasNext();) {
                const QString chamada = it.next().captured(1).toLower();
                if (chamada != nome && e.count(chamada) && e[nome].insert(chamada).second) mudou = true;
            }
    }
    return e;
}

// Every source file of the module (the parts the top CMakeLists.txt builds,
// and the host part) that writes a table or calls a writing routine.
Escritas fontesQueEscrevem(const QString &raiz, const Escritas &rotinas) {
    const QRegularExpression partes(QStringLiteral(R"(set\(VALTO_PARTS([^)]*)\))"));
    QStringList p = partes.match(le(raiz + QStringLiteral("/CMakeLists.txt"))).captured(1).simplified().split(
        QLatin1Char(' '), Qt::SkipEmptyParts);
    p << QStringLiteral("host");
    Escritas e;
    for (const QString &parte : p) {
        QDirIterator it(raiz + QLatin1Char('/') + parte, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString arquivo = it.next();
            const QString texto = semComentarios(le(arquivo), QStringLiteral("//"));
            std::set<QString> alvos = tabelasEscritas(texto);
            for (auto c = chamada().globalMatch(texto); c.hasNext();) {
                const QString nome = c.next().captured(1).toLower();
                if (rotinas.count(nome)) alvos.insert(nome);
            }
            if (!alvos.empty()) e[arquivo.mid(raiz.size() + 1)] = alvos;
        }
    }
    return e;
}

struct Linha {
    std::set<QString> escreve;
    QString guarda;
};

// A table of the inventory: its first cell names the routine or source (in
// backticks), its second what it writes, its third what holds it.
std::map<QString, Linha> tabelaDoInventario(const QString &doc, const QString &titulo) {
    std::map<QString, Linha> t;
    const int inicio = doc.indexOf(titulo);
    if (inicio < 0) return t;
    const QRegularExpression crase(QStringLiteral("`([^`]+)`"));
    bool dentro = false;
    for (const QString &l : doc.mid(inicio + titulo.size()).split(QLatin1Char('\n'))) {
        if (!l.startsWith(QLatin1Char('|'))) {
            if (dentro) break;
            continue;
        }
        dentro = true;
        const QStringList c = l.split(QLatin1Char('|'));
        if (c.size() < 5 || c[1].trimmed().startsWith(QLatin1String("---"))) continue;
        const QString nome = crase.match(c[1]).captured(1).toLower();
        if (nome.isEmpty()) continue;
        Linha linha;
        for (auto it = crase.globalMatch(c[2]); it.hasNext();) linha.escreve.insert(it.next().captured(1).toLower());
        if (c[2].contains(QLatin1String("(named in code)"))) linha.escreve.insert(QStringLiteral("(named in code)"));
        linha.guarda = c[3].trimmed();
        t[nome] = linha;
    }
    return t;
}

QString junta(const std::set<QString> &s) {
    QStringList l;
    for (const QString &x : s) l << x;
    return l.join(QStringLiteral(", "));
}

// What the inventory lacks or names wrongly, one line each.
QStringList confere(const Escritas &achadas, const std::map<QString, Linha> &inventario, const QString &tipo) {
    QStringList faltas;
    for (const auto &[nome, alvos] : achadas) {
        const auto it = inventario.find(nome.toLower());
        if (it == inventario.end()) {
            faltas << QStringLiteral("%1 `%2` writes %3 and is not in the inventory").arg(tipo, nome, junta(alvos));
            continue;
        }
        // a table the code names itself is named by the inventory beside "(named in code)"
        const std::set<QString> &dito = it->second.escreve;
        const bool confere = alvos.count(QStringLiteral("(named in code)"))
                                 ? std::includes(dito.begin(), dito.end(), alvos.begin(), alvos.end())
                                 : dito == alvos;
        if (!confere)
            faltas << QStringLiteral("%1 `%2` writes %3; the inventory says %4")
                          .arg(tipo, nome, junta(alvos), junta(it->second.escreve));
        // held by a rule of the tables above, or marked as one row under its own guard
        const QString &g = it->second.guarda;
        if (!g.startsWith(QLatin1String("rule:"), Qt::CaseInsensitive) &&
            !g.startsWith(QLatin1String("one row:"), Qt::CaseInsensitive))
            faltas << QStringLiteral("%1 `%2` says neither the rule that holds its writes (\"rule: ...\") nor that it"
                                     " writes one row under its own guard (\"one row: ...\")")
                          .arg(tipo, nome);
    }
    for (const auto &[nome, linha] : inventario)
        if (!achadas.count(nome)) faltas << QStringLiteral("%1 `%2` is in the inventory but writes nothing").arg(tipo, nome);
    return faltas;
}

} // namespace

TEST(InventarioEscritas, CadaRotinaEFonteQueEscreveEstaNoInventario) {
    valto::test::TestDatabase tdb;
    const QString raiz = QStringLiteral(VALTO_SOURCE_DIR);
    const QString doc = le(raiz + QStringLiteral("/docs/architecture.md"));
    ASSERT_FALSE(doc.isEmpty());
    const Escritas rotinas = rotinasQueEscrevem(tdb);
    const Escritas fontes = fontesQueEscrevem(raiz, rotinas);
    // the walk itself reaches what it must: a routine and a source known to write
    ASSERT_TRUE(rotinas.count(QStringLiteral("valto_pec.pkg_lote_abate_preco__gera_registros")));
    ASSERT_TRUE(fontes.count(QStringLiteral("purchase_orders/editor/negociacao_ordem.cpp")));

    QStringList faltas = confere(rotinas, tabelaDoInventario(doc, QStringLiteral("### Routines that write")),
                                 QStringLiteral("routine"));
    faltas << confere(fontes, tabelaDoInventario(doc, QStringLiteral("### Sources that write")), QStringLiteral("source"));
    EXPECT_TRUE(faltas.isEmpty()) << faltas.join(QLatin1Char('\n')).toStdString();
}
