// The module's parts (the folders the top CMakeLists.txt builds in order) may
// build on one another in one direction only: no part reaches, through its
// includes or through its CMake links, a part that reaches back to it.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// part -> part it uses -> one place that shows it
using Grafo = std::map<QString, std::map<QString, QString>>;

// A file that cannot be opened reads as empty text, so it adds no edges to a graph instead of
// stopping the scan.
QString le(const QString &caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList partes(const QString &raiz) {
    // The list may run over several lines, since [^)] also matches line breaks and simplified()
    // turns them into single blanks. When nothing matches, only host is returned.
    const QRegularExpression re(QStringLiteral(R"(set\(VALTO_PARTS([^)]*)\))"));
    const auto m = re.match(le(raiz + QStringLiteral("/CMakeLists.txt")));
    QStringList p = m.captured(1).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    p << QStringLiteral("host");
    return p;
}

Grafo includes(const QString &raiz, const QStringList &partes) {
    // The folder before the first slash names the part, so includes without a folder are passed
    // over. Only blanks may stand before the #, which keeps out lines commented with two slashes.
    const QRegularExpression re(QStringLiteral(R"(^\s*#\s*include\s*["<]([A-Za-z_0-9]+)/)"),
                                QRegularExpression::MultilineOption);
    Grafo g;
    for (const QString &parte : partes) {
        QDirIterator it(raiz + QLatin1Char('/') + parte, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString arquivo = it.next();
            auto m = re.globalMatch(le(arquivo));
            while (m.hasNext()) {
                const QString alvo = m.next().captured(1);
                // Folders of other libraries and a part's own headers make no edge. The first file
                // found for an edge is kept as its evidence.
                if (alvo != parte && partes.contains(alvo) && !g[parte].count(alvo))
                    g[parte][alvo] = QDir(raiz).relativeFilePath(arquivo);
            }
        }
    }
    return g;
}

