// The weighing lists on the demo as shipped: each layout is the setting of a copy
// of the demo (db/variantes/romaneio_layout_*.sql, `scripts/run --romaneio-x`),
// and each printed figure of lot 4 (order 1009: bulls and cows, some carcasses
// with a weight discount, a sanitary slaughter) is worked out again here from
// the weighings by the list's own formula; layout N's copy prints lot 3 (order
// 1008) with every figure of its summary. The settlement e-mail of order 1008
// attaches the list of each layout, and the Araguaia statement sums the
// slaughter registrations by age.

#include "framework/modal.h"
#include "platform/core/decimal.h"
#include "platform/db/database.h"
#include "platform/db/values.h"
#include "platform/textprint/pagina_texto.h"
#include "purchase_orders/core/impressao_lote.h"
#include "settlement/core/email_acerto.h"
#include "settlement/core/romaneio_dados.h"
#include "settlement/core/romaneio_matricial.h"
#include "settlement/impressao_romaneio.h"
#include "settlement/relatorio_acerto.h"
#include "slaughter_schedule/romaneio_abate.h"
#include "support/pdf_texto.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <set>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::romaneio;

namespace {

constexpr qlonglong kLote = 4;

// A printed row of figures or a row worked out by the formula, as "a | b | c".
using Linha = std::string;

std::string numero(const QString &impresso) {
    const std::optional<Decimal> d = Decimal::parseBr(impresso.trimmed());
    return d ? d->toString().toStdString() : "<" + impresso.toStdString() + ">";
}

// The figures at the given columns (from 1) of a printed line, each up to the next column.
Linha figuras(const QString &linha, std::initializer_list<int> colunas) {
    std::vector<int> c(colunas);
    Linha out;
    for (size_t i = 0; i < c.size(); ++i) {
        const int fim = i + 1 < c.size() ? c[i + 1] - 1 : int(linha.size());
        if (!out.empty()) out += " | ";
        out += numero(linha.mid(c[i] - 1, fim - c[i] + 1));
    }
    return out;
}

class RomaneioDemo : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.openSession(database);
        database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
    }
    void variante(const char *nome) { tdb.variante(nome); }
    // Rows of a query by the formula, each as "a | b | c", numbers in their plain form.
    std::vector<Linha> formula(const std::string &sql) {
        std::vector<Linha> out;
        const db::Result r = database.exec(QString::fromStdString(sql));
        for (int i = 0; i < r.rowCount(); ++i) {
            Linha l;
            for (int c = 0; c < r.columnCount(); ++c) {
                if (c) l += " | ";
                const std::optional<Decimal> d = Decimal::parse(r.value(i, c).toString());
                l += d ? d->toString().toStdString() : r.value(i, c).toString().toStdString();
            }
            out.push_back(l);
        }
        return out;
    }
    static std::vector<Linha> ordenadas(std::vector<Linha> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    QStringList compoe(void (*membro)(db::Database &, texto::PaginaTexto &, const ContextoRomaneio &), int colunas = 90) {
        texto::PaginaTexto p;
        p.geometria.colunas = colunas;
        p.abrir();
        membro(database, p, ContextoRomaneio{kLote, 1, 0});
        p.descartar();
        p.fechar();
        return linhas(p.textoArquivo());
    }
    static QStringList linhas(const QByteArray &texto) {
        return QString::fromLatin1(texto).remove(QLatin1Char('\r')).remove(QLatin1Char('\f')).split(QLatin1Char('\n'));
    }
    QStringList arquivo(const char *layout) {
        QTemporaryDir pasta;
        const QString nome = pasta.filePath(QStringLiteral("romaneio.txt"));
        QString erro;
        EXPECT_TRUE(gravaArquivoRomaneio(database, LoteImpressao{kLote, 1009, 1, {}}, QString::fromLatin1(layout), nome, &erro))
            << erro.toStdString();
        QFile f(nome);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return linhas(f.readAll());
    }
    // The carcass lines of layouts J and I ("001 Boi ..." on every page): the sequence
    // and the figures at the columns, up to the last column (text).
    static std::vector<Linha> linhasDePesagem(const QStringList &l, std::initializer_list<int> colunas) {
        std::vector<Linha> out;
        for (const QString &s : l.filter(QRegularExpression(QStringLiteral("^\\d{3} \\S")))) {
            const Linha f = figuras(s, colunas);
            out.push_back(numero(s.left(3)) + " | " + f.substr(0, f.rfind(" | ")));
        }
        return out;
    }
    // The printed lines between the line that starts with `de` and the next rule.
    static QStringList bloco(const QStringList &l, const QString &de, int pula = 1) {
        QStringList out;
        int i = l.indexOf(QRegularExpression(QStringLiteral("\\s*") + QRegularExpression::escape(de) + QStringLiteral(".*")));
        if (i < 0) return out;
        for (i += pula + 1; i < l.size() && !l[i].startsWith(QStringLiteral("----")); ++i)
            if (!l[i].trimmed().isEmpty()) out << l[i];
        return out;
    }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
};

// One weighing of lot 4 with its discount: the figures layouts J and I print per carcass.
const char *kPesagens = R"SQL(
  FROM valto_pec.carcaca_pesagem c
  LEFT JOIN valto_pec.registro_abate r ON r.id_carcaca_pesagem = c.id_carcaca_pesagem
  CROSS JOIN LATERAL (SELECT c.peso1 + c.peso2 AS t, coalesce(c.percentual_desconto_peso, 0) AS d) p
 WHERE c.id_lote_abate = 4)SQL";

