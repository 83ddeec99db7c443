/*
 * Revises the classification of a lot's carcass weighings and closes the lot. sqlPesagensLote
 * lists the weighings with a row version, faltaObrigatorio finds a missing field in a revised one,
 * and reclassificaPesagens writes the list back if the versions still match. encerraLote closes a
 * lot on its own and, when given counts of dead animals, compares them through leDadosMortos and
 * recusaMortos. Both writers work in one transaction and leave the final steps to the same
 * database packages.
 */
#include "reclassificacao.h"

#include "gera_pesagem.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"

#include <QStringList>
#include <map>

namespace valto::escala {

// The slaughter sequence is used where there is one; otherwise the weighing's position by id
// within the lot fills in. For ids 10, 11 and 12, a weighing 11 without a sequence gets 2. The
// summary in m is a single row, so the cross join repeats it on each weighing without multiplying
// them. The row version at the end is what reclassificaPesagens compares, so it must travel with
// the row until the write.
QString sqlPesagensLote() {
    // the lot's dead-animal figures once, not once per weighing
    return QStringLiteral(
        "WITH m AS (\n"
        "  SELECT count(*) FILTER (WHERE x.id_tipificacao_gado = p.tipificacao_mortos) AS quantidade_mortos_viagem,\n"
        "         coalesce(sum(x.peso1 + x.peso2) FILTER (WHERE x.id_tipificacao_gado = p.tipificacao_mortos), 0)\n"
        "           AS peso_mortos_viagem,\n"
        "         count(*) FILTER (WHERE x.id_tipificacao_gado = p.tipificacao_sequestro) AS quantidade_mortos_sequestro,\n"
        "         coalesce(sum(x.peso1 + x.peso2) FILTER (WHERE x.id_tipificacao_gado = p.tipificacao_sequestro), 0)\n"
        "           AS peso_mortos_sequestro,\n"
        "         count(*) AS pesadas\n"
        "    FROM valto_pec.carcaca_pesagem x\n"
        "    JOIN valto_pec.lote_abate l ON l.id_lote_abate = x.id_lote_abate\n"
        "    LEFT JOIN valto_pec.parametros p ON p.codigo_empresa = l.codigo_empresa\n"
        "   WHERE x.id_lote_abate = :ID_LOTE_ABATE)\n"
        "SELECT coalesce(r.sequencia_abate, row_number() OVER (ORDER BY c.id_carcaca_pesagem)) AS seq,\n"
        "       c.id_carcaca_pesagem,\n"
        "       c.id_especie_gado AS especie_a,\n"
        "       c.id_especie_gado || '-' || e.descricao AS descricao_especie,\n"
        "       c.id_tipificacao_gado AS tipificacao_a, c.id_qualidade_carcaca AS qualidade_a, c.peso1 AS peso_a,\n"
        "       c.id_tipificacao_gado_b AS tipificacao_b, c.id_qualidade_carcaca_b AS qualidade_b, c.peso2 AS peso_b,\n"
        "       coalesce(c.peso1, 0) + coalesce(c.peso2, 0) AS peso_total,\n"
        "       c.id_classificacao_pesagem AS classificacao,\n"
        "       m.pesadas, m.quantidade_mortos_viagem, m.peso_mortos_viagem,\n"
        "       m.quantidade_mortos_sequestro, m.peso_mortos_sequestro,\n"
        "       (SELECT coalesce(sum(lc.quantidade_morto), 0) FROM valto_pec.lote_abate_curral lc\n"
        "         WHERE lc.id_lote_abate = l.id_lote_abate) AS quantidade_morto,\n"
        "       o.codigo_empresa, l.data_encerramento, o.id_ordem_compra_gado,\n"
        "       ") + db::rowVersionColumn(QStringLiteral("c")) + QStringLiteral("\n"
        "  FROM valto_pec.carcaca_pesagem c\n"
        "  JOIN valto_pec.lote_abate l ON l.id_lote_abate = c.id_lote_abate\n"
        "  JOIN valto_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = l.id_ordem_compra_gado\n"
        "  LEFT JOIN valto_pec.especie_gado e ON e.id_especie_gado = c.id_especie_gado\n"
        "  LEFT JOIN valto_pec.registro_abate r ON r.id_carcaca_pesagem = c.id_carcaca_pesagem\n"
        "  CROSS JOIN m\n"
        " WHERE c.id_lote_abate = :ID_LOTE_ABATE\n"
        " ORDER BY 1, c.id_carcaca_pesagem");
}

namespace {

// A column name cannot be a bound parameter, so it is joined into the text; the company is bound.
QVariant parametro(db::Database &d, const QString &coluna, qlonglong empresa) {
    // the column name is one of ours, never a caller's
    return d.scalar(QStringLiteral("SELECT ") + coluna +
                        QStringLiteral(" FROM valto_pec.parametros WHERE codigo_empresa = :EMPRESA"),
                    {{QStringLiteral("EMPRESA"), empresa}});
}

// Builds a PostgreSQL array literal, such as {1,NULL,3}, or {} for an empty list. It adds no
// quoting, so the items must already be in array form.
QString matriz(const QStringList &itens) { return QLatin1Char('{') + itens.join(QLatin1Char(',')) + QLatin1Char('}'); }
// An unquoted NULL inside an array literal is a null element, not text.
QString item(const QVariant &v) { return db::isNullValue(v) ? QStringLiteral("NULL") : QString::number(db::variantToInt(v)); }
// Quotes a text element so that commas or braces in it do not split the array. Backslashes are
// doubled before the quotes are escaped; the other way round, the backslash just added for a quote
// would be doubled too. The text a"b becomes "a\"b".
QString itemTexto(const QVariant &v) {
    if (db::isNullValue(v))
        return QStringLiteral("NULL");
    QString s = v.toString();
    return QLatin1Char('"') + s.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\"")) +
           QLatin1Char('"');
}

} // namespace