// The targets each part's CMakeLists.txt files define, then the links between them.
Grafo ligacoes(const QString &raiz, const QStringList &partes) {
    // Filled completely before any link is read, because a part may link a target that a later
    // part defines. In a single pass such a link would be missed.
    std::map<QString, QString> dona; // target -> part
    std::map<QString, QStringList> listas;
    const QRegularExpression def(QStringLiteral(R"(valto_library\(\s*(\w+))"));
    for (const QString &parte : partes) {
        QDirIterator it(raiz + QLatin1Char('/') + parte, {QStringLiteral("CMakeLists.txt")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString arquivo = it.next();
            listas[parte] << arquivo;
            auto m = def.globalMatch(le(arquivo));
            while (m.hasNext()) dona[m.next().captured(1)] = parte;
        }
    }
    const QRegularExpression link(QStringLiteral(R"(target_link_libraries\(\s*(\w+)([^)]*)\))"));
    Grafo g;
    for (const auto &[parte, arquivos] : listas)
        for (const QString &arquivo : arquivos) {
            auto m = link.globalMatch(le(arquivo));
            while (m.hasNext()) {
                const auto l = m.next();
                const auto de = dona.find(l.captured(1));
                if (de == dona.end()) continue;
                // Keywords such as PUBLIC and outside targets such as Qt6::Core arrive here as
                // plain words. They are dropped because no part owns them.
                for (const QString &t : l.captured(2).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    const auto para = dona.find(t);
                    if (para != dona.end() && para->second != de->second && !g[de->second].count(para->second))
                        g[de->second][para->second] = QDir(raiz).relativeFilePath(arquivo) + QStringLiteral(": ") +
                                                      l.captured(1) + QStringLiteral(" -> ") + t;
                }
            }
        }
    return g;
}

// One cycle of the graph, each step with the place that shows it; empty when there is none.
QStringList ciclo(const Grafo &g) {
    // A part not yet visited reads as 0, the value operator[] creates. Meeting a 1 closes a cycle;
    // a 2 is skipped, since everything reachable from it was searched without finding one.
    std::map<QString, int> estado; // 1 on the path, 2 done
    QStringList caminho;
    QStringList achado;
    std::function<bool(const QString &)> visita = [&](const QString &p) {
        estado[p] = 1;
        caminho << p;
        if (const auto it = g.find(p); it != g.end())
            for (const auto &[alvo, onde] : it->second) {
                if (estado[alvo] == 1) {
                    // Cuts off the parts that merely led to the cycle and repeats its first part
                    // at the end. With a, b, c on the path and an edge back to a, this is a, b, c,
                    // a, which gives three steps.
                    const QStringList volta = caminho.mid(caminho.indexOf(alvo)) << alvo;
                    for (int i = 0; i + 1 < volta.size(); ++i)
                        achado << volta[i] + QStringLiteral(" -> ") + volta[i + 1] + QStringLiteral("  (") +
                                      g.at(volta[i]).at(volta[i + 1]) + QStringLiteral(")");
                    return true;
                }
                if (estado[alvo] == 0 && visita(alvo)) return true;
            }
        // Reached only when no cycle was found below this part. It must leave the path here, or a
        // later cycle would list parts that do not belong to it.
        caminho.removeLast();
        estado[p] = 2;
        return false;
    };
    for (const auto &[p, _] : g)
        if (estado[p] == 0 && visita(p)) break;
    return achado;
}

void escreve(const QString &caminho, const QByteArray &texto) {
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    // A failed assertion leaves only this function, and the calling test goes on. Opening for
    // writing empties an existing file, which the second version of b's CMakeLists.txt relies on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

const QString kRaiz = QStringLiteral(VALTO_SOURCE_DIR);

} // namespace

TEST(Camadas, PartesNaoSeIncluemNemSeLigamEmCiclo) {
    const QStringList p = partes(kRaiz);
    // Stops here if the part list was not read properly, since a graph without parts has no cycle
    // and would prove nothing.
    ASSERT_TRUE(p.contains(QStringLiteral("payables")) && p.contains(QStringLiteral("payment_instructions"))) << p.join(
        QLatin1Char(' ')).toStdString();
    const std::pair<const char *, Grafo> grafos[] = {{"includes", includes(kRaiz, p)},
                                                     {"CMake links", ligacoes(kRaiz, p)}};
    for (const auto &[nome, g] : grafos) {
        SCOPED_TRACE(nome);
        // the instructions build on the titles, never the other way round
        EXPECT_TRUE(g.count(QStringLiteral("payment_instructions")) &&
                    g.at(QStringLiteral("payment_instructions")).count(QStringLiteral("payables")));
        // The at() calls in the message run only on failure, when both keys are known to exist; on
        // a pass they are not evaluated, so they cannot throw.
        EXPECT_FALSE(g.count(QStringLiteral("payables")) &&
                     g.at(QStringLiteral("payables")).count(QStringLiteral("payment_instructions")))
            << g.at(QStringLiteral("payables")).at(QStringLiteral("payment_instructions")).toStdString();
        EXPECT_EQ(ciclo(g).join(QLatin1Char('\n')).toStdString(), "");
    }
}

// The scan on a small tree: a cycle through three parts, by includes (also
// angle-bracket ones in a sub-folder) and by links between the parts' targets.
TEST(Camadas, VarreduraAchaCicloDeTresPartes) {
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    const QString r = raiz.path();
    escreve(r + QStringLiteral("/CMakeLists.txt"), "set(VALTO_PARTS base a b\n    c)\n");
    escreve(r + QStringLiteral("/base/x.h"), "#pragma once\n");
    escreve(r + QStringLiteral("/a/a.cpp"), "#include \"b/b.h\"\n#include \"base/x.h\"\n");
    escreve(r + QStringLiteral("/b/b.h"), "#include \"c/c.h\"\n// #include \"a/a.h\" in a comment is no include\n");
    escreve(r + QStringLiteral("/c/core/c.cpp"), "  #  include <a/a.h>\n");
    escreve(r + QStringLiteral("/base/CMakeLists.txt"), "valto_library(valto_base x.h)\n");
    escreve(r + QStringLiteral("/a/CMakeLists.txt"),
            "valto_library(valto_a a.cpp)\ntarget_link_libraries(valto_a PUBLIC valto_base\n  valto_b Qt6::Core)\n");
    escreve(r + QStringLiteral("/b/CMakeLists.txt"), "valto_library(valto_b b.h)\n");
    escreve(r + QStringLiteral("/c/CMakeLists.txt"),
            "valto_library(valto_c_core core/c.cpp)\ntarget_link_libraries(valto_c_core PUBLIC valto_a)\n");

    const QStringList p = partes(r);
    EXPECT_EQ(p, (QStringList{"base", "a", "b", "c", "host"}));

    // The walk starts at a, goes to b and c, and meets a again, so the edge from a to base is not
    // needed. The steps come from a quoted include, another in a header, and the spaced
    // angle-bracket one in c/core.
    const QStringList porInclude = ciclo(includes(r, p));
    ASSERT_EQ(porInclude.size(), 3) << porInclude.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(porInclude.join(QLatin1Char('\n')).contains(QStringLiteral("c -> a  (c/core/c.cpp)")));

    // b does not link c: no cycle by links until it does
    EXPECT_TRUE(ciclo(ligacoes(r, p)).isEmpty());
    // Until now the links ran from a to b and base, and from c to a; c found a already done, so
    // there was no cycle. The link from b to valto_c_core closes it, and that target counts for
    // part c although its name differs from the folder's.
    escreve(r + QStringLiteral("/b/CMakeLists.txt"),
            "valto_library(valto_b b.h)\ntarget_link_libraries(valto_b PUBLIC valto_c_core)\n");
    const QStringList porLink = ciclo(ligacoes(r, p));
    ASSERT_EQ(porLink.size(), 3) << porLink.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(porLink.join(QLatin1Char('\n')).contains(QStringLiteral("valto_c_core -> valto_a")));
}