// The groups of the summary of layouts J and I: species, weight class, tipificação, discount.
const char *kGrupos = R"SQL(
  FROM (SELECT count(*) AS n, sum(c.peso1 + c.peso2) AS bruto,
               round(sum(c.peso1 + c.peso2) * coalesce(c.percentual_desconto_peso, 0) / 100, 2) AS quebra
          FROM valto_pec.carcaca_pesagem c
         WHERE c.id_lote_abate = 4
         GROUP BY c.id_especie_gado, c.id_classificacao_pesagem, c.id_tipificacao_gado,
                  coalesce(c.percentual_desconto_peso, 0)) g)SQL";

} // namespace

// Every layout the order editor prints is the setting of a copy of the demo.
TEST_F(RomaneioDemo, CadaLeiauteTemASuaCopiaDoDemo) {
    EXPECT_EQ(layoutRomaneio(database), QString());
    // the empty setting prints the default dot-matrix list, so layout N has its copy too
    EXPECT_EQ(compra::escolheRomaneio(QString()).saida, compra::SaidaRomaneio::Matricial);
    for (const char *l : {"g", "h", "i", "j", "k", "l", "n"}) {
        SCOPED_TRACE(l);
        variante((std::string("romaneio_layout_") + l).c_str());
        const QString layout = QStringLiteral("LAYOUT_") + QString::fromLatin1(l).toUpper();
        EXPECT_EQ(layoutRomaneio(database), layout);
        const compra::EscolhaRomaneio e = compra::escolheRomaneio(layout);
        if (layout == QLatin1String("LAYOUT_H")) {
            EXPECT_EQ(e.saida, compra::SaidaRomaneio::LayoutH);
        } else if (layout == QLatin1String("LAYOUT_N")) {
            EXPECT_EQ(e.saida, compra::SaidaRomaneio::LayoutN);
        } else {
            EXPECT_EQ(e.saida, compra::SaidaRomaneio::Matricial);
            EXPECT_EQ(e.layout, layout);
        }
    }
}

// Layout J: each carcass in slaughter order with its weights before and after the
// carcass's discount, and the summary by species, class, tipificação and discount.
TEST_F(RomaneioDemo, LeiauteJConfereComAsPesagens) {
    variante("romaneio_layout_j");
    const QStringList l = arquivo("LAYOUT_J");
    std::vector<Linha> impressas = linhasDePesagem(l, {15, 22, 29, 36, 43, 50, 57, 63});
    EXPECT_EQ(impressas, formula(std::string(R"SQL(
SELECT coalesce(r.sequencia_abate, 0), c.peso1, c.peso2, p.t,
       c.peso1 - round(c.peso1 * p.d / 100, 2), c.peso2 - round(c.peso2 * p.d / 100, 2), p.t - round(p.t * p.d / 100, 2),
       round((p.t - round(p.t * p.d / 100, 2)) / 15, 2))SQL") + kPesagens +
                                          " ORDER BY r.sequencia_abate NULLS LAST, c.id_carcaca_pesagem"));
    ASSERT_EQ(impressas.size(), 72u);
    EXPECT_EQ(impressas.front().substr(0, 4), "1 | ");
    EXPECT_EQ(impressas.back().substr(0, 5), "72 | ");

    std::vector<Linha> resumo;
    for (const QString &s : bloco(l, QStringLiteral("ESPECIE DESTINO"), 0)) resumo.push_back(figuras(s, {37, 42, 54, 62, 76, 84}));
    EXPECT_EQ(ordenadas(resumo), ordenadas(formula(std::string(R"SQL(
SELECT n, bruto, quebra, bruto - quebra, round((bruto - quebra) / n, 2), round(round((bruto - quebra) / n, 2) / 15, 2))SQL") +
                                                           kGrupos)));
    const int t = l.indexOf(QRegularExpression(QStringLiteral("\\s+TOTAL:.*")));
    ASSERT_GE(t, 0);
    EXPECT_EQ(figuras(l[t], {37, 42, 54, 62, 76}),
              formula(std::string("SELECT sum(n), sum(bruto), sum(quebra), sum(bruto - quebra),"
                                  " round(sum(bruto - quebra) / sum(n), 2)") + kGrupos)[0]);
}

// Layout I: the same carcasses without the discounted weights, arrobas in the summary.
TEST_F(RomaneioDemo, LeiauteIConfereComAsPesagens) {
    variante("romaneio_layout_i");
    // the editor's weighing rows of layout I are the registered carcasses: all of them
    EXPECT_EQ(pesagens(database, kLote, true).size(), 72u);
    const QStringList l = arquivo("LAYOUT_I");
    const std::vector<Linha> impressas = linhasDePesagem(l, {15, 22, 29, 36, 44});
    EXPECT_EQ(impressas, formula(std::string("SELECT coalesce(r.sequencia_abate, 0), c.peso1, c.peso2, p.t,"
                                             " round((p.t - round(p.t * p.d / 100, 2)) / 15, 2)") +
                                 kPesagens + " ORDER BY r.sequencia_abate NULLS LAST, c.id_carcaca_pesagem"));
    EXPECT_EQ(impressas.size(), 72u);

    std::vector<Linha> resumo;
    for (const QString &s : bloco(l, QStringLiteral("ESPECIE CLASSIFICACAO"), 0)) resumo.push_back(figuras(s, {27, 32, 46, 54, 62}));
    EXPECT_EQ(ordenadas(resumo), ordenadas(formula(std::string(R"SQL(
SELECT n, bruto, round(bruto / 15, 2), round((bruto - quebra) / n, 2), round(round((bruto - quebra) / n, 2) / 15, 2))SQL") +
                                                           kGrupos)));
    const int t = l.indexOf(QRegularExpression(QStringLiteral("\\s+TOTAL:.*")));
    ASSERT_GE(t, 0);
    EXPECT_EQ(figuras(l[t], {27, 32, 46, 54, 62}),
              formula(std::string("SELECT sum(n), sum(bruto), round(sum(bruto) / 15, 2), round(sum(bruto - quebra) / sum(n), 2),"
                                  " round(round(sum(bruto - quebra) / sum(n), 2) / 15, 2)") + kGrupos)[0]);
}