// Only the value 1 turns this on. The answer is meant for the porLado argument of faltaObrigatorio
// and reclassificaPesagens, which should get the same value, or side B is checked one way and
// written another.
bool classificaPorLado(db::Database &d, qlonglong empresa) {
    return db::variantToInt(parametro(d, QStringLiteral("utiliza_desclassificacao_banda"), empresa)) == 1;
}

bool informaAnimaisMortos(db::Database &d, qlonglong empresa) {
    return db::variantToInt(parametro(d, QStringLiteral("informar_animais_mortos"), empresa)) == 1;
}

// The switch has no default, so a compiler can warn when the enum gains a value without a message.
// The empty text at the end is reached only by a value outside the enum.
QString msgObrigatorio(ColunaObrigatoria c) {
    switch (c) {
    case ColunaObrigatoria::Especie: return QStringLiteral("Espécie é um campo obrigatório. Por favor, verifique!");
    case ColunaObrigatoria::TipificacaoA: return QStringLiteral("Tipificação é um campo obrigatório. Por favor, verifique!");
    case ColunaObrigatoria::QualidadeA:
    case ColunaObrigatoria::QualidadeB: return QStringLiteral("Qualidade é um campo obrigatório. Por favor, verifique!");
    case ColunaObrigatoria::TipificacaoB: return QStringLiteral("Tipificação é campo obrigatório. Por favor, verifique!");
    case ColunaObrigatoria::Classificacao:
        return QStringLiteral("Classificação da Pesagem é um campo obrigatório. Por favor, verifique!");
    }
    return {};
}

// Returns the first missing field in a fixed order, side A before side B, and side B only when
// sides are classified apart. Classificacao is not returned here: the class is worked out from
// species and total weight during the write.
std::optional<ColunaObrigatoria> faltaObrigatorio(const PesagemRevista &p, bool porLado) {
    if (db::isNullValue(p.especie)) return ColunaObrigatoria::Especie;
    if (db::isNullValue(p.tipificacaoA)) return ColunaObrigatoria::TipificacaoA;
    if (db::isNullValue(p.qualidadeA)) return ColunaObrigatoria::QualidadeA;
    if (porLado && db::isNullValue(p.tipificacaoB)) return ColunaObrigatoria::TipificacaoB;
    if (porLado && db::isNullValue(p.qualidadeB)) return ColunaObrigatoria::QualidadeB;
    return std::nullopt;
}

