/*
 * Turns a layout letter and a schedule type into a report, the report into a dataset name, and
 * that name into the SQL text that feeds it. The calls chain in that order: escolheRelatorio,
 * datasetDoRelatorio, sqlDataset, with parametrosEscala supplying the values that the finished
 * statement binds. Two builders write the SQL, one for the forecast from purchase orders and one
 * for the receiving from allocated corrals, and both take a list of cattle kinds that decides
 * which count columns come out. An unknown layout gives Nenhum, which becomes an empty dataset
 * name and then an empty statement. The last two functions compose the traceability mark and join
 * it to the remarks. Nothing here runs a query or keeps state between calls.
 */
#include "relatorios_escala.h"

#include <QStringList>
#include <vector>

namespace valto::escala {

// The procedencia switch matters only to layout A and to the forecast of F; the other layouts
// ignore it. For example, " f " with Previsao and the switch on gives Report2, while the same
// layout outside the forecast gives RelatorioLayout_F either way.
RelatorioEscala escolheRelatorio(const QString &layout, TipoEscala tipo, bool imprimeProcedencia) {
    const QString l = layout.trimmed().toUpper();
    const bool prev = tipo == TipoEscala::Previsao;
    using R = RelatorioEscala;
    if (l == QLatin1String("A") || l == QLatin1String("F")) {
        // The forecast is settled before the letter is looked at again, so A and F share their
        // forecast reports and differ only after this line.
        if (prev) return imprimeProcedencia ? R::Report2 : R::RelEscalaAbate_Prev;
        if (l == QLatin1String("F")) return R::RelatorioLayout_F;
        return imprimeProcedencia ? R::Report1 : R::RelatorioEscalaAbate;
    }
    if (l == QLatin1String("B")) return prev ? R::RelEscalaAbate_Prev : R::RelEscAbate_LB;
    if (l == QLatin1String("C")) return prev ? R::RelEscalaAbate_PrevC : R::RelEscAbate_LC;
    if (l == QLatin1String("D")) return prev ? R::RelEscalaAbate_Prev_D : R::RelatorioEscalaAbate_D;
    // E borrows the forecast of C and has a report of its own only outside the forecast.
    if (l == QLatin1String("E")) return prev ? R::RelEscalaAbate_PrevC : R::RelEscAbate_LE;
    return R::Nenhum;
}

// Several reports can share one dataset: Report1 and Report2 read the same rows as the plain
// reports they stand in for. A name returned here must also be known to sqlDataset, or the report
// ends up with an empty statement.
QString datasetDoRelatorio(RelatorioEscala r) {
    using R = RelatorioEscala;
    // There is no default label, so a compiler with switch warnings on can point out a new report
    // that was given no dataset.
    switch (r) {
    case R::RelEscalaAbate_Prev: case R::Report2: return QStringLiteral("Q_EscalaAbate_Prev");
    case R::RelEscalaAbate_PrevC: return QStringLiteral("Q_EscalaAbate_PrevC");
    case R::RelEscalaAbate_Prev_D: return QStringLiteral("Q_EscalaAbate_Prev_D");
    case R::RelatorioEscalaAbate: case R::Report1: return QStringLiteral("Q_EscalaAbate_Rec");
    case R::RelEscAbate_LB: return QStringLiteral("Q_EscAbate_LB");
    case R::RelEscAbate_LC: return QStringLiteral("Q_EscAbate_LC");
    case R::RelEscAbate_LE: return QStringLiteral("Q_EscAbate_LE");
    case R::RelatorioEscalaAbate_D: return QStringLiteral("Q_EscalaAbate_D");
    case R::RelatorioLayout_F: return QStringLiteral("Q_EscalaAbateLayout_F");
    case R::Nenhum: break;
    }
    return {};
}

// Both SQL builders embed kFiltroDia, so these three names serve every dataset. Renaming one here
// means renaming it in the filter too.
db::Params parametrosEscala(const Selecao &s) {
    return db::Params{{QStringLiteral("DATA_ABATE"), s.data},
                      {QStringLiteral("CODIGO_EMPRESA"), s.empresa},
                      {QStringLiteral("ID_LINHA_PRODUCAO"), s.linha}};
}

namespace {

const char *kFiltroDia =
    "L.DATA = :DATA_ABATE::date\n"
    "   AND (:CODIGO_EMPRESA::numeric = 0 OR O.CODIGO_EMPRESA = :CODIGO_EMPRESA::numeric)\n"
    "   AND (:ID_LINHA_PRODUCAO::numeric = 0 OR O.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO::numeric)";

// A kind of cattle the report counts apart; the other males and females follow.
struct Tipo {
    // Becomes the suffix of the column names (QTD_, VALOR_, EMERG_), so two kinds in one list must
    // not share it. bufalo() and bufalos() both use BUFALO and cannot be combined.
    const char *nome;
    QString predicado; // over the species E
};

// With toros the predicate reads PAIS.CODIGO, which exists only where kPais is joined.
// sqlRecebimento joins it and sqlPrevisao does not, so forecast lists must pass false.
Tipo touro(bool toros) {
    // abroad the bulls are "TOROS"
    return {"TOURO", toros ? QStringLiteral("(E.SEXO = 'M' AND upper(E.DESCRICAO) = CASE WHEN PAIS.CODIGO = 55"
                                            " THEN 'TOURO' ELSE 'TOROS' END)")
                           : QStringLiteral("(E.SEXO = 'M' AND upper(E.DESCRICAO) = 'TOURO')")};
}
// Has no test of sex, so these heads leave both the males and the females column.
Tipo ovinos() { return {"OVINOS", QStringLiteral("(upper(E.DESCRICAO) = 'OVINOS')")}; }
Tipo bufalo() { return {"BUFALO", QStringLiteral("(E.SEXO = 'M' AND upper(E.DESCRICAO) LIKE '%BUFAL%')")}; }
Tipo bufala() { return {"BUFALA", QStringLiteral("(E.SEXO = 'F' AND upper(E.DESCRICAO) LIKE '%BUFAL%')")}; }
// Both sexes in one column, unlike the bufalo() and bufala() pair, which splits them.
Tipo bufalos() { return {"BUFALO", QStringLiteral("(upper(E.DESCRICAO) LIKE '%BUFAL%')")}; }
Tipo vaquillas() { return {"VAQUILLAS", QStringLiteral("(upper(E.DESCRICAO) LIKE '%VAQUILLAS%')")}; }
// Females only; a male of such a species stays in the MACHOS column.
Tipo vitelo() { return {"VITELO", QStringLiteral("(E.SEXO = 'F' AND upper(E.DESCRICAO) LIKE '%VITELO%')")}; }

// Heads (and arroba prices, for the order's items) of each kind, then the other males and females.
// `foraMachos` names species the males column leaves out without counting them elsewhere.
QString colunasTipos(const std::vector<Tipo> &tipos, const QString &quantidade, bool valores, bool emergencia,
                     const QString &foraMachos = QString()) {
    QStringList cols, outros;
    auto coluna = [&](const QString &nome, const QString &pred) {
        // The three-argument arg() fills all places in one pass, so the percent signs of a LIKE
        // inside the predicate are not scanned again as place markers.
        cols << QStringLiteral("coalesce(sum(%1) FILTER (WHERE %2), 0) AS QTD_%3").arg(quantidade, pred, nome);
        // Items of one kind at different prices show the highest: 200 and 210 give 210. Unlike the
        // head counts, a kind without items stays null here instead of becoming 0.
        if (valores)
            cols << QStringLiteral("max(I.VALOR_ARROBA) FILTER (WHERE %1) AS VALOR_%2").arg(pred, nome);
        if (emergencia)
            cols << QStringLiteral("coalesce(sum(C.QUANTIDADE_EMERGENCIA) FILTER (WHERE %1), 0) AS EMERG_%2").arg(pred, nome);
    };
    for (const Tipo &t : tipos) {
        coluna(QString::fromLatin1(t.nome), t.predicado);
        outros << t.predicado;
    }
    // A species without a description makes a predicate null, and NOT null would drop its heads
    // from the remaining columns as well. The coalesce turns that null into false, so such a male
    // still counts under MACHOS. With no kinds listed the exclusion is empty and the two columns
    // split by sex alone.
    const QString fora = outros.isEmpty() ? QString() : QStringLiteral(" AND NOT coalesce(") + outros.join(QStringLiteral(" OR ")) +
                                                            QStringLiteral(", false)");
    // Species in foraMachos still count in the lot's total. With 30 males, 4 of them of such a
    // species, and no other kinds, QTD_MACHOS is 26 while QUANTIDADE_ALOCADA is 30.
    coluna(QStringLiteral("MACHOS"), QStringLiteral("E.SEXO = 'M'") + fora +
                                         (foraMachos.isEmpty() ? QString() : QStringLiteral(" AND NOT coalesce(%1, false)").arg(foraMachos)));
    coluna(QStringLiteral("FEMEAS"), QStringLiteral("E.SEXO = 'F'") + fora);
    return cols.join(QStringLiteral(",\n           "));
}

// An aggregate without GROUP BY returns exactly one row even from an empty table, so the cross
// join neither drops nor repeats lots; with no country configured the code falls back to 55. It
// must come before the lateral subquery whose predicates read PAIS.
const char *kPais = "  CROSS JOIN (SELECT coalesce(max(CODIGO_PAIS_EMPRESA), 55) AS CODIGO FROM VALTO.CONFIG_VALTO) PAIS\n";

// Forecast: the date's lots in situation 'C' without corrals of unknown species,
// one row per order or per lot, with the order's items by kind.
QString sqlPrevisao(bool porOrdem, const std::vector<Tipo> &tipos) {
    // This expression is the grouping key of CHAVES and later the tie-breaker of the sort and of
    // the running total.
    const QString chave = porOrdem ? QStringLiteral("L.ID_ORDEM_COMPRA_GADO") : QStringLiteral("L.ID_LOTE_ABATE");
    // LOTES picks the day's lots and CHAVES folds them by the key. By order, lots at sequences 3
    // and 7 become one row placed at 3, with their remarks joined and the highest RASTREADO kept,
    // so a 1 outweighs a 0. By lot, each group holds a single lot. The NOT EXISTS looks at the
    // order's lots of that date in any situation, and its left join also catches a corral whose
    // receiving item is not found; a lot without corrals passes.
    QString s = QStringLiteral(
        "WITH LOTES AS (\n"
        "  SELECT L.* FROM VALTO_PEC.LOTE_ABATE L\n"
        "    JOIN VALTO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"
        "   WHERE ") + QString::fromLatin1(kFiltroDia) + QStringLiteral("\n"
        "     AND L.SITUACAO_LOTE = 'C'\n"
        // a corral of unknown species on any of the order's lots of the day leaves the whole order out
        "     AND NOT EXISTS (SELECT 1 FROM VALTO_PEC.LOTE_ABATE L2\n"
        "                       JOIN VALTO_PEC.LOTE_ABATE_CURRAL C ON C.ID_LOTE_ABATE = L2.ID_LOTE_ABATE\n"
        "                       LEFT JOIN VALTO_PEC.ITEM_RECEBIMENTO_GADO IR\n"
        "                              ON IR.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO\n"
        "                      WHERE L2.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO AND L2.DATA = L.DATA\n"
        "                        AND IR.ID_ESPECIE_GADO IS NULL)),\n"
        "CHAVES AS (\n"
        "  SELECT ") + chave + QStringLiteral(" AS CHAVE, min(L.ID_ORDEM_COMPRA_GADO) AS ID_ORDEM_COMPRA_GADO,\n"
        "         min(L.SEQUENCIA) AS SEQUENCIA, min(L.NUMERO_LOTE) AS NUMERO_LOTE, min(L.DATA) AS DATA,\n"
        "         max(L.RASTREADO) AS RASTREADO, string_agg(L.OBSERVACOES, ' ') AS OBSERVACOES,\n"
        "         min(L.ID_LOTE_ABATE) AS ID_LOTE_ABATE\n"
        "    FROM LOTES L GROUP BY 1)\n"
        "SELECT K.ID_ORDEM_COMPRA_GADO, K.ID_LOTE_ABATE, K.DATA,\n");
    // Both branches must yield the same three columns, LOTES, NUMERO_LOTES and CURRAL, so that the
    // reader of the rows need not know the grouping. The casts to text keep the lot form in line
    // with the joined lists of the order form.
    if (porOrdem)
        s += QStringLiteral(
            "       valto_pec.pkg_lote_abate__lotes(K.ID_ORDEM_COMPRA_GADO, K.DATA::date) AS LOTES,\n"
            "       valto_pec.pkg_lote_abate__concatena_lotes(K.ID_ORDEM_COMPRA_GADO, K.DATA::date) AS NUMERO_LOTES,\n"
            "       valto_pec.pkg_lote_abate__currais_ordem_compra(K.ID_ORDEM_COMPRA_GADO, K.DATA::date) AS CURRAL,\n");
    else
        s += QStringLiteral(
            "       K.SEQUENCIA::text AS LOTES, K.NUMERO_LOTE::text AS NUMERO_LOTES,\n"
            "       valto_pec.pkg_lote_abate__currais(K.ID_LOTE_ABATE) AS CURRAL,\n");
    // SEQUENCIA_MAXIMA is a running total: rows of 10, 20 and 5 heads show 10, 30 and 35, and
    // TOTAL_PREVISTA shows 35 on each. CHAVE in the window order keeps rows of equal sequence from
    // being summed together as peers. The item subquery aggregates without GROUP BY, so an order
    // without items still gets its row, with zero heads.
    s += QStringLiteral(
        "       valto_pec.pkg_lote_abate__nome_pecuarista(K.ID_ORDEM_COMPRA_GADO) AS PECUARISTA,\n"
        "       PR.DESCRICAO AS PROPRIEDADE_RURAL, O.PROCEDENCIA, O.OBSERVACAO_RECEBIMENTO, K.OBSERVACOES,\n"
        "       CASE K.RASTREADO WHEN 1 THEN 'Sim' ELSE 'Não' END AS RASTREADO,\n"
        "       valto_pec.pkg_gta__concatena_gta_ordem_compra_uf(K.ID_ORDEM_COMPRA_GADO) AS GTA,\n"
        "       IT.*,\n"
        "       sum(IT.QUANTIDADE_PREVISTA) OVER (ORDER BY K.SEQUENCIA, K.CHAVE) AS SEQUENCIA_MAXIMA,\n"
        "       sum(IT.QUANTIDADE_PREVISTA) OVER () AS TOTAL_PREVISTA\n"
        "  FROM CHAVES K\n"
        "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = K.ID_ORDEM_COMPRA_GADO\n"
        "  LEFT JOIN VALTO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL\n"
        "  LEFT JOIN LATERAL (\n"
        "    SELECT coalesce(sum(I.QUANTIDADE), 0) AS QUANTIDADE_PREVISTA,\n"
        "           ") + colunasTipos(tipos, QStringLiteral("I.QUANTIDADE"), true, false) + QStringLiteral("\n"
        "      FROM VALTO_PEC.ITEM_ORDEM_COMPRA_GADO I\n"
        "      JOIN VALTO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO\n"
        "     WHERE I.ID_ORDEM_COMPRA_GADO = K.ID_ORDEM_COMPRA_GADO) IT ON true\n"
        " ORDER BY K.SEQUENCIA, K.CHAVE");
    return s;
}

// Receiving: one row per lot from its allocated corrals.
QString sqlRecebimento(const std::vector<Tipo> &tipos, bool emergencia, const QString &foraMachos = QString()) {
    // Corrals, weighings and documents are aggregated in separate lateral subqueries, because
    // joining them directly would multiply the sums. The document counts are DISTINCT for the same
    // reason: two corrals fed by one receiving with 30 documents meet 60 joined rows but count 30.
    // Names recorded for the lot win over those of the order. A company without a PARAMETROS row
    // has no extra restriction; with the flags at 1, only lots in situation 'C', or only closed
    // lots with allocated heads, are listed. Heads without a species count in QUANTIDADE_ALOCADA
    // but in no kind column.
    return QStringLiteral(
        "SELECT L.DATA, L.ID_ORDEM_COMPRA_GADO, L.ID_LOTE_ABATE, L.SEQUENCIA, L.NUMERO_LOTE,\n"
        "       valto_pec.pkg_lote_abate__currais(L.ID_LOTE_ABATE) AS CURRAL,\n"
        "       coalesce(valto_pec.pkg_lote_abate__propriedade_rural_lote(L.ID_LOTE_ABATE),\n"
        "                valto_pec.pkg_lote_abate__propriedade_rural(O.ID_ORDEM_COMPRA_GADO)) AS PROCEDENCIA,\n"
        "       coalesce(valto_pec.pkg_lote_abate__nome_pecuarista_lote(L.ID_LOTE_ABATE),\n"
        "                valto_pec.pkg_lote_abate__nome_pecuarista(O.ID_ORDEM_COMPRA_GADO)) AS PECUARISTA,\n"
        "       valto_pec.pkg_especie_gado__especie_gado_lote(L.ID_LOTE_ABATE) AS ESPECIE,\n"
        "       coalesce(Q.QUANTIDADE_ALOCADA, 0) AS QUANTIDADE,\n"
        "       (SELECT coalesce(sum(I.QUANTIDADE), 0) FROM VALTO_PEC.ITEM_ORDEM_COMPRA_GADO I\n"
        "         WHERE I.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO) AS QUANTIDADE_PREVISTA,\n"
        "       (SELECT count(*) FROM VALTO_PEC.CARCACA_PESAGEM CP WHERE CP.ID_LOTE_ABATE = L.ID_LOTE_ABATE)"
        " AS QUANTIDADE_ABATIDA,\n"
        "       AB.QTD_ABATIDA_BOVINOS, AB.QTD_ABATIDA_OVINOS,\n"
        "       Q.*,\n"
        "       L.OBSERVACOES, O.OBSERVACAO_RECEBIMENTO, L.RASTREADO AS LOTE_RASTREADO,\n"
        "       CASE L.RASTREADO WHEN 1 THEN 'Sim' ELSE 'Não' END AS RASTREADO,\n"
        "       PR.DESCRICAO AS PROPRIEDADE_RURAL,\n"
        "       valto_pec.pkg_lote_abate__gta_lote_abate(L.ID_LOTE_ABATE) AS GTA, G.ESTADO,\n"
        "       coalesce(G.DOCUMENTOS, 0) AS DOCUMENTOS_DIA, coalesce(G.DESCLASSIFICADOS, 0) AS DESCLASSIFICADOS,\n"
        "       sum(coalesce(Q.QUANTIDADE_ALOCADA, 0)) OVER (ORDER BY L.DATA, L.SEQUENCIA, L.ID_ORDEM_COMPRA_GADO,\n"
        "                                           L.NUMERO_LOTE, L.ID_LOTE_ABATE) AS SEQUENCIA_MAXIMA,\n"
        "       LP.ID_LINHA_PRODUCAO || ' - ' || LP.DESCRICAO AS LINHA_PRODUCAO,\n"
        "       (SELECT sum(PG.PESO_LIQUIDO) FROM VALTO_PEC.RECEBIMENTO_GADO RG\n"
        "          JOIN VALTO_PEC.PESAGEM_GADO PG ON PG.ID_PESAGEM_GADO = RG.ID_PESAGEM_GADO\n"
        "         WHERE RG.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO) AS PESO_LIQUIDO_BALANCAO,\n"
        "       coalesce(PA.IDENTIFICACAO_EMPRESA_ESCALA, EMP.RAZAO_SOCIAL) AS EMPRESA_ESCALA,\n"
        "       'SIF ' || EMP.SIF AS SIF, EMP.UF AS UF_EMPRESA,\n"
        "       concat_ws(', ', nullif(EMP.ENDERECO, ''), nullif(EMP.NUMERO, '')) AS ENDERECO_EMPRESA,\n"
        "       EMP.CIDADE AS CIDADE_EMPRESA\n"
        "  FROM VALTO_PEC.LOTE_ABATE L\n"
        "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"
        "  JOIN VALTO_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = O.CODIGO_EMPRESA\n"
        "  LEFT JOIN VALTO_PEC.PARAMETROS PA ON PA.CODIGO_EMPRESA = O.CODIGO_EMPRESA\n"
        "  LEFT JOIN VALTO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL\n"
        "  LEFT JOIN VALTO_PCP.LINHA_PRODUCAO LP ON LP.ID_LINHA_PRODUCAO = O.ID_LINHA_PRODUCAO\n") +
           QString::fromLatin1(kPais) + QStringLiteral(
        "  LEFT JOIN LATERAL (\n"
        "    SELECT sum(C.QUANTIDADE) AS QUANTIDADE_ALOCADA,\n"
        "           ") + colunasTipos(tipos, QStringLiteral("C.QUANTIDADE"), false, emergencia, foraMachos) + QStringLiteral("\n"
        "      FROM VALTO_PEC.LOTE_ABATE_CURRAL C\n"
        "      JOIN VALTO_PEC.ITEM_RECEBIMENTO_GADO IR ON IR.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO\n"
        "      LEFT JOIN VALTO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = IR.ID_ESPECIE_GADO\n"
        "     WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE) Q ON true\n"
        "  LEFT JOIN LATERAL (\n"
        "    SELECT count(*) FILTER (WHERE upper(coalesce(EA.DESCRICAO, '')) <> 'OVINOS') AS QTD_ABATIDA_BOVINOS,\n"
        "           count(*) FILTER (WHERE upper(EA.DESCRICAO) = 'OVINOS') AS QTD_ABATIDA_OVINOS\n"
        "      FROM VALTO_PEC.CARCACA_PESAGEM CP\n"
        "      LEFT JOIN VALTO_PEC.ESPECIE_GADO EA ON EA.ID_ESPECIE_GADO = CP.ID_ESPECIE_GADO\n"
        "     WHERE CP.ID_LOTE_ABATE = L.ID_LOTE_ABATE) AB ON true\n"
        "  LEFT JOIN LATERAL (\n"
        "    SELECT count(DISTINCT D.ID_DOCUMENTO_ANIMAL) AS DOCUMENTOS,\n"
        "           count(DISTINCT D.ID_DOCUMENTO_ANIMAL) FILTER (WHERE D.DESCLASSIFICADO = 1) AS DESCLASSIFICADOS,\n"
        "           min(UF.NOME) AS ESTADO\n"
        "      FROM VALTO_PEC.LOTE_ABATE_CURRAL C\n"
        "      JOIN VALTO_PEC.ITEM_RECEBIMENTO_GADO IR ON IR.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO\n"
        "      JOIN VALTO_PEC.GTA_RECEBIMENTO GT ON GT.ID_RECEBIMENTO_GADO = IR.ID_RECEBIMENTO_GADO\n"
        "      LEFT JOIN VALTO_MAT.ESTADO UF ON UF.UF = GT.UF\n"
        "      LEFT JOIN VALTO_PEC.DOCUMENTO_ANIMAL D ON D.ID_GTA_RECEBIMENTO = GT.ID_GTA_RECEBIMENTO\n"
        "     WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE) G ON true\n"
        " WHERE ") + QString::fromLatin1(kFiltroDia) + QStringLiteral("\n"
        "   AND (coalesce(PA.IMPRIME_SOMENTE_LOTE_INTEGRAL, 0) <> 1 OR L.SITUACAO_LOTE = 'C')\n"
        "   AND (coalesce(PA.FECHAMENTO_ESCALA_ABATE, 0) <> 1\n"
        "        OR (L.DATA_FECHAMENTO IS NOT NULL AND coalesce(Q.QUANTIDADE_ALOCADA, 0) > 0))\n"
        " ORDER BY L.SEQUENCIA, L.NUMERO_LOTE, L.ID_LOTE_ABATE");
}

} // namespace

// Matching ignores case, so the mixed-case names from datasetDoRelatorio fit the capitals below.
// The kinds in each list fix the column names of the result, so changing a list changes what the
// report can read.
QString sqlDataset(const QString &dataset) {
    const QString d = dataset.toUpper();
    if (d == QLatin1String("Q_ESCALAABATE_PREV")) return sqlPrevisao(true, {touro(false), ovinos()});
    if (d == QLatin1String("Q_ESCALAABATELAYOUT_F_PREV")) return sqlPrevisao(true, {touro(false), vaquillas()});
    // An empty kind list leaves just QTD_MACHOS and QTD_FEMEAS with their prices, one row per lot.
    if (d == QLatin1String("Q_ESCALAABATE_PREVC")) return sqlPrevisao(false, {});
    if (d == QLatin1String("Q_ESCALAABATE_PREV_D")) return sqlPrevisao(false, {touro(false), bufalos()});
    if (d == QLatin1String("Q_ESCALAABATE_REC")) return sqlRecebimento({touro(true), ovinos(), vitelo()}, false);
    if (d == QLatin1String("Q_ESCALAABATE_D")) return sqlRecebimento({touro(true), bufalo(), bufala()}, false);
    if (d == QLatin1String("Q_ESCALAABATELAYOUT_F")) return sqlRecebimento({touro(true), vaquillas()}, false);
    // Males described as 'BI' are kept out of QTD_MACHOS; females so described still count under
    // QTD_FEMEAS. The true adds an EMERG_ column beside each count.
    if (d == QLatin1String("Q_ESCABATE_LB")) return sqlRecebimento({touro(false), bufalo(), bufala()}, true,
                              QStringLiteral("(upper(E.DESCRICAO) = 'BI')"));
    if (d == QLatin1String("Q_ESCABATE_LC") || d == QLatin1String("Q_ESCABATE_LE")) return sqlRecebimento({}, true);
    return {};
}

// For 20 traced heads, 0 documents give "RB" with the quotes as part of the text, 18 give R*, and
// 20 or more give R, or R* when something was declassified.
QString flagRastreado(bool rastreado, qlonglong documentos, qlonglong cabecas, bool desclassificado) {
    if (!rastreado) return {};
    // Must be tested before the shortfall below, since 0 is also less than 20 and would come out
    // as R*.
    if (documentos == 0) return QStringLiteral("\"RB\"");
    if (documentos < cabecas) return QStringLiteral("R*");
    return desclassificado ? QStringLiteral("R*") : QStringLiteral("R");
}

// The separator appears only when both parts have text, so an untraced lot keeps its remark
// unchanged and a traced one without remarks shows the bare flag.
QString observacaoRastreado(const QString &flag, const QString &observacao) {
    if (flag.isEmpty()) return observacao;
    if (observacao.isEmpty()) return flag;
    return flag + QStringLiteral(" - ") + observacao;
}

} // namespace valto::escala