// Layout G: the carcasses ranked and numbered, and the summary by product with its
// group totals and the grand total, in kilograms to one decimal.
TEST_F(RomaneioDemo, LeiauteGConfereComAsPesagens) {
    variante("romaneio_layout_g");
    const QStringList l = compoe([](db::Database &d, texto::PaginaTexto &p, const ContextoRomaneio &c) {
        imprimeRomaneioLayoutG(d, p, c.idLoteAbate);
    }, 80);
    // product text and group of each carcass
    const std::string produtos = R"SQL(
  FROM valto_pec.carcaca_pesagem c
  JOIN valto_pec.especie_gado e ON e.id_especie_gado = c.id_especie_gado
  JOIN valto_pec.classificacao_pesagem cl ON cl.id_classificacao_pesagem = c.id_classificacao_pesagem
  JOIN valto_pec.qualidade_carcaca q ON q.id_qualidade_carcaca = c.id_qualidade_carcaca
  JOIN valto_pec.tipificacao_gado t ON t.id_tipificacao_gado = c.id_tipificacao_gado
  CROSS JOIN LATERAL (SELECT coalesce(t.condenacao, 0) = 1 AND t.desconto > 0 AS condenado) k
 WHERE c.id_lote_abate = 4)SQL";
    ASSERT_EQ(formula("SELECT count(*)" + produtos + " AND k.condenado")[0], "0");   // the demo condemns none

    std::vector<Linha> resumo;
    const QStringList linhas = bloco(l, QStringLiteral("TIPO"), 1);
    for (const QString &s : linhas) resumo.push_back(figuras(s, {25, 41, 60}));
    EXPECT_EQ(ordenadas(resumo), ordenadas(formula(R"SQL(
SELECT count(*), round(sum(c.peso1 + c.peso2), 1), round(round(sum(c.peso1 + c.peso2), 1) / count(*), 1))SQL" + produtos +
                                                           " GROUP BY left(e.descricao || ' ' || CASE WHEN upper(q.descricao) = 'NORMAL'"
                                                           " THEN cl.descricao ELSE q.descricao END, 18), c.id_tipificacao_gado")));
    const std::string total = formula(
        "SELECT count(*), round(sum(c.peso1 + c.peso2), 1), round(round(sum(c.peso1 + c.peso2), 1) / count(*), 1)" + produtos)[0];
    const int totais = l.indexOf(QRegularExpression(QStringLiteral("TOTAIS:.*")));
    const int geral = l.indexOf(QRegularExpression(QStringLiteral("TOTAL GERAL:.*")));
    ASSERT_GE(totais, 0);
    ASSERT_GE(geral, 0);
    // the group sums the rows as printed, one decimal each
    Decimal qtd, peso;
    for (const QString &s : linhas) {
        qtd += *Decimal::parseBr(s.mid(24, 16).trimmed());
        peso += *Decimal::parseBr(s.mid(40, 19).trimmed());
    }
    const std::string media = formula("SELECT round(" + peso.toString().toStdString() + "::numeric / " + qtd.toString().toStdString() + ", 1)")[0];
    EXPECT_EQ(figuras(l[totais], {25, 41, 60}), qtd.toString().toStdString() + " | " + peso.toString().toStdString() + " | " + media);
    // one group: the grand total is the group's
    EXPECT_EQ(figuras(l[geral], {25, 41, 60}), figuras(l[totais], {25, 41, 60}));
    EXPECT_EQ(qtd.toString().toStdString(), total.substr(0, total.find(" | ")));
    // every carcass once, in both columns
    int carcacas = 0;
    const QRegularExpression numero3(QStringLiteral("^\\d{3}  \\S"));
    for (const QString &s : l) carcacas += numero3.match(s).hasMatch() + numero3.match(s.mid(40)).hasMatch();
    EXPECT_EQ(carcacas, 72);
}