// Finds a class for every weighing first, then opens the transaction, checks the versions, updates
// both tables and runs the closing functions. The required fields are not checked here: a null
// typification or quality is written as null. Any error leaves before the commit, so the list is
// written as a whole or not at all.
void reclassificaPesagens(db::Database &d, qlonglong idLote, qlonglong empresa,
                          const std::vector<PesagemRevista> &pesagens, bool porLado,
                          const std::function<void()> &antesDoBloco) {
    // the active classes of the company, per species, read once
    std::map<qlonglong, std::vector<ClassePeso>> classes;
    {
        // Sorted by id because classeDoPeso takes the first class that holds the weight: where two
        // ranges overlap, the lower id wins. A class whose ativo is null counts as active.
        db::Result r = d.exec(QStringLiteral("SELECT id_especie_gado, id_classificacao_pesagem, peso_inicial, peso_final\n"
                                             "  FROM valto_pec.classificacao_pesagem\n"
                                             " WHERE codigo_empresa = :EMPRESA AND coalesce(ativo, 1) = 1\n"
                                             " ORDER BY id_classificacao_pesagem"),
                              {{QStringLiteral("EMPRESA"), empresa}});
        for (int i = 0; i < r.rowCount(); ++i)
            classes[db::variantToInt(r.value(i, 0))].push_back(
                {db::variantToInt(r.value(i, 1)), db::variantToDouble(r.value(i, 2)), db::variantToDouble(r.value(i, 3))});
    }
    // Eight parallel lists, one per column. Each weighing must add one item to each of them, since
    // unnest pairs them by position and would fill a shorter one with nulls.
    QStringList ids, versoes, classe, especie, tipA, qualA, tipB, qualB;
    for (const PesagemRevista &p : pesagens) {
        // A species without classes gets an empty list from operator[], so its weighings end in
        // the error below like a weight outside every range. This happens before the transaction
        // opens, when nothing has been written yet.
        auto c = classeDoPeso(classes[db::variantToInt(p.especie)], p.pesoTotal);
        if (!c)
            throw Error(msgClasseNaoLocalizada(p.descricaoEspecie, p.pesoTotal, empresa));
        ids << QString::number(p.id);
        versoes << itemTexto(p.versao);
        classe << QString::number(*c);
        especie << item(p.especie);
        tipA << item(p.tipificacaoA);
        qualA << item(p.qualidadeA);
        // When sides are not classified apart, side B goes as null, and the update clears a
        // typification or quality stored there before.
        tipB << (porLado ? item(p.tipificacaoB) : QStringLiteral("NULL"));
        qualB << (porLado ? item(p.qualidadeB) : QStringLiteral("NULL"));
    }
    const db::Params valores{{QStringLiteral("IDS"), matriz(ids)},       {QStringLiteral("VERSOES"), matriz(versoes)},
                             {QStringLiteral("CLASSES"), matriz(classe)}, {QStringLiteral("ESPECIES"), matriz(especie)},
                             {QStringLiteral("TIP_A"), matriz(tipA)},     {QStringLiteral("QUAL_A"), matriz(qualA)},
                             {QStringLiteral("TIP_B"), matriz(tipB)},     {QStringLiteral("QUAL_B"), matriz(qualB)},
                             {QStringLiteral("ID_LOTE"), idLote}};
    // The same row source feeds the version check and both updates, so all three see the same ids
    // and values. The column names after AS follow the order of the arrays; a new column needs a
    // change in both places and in the bound values.
    const QString linhas = QStringLiteral(
        "unnest(CAST(:IDS AS numeric[]), CAST(:VERSOES AS text[]), CAST(:CLASSES AS numeric[]),\n"
        "       CAST(:ESPECIES AS numeric[]), CAST(:TIP_A AS numeric[]), CAST(:QUAL_A AS numeric[]),\n"
        "       CAST(:TIP_B AS numeric[]), CAST(:QUAL_B AS numeric[]))\n"
        "  AS s(id, versao, classe, especie, tip_a, qual_a, tip_b, qual_b)");

    db::Transaction t(d);
    // An empty list skips the check and the updates, but the callback and the closing functions
    // further down still run. In the check, a weighing that was deleted or now belongs to another
    // lot finds no partner and counts as changed.
    if (!pesagens.empty()) {
        // a weighing another terminal changed since the list was read is not written over
        db::Result alterada = d.exec(QStringLiteral("SELECT count(*) FROM ") + linhas + QStringLiteral("\n"
                                     "  LEFT JOIN valto_pec.carcaca_pesagem c\n"
                                     "    ON c.id_carcaca_pesagem = s.id AND c.id_lote_abate = :ID_LOTE\n"
                                     " WHERE c.id_carcaca_pesagem IS NULL OR NOT valto.versao_confere(c.xmin, s.versao)"),
                                     valores);
        // the rows stay locked by the update below; the check and the write share the transaction
        if (db::variantToInt(alterada.value(0, 0)) > 0)
            throw Error(db::kRegistroAlterado);
        // Switched on just around the two updates. Each way out of the block must switch it off
        // again, which is why that call appears both in the catch and after it.
        d.exec(QStringLiteral("SELECT valto.pkg_rpl__enable_replication_mode()"));
        try {
            // modificado is set to 1 on each weighing in the list, including one whose values stay
            // the same.
            d.exec(QStringLiteral("UPDATE valto_pec.carcaca_pesagem c\n"
                                  "   SET id_classificacao_pesagem = s.classe, id_qualidade_carcaca = s.qual_a,\n"
                                  "       id_tipificacao_gado = s.tip_a, id_especie_gado = s.especie,\n"
                                  "       id_tipificacao_gado_b = s.tip_b, id_qualidade_carcaca_b = s.qual_b, modificado = 1\n"
                                  "  FROM ") + linhas + QStringLiteral("\n"
                                  " WHERE c.id_carcaca_pesagem = s.id AND c.id_lote_abate = :ID_LOTE"),
                   valores);
            // Carries species, quality and typification over to the slaughter record, so the two
            // tables agree. A weighing without a record there simply matches nothing, and neither
            // the weights nor the class are copied.
            d.exec(QStringLiteral("UPDATE valto_pec.registro_abate r\n"
                                  "   SET id_especie = s.especie, id_qualidade = s.qual_a, id_qualidade_b = s.qual_b,\n"
                                  "       id_tipificacao = s.tip_a, id_tipificacao_b = s.tip_b\n"
                                  "  FROM ") + linhas + QStringLiteral("\n"
                                  " WHERE r.id_carcaca_pesagem = s.id AND r.id_lote_abate = :ID_LOTE"),
                   valores);
        } catch (...) {
            // After a failed statement PostgreSQL refuses further commands until the rollback, so
            // this call can fail as well. Its error is swallowed so that the caller receives the
            // first one, which tells what went wrong.
            try { d.exec(QStringLiteral("SELECT valto.pkg_rpl__disable_replication_mode()")); } catch (...) {}
            throw;
        }
        // Comes before the callback and the package functions, so they run with the mode off
        // again.
        d.exec(QStringLiteral("SELECT valto.pkg_rpl__disable_replication_mode()"));
    }
    // The callback is optional. It runs inside the transaction and sees the new values, and an
    // error thrown from it undoes the updates.
    if (antesDoBloco)
        antesDoBloco();
    // Must follow the updates, so that bonus, release and closing work from the new
    // classification. They run for the whole lot, not just for the weighings passed in.
    d.exec(QStringLiteral("SELECT valto_pec.pkg_carcaca_pesagem__atualiza_bonus_tipificacao(:LOTE, :EMPRESA),\n"
                          "       valto_pec.pkg_lote_abate__liberar_pesagem(:LOTE, :EMPRESA),\n"
                          "       valto_pec.pkg_lote_abate__encerrar_pesagem(:LOTE, :EMPRESA)"),
           {{QStringLiteral("LOTE"), idLote}, {QStringLiteral("EMPRESA"), empresa}});
    t.commit();
}

