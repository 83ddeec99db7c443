// The inventory of writes in docs/architecture.md ("Every write") names every
// routine of the database stand-in that writes a row and every source file of
// the module that writes one, with what each writes and what holds it. The
// lists here are found, not written by hand: the routines from pg_proc (a
// routine that calls a writing routine writes too), the sources from their
// text. A write nobody named, or a named one that no longer writes, fails.
// Text misses what the code puts together (a table named in a variable, a
// name joined from parts), so the run of the tests records every table and
// routine each source really wrote (platform/db/origem.h), and the last test
// of the run holds that record against the inventory too.
#include "support/testdb.h"

#include <QDir>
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
// schema-qualified name; "%1" (or "valto_pec.%1") stands for a table the code
// names itself.
const QRegularExpression &escritaDeTabela() {
    static const QRegularExpression re(
        QStringLiteral(R"(\b(?:insert\s+into|update|delete\s+from)\s+((?:valto\w*|vavo)\.\w+|(?:(?:valto\w*|vavo)\.)?%\d))"),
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
        t.insert(alvo.contains(QLatin1Char('%')) ? QStringLiteral("(named in code)") : alvo);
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
// the host part and the mail sender) that writes a table or calls a writing routine.
Escritas fontesQueEscrevem(const QString &raiz, const Escritas &rotinas) {
    const QRegularExpression partes(QStringLiteral(R"(set\(VALTO_PARTS([^)]*)\))"));
    QStringList p = partes.match(le(raiz + QStringLiteral("/CMakeLists.txt"))).captured(1).simplified().split(
        QLatin1Char(' '), Qt::SkipEmptyParts);
    p << QStringLiteral("host") << QStringLiteral("mail_sender");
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

// The rule tables: each rule's key ("**P1**") and the two-terminal tests
// named in its last cell: `Suite.Test`, or "a case's name" of a table-driven one.
std::map<QString, QStringList> regrasDoInventario(const QString &doc) {
    std::map<QString, QStringList> r;
    static const QRegularExpression chave(QStringLiteral(R"(^\| \*\*([A-Z]\d+)\*\* )"));
    static const QRegularExpression ref(QStringLiteral(R"re(`([A-Za-z_0-9]+\.[A-Za-z_0-9]+)`|"([^"]+)")re"));
    bool dentro = false;
    for (const QString &l : doc.split(QLatin1Char('\n'))) {
        if (l.startsWith(QLatin1String("| Rule | Road that writes | Held | Two terminals |"))) {
            dentro = true;
            continue;
        }
        if (!l.startsWith(QLatin1Char('|'))) {
            dentro = false;
            continue;
        }
        if (!dentro || l.startsWith(QLatin1String("|---"))) continue;
        const QString k = chave.match(l).captured(1);
        QStringList testes;
        const QStringList c = l.split(QLatin1Char('|'));
        for (auto it = ref.globalMatch(c.size() > 5 ? c[4] : QString()); it.hasNext();) {
            const auto m = it.next();
            testes << (m.captured(1).isEmpty() ? QLatin1Char('"') + m.captured(2) + QLatin1Char('"') : m.captured(1));
        }
        r[k.isEmpty() ? QStringLiteral("(sem chave) ") + c.value(1).trimmed().left(40) : k] = testes;
    }
    return r;
}

// The body of every test of tests/ by "Suite.Test", and every test file's text.
struct Testes {
    std::map<QString, QString> corpos;
    std::map<QString, QString> arquivos;
};
Testes testesDoProjeto(const QString &raiz) {
    Testes t;
    static const QRegularExpression inicio(QStringLiteral(R"(^TEST(?:_F)?\((\w+),\s*(\w+)\))"),
                                           QRegularExpression::MultilineOption);
    QDirIterator it(raiz + QStringLiteral("/tests"), {QStringLiteral("*_test.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString texto = le(f);
        t.arquivos[f] = texto;
        QList<QRegularExpressionMatch> ms;
        for (auto m = inicio.globalMatch(texto); m.hasNext();) ms << m.next();
        for (int i = 0; i < ms.size(); ++i) {
            const qsizetype fim = i + 1 < ms.size() ? ms[i + 1].capturedStart() : texto.size();
            t.corpos[ms[i].captured(1) + u'.' + ms[i].captured(2)] = texto.mid(ms[i].capturedStart(), fim - ms[i].capturedStart());
        }
    }
    return t;
}

// A second session in a test's text: the two terminals of the table-driven
// tests, a connection of its own, or the administrator's writes between reads.
bool temDuasSessoes(const QString &texto) {
    for (const char *marca : {"Terminais", "escreveComBAberta", "kOther", "connect()", "tdb.admin(", "admin("})
        if (texto.contains(QLatin1String(marca))) return true;
    return false;
}

// Each rule has a key and a two-terminal test that exists.
QStringList confereRegras(const std::map<QString, QStringList> &regras, const Testes &testes) {
    QStringList faltas;
    for (const auto &[chave, refs] : regras) {
        if (chave.startsWith(QLatin1String("(sem chave)"))) {
            faltas << QStringLiteral("rule without a key: %1").arg(chave.mid(12));
            continue;
        }
        if (refs.isEmpty()) faltas << QStringLiteral("rule %1 names no two-terminal test").arg(chave);
        for (const QString &r : refs) {
            bool achado = false;
            if (r.startsWith(u'"')) {
                for (const auto &[f, texto] : testes.arquivos)
                    if (texto.contains(r) && temDuasSessoes(texto)) achado = true;
            } else if (const auto it = testes.corpos.find(r); it != testes.corpos.end()) {
                achado = temDuasSessoes(it->second);
            }
            if (!achado) faltas << QStringLiteral("rule %1: no two-terminal test %2").arg(chave, r);
        }
    }
    return faltas;
}

QString junta(const std::set<QString> &s) {
    QStringList l;
    for (const QString &x : s) l << x;
    return l.join(QStringLiteral(", "));
}

// What the inventory lacks or names wrongly, one line each.
QStringList confere(const Escritas &achadas, const std::map<QString, Linha> &inventario, const QString &tipo,
                    const std::map<QString, QStringList> &regras) {
    QStringList faltas;
    for (const auto &[nome, alvos] : achadas) {
        const auto it = inventario.find(nome.toLower());
        if (it == inventario.end()) {
            faltas << QStringLiteral("%1 `%2` writes %3 and is not in the inventory").arg(tipo, nome, junta(alvos));
            continue;
        }
        // a table or routine the code names itself (joined, or through a dataset set up
        // elsewhere) is named by the inventory beside "(named in code)"; the run's record
        // checks those
        const std::set<QString> &dito = it->second.escreve;
        const bool confere = alvos.count(QStringLiteral("(named in code)")) || dito.count(QStringLiteral("(named in code)"))
                                 ? std::includes(dito.begin(), dito.end(), alvos.begin(), alvos.end())
                                 : dito == alvos;
        if (!confere)
            faltas << QStringLiteral("%1 `%2` writes %3; the inventory says %4")
                          .arg(tipo, nome, junta(alvos), junta(it->second.escreve));
        // held by rules of the tables above, named by their keys, or marked as one row under its own guard
        const QString &g = it->second.guarda;
        static const QRegularExpression regra(QStringLiteral(R"(^rule ([A-Z]\d+(?:, [A-Z]\d+)*):)"));
        const auto m = regra.match(g);
        if (m.hasMatch()) {
            for (const QString &chave : m.captured(1).split(QStringLiteral(", ")))
                if (!regras.count(chave))
                    faltas << QStringLiteral("%1 `%2` is held by rule %3, which no rule table has").arg(tipo, nome, chave);
        } else if (!g.startsWith(QLatin1String("one row:"), Qt::CaseInsensitive)) {
            faltas << QStringLiteral("%1 `%2` says neither the rules that hold its writes (\"rule P1, E2: ...\") nor that"
                                     " it writes one row under its own guard (\"one row: ...\")")
                          .arg(tipo, nome);
        }
    }
    for (const auto &[nome, linha] : inventario)
        if (!achadas.count(nome) && !linha.escreve.count(QStringLiteral("(named in code)")))
            faltas << QStringLiteral("%1 `%2` is in the inventory but writes nothing").arg(tipo, nome);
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

    const auto regras = regrasDoInventario(doc);
    ASSERT_GT(regras.size(), 30u);
    QStringList faltas = confere(rotinas, tabelaDoInventario(doc, QStringLiteral("### Routines that write")),
                                 QStringLiteral("routine"), regras);
    faltas << confere(fontes, tabelaDoInventario(doc, QStringLiteral("### Sources that write")), QStringLiteral("source"),
                      regras);
    faltas << confereRegras(regras, testesDoProjeto(raiz));
    EXPECT_TRUE(faltas.isEmpty()) << faltas.join(QLatin1Char('\n')).toStdString();
}

namespace {

// Every routine of the stand-in's schemas, writing or not.
std::set<QString> todasAsRotinas(const valto::test::TestDatabase &tdb) {
    auto conn = tdb.connect();
    PGresult *r = PQexec(conn.get(), "SELECT DISTINCT n.nspname || '.' || p.proname FROM pg_proc p"
                                     "  JOIN pg_namespace n ON n.oid = p.pronamespace"
                                     " WHERE n.nspname LIKE 'valto%' OR n.nspname = 'vavo'");
    std::set<QString> s;
    for (int i = 0; i < PQntuples(r); ++i) s.insert(QString::fromUtf8(PQgetvalue(r, i, 0)).toLower());
    PQclear(r);
    return s;
}

// A window's class, by the source that defines its constructor.
QString fonteDaClasse(const QString &raiz, const QString &classe) {
    static std::map<QString, QString> cache;
    if (auto it = cache.find(classe); it != cache.end()) return it->second;
    const QString nome = classe.section(QStringLiteral("::"), -1);
    const QRegularExpression construtor(QStringLiteral("\\b%1::%1\\(").arg(QRegularExpression::escape(nome)));
    QString achado;
    QDirIterator it(raiz, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (achado.isEmpty() && it.hasNext()) {
        const QString f = it.next();
        const QString rel = f.mid(raiz.size() + 1);
        if (rel.startsWith(QLatin1String("build")) || rel.startsWith(QLatin1String("tests/"))) continue;
        if (construtor.match(le(f)).hasMatch()) achado = rel;
    }
    return cache[classe] = achado;
}

// The source a recorded road names, relative to the tree; a header is its
// source's. Empty for the tests' own statements.
QString fonteDaEstrada(const QString &raiz, const QString &estrada) {
    if (estrada.startsWith(QLatin1String("classe:"))) return fonteDaClasse(raiz, estrada.mid(7));
    QString f = QDir::cleanPath(estrada);
    if (f.startsWith(raiz + u'/')) f = f.mid(raiz.size() + 1);
    // compiled from the build folder: paths relative to it
    while (f.startsWith(QLatin1String("../"))) f = f.mid(3);
    if (f.startsWith(QLatin1String("tests/"))) return {};
    if (f.endsWith(QLatin1String(".h")) && QFile::exists(raiz + u'/' + f.chopped(2) + QStringLiteral(".cpp")))
        f = f.chopped(2) + QStringLiteral(".cpp");
    return f;
}

// What the recorded run wrote that the inventory's sources do not name.
QStringList confereRegistro(const QString &raiz, const QStringList &registro, const std::set<QString> &rotinas,
                            const Escritas &escrevem, const std::map<QString, Linha> &fontes) {
    QStringList faltas;
    std::set<QString> ditas;
    for (const QString &linha : registro) {
        const QStringList c = linha.split(u'\t');
        if (c.size() != 2) continue;
        const QString alvo = c[1].toLower();
        // a call of a routine that does not write is a read
        if (rotinas.count(alvo) && !escrevem.count(alvo)) continue;
        const QString fonte = fonteDaEstrada(raiz, c[0]);
        if (c[0] != QLatin1String("?") && fonte.isEmpty() && !c[0].startsWith(QLatin1String("classe:"))) continue;
        QString falta;
        if (fonte.isEmpty())
            falta = QStringLiteral("`%1` (no source found) wrote %2").arg(c[0], alvo);
        else if (const auto it = fontes.find(fonte.toLower()); it == fontes.end())
            falta = QStringLiteral("source `%1` wrote %2 and is not in the inventory").arg(fonte, alvo);
        else if (!it->second.escreve.count(alvo))
            falta = QStringLiteral("source `%1` wrote %2; the inventory says %3").arg(fonte, alvo, junta(it->second.escreve));
        if (!falta.isEmpty() && ditas.insert(falta).second) faltas << falta;
    }
    return faltas;
}

QStringList leRegistro(const QString &pasta) {
    QStringList linhas;
    for (const QFileInfo &f : QDir(pasta).entryInfoList({QStringLiteral("escritas-*.tsv")}, QDir::Files))
        linhas << le(f.absoluteFilePath()).split(u'\n', Qt::SkipEmptyParts);
    return linhas;
}

} // namespace

// Run last, on what the whole run recorded (tests/CMakeLists.txt).
TEST(InventarioEscritas, OQueATestagemEscreveuEstaNoInventario) {
    const QString pasta = qEnvironmentVariable("VALTO_ESCRITAS_DIR");
    if (pasta.isEmpty()) GTEST_SKIP() << "only as the run's last test";
    valto::test::TestDatabase tdb;
    const QString raiz = QStringLiteral(VALTO_SOURCE_DIR);
    const QString doc = le(raiz + QStringLiteral("/docs/architecture.md"));
    const QStringList registro = leRegistro(pasta);
    // the record reaches what it must: a dataset's update and a routine called
    ASSERT_TRUE(registro.filter(QStringLiteral("valto_pec.lote_abate_preco")).size() > 0) << pasta.toStdString();
    const QStringList faltas = confereRegistro(raiz, registro, todasAsRotinas(tdb), rotinasQueEscrevem(tdb),
                                               tabelaDoInventario(doc, QStringLiteral("### Sources that write")));
    EXPECT_TRUE(faltas.isEmpty()) << faltas.join(QLatin1Char('\n')).toStdString();
}