// Layout G of lot 3 (order 1008), whose carcasses typed "TF" and "CONSERVA" are
// condemned with a discount: they are summed apart under "RESUMO DE ANIMAIS
// SEQUESTRADOS", by product and typing, with their own totals, and the grand
// total counts every carcass of the lot.
TEST_F(RomaneioDemo, LeiauteGResumeOsAnimaisSequestrados) {
    variante("romaneio_layout_g");
    texto::PaginaTexto p;
    p.geometria.colunas = 80;
    p.abrir();
    imprimeRomaneioLayoutG(database, p, 3);
    p.descartar();
    p.fechar();
    const QStringList l = linhas(p.textoArquivo());
    const std::string carcacas = R"SQL(
  FROM valto_pec.carcaca_pesagem c
  JOIN valto_pec.especie_gado e ON e.id_especie_gado = c.id_especie_gado
  JOIN valto_pec.classificacao_pesagem cl ON cl.id_classificacao_pesagem = c.id_classificacao_pesagem
  JOIN valto_pec.qualidade_carcaca q ON q.id_qualidade_carcaca = c.id_qualidade_carcaca
  JOIN valto_pec.tipificacao_gado t ON t.id_tipificacao_gado = c.id_tipificacao_gado
 WHERE c.id_lote_abate = 3)SQL";
    const std::string condenadas = carcacas + " AND t.condenacao = 1 AND t.desconto > 0";
    ASSERT_EQ(formula("SELECT count(*)" + condenadas)[0], "3");

    const int titulo = l.indexOf(QRegularExpression(QStringLiteral("\\s*RESUMO DE ANIMAIS SEQUESTRADOS\\s*")));
    ASSERT_GE(titulo, 0) << l.join(QLatin1Char('\n')).toStdString();
    EXPECT_LT(l.indexOf(QRegularExpression(QStringLiteral("\\s*RESUMO DE PESAGENS\\s*"))), titulo);
    const QStringList depois = l.mid(titulo);
    std::vector<Linha> resumo;
    for (const QString &s : bloco(depois, QStringLiteral("TIPO"), 1)) resumo.push_back(s.left(20).trimmed().toStdString() + " | " + figuras(s, {25, 41, 60}));
    EXPECT_EQ(ordenadas(resumo), ordenadas(formula(R"SQL(
SELECT left(left(e.descricao || ' ' || CASE WHEN q.descricao = 'NORMAL' THEN cl.descricao ELSE q.descricao END, 18)
            || '-' || t.descricao, 18),
       count(*), round(sum(c.peso1 + c.peso2), 1), round(round(sum(c.peso1 + c.peso2), 1) / count(*), 1))SQL" + condenadas +
                                                           " GROUP BY 1, t.id_tipificacao_gado")));
    ASSERT_EQ(resumo.size(), 2u);   // TF and CONSERVA
    const int totais = depois.indexOf(QRegularExpression(QStringLiteral("TOTAIS:.*")));
    const int geral = depois.indexOf(QRegularExpression(QStringLiteral("TOTAL GERAL:.*")));
    ASSERT_GE(totais, 0);
    ASSERT_GE(geral, 0);
    // the group adds its rows as printed; the grand total adds both groups
    Decimal qtd, peso;
    for (const Linha &r : resumo) {
        const QStringList f = QString::fromStdString(r).split(QStringLiteral(" | "));
        qtd += *Decimal::parse(f[1]);
        peso += *Decimal::parse(f[2]);
    }
    EXPECT_EQ(figuras(depois[totais], {25, 41, 60}),
              qtd.toString().toStdString() + " | " + peso.toString().toStdString() + " | " +
                  formula("SELECT round(" + peso.toString().toStdString() + "::numeric / " + qtd.toString().toStdString() + ", 1)")[0]);
    const Linha geralImpresso = figuras(depois[geral], {25, 41, 60});
    EXPECT_EQ(geralImpresso.substr(0, geralImpresso.find(" | ")), formula("SELECT count(*)" + carcacas)[0]);
}