// Selecting from a one-row source with a left join returns a row even for a company without
// parameters. Both typifications are then null and both dead counts 0, which recusaMortos turns
// into a refusal.
DadosMortos leDadosMortos(db::Database &d, qlonglong idLote, qlonglong empresa) {
    db::Result r = d.exec(
        QStringLiteral(
            "SELECT p.tipificacao_mortos, p.tipificacao_sequestro,\n"
            "       (SELECT count(*) FROM valto_pec.carcaca_pesagem c\n"
            "         WHERE c.id_lote_abate = :LOTE AND c.id_tipificacao_gado = p.tipificacao_mortos),\n"
            "       (SELECT count(*) FROM valto_pec.carcaca_pesagem c\n"
            "         WHERE c.id_lote_abate = :LOTE AND c.id_tipificacao_gado = p.tipificacao_sequestro),\n"
            "       (SELECT coalesce(sum(coalesce(lc.quantidade_morto, 0) + coalesce(lc.quantidade, 0)), 0)\n"
            "          FROM valto_pec.lote_abate_curral lc WHERE lc.id_lote_abate = :LOTE)\n"
            "  FROM (SELECT 1) x LEFT JOIN valto_pec.parametros p ON p.codigo_empresa = :EMPRESA"),
        {{QStringLiteral("LOTE"), idLote}, {QStringLiteral("EMPRESA"), empresa}});
    DadosMortos m;
    m.tipificacaoMortos = r.value(0, 0);
    m.tipificacaoSequestro = r.value(0, 1);
    m.pesagensMortosViagem = db::variantToInt(r.value(0, 2));
    m.pesagensMortosSequestro = db::variantToInt(r.value(0, 3));
    // Received heads are the dead plus the live of each corral: corrals with 1 and 20, and 0 and
    // 18, give 39. A null quantity counts as 0, and so does a lot without corrals.
    m.quantidadeRecebida = db::variantToInt(r.value(0, 4));
    return m;
}

