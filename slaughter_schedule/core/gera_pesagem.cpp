/*
 * Fills a slaughter lot with drawn carcass weighings and can take such a generation back. The
 * drawing, rounding and limit rules are plain functions without database access; geraPesagens runs
 * them under a lock on the lot, with all heads drawn, numbered and classed in memory before the
 * first write. It then overwrites or inserts rows, spreads the other qualities over the lightest
 * ones and returns a Desfazer. That record holds the inserted ids, the old values of changed rows
 * and the row versions left behind, and desfazGeracao needs all three to restore the lot.
 */
#include "gera_pesagem.h"

#include "platform/core/brformat.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"

#include <QRandomGenerator>
#include <QStringList>
#include <cmath>
#include <map>
#include <memory>

namespace valto::escala {

// The generator sits behind a shared pointer because a std::function can be copied: copies go on
// with one sequence instead of each replaying it. The same seed gives the same draws for the same
// calls. Results run from 0 to n - 1; an n of zero or less gives 0 without advancing the
// generator.
Sorteio sorteioSemeado(quint64 semente) {
    auto g = std::make_shared<QRandomGenerator64>(semente);
    return [g](qlonglong n) -> qlonglong { return n <= 0 ? 0 : g->bounded(qint64(n)); };
}

// The band is 20 % of the mean to either side: a mean of 250 gives 200 to 300.
FaixaPeso faixaPeso(double media) {
    const double banda = media * 20 / 100;
    return {media, media - banda, media + banda};
}

// Rounds a positive weight up to the next half kilo, never down beyond the noise: 240.1 becomes
// 240.5, 240.5 stays, 240.6 becomes 241 and 240 stays.
double arredondaMeioQuilo(double v) {
    // sums of tenths and hundredths carry binary noise that must not read as a fraction
    v = std::round(v * 1000) / 1000;
    // The tests on the fraction can be exact because the rounding to thousandths came first;
    // without it, a 240.5 that carries noise could read as more than a half and end up as 241.
    const double inteiro = std::trunc(v);
    const double f = v - inteiro;
    if (f == 0)
        return v;
    return f > 0.5 ? inteiro + 1 : inteiro + 0.5;
}

// Draws the two weights of one head. With a mean of 250 the first draw is 0 to 899 tenths, so the
// first weight lies between 200 and 289.9 before rounding, inside the band. The order of the two
// draws matters, as a seeded sequence gives other weights when they are swapped.
PesoCabeca sorteiaCabeca(const FaixaPeso &f, int cabecas, const Sorteio &sorteio) {
    // A generation of a single head takes the mean itself for both weights, with no draw and no
    // rounding to half kilos.
    if (cabecas == 1)
        return {f.media, f.media};
    const double a = f.minimo + double(sorteio(qlonglong(std::trunc(3 * f.maximo)))) / 10;
    // The second weight builds on the first and adds less than 1 %: for 250.3 the draw is 0 to 249
    // hundredths, at most 2.49 more. It is therefore never below the first, and the rounding keeps
    // that order.
    const double b = a + double(sorteio(qlonglong(std::trunc(a)))) / 100;
    return {arredondaMeioQuilo(a), arredondaMeioQuilo(b)};
}

// Integer division drops the remainder: 10 heads give 3, 7 give 2, and 3 or fewer give none.
int quantidadeRequalificada(int cabecas) { return cabecas * 30 / 100; }

// True means refuse. The comparisons are strict, so reaching the bought quantity exactly is
// allowed: appending 20 heads to 40 passes for an order of 60 and fails for 59.
bool cabecasExcedem(ModoGeracao modo, int cabecas, int existentes, qlonglong prevista) {
    switch (modo) {
    case ModoGeracao::Novo: return cabecas > prevista;
    case ModoGeracao::Sobrepor: return cabecas + (cabecas - existentes) > prevista;
    case ModoGeracao::Acrescentar: return cabecas + existentes > prevista;
    }
    // A value outside the enumeration counts as exceeding, so an unknown mode is refused rather
    // than let through.
    return true;
}

// Both limits are inclusive and the first match wins, so the order of the vector settles overlaps:
// with 0 to 200 before 200 to 300, a total of 200 takes the first. A total in a gap between
// classes gives nothing, which geraPesagens turns into a refusal.
std::optional<qlonglong> classeDoPeso(const std::vector<ClassePeso> &classes, double total) {
    for (const auto &c : classes)
        if (total >= c.inicial && total <= c.final_)
            return c.id;
    return std::nullopt;
}

QString msgClasseNaoLocalizada(const QString &especie, double total, qlonglong empresa) {
    return QStringLiteral("Atenção! Classificação Pesagem não localizada! Espécie: ") + especie +
           QStringLiteral(" Peso: ") + br::formatNumber(total, 2) + QStringLiteral(" Empresa: ") +
           QString::number(empresa);
}

std::optional<QString> validaParametros(const ParametrosGeracao &p) {
    if (p.cabecas <= 0 || p.media <= 0 || p.especie == 0)
        return kMsgParametros;
    return std::nullopt;
}

// Gives a parenthesised subquery to use as a column of a larger statement. `lote` is the alias of
// a lot row in that statement and goes into the text unescaped, so it must be a name fixed in
// code, never input. An order without items counts as 0 heads.
QString sqlCabecasPrevistas(const QString &lote) {
    return QStringLiteral("(SELECT coalesce(sum(i.quantidade), 0) FROM valto_pec.item_ordem_compra_gado i\n"
                          "  WHERE i.id_ordem_compra_gado = ") +
           lote + QStringLiteral(".id_ordem_compra_gado)");
}

qlonglong cabecasPrevistas(db::Database &d, qlonglong idLote) {
    return db::variantToInt(d.scalar(QStringLiteral("SELECT ") + sqlCabecasPrevistas(QStringLiteral("l")) +
                                         QStringLiteral(" FROM valto_pec.lote_abate l WHERE l.id_lote_abate = :LOTE"),
                                     {{QStringLiteral("LOTE"), idLote}}));
}

// The aggregate has no GROUP BY, so a lot without weighings still gives one row, with zeros, and
// reading row 0 holds. The CASE around each cast keeps a carcass number with letters from failing
// the whole query.
PesagensExistentes lePesagensExistentes(db::Database &d, qlonglong idLote) {
    // carcass numbers are text; only digits count as numbers
    db::Result r = d.exec(QStringLiteral(
        "SELECT count(*),\n"
        "       coalesce(max(CASE WHEN carcaca1 ~ '^[0-9]+$' THEN CAST(carcaca1 AS numeric) END), 0),\n"
        "       coalesce(max(CASE WHEN carcaca2 ~ '^[0-9]+$' THEN CAST(carcaca2 AS numeric) END), 0),\n"
        "       coalesce((SELECT greatest(CASE WHEN p.carcaca1 ~ '^[0-9]+$' THEN CAST(p.carcaca1 AS numeric) END,\n"
        "                                 CASE WHEN p.carcaca2 ~ '^[0-9]+$' THEN CAST(p.carcaca2 AS numeric) END)\n"
        "                   FROM valto_pec.carcaca_pesagem p WHERE p.id_lote_abate = :ID_LOTE\n"
        "                  ORDER BY p.id_carcaca_pesagem LIMIT 1), 0)\n"
        "  FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = :ID_LOTE2"),
        {{QStringLiteral("ID_LOTE"), idLote}, {QStringLiteral("ID_LOTE2"), idLote}});
    PesagensExistentes e;
    e.quantidade = int(db::variantToInt(r.value(0, 0)));
    e.maiorCarcaca1 = db::variantToInt(r.value(0, 1));
    e.maiorCarcaca2 = db::variantToInt(r.value(0, 2));
    // The larger number of the weighing with the lowest id, not the lowest number of the lot.
    // PostgreSQL's greatest skips nulls, so one numeric side is enough; with none it is 0.
    e.primeiraCarcaca = db::variantToInt(r.value(0, 3));
    return e;
}

namespace {

// Builds a PostgreSQL array literal without quoting anything. Items must be plain tokens such as
// numbers; a comma, brace or quote inside one would change or break the array.
QString matriz(const QStringList &itens) { return QLatin1Char('{') + itens.join(QLatin1Char(',')) + QLatin1Char('}'); }
// QString::number writes a point as decimal sign whatever the locale; a decimal comma would split
// one weight into two array items.
QString kg(double v) { return QString::number(v, 'f', 3); }

// A head complete in memory, so that a missing class is found before any row is written.
struct Cabeca {
    PesoCabeca peso;
    qlonglong classe = 0;
    qlonglong carcaca1 = 0, carcaca2 = 0;
};

// The two groups never share an id, as changed rows existed before the generation and inserted
// ones did not. desfazGeracao relies on this when it compares the number of rows found with the
// number of ids.
QStringList idsEscritos(const Desfazer &u) {
    QStringList ids;
    for (qlonglong id : u.inseridas)
        ids << QString::number(id);
    for (const auto &a : u.alteradas)
        ids << QString::number(a.id);
    return ids;
}

// The row versions of the weighings a generation wrote, as it leaves them.
std::map<qlonglong, QString> versoes(db::Database &d, const Desfazer &u) {
    // xmin is PostgreSQL's id of the transaction that wrote a row version, so any later update by
    // another transaction shows as a different value.
    std::map<qlonglong, QString> v;
    const QStringList ids = idsEscritos(u);
    if (ids.isEmpty())
        return v;
    db::Result r = d.exec(QStringLiteral("SELECT id_carcaca_pesagem, xmin::text FROM valto_pec.carcaca_pesagem\n"
                                         " WHERE id_carcaca_pesagem = ANY (CAST(:IDS AS numeric[]))"),
                          {{QStringLiteral("IDS"), matriz(ids)}});
    for (int i = 0; i < r.rowCount(); ++i)
        v.emplace(db::variantToInt(r.value(i, 0)), db::variantToString(r.value(i, 1)));
    return v;
}

} // namespace

// Every refusal here is thrown before the first write. The caller must keep the returned record
// for as long as the undo is to be offered, since the old values of overwritten rows exist nowhere
// else in this code.
Desfazer geraPesagens(db::Database &d, const ParametrosGeracao &p, ModoGeracao modo, const Sorteio &sorteio) {
    if (auto m = validaParametros(p))
        throw Error(*m);
    db::Transaction t(d);
    // the lot stays put while it is rewritten, so two terminals never number alike
    const db::Result lote = t.lock({{QStringLiteral("valto_pec.lote_abate"), {{QStringLiteral("id_lote_abate"), p.idLote}}}})
                                .front();
    const qlonglong empresa = db::variantToInt(lote.value(0, QStringLiteral("codigo_empresa")));
    // the mode was chosen on a count read before the questions; what is stored now decides
    const PesagensExistentes e = lePesagensExistentes(d, p.idLote);
    // Appending has no such test: on a lot that has become empty it simply starts at carcass 1.
    if ((modo == ModoGeracao::Novo && e.quantidade > 0) || (modo == ModoGeracao::Sobrepor && e.quantidade == 0))
        throw Error(kMsgPesagensAlteradas);
    // the heads the order bought as stored now, not as the dialog read them when it opened
    if (cabecasExcedem(modo, p.cabecas, e.quantidade, cabecasPrevistas(d, p.idLote)))
        throw Error(kMsgExcedeLote);

    std::vector<ClassePeso> classes;
    {
        // The company comes from the locked lot row, not from the parameters. A null `ativo`
        // counts as active, and the order by id makes the lowest id win where ranges overlap.
        db::Result r = d.exec(QStringLiteral("SELECT id_classificacao_pesagem, peso_inicial, peso_final\n"
                                             "  FROM valto_pec.classificacao_pesagem\n"
                                             " WHERE id_especie_gado = :ESPECIE AND codigo_empresa = :EMPRESA\n"
                                             "   AND coalesce(ativo, 1) = 1\n"
                                             " ORDER BY id_classificacao_pesagem"),
                              {{QStringLiteral("ESPECIE"), p.especie}, {QStringLiteral("EMPRESA"), empresa}});
        for (int i = 0; i < r.rowCount(); ++i)
            classes.push_back({db::variantToInt(r.value(i, 0)), db::variantToDouble(r.value(i, 1)),
                               db::variantToDouble(r.value(i, 2))});
    }

    // Holds the last carcass number used; a head takes the next two. A new lot starts with 1 and
    // 2, and appending after a highest number of 120 gives 121 and 122.
    qlonglong numero = 0;
    if (modo == ModoGeracao::Sobrepor)
        numero = e.primeiraCarcaca - 2;
    else if (modo == ModoGeracao::Acrescentar)
        numero = std::max(e.maiorCarcaca1, e.maiorCarcaca2);
    const FaixaPeso faixa = faixaPeso(p.media);
    std::vector<Cabeca> cabecas;
    cabecas.reserve(size_t(p.cabecas));
    for (int i = 0; i < p.cabecas; ++i) {
        Cabeca c;
        c.peso = sorteiaCabeca(faixa, p.cabecas, sorteio);
        c.carcaca1 = numero + 1;
        c.carcaca2 = numero + 2;
        numero += 2;
        auto classe = classeDoPeso(classes, c.peso.total());
        // One head without a class refuses the whole generation, and the message names the drawn
        // total so that the missing range can be set up.
        if (!classe) {
            const QString especie = db::variantToString(d.scalar(
                QStringLiteral("SELECT descricao FROM valto_pec.especie_gado WHERE id_especie_gado = :ESPECIE"),
                {{QStringLiteral("ESPECIE"), p.especie}}));
            throw Error(msgClasseNaoLocalizada(especie, c.peso.total(), empresa));
        }
        c.classe = *classe;
        cabecas.push_back(c);
    }

    // Only a lot without a start takes the one from the parameters; a start already stored is
    // kept.
    if (db::variantToDateTime(lote.value(0, QStringLiteral("data_inicio"))).isNull() && p.inicioAbate.isValid())
        d.exec(QStringLiteral("UPDATE valto_pec.lote_abate SET data_inicio = :DATA_INICIO WHERE id_lote_abate = :ID_LOTE"),
               {{QStringLiteral("DATA_INICIO"), p.inicioAbate}, {QStringLiteral("ID_LOTE"), p.idLote}});

    // the lot's weighings as they were, for the undo
    std::map<qlonglong, Desfazer::Anterior> antes;
    // Keeps the rows in id order, for pairing them with the new heads by position, while the map
    // finds a row's old values by id. Both are read in every mode, because the requalification
    // further down can also touch older rows when appending.
    std::vector<qlonglong> idsExistentes;
    {
        db::Result r = d.exec(QStringLiteral("SELECT id_carcaca_pesagem, id_classificacao_pesagem, carcaca1, carcaca2,\n"
                                             "       peso1, peso2, id_qualidade_carcaca, id_tipificacao_gado,\n"
                                             "       id_especie_gado, modificado\n"
                                             "  FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = :ID_LOTE\n"
                                             " ORDER BY id_carcaca_pesagem"),
                              {{QStringLiteral("ID_LOTE"), p.idLote}});
        for (int i = 0; i < r.rowCount(); ++i) {
            Desfazer::Anterior a{db::variantToInt(r.value(i, 0)), r.value(i, 1), r.value(i, 2), r.value(i, 3),
                                 r.value(i, 4), r.value(i, 5), r.value(i, 6), r.value(i, 7), r.value(i, 8),
                                 r.value(i, 9)};
            idsExistentes.push_back(a.id);
            antes.emplace(a.id, a);
        }
    }

    Desfazer u;
    u.idLote = p.idLote;
    std::vector<qlonglong> alteradas;
    size_t primeiraNova = 0;
    // The first head overwrites the oldest row, and so on. With 10 heads over 8 rows, 8 are
    // updated and 2 inserted; with 6 heads over 8 rows, nothing is inserted and the last 2 rows
    // are not overwritten. In the other modes primeiraNova stays 0 and all heads are inserted.
    if (modo == ModoGeracao::Sobrepor) {
        primeiraNova = std::min(cabecas.size(), idsExistentes.size());
        // Parallel lists: position i in each one describes the same head, and unnest joins them
        // back into rows. They must grow together, as a shorter list would be padded with nulls.
        QStringList ids, cl, c1, c2, p1, p2;
        for (size_t i = 0; i < primeiraNova; ++i) {
            const Cabeca &c = cabecas[i];
            ids << QString::number(idsExistentes[i]);
            cl << QString::number(c.classe);
            c1 << QString::number(c.carcaca1);
            c2 << QString::number(c.carcaca2);
            p1 << kg(c.peso.peso1);
            p2 << kg(c.peso.peso2);
            alteradas.push_back(idsExistentes[i]);
        }
        if (primeiraNova > 0)
            d.exec(QStringLiteral(
                       "UPDATE valto_pec.carcaca_pesagem c\n"
                       "   SET id_classificacao_pesagem = s.classe, carcaca1 = s.c1, carcaca2 = s.c2,\n"
                       "       peso1 = s.p1, peso2 = s.p2, id_qualidade_carcaca = 24, id_tipificacao_gado = 54,\n"
                       "       id_especie_gado = :ESPECIE, modificado = 0\n"
                       "  FROM unnest(CAST(:IDS AS numeric[]), CAST(:CLASSES AS numeric[]), CAST(:C1 AS text[]),\n"
                       "              CAST(:C2 AS text[]), CAST(:P1 AS numeric[]), CAST(:P2 AS numeric[]))\n"
                       "       AS s(id, classe, c1, c2, p1, p2)\n"
                       " WHERE c.id_carcaca_pesagem = s.id AND c.id_lote_abate = :ID_LOTE"),
                   {{QStringLiteral("ESPECIE"), p.especie}, {QStringLiteral("IDS"), matriz(ids)},
                    {QStringLiteral("CLASSES"), matriz(cl)}, {QStringLiteral("C1"), matriz(c1)},
                    {QStringLiteral("C2"), matriz(c2)}, {QStringLiteral("P1"), matriz(p1)},
                    {QStringLiteral("P2"), matriz(p2)}, {QStringLiteral("ID_LOTE"), p.idLote}});
    }
    if (primeiraNova < cabecas.size()) {
        QStringList cl, c1, c2, p1, p2;
        for (size_t i = primeiraNova; i < cabecas.size(); ++i) {
            const Cabeca &c = cabecas[i];
            cl << QString::number(c.classe);
            c1 << QString::number(c.carcaca1);
            c2 << QString::number(c.carcaca2);
            p1 << kg(c.peso.peso1);
            p2 << kg(c.peso.peso2);
        }
        // Sorting by the ordinality before taking sequence values lets the ids follow the carcass
        // numbers. A later overwrite depends on that, since it finds the first weighing and pairs
        // the rows by id.
        db::Result r = d.exec(
            QStringLiteral(
                "INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_classificacao_pesagem,\n"
                "       carcaca1, carcaca2, peso1, peso2, id_qualidade_carcaca, id_tipificacao_gado, id_especie_gado,\n"
                "       origem, modificado)\n"
                "SELECT nextval('valto_pec.sq_carcaca_pesagem'), :ID_LOTE, s.classe, s.c1, s.c2, s.p1, s.p2, 24, 54,\n"
                "       :ESPECIE, 'M', 0\n"
                "  FROM (SELECT * FROM unnest(CAST(:CLASSES AS numeric[]), CAST(:C1 AS text[]), CAST(:C2 AS text[]),\n"
                "                             CAST(:P1 AS numeric[]), CAST(:P2 AS numeric[]))\n"
                "                 WITH ORDINALITY AS u(classe, c1, c2, p1, p2, n) ORDER BY n) s\n"
                "RETURNING id_carcaca_pesagem"),
            {{QStringLiteral("ID_LOTE"), p.idLote}, {QStringLiteral("ESPECIE"), p.especie},
             {QStringLiteral("CLASSES"), matriz(cl)}, {QStringLiteral("C1"), matriz(c1)},
             {QStringLiteral("C2"), matriz(c2)}, {QStringLiteral("P1"), matriz(p1)},
             {QStringLiteral("P2"), matriz(p2)}});
        for (int i = 0; i < r.rowCount(); ++i)
            u.inseridas.push_back(db::variantToInt(r.value(i, 0)));
        // RETURNING promises no order, so the ids are sorted here.
        std::sort(u.inseridas.begin(), u.inseridas.end());
    }

    // the lightest 30 % of the lot take the other qualities, in their order
    const int n = quantidadeRequalificada(p.cabecas);
    // The count comes from the heads asked for, but the ranking runs over every weighing of the
    // lot. Appending 10 heads to 40 requalifies the 3 lightest of all 50, which may include older
    // ones.
    if (n > 0) {
        db::Result q = d.exec(QStringLiteral("SELECT id_qualidade_carcaca FROM valto_pec.qualidade_carcaca\n"
                                             " WHERE id_qualidade_carcaca <> 24 ORDER BY id_qualidade_carcaca"));
        db::Result w = d.exec(QStringLiteral("SELECT id_carcaca_pesagem FROM valto_pec.carcaca_pesagem\n"
                                             " WHERE id_lote_abate = :ID_LOTE\n"
                                             " ORDER BY peso2, id_carcaca_pesagem LIMIT :N"),
                              {{QStringLiteral("ID_LOTE"), p.idLote}, {QStringLiteral("N"), n}});
        if (q.rowCount() > 0 && w.rowCount() > 0) {
            QStringList ids, quals;
            for (int i = 0; i < w.rowCount(); ++i) {
                const qlonglong id = db::variantToInt(w.value(i, 0));
                ids << QString::number(id);
                // The lightest row takes the first quality, the next one the second, and once the
                // qualities run out the last repeats: 5 rows and 3 qualities give first, second,
                // third, third, third.
                quals << QString::number(db::variantToInt(q.value(std::min(i, q.rowCount() - 1), 0)));
                // An older row touched only by the requalification must join the undo as well.
                // Rows just inserted are not in `antes` and stay out, since the undo deletes them;
                // the search avoids listing an overwritten row twice, which would upset the undo's
                // row count.
                if (antes.count(id) && std::find(alteradas.begin(), alteradas.end(), id) == alteradas.end())
                    alteradas.push_back(id);
            }
            d.exec(QStringLiteral("UPDATE valto_pec.carcaca_pesagem c\n"
                                  "   SET id_qualidade_carcaca = s.qualidade, id_tipificacao_gado = 54\n"
                                  "  FROM unnest(CAST(:IDS AS numeric[]), CAST(:QUALIDADES AS numeric[])) AS s(id, qualidade)\n"
                                  " WHERE c.id_carcaca_pesagem = s.id"),
                   {{QStringLiteral("IDS"), matriz(ids)}, {QStringLiteral("QUALIDADES"), matriz(quals)}});
        }
    }
    // Each id in the list was taken from the rows read earlier, so at() finds it.
    for (qlonglong id : alteradas)
        u.alteradas.push_back(antes.at(id));
    // Has to follow the last update of the weighings, or rows changed afterwards would fail the
    // undo's version check, and to precede the commit, while the lot is still locked.
    u.versoes = versoes(d, u);
    t.commit();
    return u;
}

// Takes the same lot lock as the generation, so the two cannot interleave on one lot. An empty
// record changes nothing.
void desfazGeracao(db::Database &d, const Desfazer &u) {
    db::Transaction t(d);
    t.lock({{QStringLiteral("valto_pec.lote_abate"), {{QStringLiteral("id_lote_abate"), u.idLote}}}});
    // a weighing another terminal changed or removed since is not ours to undo:
    // the whole undo is refused rather than leave the lot half generated
    const QStringList ids = idsEscritos(u);
    if (!ids.isEmpty()) {
        QStringList lidas;
        for (const QString &id : ids) {
            auto v = u.versoes.find(id.toLongLong());
            // An id without a stored version gets a placeholder, which keeps both arrays the same
            // length and their positions matched.
            lidas << (v == u.versoes.end() ? QStringLiteral("-") : v->second);
        }
        // FOR UPDATE holds the checked rows until the transaction ends, so none can change between
        // this check and the writes below.
        db::Result r = d.exec(
            QStringLiteral("SELECT c.id_carcaca_pesagem, valto.versao_confere(c.xmin, s.versao)\n"
                           "  FROM valto_pec.carcaca_pesagem c\n"
                           "  JOIN unnest(CAST(:IDS AS numeric[]), CAST(:VERSOES AS text[])) AS s(id, versao)\n"
                           "    ON s.id = c.id_carcaca_pesagem\n"
                           " WHERE c.id_lote_abate = :ID_LOTE\n"
                           "   FOR UPDATE OF c"),
            {{QStringLiteral("IDS"), matriz(ids)}, {QStringLiteral("VERSOES"), matriz(lidas)},
             {QStringLiteral("ID_LOTE"), u.idLote}});
        // A weighing that was deleted or moved to another lot drops out of the join, so a lower
        // row count alone is enough to refuse.
        bool conferem = r.rowCount() == ids.size();
        for (int i = 0; conferem && i < r.rowCount(); ++i)
            conferem = r.value(i, 1).toBool();
        if (!conferem)
            throw Error(db::kRegistroAlterado);
    }
    if (!u.inseridas.empty()) {
        QStringList ids;
        for (qlonglong id : u.inseridas)
            ids << QString::number(id);
        d.exec(QStringLiteral("DELETE FROM valto_pec.carcaca_pesagem\n"
                              " WHERE id_lote_abate = :ID_LOTE AND id_carcaca_pesagem = ANY (CAST(:IDS AS numeric[]))"),
               {{QStringLiteral("ID_LOTE"), u.idLote}, {QStringLiteral("IDS"), matriz(ids)}});
    }
    // Puts back all the columns that the overwriting or the requalification may have set, from the
    // values as they were read, nulls included.
    for (const auto &a : u.alteradas)
        d.exec(QStringLiteral("UPDATE valto_pec.carcaca_pesagem\n"
                              "   SET id_classificacao_pesagem = :CLASSE, carcaca1 = :C1, carcaca2 = :C2, peso1 = :P1,\n"
                              "       peso2 = :P2, id_qualidade_carcaca = :QUALIDADE, id_tipificacao_gado = :TIPIFICACAO,\n"
                              "       id_especie_gado = :ESPECIE, modificado = :MODIFICADO\n"
                              " WHERE id_carcaca_pesagem = :ID AND id_lote_abate = :ID_LOTE"),
               {{QStringLiteral("CLASSE"), a.classe}, {QStringLiteral("C1"), a.carcaca1},
                {QStringLiteral("C2"), a.carcaca2}, {QStringLiteral("P1"), a.peso1}, {QStringLiteral("P2"), a.peso2},
                {QStringLiteral("QUALIDADE"), a.qualidade}, {QStringLiteral("TIPIFICACAO"), a.tipificacao},
                {QStringLiteral("ESPECIE"), a.especie}, {QStringLiteral("MODIFICADO"), a.modificado},
                {QStringLiteral("ID"), a.id}, {QStringLiteral("ID_LOTE"), u.idLote}});
    t.commit();
}

} // namespace valto::escala