// Layout G's weighing lines on lot 4, whose carcasses are graded NORMAL, REGULAR,
// FRACO and by finish: each line's product text by the rank's rule, the lines in
// rank order, a product's carcasses heaviest first, numbered 001 on.
TEST_F(RomaneioDemo, LeiauteGOrdenaAsPesagensPelaQualidade) {
    variante("romaneio_layout_g");
    // the file: its right column starts past the left one's whole line
    const QStringList l = arquivo("LAYOUT_G");
    struct Pesagem {
        int rank;
        QString produto;
        Decimal peso1, peso2, total;
    };
    // by the list's rule, from the weighings as stored
    const db::Result r = database.exec(QStringLiteral(
        "SELECT e.descricao, cl.descricao, q.descricao, coalesce(t.condenacao, 0), coalesce(t.desconto, 0), t.descricao,"
        "       c.peso1, c.peso2"
        "  FROM valto_pec.carcaca_pesagem c"
        "  LEFT JOIN valto_pec.especie_gado e ON e.id_especie_gado = c.id_especie_gado"
        "  LEFT JOIN valto_pec.classificacao_pesagem cl ON cl.id_classificacao_pesagem = c.id_classificacao_pesagem"
        "  LEFT JOIN valto_pec.qualidade_carcaca q ON q.id_qualidade_carcaca = c.id_qualidade_carcaca"
        "  LEFT JOIN valto_pec.tipificacao_gado t ON t.id_tipificacao_gado = c.id_tipificacao_gado"
        " WHERE c.id_lote_abate = 4"));
    std::vector<Pesagem> esperadas;
    std::map<QString, int> rankDe;
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString q = r.value(i, 2).toString(), tip = r.value(i, 5).toString();
        const bool condenado = r.value(i, 3).toInt() == 1 && *db::variantToDecimal(r.value(i, 4)) > Decimal();
        const int rank = !condenado && q == QLatin1String("NORMAL")    ? 0
                         : !condenado && q == QLatin1String("REGULAR") ? 1
                         : !condenado && q == QLatin1String("FRACO")   ? 2
                         : condenado && tip == QLatin1String("TF")     ? 3
                         : condenado && tip == QLatin1String("CONSERVA") ? 4
                                                                         : 5;
        QString produto = (r.value(i, 0).toString() + QLatin1Char(' ') + (q == QLatin1String("NORMAL") ? r.value(i, 1).toString() : q)).left(18);
        if (condenado) produto += QLatin1Char(' ') + tip;
        produto = produto.leftJustified(20, QLatin1Char(' '), true);
        // the text file carries no accents
        QString semAcento;
        for (const QChar ch : produto.normalized(QString::NormalizationForm_D))
            if (ch.category() != QChar::Mark_NonSpacing) semAcento += ch;
        produto = semAcento;
        const Decimal p1 = *db::variantToDecimal(r.value(i, 6)), p2 = *db::variantToDecimal(r.value(i, 7));
        esperadas.push_back({rank, produto, p1, p2, p1 + p2});
        rankDe[produto] = rank;
    }
    ASSERT_EQ(esperadas.size(), 72u);
    // the demo reaches the first three ranks and the last
    std::set<int> ranks;
    for (const Pesagem &p : esperadas) ranks.insert(p.rank);
    EXPECT_EQ(ranks, (std::set<int>{0, 1, 2, 5}));

    // as printed, both columns of every page
    std::map<int, Pesagem> impressas;
    const QRegularExpression linha(QStringLiteral("(\\d{3})  (.{20})(\\d+[.,]\\d) \\+ (\\d+[.,]\\d) = (\\d+[.,]\\d)"));
    for (const QString &s : l)
        for (auto it = linha.globalMatch(s); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            auto d = [&](int n) { return *Decimal::parse(m.captured(n).replace(QLatin1Char(','), QLatin1Char('.'))); };
            impressas[m.captured(1).toInt()] = {rankDe.count(m.captured(2)) ? rankDe[m.captured(2)] : -1, m.captured(2), d(3), d(4), d(5)};
        }
    ASSERT_EQ(impressas.size(), 72u);
    EXPECT_EQ(impressas.begin()->first, 1);
    EXPECT_EQ(impressas.rbegin()->first, 72);
    auto chave = [](const Pesagem &p) { return p.produto.toStdString() + " | " + p.peso1.toString().toStdString() + " | " +
                                               p.peso2.toString().toStdString() + " | " + p.total.toString().toStdString(); };
    std::vector<Linha> a, b;
    for (const auto &[n, p] : impressas) a.push_back(chave(p));
    for (const Pesagem &p : esperadas) b.push_back(chave(p));
    EXPECT_EQ(ordenadas(a), ordenadas(b));
    // rank order; a product's lines together, heaviest first
    std::set<QString> vistos;
    const Pesagem *antes = nullptr;
    for (const auto &[n, p] : impressas) {
        if (antes) {
            EXPECT_LE(antes->rank, p.rank) << n;
            if (antes->produto == p.produto) EXPECT_GE(antes->total, p.total) << n;
            else EXPECT_FALSE(vistos.count(p.produto)) << n << " " << p.produto.toStdString();
        }
        vistos.insert(p.produto);
        antes = &p;
    }
    // a normal carcass prints its weight class, a regular or weak one its quality
    EXPECT_TRUE(vistos.count(QStringLiteral("Boi REGULAR").leftJustified(20)));
    EXPECT_TRUE(vistos.count(QStringLiteral("Vaca FRACO").leftJustified(20)));
    EXPECT_EQ(impressas.begin()->second.rank, 0);
}