// The missing parameters are tested first, because without a typification the stored counts are 0
// and comparing them would mean nothing. Only the first refusal is returned.
std::optional<QString> recusaMortos(const DadosMortos &dados, const ContagemMortos &c) {
    if (db::isNullValue(dados.tipificacaoMortos))
        return QStringLiteral("Atenção! Não existe Destino parametrizado para Animais Mortos em Viagem nos Parametros de "
                              "Compra Gado! Verifique!");
    if (db::isNullValue(dados.tipificacaoSequestro))
        return QStringLiteral("Atenção! Não existe Destino parametrizado para Animais Mortos em Sequestro nos Parametros de "
                              "Compra Gado! Verifique!");
    // The typed count must equal the stored one exactly; one too few is refused just as one too
    // many is.
    if (c.sequestro != dados.pesagensMortosSequestro)
        return QStringLiteral("\"Atenção! A quantidade de animais mortos em sequestro não confere com as pesagens "
                              "cadastradas para este Lote! Verifique!");
    if (c.viagem != dados.pesagensMortosViagem)
        return QStringLiteral("\"Atenção! A quantidade de animais mortos em Viagem não confere com as pesagens "
                              "cadastradas para este Lote! Verifique!");
    // Only an excess is refused: with 39 received, 39 or fewer weighed pass and 40 does not.
    if (dados.quantidadeRecebida < c.pesadas)
        return QStringLiteral("\"Operação não permitida! Quantidade de animais Pesadas(") + QString::number(c.pesadas) +
               QStringLiteral(") ultrapassou a quantidade Recebida(") + QString::number(dados.quantidadeRecebida) +
               QStringLiteral(")!");
    return std::nullopt;
}

// Reads without a lock, so the answer can be out of date a moment later. encerraLote tests the
// date again under the lot's lock before closing.
bool loteEncerrado(db::Database &d, qlonglong idLote) {
    return !db::isNullValue(d.scalar(QStringLiteral("SELECT data_encerramento FROM valto_pec.lote_abate"
                                                    " WHERE id_lote_abate = :LOTE"),
                                     {{QStringLiteral("LOTE"), idLote}}));
}

// Closes a lot without touching its weighings' classification. Without counts of dead animals the
// comparison is skipped altogether, the check of received against weighed heads included.
void encerraLote(db::Database &d, qlonglong idLote, qlonglong empresa, const std::optional<ContagemMortos> &mortos) {
    db::Transaction t(d);
    // held until the end, so two terminals never close the same lot twice
    db::Result r = d.exec(QStringLiteral("SELECT data_encerramento FROM valto_pec.lote_abate\n"
                                         " WHERE id_lote_abate = :LOTE FOR UPDATE"),
                          {{QStringLiteral("LOTE"), idLote}});
    if (r.rowCount() == 0)
        throw Error(QStringLiteral("Lote de abate não encontrado."));
    // A second terminal waits at the locked read above, then finds the date the first one stored
    // and stops here.
    if (!r.isNull(0, 0))
        throw Error(kMsgLoteEncerrado);
    // the counts typed are compared with the weighings stored under the lot's lock
    if (mortos)
        if (auto recusa = recusaMortos(leDadosMortos(d, idLote, empresa), *mortos)) throw Error(*recusa);
    // Unlike reclassificaPesagens, this does not call the release function, only the bonus update
    // and the closing.
    d.exec(QStringLiteral("SELECT valto_pec.pkg_carcaca_pesagem__atualiza_bonus_tipificacao(:LOTE, :EMPRESA),\n"
                          "       valto_pec.pkg_lote_abate__encerrar_pesagem(:LOTE, :EMPRESA)"),
           {{QStringLiteral("LOTE"), idLote}, {QStringLiteral("EMPRESA"), empresa}});
    t.commit();
}

} // namespace valto::escala
