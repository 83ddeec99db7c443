#include "escala_abate.h"

#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"

#include <QMap>

namespace valto::escala {

namespace {

// The names here must match the placeholders of kFiltroDia and of the package calls below. A new
// placeholder in the day filter has to be added here as well, or the statements built on it have
// no value for it.
db::Params params(const Selecao &s) {
    return db::Params{{QStringLiteral("DATA_ABATE"), s.data},
                      {QStringLiteral("CODIGO_EMPRESA"), s.empresa},
                      {QStringLiteral("ID_LINHA_PRODUCAO"), s.linha}};
}

// The day's lots of company and line, as every statement of the schedule filters them.
const char *kFiltroDia =
    "L.DATA = :DATA_ABATE::date\n"
    "   AND (:CODIGO_EMPRESA::numeric = 0 OR O.CODIGO_EMPRESA = :CODIGO_EMPRESA::numeric)\n"
    "   AND (:ID_LINHA_PRODUCAO::numeric = 0 OR O.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO::numeric)";

// Gives one row per lot of the day, with no ORDER BY, because the callers wrap it as subquery B
// and sort outside. The lateral joins return at most one row each, so they do not multiply lots; a
// join added here must keep to that, or the window totals count a lot twice.
QString sqlLotes(bool completa) {
    // QUANTIDADE stays null until corrals are allocated, while QUANTIDADE_PREVISTA then falls back
    // to the order's items: items of 20 and 15 heads with no corral give null and 35, and after
    // allocating 12 heads both show 12. In PECUARISTA the nullif calls turn an empty text into
    // null, so that coalesce moves on to the next source; the adviser's name is taken just for an
    // order without an owner.
    QString s = QStringLiteral(
        "SELECT L.DATA, L.ID_ORDEM_COMPRA_GADO, L.ID_LOTE_ABATE, L.SEQUENCIA, L.NUMERO_LOTE, L.SITUACAO_LOTE,\n"
        "       L.DATA_INICIO, L.DATA_FIM, L.RASTREADO, L.USUARIO_FECHAMENTO, L.ID_DESTINO_ABATE,\n"
        "       L.CAMARA_RESFRIAMENTO, L.DIF, L.DIA_PROVAVEL_DESOSSA, L.EMERGENCIA,\n"
        "       substr(valto_pec.statusescalaabate(L.ID_LOTE_ABATE), 1, 24) AS STATUS,\n"
        "       substr(valto_pec.pkg_lote_abate__currais(L.ID_LOTE_ABATE), 1, 40) AS CURRAL,\n"
        "       coalesce(substr(valto_pec.pkg_lote_abate__propriedade_rural_lote(L.ID_LOTE_ABATE), 1, 200),\n"
        "                substr(valto_pec.pkg_lote_abate__propriedade_rural(O.ID_ORDEM_COMPRA_GADO), 1, 200),\n"
        "                substr(P.DESCRICAO, 1, 200)) AS PROCEDENCIA,\n"
        "       coalesce(nullif(substr(valto_pec.pkg_lote_abate__nome_pecuarista_lote(L.ID_LOTE_ABATE), 1, 200), ''),\n"
        "                CASE WHEN O.ID_ENTIDADE_PROPRIETARIO IS NULL THEN substr(ACE.NOME, 1, 200) END,\n"
        "                nullif(substr(valto_pec.pkg_lote_abate__nome_pecuarista(O.ID_ORDEM_COMPRA_GADO), 1, 200), ''),\n"
        "                substr(PRO.NOME, 1, 200)) AS PECUARISTA,\n"
        "       substr(valto_pec.pkg_especie_gado__especie_gado(O.ID_ORDEM_COMPRA_GADO, NULL, L.ID_LOTE_ABATE), 1, 200)"
        " AS ESPECIE,\n"
        "       Q.QUANTIDADE,\n"
        "       coalesce(Q.QUANTIDADE, (SELECT sum(I.QUANTIDADE) FROM VALTO_PEC.ITEM_ORDEM_COMPRA_GADO I\n"
        "                                WHERE I.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO)) AS QUANTIDADE_PREVISTA,\n"
        "       substr(L.OBSERVACOES, 1, 200) AS OBSERVACOES,\n"
        "       coalesce(Q.TOURO, 0) AS QUANTIDADE_TOURO, coalesce(Q.OVINOS, 0) AS QUANTIDADE_OVINOS,\n"
        "       coalesce(Q.BOI, 0) AS QUANTIDADE_BOI, coalesce(Q.VACA, 0) AS QUANTIDADE_VACA,\n"
        "       R.DATA_CHEGADA,\n"
        "       coalesce(substr(O.OBSERVACAO_RECEBIMENTO, 1, 250),\n"
        "                substr(valto_pec.pkg_lote_abate__observacao_currais(L.ID_LOTE_ABATE), 1, 70))"
        " AS OBSERVACAO_RECEBIMENTO,\n"
        "       CASE L.RASTREADO WHEN 0 THEN 'Não' WHEN 1 THEN 'Sim' END AS LOTE_RASTREAO,\n"
        "       P.DESCRICAO AS PROPRIEDADE_RURAL, P.NUMERO_CAR,\n"
        "       to_char(L.DATA_FECHAMENTO, 'DD/MM/YYYY HH24:MI:SS') AS DATA_FECHAMENTO,\n"
        "       D.SIGLA, D.DESCRICAO AS DESCRICAO_DESTINO_ABATE,\n"
        "       PA.HORA_INICIO_ABATE, PA.LIMITE_HORAS_INICIO_ABATE, PA.QUANTIDADE_CABECA_ABATE_HORA, PA.HABILITADO_UE,\n"
        "       O.DATA_ABATE, O.ID_LINHA_PRODUCAO, O.CODIGO_EMPRESA, O.PESO_MORTO, O.PRIORIDADE_SOLICITACAO,\n"
        "       O.ID_PROPRIEDADE_RURAL, O.ID_PROPRIEDADE_RURAL_RECEB, PR.NUMERO_CAR AS NUMERO_CAR_RECEB");
    // These columns read alias M, which exists only through the join added further down under the
    // same flag. The two blocks have to change together, or the statement fails.
    if (completa)
        s += QStringLiteral(
            ",\n       M.ID_ORDEM_COMPRA_MONITORAMENTO, M.ID_MONITORAMENTO,\n"
            "       M.DATA_SOLICITACAO, M.MENSAGEM, M.ID_SOLICITACAO,\n"
            "       CASE M.SITUACAO_MONITORAMENTO WHEN 0 THEN 'Em Aberto' WHEN 1 THEN 'Liberado' WHEN 2 THEN 'Alerta'\n"
            "                      WHEN 3 THEN 'Bloqueado' END AS DESCRICAO_MONITORAMENTO,\n"
            "       CASE M.SITUACAO_SOLICITACAO WHEN 0 THEN 'Em Aberto' WHEN 1 THEN 'Em Análise' WHEN 2 THEN 'Respondida'\n"
            "                      WHEN 3 THEN 'Dados Insuficiente' END AS DESCRICAO_SOLICITACAO");
    // the lot's version as read: a lot another session changed is not written over
    s += QStringLiteral(",\n       ") + db::rowVersionColumn(QStringLiteral("L"));
    // Subquery Q counts corral heads only from receivings of the lot's own order. Any female
    // counts as VACA whatever her description, while males split into TOURO, OVINOS and, for other
    // descriptions, BOI. A row with no species, or a male without a description, enters QUANTIDADE
    // but none of the four groups, so the groups can add up to less than the total. As an
    // aggregate without GROUP BY, Q yields a row even for a lot with no corral. The arrival date
    // comes from the order's receiving with the lowest id.
    s += QStringLiteral(
        "\n  FROM VALTO_PEC.LOTE_ABATE L\n"
        "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"
        "  LEFT JOIN VALTO_PEC.PARAMETROS PA ON PA.CODIGO_EMPRESA = O.CODIGO_EMPRESA\n"
        "  LEFT JOIN VALTO_VEN.ENTIDADE ACE ON ACE.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR\n"
        "  LEFT JOIN VALTO_VEN.ENTIDADE PRO ON PRO.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO\n"
        "  LEFT JOIN VALTO_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL\n"
        "  LEFT JOIN VALTO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL_RECEB\n"
        "  LEFT JOIN VALTO_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE\n"
        "  LEFT JOIN LATERAL (\n"
        "    SELECT sum(C.QUANTIDADE) AS QUANTIDADE,\n"
        "           sum(C.QUANTIDADE) FILTER (WHERE E.SEXO = 'M' AND upper(E.DESCRICAO) = 'TOURO') AS TOURO,\n"
        "           sum(C.QUANTIDADE) FILTER (WHERE E.SEXO = 'M' AND upper(E.DESCRICAO) = 'OVINOS') AS OVINOS,\n"
        "           sum(C.QUANTIDADE) FILTER (WHERE E.SEXO = 'M' AND upper(E.DESCRICAO) NOT IN ('TOURO', 'OVINOS'))"
        " AS BOI,\n"
        "           sum(C.QUANTIDADE) FILTER (WHERE E.SEXO = 'F') AS VACA\n"
        "      FROM VALTO_PEC.LOTE_ABATE_CURRAL C\n"
        "      JOIN VALTO_PEC.ITEM_RECEBIMENTO_GADO IR ON IR.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO\n"
        "      JOIN VALTO_PEC.RECEBIMENTO_GADO RG ON RG.ID_RECEBIMENTO_GADO = IR.ID_RECEBIMENTO_GADO\n"
        "                                      AND RG.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO\n"
        "      LEFT JOIN VALTO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = IR.ID_ESPECIE_GADO\n"
        "     WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE) Q ON true\n"
        "  LEFT JOIN LATERAL (SELECT RG.DATA_CHEGADA FROM VALTO_PEC.RECEBIMENTO_GADO RG\n"
        "                      WHERE RG.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO\n"
        "                      ORDER BY RG.ID_RECEBIMENTO_GADO LIMIT 1) R ON true\n");
    // The highest id wins, so an order monitored several times shows its latest record and still
    // takes one row.
    if (completa)
        s += QStringLiteral(
            "  LEFT JOIN LATERAL (SELECT * FROM VALTO_PEC.ORDEM_COMPRA_MONITORAMENTO MM\n"
            "                      WHERE MM.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO\n"
            "                      ORDER BY MM.ID_ORDEM_COMPRA_MONITORAMENTO DESC LIMIT 1) M ON true\n");
    // The filter reads the order's company and line through alias O, so any statement that appends
    // it needs both L and O joined.
    s += QStringLiteral(" WHERE ") + QString::fromLatin1(kFiltroDia);
    return s;
}

// Sums over the whole day, repeated in each row by the empty OVER (). Sheep are left out of
// QUANTIDADE_TOTAL, and bulls are included in QUANTIDADE_BOI_TOTAL: 10 BOI, 2 TOURO, 5 VACA and 7
// OVINOS give a total of 17, a BOI total of 12 and an OVINOS total of 7. The text expects alias B
// and brings no leading comma, which the callers supply.
QString totais() {
    return QStringLiteral(
        "       sum(B.QUANTIDADE_TOURO) OVER () + sum(B.QUANTIDADE_VACA) OVER () + sum(B.QUANTIDADE_BOI) OVER ()"
        " AS QUANTIDADE_TOTAL,\n"
        "       sum(B.QUANTIDADE_BOI) OVER () + sum(B.QUANTIDADE_TOURO) OVER () AS QUANTIDADE_BOI_TOTAL,\n"
        "       sum(B.QUANTIDADE_VACA) OVER () AS QUANTIDADE_VACA_TOTAL,\n"
        "       sum(B.QUANTIDADE_TOURO) OVER () AS QUANTIDADE_TOURO_TOTAL,\n"
        "       sum(B.QUANTIDADE_OVINOS) OVER () AS QUANTIDADE_OVINOS_TOTAL,\n"
        "       sum(B.QUANTIDADE_PREVISTA) OVER () AS QUANTIDADE_PREVISTA_TOTAL");
}

} // namespace

// The predicted start adds to the starting time the heads of all earlier lots divided by the
// hourly rate. With 60 heads an hour, lots of 120 and 60 ahead pass 2 + 1 = 3 hours into the
// conversion. The first lot has an empty window frame, whose null sum becomes 0, so it begins at
// the starting time itself. The window uses the same order as the final ORDER BY, and the two must
// stay equal or the times no longer follow the rows shown. Lots without allocated corrals add no
// time.
QString sqlListaEscala() {
    // A stored rate of 0 or less counts as 1, like a missing one.
    return QStringLiteral("/*PRG#3281*/ SELECT B.*,\n") + totais() +
           QStringLiteral(
               ",\n       CASE WHEN B.HORA_INICIO_ABATE IS NOT NULL THEN\n"
               "         B.DATA_ABATE\n"
               "         + valto.transforma_hora_segundos(valto.transforma_numero_hora(coalesce(sum(\n"
               "             coalesce(B.QUANTIDADE, 0) / CASE WHEN coalesce(B.QUANTIDADE_CABECA_ABATE_HORA, 1) <= 0 THEN 1\n"
               "                                              ELSE coalesce(B.QUANTIDADE_CABECA_ABATE_HORA, 1) END)\n"
               "           OVER (ORDER BY B.SEQUENCIA, B.NUMERO_LOTE, B.ID_LOTE_ABATE\n"
               "                 ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING), 0))) / 86400 * interval '1 day'\n"
               "         + valto.transforma_hora_minuto(B.HORA_INICIO_ABATE) / 1440 * interval '1 day' END"
               " AS PREVISAO_INICIO,\n"
               "       CASE WHEN B.DATA_CHEGADA IS NOT NULL AND B.LIMITE_HORAS_INICIO_ABATE IS NOT NULL THEN\n"
               "         B.DATA_CHEGADA + valto.transforma_hora_minuto(B.LIMITE_HORAS_INICIO_ABATE) * interval '1 minute'"
               " END AS INICIO_ABATE_LIBERADO\n"
               "  FROM (\n") +
           sqlLotes(true) +
           QStringLiteral("\n) B\n ORDER BY B.SEQUENCIA, B.NUMERO_LOTE, B.ID_LOTE_ABATE");
}

// The lighter form of the list, without monitoring data and predicted times but with the same
// totals. atualizaCabecasPorHora uses it as a subquery to read the day's heads.
QString sqlValidaQuantidade() {
    return QStringLiteral("/*PRG#3281*/ SELECT B.*,\n") + totais() + QStringLiteral("\n  FROM (\n") +
           sqlLotes(false) + QStringLiteral("\n) B\n ORDER BY B.SEQUENCIA, B.NUMERO_LOTE");
}

// The names follow the short query and then the totals. The lot's version column sits between the
// two in the SQL and is not listed, nor are the monitoring columns and the two predicted times, so
// an index in this list must not be used as a column position. The pieces are joined before the
// split, so a missing space at the end of one would fuse two names and a double space would add an
// empty one.
QStringList colunasEscala() {
    return QString::fromLatin1(
               "DATA ID_ORDEM_COMPRA_GADO ID_LOTE_ABATE SEQUENCIA NUMERO_LOTE SITUACAO_LOTE DATA_INICIO DATA_FIM RASTREADO "
               "USUARIO_FECHAMENTO ID_DESTINO_ABATE CAMARA_RESFRIAMENTO DIF DIA_PROVAVEL_DESOSSA EMERGENCIA STATUS CURRAL "
               "PROCEDENCIA PECUARISTA ESPECIE QUANTIDADE QUANTIDADE_PREVISTA OBSERVACOES QUANTIDADE_TOURO "
               "QUANTIDADE_OVINOS QUANTIDADE_BOI QUANTIDADE_VACA DATA_CHEGADA OBSERVACAO_RECEBIMENTO LOTE_RASTREAO "
               "PROPRIEDADE_RURAL NUMERO_CAR DATA_FECHAMENTO SIGLA DESCRICAO_DESTINO_ABATE HORA_INICIO_ABATE "
               "LIMITE_HORAS_INICIO_ABATE QUANTIDADE_CABECA_ABATE_HORA HABILITADO_UE DATA_ABATE ID_LINHA_PRODUCAO "
               "CODIGO_EMPRESA PESO_MORTO PRIORIDADE_SOLICITACAO ID_PROPRIEDADE_RURAL ID_PROPRIEDADE_RURAL_RECEB "
               "NUMERO_CAR_RECEB QUANTIDADE_TOTAL QUANTIDADE_BOI_TOTAL QUANTIDADE_VACA_TOTAL QUANTIDADE_TOURO_TOTAL "
               "QUANTIDADE_OVINOS_TOTAL QUANTIDADE_PREVISTA_TOTAL")
        .split(QLatin1Char(' '));
}

QString sqlProximaSequenciaDoLote() {
    return QStringLiteral(
        "(SELECT valto_pec.pkg_lote_abate__proxima_sequencia(:DATA::date, O.CODIGO_EMPRESA,\n"
        "          CASE WHEN coalesce(PA.FORMA_ESCALA_ABATE, 'L') = 'E' THEN 0 ELSE O.ID_LINHA_PRODUCAO END)\n"
        "   FROM VALTO_PEC.ORDEM_COMPRA_GADO O LEFT JOIN VALTO_PEC.PARAMETROS PA ON PA.CODIGO_EMPRESA = O.CODIGO_EMPRESA\n"
        "  WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)");
}

// Whole-number division plus one: 0 and 22 heads give 1, 23 give 2, and 230 give 11, so an exact
// multiple also moves up. For a total of zero or more the result is at least 1, which suits a rate
// that the schedule list divides by.
qlonglong cabecasPorHora(qlonglong totalCabecas) { return totalCabecas / 23 + 1; }

// Derives the hourly rate from the day's total and stores it for the company. False means either
// that the day has no lots or that the database function answered 0 or less.
bool atualizaCabecasPorHora(db::Database &d, const Selecao &s) {
    // The total is the same in each row of the inner query, so max merely picks it. Aggregating
    // without GROUP BY also guarantees one row to read, with a count of 0 on an empty day.
    db::Result r = d.exec(QStringLiteral("SELECT max(X.QUANTIDADE_TOTAL), count(*) FROM (") + sqlValidaQuantidade() +
                              QStringLiteral(") X"),
                          params(s));
    // Without this exit an empty day would overwrite the company's rate with cabecasPorHora(0),
    // which is 1.
    if (db::variantToInt(r.value(0, 1)) == 0) return false;
    const qlonglong n = cabecasPorHora(db::variantToInt(r.value(0, 0)));
    db::Transaction t(d);
    // a day of all lines still writes the setting of its company
    // the setting is the administrator's: the database checks the user and the company
    const QVariant a = d.scalar(QStringLiteral("/*PRG#3281*/ SELECT valto_pec.grava_cabecas_abate_hora(:CODIGO_EMPRESA, :QUANTIDADE)"),
                                {{QStringLiteral("QUANTIDADE"), n}, {QStringLiteral("CODIGO_EMPRESA"), s.empresa}});
    // The function called above writes although it is run through a SELECT, so its work lasts only
    // through this commit.
    t.commit();
    return db::variantToInt(a) > 0;
}

// Counts weighed carcasses, not lots, within the selection. Zero is the answer that matters:
// fechaEscala checks and redoes the lot numbers only then, and regrasBotoes stops reordering in a
// closing company once it is above zero.
qlonglong abatidos(db::Database &d, const Selecao &s) {
    return db::variantToInt(d.scalar(QStringLiteral("/*PRG#3281*/ SELECT count(*) AS ABATIDOS\n"
                                                    "  FROM VALTO_PEC.CARCACA_PESAGEM C\n"
                                                    "  JOIN VALTO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE\n"
                                                    "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO O"
                                                    " ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"
                                                    " WHERE ") +
                                         QString::fromLatin1(kFiltroDia),
                                     params(s)));
}

// Trimmed, so a setting holding nothing but spaces reads as empty.
QString localRecebimentoAnimais(db::Database &d, const QVariant &empresa) {
    return db::variantToString(
               d.scalar(QStringLiteral("SELECT LOCAL_RECEBIMENTO_ANIMAIS FROM VALTO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :C"),
                        {{QStringLiteral("C"), empresa}}))
        .trimmed();
}

// Tells whether the database has the VAVO user. The functions below that read or run objects in
// that schema depend on it, so this should be asked first.
bool vavoExiste(db::Database &d) {
    return db::variantToInt(d.scalar(QStringLiteral("SELECT count(*) FROM ALL_USERS WHERE USERNAME = 'VAVO'"))) > 0;
}

// The company is compared exactly here, without the meaning of "all" that 0 has in the day filter,
// and the line is not considered: an export counts for the whole day of a company.
bool exportada(db::Database &d, const Selecao &s) {
    return db::variantToInt(d.scalar(QStringLiteral("SELECT count(*) FROM VAVO.HISTORICO_EXPORTACAO_ESCALA\n"
                                                    " WHERE DATA = :DATA_ABATE::date AND CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                                     {{QStringLiteral("DATA_ABATE"), s.data},
                                      {QStringLiteral("CODIGO_EMPRESA"), s.empresa}})) > 0;
}

// Works without the database, purely from the state passed in. The order of steps matters: base
// state, export lock, closing rules that assign several flags anew, then an empty list and the
// user's rights, which can only switch buttons off. For example, an open day of a closing company
// with 3 lots, 5 weighed carcasses, no VAVO and full rights ends with novo, altera, exclui and
// fechar on, and adianta, retarda and exportar off.
EstadoBotoes regrasBotoes(const EntradaBotoes &e) {
    EstadoBotoes b;
    // reordering stops once carcasses of a closing company were weighed
    const bool mover = !e.listaVazia && (!e.fechamentoEscala || e.abatidos == 0);
    b.adianta = b.retarda = mover;
    b.novo = b.altera = b.exclui = true;
    b.exportarVisivel = e.vavo;
    b.exportar = e.vavo && !e.listaVazia;
    // An exported day locks all changes. fechar is not among these flags, so exporting does not
    // switch it off.
    if (e.vavo && e.exportada) b.novo = b.altera = b.exclui = b.adianta = b.retarda = b.exportar = false;
    b.fecharVisivel = e.fechamentoEscala;
    // Depends on the list, and later on the right to change, but not on whether the day is already
    // closed; the button therefore stays enabled on a closed day.
    b.fechar = e.fechamentoEscala && !e.listaVazia;
    if (e.fechamentoEscala) {
        // the closed state decides, even over the export state
        const bool livre = !e.fechada;
        // These assignments replace what was decided above, including the export lock, which is
        // why that lock is applied once more below.
        b.novo = b.altera = b.exclui = b.exportar = livre;
        b.adianta = b.retarda = livre && mover;
        // Repeats the lock that the assignments above have just overwritten. Without it, an
        // exported day that is still open would get its buttons back.
        if (e.vavo && e.exportada) b.novo = b.altera = b.exclui = b.adianta = b.retarda = b.exportar = false;
        // exportar was reset from the closed state alone, so its own conditions, VAVO present and
        // a list with lots, have to be put back.
        b.exportar = b.exportar && e.vavo && !e.listaVazia;
    }
    // Changing and deleting need a lot to act on. novo has no such condition, because a new lot is
    // how an empty day gets its first one.
    b.altera = b.altera && !e.listaVazia;
    b.exclui = b.exclui && !e.listaVazia;
    // Rights come last so that no earlier rule can switch a button back on. Moving, exporting and
    // closing share the right to change, and the two visibility flags ignore rights altogether.
    b.novo = b.novo && e.podeIncluir;
    b.altera = b.altera && e.podeAlterar;
    b.exclui = b.exclui && e.podeExcluir;
    b.adianta = b.adianta && e.podeAlterar;
    b.retarda = b.retarda && e.podeAlterar;
    b.exportar = b.exportar && e.podeAlterar;
    b.fechar = b.fechar && e.podeAlterar;
    return b;
}

// A null answer is raised as an error instead of being converted to a number, so a failed lookup
// cannot pass for a real place in the schedule.
qlonglong proximaSequencia(db::Database &d, const Selecao &s) {
    QVariant v = d.scalar(QStringLiteral("SELECT valto_pec.pkg_lote_abate__proxima_sequencia(:DATA_ABATE::date, "
                                         ":CODIGO_EMPRESA::numeric, :ID_LINHA_PRODUCAO::numeric)"),
                          params(s));
    if (v.isNull()) throw Error(QStringLiteral("Não foi possível ler a sequência da escala de abate."));
    return db::variantToInt(v);
}

// The database function does the move itself; here only the direction picks which of the two runs.
// Both take the lot together with date, company and line, so the caller must pass the selection
// the lot is shown under.
void moveLote(db::Database &d, qlonglong idLote, const Selecao &s, bool adianta) {
    db::Transaction t(d);
    db::Params p = params(s);
    p.set(QStringLiteral("ID_LOTE_ABATE"), idLote);
    d.exec(adianta ? QStringLiteral("SELECT valto_pec.pkg_lote_abate__adianta_abate(:ID_LOTE_ABATE, :DATA_ABATE::date, "
                                    ":CODIGO_EMPRESA, :ID_LINHA_PRODUCAO)")
                   : QStringLiteral("SELECT valto_pec.pkg_lote_abate__retarda_abate(:ID_LOTE_ABATE, :DATA_ABATE::date, "
                                    ":CODIGO_EMPRESA, :ID_LINHA_PRODUCAO)"),
           p);
    t.commit();
}

// Returns the first refusal, with the field it concerns, or nullopt when the lot may be saved; it
// writes nothing. destino may be null. It is set only when an abbreviation was typed, and it can
// hold a found destination even though a later check refuses the lot, so it must not be read as
// approval.
std::optional<Recusa> validaLote(db::Database &d, const Selecao &s, const LoteEmEdicao &l,
                                 std::optional<DestinoEncontrado> *destino) {
    // Tested before any query, because the checks that follow look up the order by this id.
    if (l.idOrdem.isNull() || db::variantToString(l.idOrdem).trimmed().isEmpty())
        return Recusa{QStringLiteral("É necessário selecionar a Ordem de Compra!"), Tipo::Erro,
                      QStringLiteral("ID_ORDEM_COMPRA_GADO"), {}};
    // The id is brought to a plain whole number once, so the queries and the messages use the same
    // text.
    const QString ordem = QString::number(db::variantToInt(l.idOrdem));
    const bool daEmpresa =
        db::variantToInt(d.scalar(QStringLiteral("/*PRG#3281*/ SELECT count(*) FROM VALTO_PEC.ORDEM_COMPRA_GADO O\n"
                                                 " WHERE O.ID_ORDEM_COMPRA_GADO = :ID::numeric\n"
                                                 "   AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                                                 "   AND (:ID_LINHA_PRODUCAO::numeric = 0"
                                                 " OR O.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO::numeric)"),
                                  {{QStringLiteral("ID"), ordem},
                                   {QStringLiteral("CODIGO_EMPRESA"), s.empresa},
                                   {QStringLiteral("ID_LINHA_PRODUCAO"), s.linha}})) > 0;
    if (!daEmpresa)
        return Recusa{QStringLiteral("Ordem de Compra ") + ordem + QStringLiteral(" não encontrada na empresa ") +
                          QString::number(s.empresa) + QStringLiteral("!"),
                      Tipo::Informacao, QStringLiteral("ID_ORDEM_COMPRA_GADO"), {}};
    // A typed abbreviation replaces the id already in the lot. With a blank one the stored id
    // stays and is what the export check below looks at.
    QVariant idDestino = l.idDestino;
    if (!l.sigla.trimmed().isEmpty()) {
        // Only active destinations of type 'P' are accepted, with a null ATIVO counting as active.
        // The comparison is exact, so upper and lower case matter.
        db::Result r = d.exec(QStringLiteral("/*PRG#3281*/ SELECT ID_DESTINO_ABATE, DESCRICAO FROM VALTO_PEC.DESTINO_ABATE\n"
                                             " WHERE SIGLA = :SIGLA AND TIPO_DESTINO = 'P' AND coalesce(ATIVO, 1) = 1"),
                              {{QStringLiteral("SIGLA"), l.sigla.trimmed()}});
        if (r.rowCount() == 0) {
            // An engaged but empty result tells the caller that the abbreviation was looked up and
            // not found, as opposed to an untouched one, where nothing was typed.
            if (destino) *destino = DestinoEncontrado{};
            return Recusa{QStringLiteral("Sigla Inválida!!"), Tipo::Aviso, QStringLiteral("SIGLA"), {}};
        }
        idDestino = r.value(0, 0);
        if (destino) *destino = DestinoEncontrado{r.value(0, 0), db::variantToString(r.value(0, 1))};
    }
    db::Result pa = d.exec(QStringLiteral("SELECT HABILITADO_UE, TIPO_LOTE_ABATE, LOTE_ABATE_RESERVA_PECUARISTA\n"
                                          "  FROM VALTO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                           {{QStringLiteral("CODIGO_EMPRESA"), s.empresa}});
    // A company without a parameter row skips both checks below, and the lot is then accepted.
    const bool temParam = pa.rowCount() > 0;
    // idDestino holds the looked-up destination by now, so a valid abbreviation is enough even if
    // the lot had no id before.
    if (temParam && db::variantToInt(pa.value(0, 0)) == 1 && (idDestino.isNull() || !idDestino.isValid()))
        return Recusa{QStringLiteral("A empresa da Ordem de Compra está com o parâmetro \"Habilitado Exportação para União "
                                     "Européia\" marcado.\rÉ obrigatório informar a PROCEDÊNCIA neste caso."),
                      Tipo::Aviso, QStringLiteral("SIGLA"), QStringLiteral(".:: Advertência ::.")};
    // Three settings must agree: the company's lot type 'M', the global option for reserved manual
    // lots, and the company's own reservation flag. The && order means the global setting is
    // queried only for companies of type 'M'.
    const bool reservado =
        temParam && db::variantToString(pa.value(0, 1)) == QLatin1String("M") &&
        db::variantToInt(d.scalar(QStringLiteral("SELECT coalesce(LOTES_ABATE_MANUAL_RESERVADOS, 0) FROM VALTO.CONFIG_VALTO"))) ==
            1 &&
        db::variantToInt(pa.value(0, 2)) == 1;
    if (reservado) {
        // The number must be one that a receiving of this order carries, and that receiving must
        // have at least one item. A null number equals nothing in SQL and is therefore refused
        // too.
        const bool confere =
            db::variantToInt(d.scalar(
                QStringLiteral("SELECT count(*) FROM VALTO_PEC.RECEBIMENTO_GADO R\n"
                               " WHERE R.ID_ORDEM_COMPRA_GADO = :ID::numeric AND R.NR_LOTE_PECUARISTA = :NUMERO::numeric\n"
                               "   AND EXISTS (SELECT 1 FROM VALTO_PEC.ITEM_RECEBIMENTO_GADO I"
                               " WHERE I.ID_RECEBIMENTO_GADO = R.ID_RECEBIMENTO_GADO)"),
                {{QStringLiteral("ID"), ordem}, {QStringLiteral("NUMERO"), l.numeroLote}})) > 0;
        // The message adds the numbers recorded at the receiving, so the user can correct the
        // field without opening that record.
        if (!confere)
            return Recusa{QStringLiteral("Atenção! O Número de Lote informado não corresponde ao número de lote informado no "
                                         "Recebimento de Gado! Os lotes informados no recebimento são: ") +
                              db::variantToString(d.scalar(
                                  QStringLiteral("SELECT valto_pec.pkg_recebimento_gado__concat_lote_pecuarista(:ID::numeric)"),
                                  {{QStringLiteral("ID"), ordem}})) +
                              QStringLiteral("!"),
                          Tipo::Aviso, QStringLiteral("NUMERO_LOTE"), {}};
    }
    return std::nullopt;
}

// The price rows go before the lot they belong to, so none is left pointing at a deleted lot. With
// both deletes in one transaction, a failure on the lot also brings its prices back.
void excluiLote(db::Database &d, qlonglong idLote) {
    db::Transaction t(d);
    d.exec(QStringLiteral("DELETE FROM VALTO_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = :ID"),
           {{QStringLiteral("ID"), idLote}});
    d.exec(QStringLiteral("DELETE FROM VALTO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :ID"), {{QStringLiteral("ID"), idLote}});
    t.commit();
}

// Checks that lots sharing a number stand next to each other. Numbers 5, 5, 7 at places 1, 2, 3
// pass; 5, 7, 5 fail, because the second 5 is at 3 and the last was at 1, a distance of 2. A hole
// in the sequence between two equal numbers fails in the same way. The query's sort by SEQUENCIA
// is required, since the distance is only meaningful when places ascend.
std::optional<QString> verificaNumerosAdjacentes(db::Database &d, const Selecao &s) {
    db::Result r = d.exec(QStringLiteral("SELECT L.NUMERO_LOTE, L.SEQUENCIA\n"
                                         "  FROM VALTO_PEC.LOTE_ABATE L\n"
                                         "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO O"
                                         " ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"
                                         " WHERE ") +
                              QString::fromLatin1(kFiltroDia) +
                              QStringLiteral("\n ORDER BY L.SEQUENCIA, L.NUMERO_LOTE, L.ID_LOTE_ABATE"),
                          params(s));
    QMap<qlonglong, qlonglong> ultima; // last place seen of each number
    for (int i = 0; i < r.rowCount(); ++i) {
        // A lot without a number is not compared, but it still occupies its place: 5, none, 5 at
        // places 1 to 3 is refused.
        if (r.isNull(i, 0)) continue;
        const qlonglong numero = db::variantToInt(r.value(i, 0)), seq = db::variantToInt(r.value(i, 1));
        // Zero stands for a number not seen yet, so a lot stored at place 0 does not count as a
        // predecessor.
        const qlonglong anterior = ultima.value(numero, 0);
        if (anterior > 0 && seq - anterior > 1) return kMsgAdjacencia;
        // Keeping the latest place, not the first, lets a run of three or more equal numbers pass
        // step by step. Two lots at the same place differ by 0 and pass as well.
        ultima[numero] = seq;
    }
    return std::nullopt;
}

// Closes the day in a fixed order: lock, check and renumber, close, update the forecast, publish,
// commit. A refusal or failure before the commit is thrown and leaves the stored day as it was.
// avisoAbatidos is called only after a successful closing that kept the old numbers because
// carcasses were already weighed.
void fechaEscala(db::Database &d, const Selecao &s, const Publicacao &p, const std::function<void()> &avisoAbatidos) {
    const bool previsao = db::variantToInt(d.scalar(
                              QStringLiteral("SELECT coalesce(UTILIZA_FECHAMENTO_PREVISAO, 0) FROM "
                                             "VALTO_PEC.PARAMETRO_ORDEM_COMPRA_GADO WHERE CODIGO_EMPRESA = :C"),
                              {{QStringLiteral("C"), s.empresa}})) == 1;
    db::Transaction t(d);
    // the day's lots as stored under its lock decide: a lot moved by another
    // terminal while this one asked is seen here
    d.exec(QStringLiteral("SELECT valto_pec.pkg_lote_abate__bloqueia_dia(:DATA_ABATE::date, :CODIGO_EMPRESA)"),
           {{QStringLiteral("DATA_ABATE"), s.data}, {QStringLiteral("CODIGO_EMPRESA"), s.empresa}});
    // Counted after the lock, and the one value steers the number check, the renumbering and the
    // notice at the end. Weighed carcasses keep the lot numbers as they are.
    const bool refaz = abatidos(d, s) == 0;
    if (refaz)
        if (auto recusa = verificaNumerosAdjacentes(d, s)) throw Error(*recusa);
    // the renumbering is part of the closing: a failed closing leaves the numbers as they were
    if (refaz)
        d.exec(QStringLiteral("SELECT valto_pec.pkg_lote_abate__refazer_seq_numero_lote(:DATA_ABATE::date, "
                              ":CODIGO_EMPRESA, :ID_LINHA_PRODUCAO)"),
               params(s));
    // Runs after the renumbering, so the day is closed with its final numbers, and runs whether or
    // not they were redone.
    d.exec(QStringLiteral("SELECT valto_pec.pkg_lote_abate__fechar_escala(:CODIGO_EMPRESA, :DATA_ABATE::date, "
                          ":ID_LINHA_PRODUCAO)"),
           params(s));
    // Placed after the closing and in the same transaction, so the forecast's status is worked out
    // from the day as just closed.
    if (previsao)
        d.exec(QStringLiteral(
                   "UPDATE VALTO_FIN.PREVISAO_ESCALA_EMPRESA\n"
                   "   SET SITUACAO = VALTO_PEC.PKG_ESCALA_ORDEM_COMPRA__SITUACAO_PREVISAO_EMPRESA(0, :DATA_ABATE::date, "
                   ":CODIGO_EMPRESA)\n"
                   " WHERE CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA AND DATA = :DATA_ABATE::date"),
               params(s));
    // Publishing waits until all database steps have succeeded, because the rollback cannot undo a
    // send. It still comes before the commit, so a send that throws keeps the day open.
    if (p.enviaBackEnd) p.enviaBackEnd(s.data);
    // The callbacks are optional: the traceability send needs both of its functions set and the
    // first to answer true. Testing the pointer-like state first avoids calling an empty function.
    if (p.rastreabilidadeAtiva && p.rastreabilidadeAtiva() && p.enviaRastreabilidade) {
        try {
            p.enviaRastreabilidade();
        } catch (...) {
            // the back end already took the day: take it back before the rollback
            if (p.retiraBackEnd) {
                // A failure while taking the day back is swallowed on purpose, so that it does not
                // replace the traceability error, which is the one the caller needs to see.
                try {
                    p.retiraBackEnd(s.data);
                } catch (...) {
                }
            }
            // Rethrows the original traceability error, and leaving here skips the commit.
            throw;
        }
    }
    t.commit();
    // told once the day is closed, so no terminal waits on the day while this one reads
    if (!refaz && avisoAbatidos) avisoAbatidos();
}

void desfazFechamento(db::Database &d, const Selecao &s, const Publicacao &p) {
    // any lot of the day from the integration API keeps it closed, not only the first one read
    const qlonglong daApi = db::variantToInt(d.scalar(QStringLiteral("SELECT count(*) FROM VALTO_PEC.LOTE_ABATE L\n"
                                                                     "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO O"
                                                                     " ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"
                                                                     " WHERE L.ID_LOTE_ABATE_INTEGRA IS NOT NULL AND ") +
                                                          QString::fromLatin1(kFiltroDia),
                                                      params(s)));
    // Thrown before the transaction opens, so neither the stored day nor the back end has been
    // touched. The count follows the selection, so lots of another company or line do not block
    // the reopening.
    if (daApi > 0) throw Error(kMsgOrigemApi);
    db::Transaction t(d);
    d.exec(QStringLiteral("SELECT valto_pec.pkg_lote_abate__desfaz_fechamento_escala(:CODIGO_EMPRESA, "
                          ":DATA_ABATE::date, :ID_LINHA_PRODUCAO)"),
           params(s));
    // Called once the database has accepted the reopening but before it is committed: if the back
    // end refuses, the exception leaves the day closed.
    if (p.retiraBackEnd) p.retiraBackEnd(s.data);
    t.commit();
}

// One row per lot for the traceability export, in schedule order. SEQUENCIA_INICIAL_LOTE is the
// position of the lot's first animal: 1 plus the heads allocated to lots with a lower SEQUENCIA on
// the same date and line. Lots of 30, 45 and 20 heads start at 1, 31 and 76. Two lots at the same
// place would get the same start.
QString sqlEscalaAbateEcotrace() {
    // ID_LOTE_ECOTRACE joins order and place, so order 1500 at place 3 becomes 1500-3, and moving
    // the lot changes it. The destination comes from the anomaly history function and not from the
    // lot's own column, so it can differ from the one in the schedule list. Tax id and
    // registration are taken from the property first and from the owner when the property has
    // none. NUMERO_RG is filled just for an entity of type 'F'.
    return QStringLiteral(
               "/*PRG#3281*/ SELECT EM.CGC AS CNPJ_FRIGORIFICO,\n"
               "       substr(valto_pec.pkg_lote_abate__currais(L.ID_LOTE_ABATE), 1, 250) AS CURRAIS,\n"
               "       L.DATA AS DATA_ABATE, O.NUMERO_MONITORAMENTO_TAC, O.ID_PROPRIEDADE_RURAL, O.ID_ENTIDADE_PROPRIETARIO,\n"
               "       O.ID_ORDEM_COMPRA_GADO,\n"
               "       substr(valto_pec.pkg_gta__concatena_gta_ordem_compra_uf(O.ID_ORDEM_COMPRA_GADO), 1, 1000) AS GTAS,\n"
               "       substr(valto_pec.pkg_especie_gado__especie_gado_lote(L.ID_LOTE_ABATE), 1, 200) AS ESPECIE,\n"
               "       O.ID_ORDEM_COMPRA_GADO || '-' || L.SEQUENCIA AS ID_LOTE_ECOTRACE,\n"
               "       L.ID_LOTE_ABATE, L.SEQUENCIA, L.NUMERO_LOTE,\n"
               "       P.DESCRICAO AS PROPRIEDADE_RURAL, P.CEP AS PROPRIEDADE_CEP, P.ENDERECO AS PROPRIEDADE_ENDERECO,\n"
               "       P.NUMERO AS PROPRIEDADE_NUMERO, P.BAIRRO AS PROPRIEDADE_BAIRRO, P.NIRF, P.INCRA, P.NUMERO_CAR,\n"
               "       CI.DESCRICAO AS PROPRIEDADE_CIDADE, CI.UF AS PROPRIEDADE_ESTADO,\n"
               "       coalesce(P.CNPJ_PROPRIEDADE, EN.CPF_CNPJ) AS CNPJ_PROPRIEDADE,\n"
               "       coalesce(nullif(trim(P.INSCRICAO_PRODUTOR), ''), EN.RG_INSCRICAO) AS INSCRICAO_PRODUTOR,\n"
               "       EN.NOME AS NOME_PRODUTOR, EN.CEP, CIE.DESCRICAO AS CIDADE, EN.E_MAIL,\n"
               "       EN.ENDERECO, EN.NUMERO, EN.BAIRRO, CIE.UF,\n"
               "       EN.RG_INSCRICAO, EN.DATA_NASCIMENTO AS DATA_NASCIMENTO_FORNECEDOR, ''::text AS RG_ORGAO_EMISSOR,\n"
               "       CASE WHEN EN.TIPO_ENTIDADE = 'F' THEN EN.RG_INSCRICAO END AS NUMERO_RG,\n"
               "       D.ID_DESTINO_ABATE, D.SIGLA, D.DESCRICAO AS DESCRICAO_DESTINO_ABATE,\n"
               "       (SELECT sum(C.QUANTIDADE) FROM VALTO_PEC.LOTE_ABATE_CURRAL C WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE)"
               " AS QUANTIDADE,\n"
               "       coalesce((SELECT sum(C.QUANTIDADE) FROM VALTO_PEC.LOTE_ABATE_CURRAL C"
               " WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE),\n"
               "                (SELECT sum(I.QUANTIDADE) FROM VALTO_PEC.ITEM_ORDEM_COMPRA_GADO I"
               " WHERE I.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO)) AS QUANTIDADE_PREVISTA,\n"
               "       to_char(L.DATA, 'yyyymmdd') || coalesce(EM.SIF, '') AS NUMERO_ORDEM_PRODUCAO,\n"
               "       1 + coalesce((SELECT sum(C.QUANTIDADE) FROM VALTO_PEC.LOTE_ABATE L2\n"
               "                       JOIN VALTO_PEC.ORDEM_COMPRA_GADO O2 ON O2.ID_ORDEM_COMPRA_GADO = L2.ID_ORDEM_COMPRA_GADO\n"
               "                       JOIN VALTO_PEC.LOTE_ABATE_CURRAL C ON C.ID_LOTE_ABATE = L2.ID_LOTE_ABATE\n"
               "                      WHERE L2.DATA = L.DATA AND O2.ID_LINHA_PRODUCAO = O.ID_LINHA_PRODUCAO\n"
               "                        AND L2.SEQUENCIA < L.SEQUENCIA), 0) AS SEQUENCIA_INICIAL_LOTE\n"
               "  FROM VALTO_PEC.LOTE_ABATE L\n"
               "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"
               "  JOIN VALTO_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = O.CODIGO_EMPRESA\n"
               "  LEFT JOIN VALTO_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL\n"
               "  LEFT JOIN VALTO_FIN.CEP CP ON CP.CEP = P.CEP\n"
               "  LEFT JOIN VALTO_FIN.CIDADE CI ON CI.ID_CIDADE = CP.CODIGO_CIDADE\n"
               "  LEFT JOIN VALTO_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO\n"
               "  LEFT JOIN VALTO_FIN.CEP CPE ON CPE.CEP = EN.CEP\n"
               "  LEFT JOIN VALTO_FIN.CIDADE CIE ON CIE.ID_CIDADE = CPE.CODIGO_CIDADE\n"
               "  LEFT JOIN VALTO_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE =\n"
               "       valto_pec.pkg_historico_anomalia_dia__retorna_proxima_procedencia(0, 0, L.ID_LOTE_ABATE)\n"
               " WHERE ") +
           QString::fromLatin1(kFiltroDia) + QStringLiteral("\n ORDER BY L.SEQUENCIA, L.NUMERO_LOTE");
}

// Keyed by the purchase order, not the lot, so lots that share an order get the same producer
// invoices. Sorting by id keeps their order stable between reads.
QString sqlDetalheNF() {
    return QStringLiteral("/*PRG#3281*/ SELECT N.CHAVE_ACESSO, N.NUMERO_NOTA AS NUMERO_NOTA_FISCAL_PRODUTOR, N.SERIE\n"
                          "  FROM VALTO_PEC.NOTA_FISCAL_PRODUTOR N WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO\n"
                          " ORDER BY N.ID_NOTA_FISCAL_PRODUTOR");
}

// Check and export share one transaction, so what the check found still holds when the export
// runs. The result of the check is not read: a refusal has to arrive as a database error, which
// leaves before the export.
void exportaEscala(db::Database &d, const Selecao &s) {
    db::Transaction t(d);
    // the day as stored under its lock decides, not the buttons read before the question
    d.exec(QStringLiteral("SELECT valto_pec.pkg_lote_abate__verifica_dia_aberto(:DATA_ABATE::date, :CODIGO_EMPRESA, "
                          ":ID_LINHA_PRODUCAO)"),
           params(s));
    // The export takes date and company but no line, so it covers the company's whole day even
    // when the selection names a single line.
    d.exec(QStringLiteral("SELECT VAVO.EXPORTA_ESCALA_ABATE(:DATA_ABATE::date, :CODIGO_EMPRESA)"),
           {{QStringLiteral("DATA_ABATE"), s.data}, {QStringLiteral("CODIGO_EMPRESA"), s.empresa}});
    t.commit();
}

} // namespace valto::escala