// Layouts K and L: the species blocks' totals, the classification tables (with the
// lot's prices per arroba in L) and the final summary.
TEST_F(RomaneioDemo, LeiautesKELConferemComAsPesagens) {
    const std::string especies = R"SQL(
SELECT count(*), sum(p), round(sum(p) / count(*), 2) FROM (
  SELECT c.id_especie_gado AS e, c.peso1 + c.peso2 AS p FROM valto_pec.carcaca_pesagem c WHERE c.id_lote_abate = 4
  UNION ALL SELECT s.id_especie_gado, s.peso_medio FROM valto_pec.abate_sanitario s WHERE s.id_lote_abate = 4) x)SQL";
    const QRegularExpression totais(QStringLiteral("QUANT\\. DE ANIMAIS:\\s*([\\d.,]+)\\s+TOTAL:\\s*([\\d.,]+)\\s+Kg\\s+MEDIA:\\s*([\\d.,]+)"));
    auto totaisImpressos = [&](const QStringList &l) {
        std::vector<Linha> out;
        for (const QString &s : l)
            if (const QRegularExpressionMatch m = totais.match(s); m.hasMatch())
                out.push_back(numero(m.captured(1)) + " | " + numero(m.captured(2)) + " | " + numero(m.captured(3)));
        return out;
    };
    // one block per species (in no set order), then the summary of all
    const std::vector<Linha> porEspecie = formula(especies + " GROUP BY e ORDER BY e");
    const Linha todas = formula(especies)[0];
    auto confereTotais = [&](std::vector<Linha> impressos) {
        ASSERT_EQ(impressos.size(), porEspecie.size() + 1);
        EXPECT_EQ(impressos.back(), todas);
        impressos.pop_back();
        EXPECT_EQ(ordenadas(impressos), ordenadas(porEspecie));
    };

    variante("romaneio_layout_k");
    const QStringList k = compoe(imprimeRomaneioLayoutK);
    confereTotais(totaisImpressos(k));
    std::vector<Linha> classes;
    for (int i = 0; i < k.size(); ++i)
        if (k[i].startsWith(QStringLiteral("CLASSIFICACAO")))
            for (int j = i + 2; j < k.size() && !k[j].trimmed().isEmpty(); ++j) classes.push_back(figuras(k[j], {16, 24, 39}));
    EXPECT_EQ(ordenadas(classes), ordenadas(formula(R"SQL(
SELECT count(*), sum(c.peso1 + c.peso2), round(sum(c.peso1 + c.peso2) / count(*), 2)
  FROM valto_pec.carcaca_pesagem c WHERE c.id_lote_abate = 4 GROUP BY c.id_classificacao_pesagem)SQL")));

    variante("romaneio_layout_l");
    const QStringList l = compoe(imprimeRomaneioLayoutL);
    confereTotais(totaisImpressos(l));
    // each carcass in arrobas
    std::vector<Linha> arrobas;
    for (const QString &s : l)
        if (QRegularExpression(QStringLiteral("^.{52}=  \\d")).match(s).hasMatch()) arrobas.push_back(figuras(s.left(73), {56, 68}));
    EXPECT_EQ(arrobas, formula("SELECT c.peso1 + c.peso2, round((c.peso1 + c.peso2) / 15, 2) FROM valto_pec.carcaca_pesagem c"
                               " WHERE c.id_lote_abate = 4 ORDER BY c.id_carcaca_pesagem"));
    // TOTAL@ and the mean per head, by species
    const QRegularExpression arroba(QStringLiteral("TOTAL@:?\\s+([\\d.,]+)\\s+@\\s+M.DIA POR CA\\S*\\s+([\\d.,]+)@"));
    std::vector<Linha> arrobasEspecie;
    for (const QString &s : l)
        if (const QRegularExpressionMatch m = arroba.match(s); m.hasMatch())
            arrobasEspecie.push_back(numero(m.captured(1)) + " | " + numero(m.captured(2)));
    EXPECT_EQ(ordenadas(arrobasEspecie), ordenadas(formula(R"SQL(
SELECT trunc(sum(p) / 15, 2), round(sum(p) / count(*) / 15, 2) FROM (
  SELECT c.id_especie_gado AS e, c.peso1 + c.peso2 AS p FROM valto_pec.carcaca_pesagem c WHERE c.id_lote_abate = 4
  UNION ALL SELECT s.id_especie_gado, s.peso_medio FROM valto_pec.abate_sanitario s WHERE s.id_lote_abate = 4) x
 GROUP BY e)SQL")));
    // the classes with the lot's prices: each weighing once per distinct price of its class
    std::vector<Linha> precos;
    for (int i = 0; i < l.size(); ++i)
        if (l[i].startsWith(QStringLiteral("CLASSIFICACAO")))
            for (int j = i + 2; j < l.size() && !l[j].trimmed().isEmpty(); ++j) precos.push_back(figuras(l[j], {16, 24, 36, 48, 60}));
    EXPECT_FALSE(precos.empty());
    EXPECT_EQ(ordenadas(precos), ordenadas(formula(R"SQL(
SELECT count(*), sum(c.peso1 + c.peso2), round(sum(c.peso1 + c.peso2) / count(*), 2),
       round(trunc(sum(c.peso1 + c.peso2) / 15 / count(*), 3), 2), p.valor_unitario
  FROM valto_pec.carcaca_pesagem c
  JOIN (SELECT DISTINCT id_lote_abate, id_classificacao_pesagem, valor_unitario FROM valto_pec.lote_abate_preco) p
    ON p.id_lote_abate = c.id_lote_abate AND p.id_classificacao_pesagem = c.id_classificacao_pesagem
 WHERE c.id_lote_abate = 4 GROUP BY c.id_classificacao_pesagem, p.valor_unitario)SQL")));
}

// Layout N on its copy, lot 3 (order 1008, a rancher who pays Funrural): the farm
// net is the farm weight less the occurrences' discount kilos (the price lines'
// weight discount is the same kilos already off the priced weight), the yields,
// shrink and averages come from it and the scale weighings, and the negotiation
// charges the rancher's rate in force; each worked out here from the stored rows.
TEST_F(RomaneioDemo, LeiauteNImprimeCadaFiguraDoLote) {
    variante("romaneio_layout_n");
    EXPECT_EQ(compra::escolheRomaneio(layoutRomaneio(database)).saida, compra::SaidaRomaneio::LayoutN);
    ASSERT_TRUE(compra::loteTemPesagens(database, 3));
    const std::string ancora = R"SQL(
WITH l AS (SELECT peso_fazenda AS fazenda FROM valto_pec.lote_abate WHERE id_lote_abate = 3),
k AS (SELECT sum(o.desconto_quilos) AS kg FROM valto_pec.registro_abate_ocorrencia o
        JOIN valto_pec.registro_abate r ON r.id_registro_abate = o.id_registro_abate WHERE r.id_lote_abate = 3),
c AS (SELECT count(*) AS cabecas, sum(p.peso1 + p.peso2) AS carcacas FROM valto_pec.registro_abate r
        JOIN valto_pec.carcaca_pesagem p ON p.id_carcaca_pesagem = r.id_carcaca_pesagem WHERE r.id_lote_abate = 3),
b AS (SELECT sum(peso_bruto) AS bruto, sum(peso_liquido) AS liquido FROM valto_pec.pesagem_gado WHERE id_ordem_compra_gado = 1008),
t AS (SELECT CASE WHEN o.funrural_livre = 1 OR coalesce(p.destaca_funrural, 0) <> 1 THEN 0
                  WHEN coalesce(p.incidencia_funrural, 'R') = 'F' THEN p.aliquota_funrural
                  WHEN p.tipo_pessoa = 'F' THEN par.funrural_pessoa_fisica ELSE par.funrural_pessoa_juridica END AS taxa,
             par.valor_fundesa
        FROM valto_pec.ordem_compra_gado o
        JOIN valto_pec.pecuarista p ON p.id_entidade = o.id_entidade_proprietario
        JOIN valto_pec.parametros par ON par.codigo_empresa = o.codigo_empresa
       WHERE o.id_ordem_compra_gado = 1008),
n AS (SELECT round(sum(peso_liquido) * min(valor_unitario) / 15, 2) AS bruto, sum(quantidade) AS cabecas,
             count(DISTINCT valor_unitario) AS precos
        FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 3 AND tipo_peso = 'M'),
f AS (SELECT round(n.bruto * t.taxa / 100, 2) AS funrural, round(n.cabecas * t.valor_fundesa, 2) AS fundesa FROM n, t)
SELECT )SQL";
    const std::string de = " FROM l, k, c, b, t, n, f";
    // one negotiation row on the demo: one species, destination and price per arroba
    ASSERT_EQ(formula(ancora + "n.precos" + de)[0], "1");
    ASSERT_EQ(formula("SELECT count(DISTINCT (coalesce(p.id_especie_gado_nota, c.id_especie_gado), p.id_destino_abate))"
                      "  FROM valto_pec.lote_abate_preco p JOIN valto_pec.classificacao_pesagem c"
                      "    ON c.id_classificacao_pesagem = p.id_classificacao_pesagem WHERE p.id_lote_abate = 3")[0], "1");
    ASSERT_EQ(formula("SELECT unidade_compra FROM valto_pec.parametro_ordem_compra_gado WHERE codigo_empresa = 1")[0], "A");
    // the printed text of a figure: Brazilian form, two decimals
    auto br = [&](const std::string &expr) {
        return Decimal::parse(QString::fromStdString(formula(ancora + "round((" + expr + ")::numeric, 2)" + de)[0]))->toBr(2);
    };

    ui::TF_OrdemCompraDetalheRomaneioAbate janela(database);
    const QString t = test::textoDoPdf(janela.documento(3).pdf());
    SCOPED_TRACE(t.toStdString());
    struct Figura {
        const char *rotulo;
        std::string expr;
        const char *sufixo;
    } rotuladas[] = {
        {"Peso Fazenda Bruto:", "l.fazenda", ""},
        {"Peso Fazenda Líquido:", "l.fazenda - k.kg", ""},
        {"Peso Balança Bruto:", "b.bruto", ""},
        {"Peso Balança Líquido:", "b.liquido", ""},
        {"Quebra:", "l.fazenda - b.bruto", ""},
        {"Total Carcaças:", "c.carcacas", ""},
        {"Rendimento Indústria:", "c.carcacas / b.liquido * 100", "%"},   // nothing goes to rendering
        {"Rendimento Fazenda:", "c.carcacas / (l.fazenda - k.kg) * 100", "%"},
        {"Média Fazenda:", "l.fazenda / c.cabecas", ""},
        {"Média Indústria:", "b.bruto / c.cabecas", ""},
        {"Média Quebra:", "(l.fazenda - b.bruto) / c.cabecas", ""},
        {"Quebra %:", "(l.fazenda - b.bruto) / l.fazenda * 100", "%"},
    };
    for (const Figura &f : rotuladas) {
        const QString esperado = br(f.expr) + QString::fromLatin1(f.sufixo);
        EXPECT_TRUE(t.contains(QRegularExpression(QRegularExpression::escape(QString::fromUtf8(f.rotulo)) + QStringLiteral("\\s+") +
                                                  QRegularExpression::escape(esperado) + QStringLiteral("(\\s|$)"))))
            << f.rotulo << " " << esperado.toStdString();
    }
    // the negotiation's row ends in gross, Funrural, Fundesa and net amounts; then the rate
    QStringList valores;
    for (const char *e : {"n.bruto", "f.funrural", "f.fundesa", "n.bruto - f.funrural - f.fundesa"})
        valores << QRegularExpression::escape(br(e));
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("(^|\\s)") + valores.join(QStringLiteral("\\s+")) + QStringLiteral("(\\s|$)"))))
        << valores.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Funrural: ") + br("t.taxa") + QStringLiteral("%")));
    // the copy discounts kilos and charges a rate: neither figure above is trivially zero
    EXPECT_EQ(br("k.kg"), QStringLiteral("13,75"));
    EXPECT_EQ(br("t.taxa"), QStringLiteral("1,50"));
    // the occurrences with a discount, the bruise that costs nothing left out
    for (const char *o : {"Hematoma", "Abscesso vacinal", "4,50", "6,00", "3,25"}) EXPECT_TRUE(t.contains(QString::fromUtf8(o))) << o;
    EXPECT_FALSE(t.contains(QStringLiteral("Contusão leve")));
}

// The settlement e-mail of order 1008 (lot 3) attaches the weighing list of each
// copy's layout: layout H as a PDF, G, J and I as a text file of the lot, J and I
// numbered by the slaughter registrations.
TEST_F(RomaneioDemo, EmailDoAcertoAnexaORomaneioDeCadaLeiaute) {
    struct Caso {
        const char *variante, *anexo, *marca;
    } casos[] = {
        {"romaneio_layout_h", "ROMANEIO_DE_ABATE_ACERTO_OC1008.PDF", "Romaneo de Faena"},
        {"romaneio_layout_g", "ROMANEIO_DE_ABATE_ACERTO_OC1008LOTE_3.txt", "RESUMO DE PESAGENS"},
        {"romaneio_layout_j", "ROMANEIO_DE_ABATE_ACERTO_OC1008LOTE_3.txt", "\n001 Boi "},
        {"romaneio_layout_i", "ROMANEIO_DE_ABATE_ACERTO_OC1008LOTE_3.txt", "\n038 Boi "},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.variante);
        variante(c.variante);
        database.exec(QStringLiteral("DELETE FROM valto.clausula_in WHERE chave = 1"));
        database.exec(QStringLiteral("INSERT INTO valto.clausula_in (chave, numero) VALUES (1, 3)"));
        acerto::TF_OrdemCompraDetalheRelAdiantamento f(database);
        acerto::OrigemAcerto o;
        o.idOrdemCompra = 1008;
        o.aliquotaFunrural = *Decimal::parse(std::string_view("1.5"));
        f.preparaOrigem(o);
        f.show();
        f.chkRomaneioDoAbate->setChecked(true);
        test::ScriptedDialogs d;
        d.expect(acerto::kPerguntaEnvio, ui::Yes);
        f.EnviarEmail();
        const db::Result a = database.exec(QStringLiteral(
            "SELECT a.nome_arquivo, a.anexo FROM valto.notificacao_anexo a"
            " WHERE a.id_notificacao = (SELECT max(id_notificacao) FROM valto.notificacao) AND a.nome_arquivo LIKE 'ROMANEIO%'"));
        ASSERT_EQ(a.rowCount(), 1);
        EXPECT_EQ(a.value(0, 0).toString(), QString::fromLatin1(c.anexo));
        const QByteArray conteudo = a.value(0, 1).toByteArray();
        const QString texto = QString(c.anexo).endsWith(QLatin1String(".PDF")) ? test::textoDoPdf(conteudo)
                                                                              : QString::fromLatin1(conteudo).remove(QLatin1Char('\r'));
        EXPECT_TRUE(texto.contains(QString::fromLatin1(c.marca))) << texto.left(2000).toStdString();
        if (QString(c.anexo).endsWith(QLatin1String(".PDF"))) {
            // "TOTAL": the sum of both halves of every carcass of the lot
            const Decimal total = *Decimal::parse(QString::fromStdString(
                formula("SELECT sum(peso1 + peso2) FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 3")[0]));
            EXPECT_TRUE(texto.contains(total.toBr(2))) << total.toBr(2).toStdString();
        }
    }
}

// The Araguaia statement (layout B, order 2004, lot 6) sums the carcasses by the age
// their slaughter registration records.
TEST_F(RomaneioDemo, DemonstrativoResumePorIdadeDoAnimal) {
    database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(2)"));
    database.exec(QStringLiteral("DELETE FROM valto.clausula_in WHERE chave = 1"));
    database.exec(QStringLiteral("INSERT INTO valto.clausula_in (chave, numero) VALUES (1, 6)"));
    acerto::TF_OrdemCompraDetalheRelAdiantamento f(database);
    acerto::OrigemAcerto o;
    o.idOrdemCompra = 2004;
    f.preparaOrigem(o);
    f.show();
    const QString t = test::textoDoPdf(f.documento().pdf());
    const int inicio = t.indexOf(QStringLiteral("Resumo por Idade do Animal"));
    ASSERT_GE(inicio, 0) << t.toStdString();
    const QStringList linhas = t.mid(inicio).split(QLatin1Char('\n'));
    const std::vector<Linha> esperado = formula(R"SQL(
SELECT i.descricao, count(*), sum(c.peso1 + c.peso2), round(sum(c.peso1 + c.peso2) / count(*), 2),
       round(sum(c.peso1 + c.peso2) / count(*) / 15, 2)
  FROM valto_pec.registro_abate r
  JOIN valto_pec.carcaca_pesagem c ON c.id_carcaca_pesagem = r.id_carcaca_pesagem
  JOIN valto_pec.idade i ON i.faixa_idade = r.id_idade
 WHERE r.id_lote_abate = 6 GROUP BY i.descricao, i.meses_inicio ORDER BY i.meses_inicio)SQL");
    ASSERT_EQ(esperado.size(), 2u);
    for (const Linha &e : esperado) {
        const QString idade = QString::fromStdString(e.substr(0, e.find(" | ")));
        const int k = linhas.indexOf(QRegularExpression(QStringLiteral("\\s*") + QRegularExpression::escape(idade) + QStringLiteral("\\s.*")));
        ASSERT_GE(k, 0) << idade.toStdString();
        QStringList numeros = linhas[k].mid(linhas[k].indexOf(idade) + idade.size()).simplified().split(QLatin1Char(' '));
        Linha impressa = idade.toStdString();
        for (const QString &n : numeros) impressa += " | " + numero(n);
        EXPECT_EQ(impressa, e);
    }
}
