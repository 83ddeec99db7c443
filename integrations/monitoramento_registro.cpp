/*
 * Turns monitoring results into rows of the order-monitoring table and supplies the SQL that reads
 * and writes those rows. One column list feeds the select list, the INSERT and the UPDATE, so the
 * three stay in step. The grava functions copy groups of TMonitoramento members into the fields of
 * the current row, with empty texts and invalid dates becoming NULL on the way. Two description
 * columns exist in the select list alone: they are computed from the codes and have no place in
 * the write statements.
 */
#include "monitoramento_registro.h"

namespace valto::integrations {
namespace {

// A name added here reaches the select, the INSERT and the UPDATE at once, so it must be a real
// column of the table in exactly this spelling. Computed texts such as descricao_solicitacao stay
// out, since the statements would then try to store them.
const char *const kColunas[] = {
    "id_ordem_compra_monitoramento", "id_ordem_compra_gado", "id_propriedade_rural", "id_solicitacao",
    "data_solicitacao", "data_conclusao", "situacao_solicitacao", "id_monitoramento", "usuario_solicitacao",
    "situacao_monitoramento", "mensagem", "bioma", "latitude", "longitude", "coordenadas_alteradas", "parecer",
    "tipo_monitoramento", "data_monitoramento", "anotacoes", "status", "latitude_decimal", "longitude_decimal",
    "id_smba", "comercializacao", "data_cadastro_partida", "usuario_alteracao_pertida", "blockchainhash",
    "analise_cartografica_compl", "analise_cartografica_parecer", "link_pdf_resultado"};

QVariant textoOuNulo(const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); }
QVariant dataOuNulo(const QDateTime &d) { return d.isValid() ? QVariant(d) : QVariant(); }
// Codes and the monitoring number are numbers in the table; anything else is no value.
QVariant numeroOuNulo(const QString &t) {
    // Surrounding blanks are dropped and the whole rest must be an integer: " 2 " gives 2, while
    // "", "2.5" and "abc" give NULL.
    bool ok = false;
    const qlonglong n = t.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

void poe(db::Query &q, const char *campo, const QVariant &v) {
    // A field that the query does not select is skipped, so the grava functions also serve queries
    // with fewer columns than colunasMonitoramento lists.
    const db::Field f = q.findField(QString::fromLatin1(campo));
    if (f.isValid()) q.setFieldValue(f.index(), v);
}

} // namespace

QString colunasMonitoramento(const QString &a) {
    QStringList l;
    for (const char *c : kColunas) l << a + QLatin1Char('.') + QString::fromLatin1(c);
    // These texts repeat DescricaoSolicitacao, and the next CASE repeats DescricaoMonitoramento.
    // Change them together, or a row read from the database and one set from a fresh result will
    // show different words for the same code. Without an ELSE an unlisted code yields NULL, just
    // as the empty text of those functions is stored.
    l << QStringLiteral("CASE %1.situacao_solicitacao WHEN 0 THEN 'Em Aberto' WHEN 1 THEN 'Em Análise'"
                        " WHEN 2 THEN 'Respondida' WHEN 3 THEN 'Dados Insuficientes' END AS descricao_solicitacao")
             .arg(a);
    l << QStringLiteral("CASE %1.situacao_monitoramento WHEN 0 THEN 'Em Aberto' WHEN 1 THEN 'Liberado'"
                        " WHEN 2 THEN 'Alerta' WHEN 3 THEN 'Bloqueado' END AS descricao_monitoramento")
             .arg(a);
    l << db::rowVersionColumn(a);
    return l.join(QStringLiteral(",\n       "));
}

void configuraUpdateMonitoramento(db::UpdateSql &u) {
    QStringList cols, vals, sets;
    for (const char *c : kColunas) {
        const QString n = QString::fromLatin1(c);
        cols << n;
        // The parameter is the column name in upper case after a colon, as in bioma = :BIOMA.
        // Names and values are appended in the same pass because the INSERT pairs them by
        // position.
        vals << QLatin1Char(':') + n.toUpper();
        sets << n + QStringLiteral(" = :") + n.toUpper();
    }
    const QString tabela = QStringLiteral("VALTO_PEC.ORDEM_COMPRA_MONITORAMENTO");
    u.insertSql = QStringList{QStringLiteral("INSERT INTO %1 (%2)\nVALUES (%3)")
                                  .arg(tabela, cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")))};
    // The key is in the SET list as well, so the WHERE clause has to use the :OLD_ value: after a
    // change of key the new value would not find the stored row.
    u.modifySql = QStringList{QStringLiteral("UPDATE %1 SET %2\n WHERE id_ordem_compra_monitoramento = "
                                             ":OLD_ID_ORDEM_COMPRA_MONITORAMENTO")
                                  .arg(tabela, sets.join(QStringLiteral(", ")))};
    u.deleteSql = QStringList{
        QStringLiteral("DELETE FROM %1 WHERE id_ordem_compra_monitoramento = :OLD_ID_ORDEM_COMPRA_MONITORAMENTO")
            .arg(tabela)};
    u.version = {tabela, {{QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO"),
                           QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO")}}};
}

void rotulosMonitoramento(db::Query &q) {
    // Captions repeat (ID_SOLICITACAO and ID_MONITORAMENTO are both "ID"), so a column can be told
    // apart by its field name but not by its caption. PECUARISTA and PROPRIEDADE_RURAL are not in
    // colunasMonitoramento; a query that shows them has to select them itself.
    const std::pair<const char *, const char *> rotulos[] = {
        {"ID_SOLICITACAO", "ID"}, {"DATA_SOLICITACAO", "Data"}, {"DESCRICAO_SOLICITACAO", "Situação"},
        {"USUARIO_SOLICITACAO", "Usuário"}, {"ID_MONITORAMENTO", "ID"}, {"DATA_CONCLUSAO", "Data"},
        {"DESCRICAO_MONITORAMENTO", "Situação"}, {"BIOMA", "Bioma"}, {"LATITUDE", "Latitude"},
        {"LONGITUDE", "Longitude"}, {"COORDENADAS_ALTERADAS", "Coordenadas Alteradas"}, {"PARECER", "Parecer"},
        {"TIPO_MONITORAMENTO", "Tipo"}, {"DATA_MONITORAMENTO", "Data"}, {"ANOTACOES", "Anotações"},
        {"STATUS", "Status"}, {"LATITUDE_DECIMAL", "Latitude Decimal"}, {"LONGITUDE_DECIMAL", "Longitude Decimal"},
        {"ID_SMBA", "ID SMBA"}, {"COMERCIALIZACAO", "Comercialização"}, {"DATA_CADASTRO_PARTIDA", "Data Partida"},
        {"USUARIO_ALTERACAO_PERTIDA", "Usuário Partida"}, {"BLOCKCHAINHASH", "Código Hash"},
        {"ANALISE_CARTOGRAFICA_COMPL", "Analise Cartográfica Complementar"},
        {"ANALISE_CARTOGRAFICA_PARECER", "Analise Cartográfica Receber"},
        {"LINK_PDF_RESULTADO", "Arquivo Retorno NicePlanet"}, {"MENSAGEM", "Mensagem"},
        {"PECUARISTA", "Pecuarista"}, {"PROPRIEDADE_RURAL", "Propriedade Rural"}};
    for (const auto &[campo, rotulo] : rotulos)
        q.fieldSetup(QString::fromLatin1(campo)).displayLabel = QString::fromUtf8(rotulo);
    // Both situation codes are hidden because the DESCRICAO_ columns show them as text.
    for (const char *c : {"ID_ORDEM_COMPRA_MONITORAMENTO", "ID_ORDEM_COMPRA_GADO", "ID_PROPRIEDADE_RURAL",
                          "SITUACAO_SOLICITACAO", "SITUACAO_MONITORAMENTO", "VERSAO_REGISTRO", "PROPRIEDADE_PRINCIPAL",
                          "PROPRIEDADE_RECEBIMENTO"})
        q.fieldSetup(QString::fromLatin1(c)).visible = false;
}

void gravaSolicitacao(db::Query &q, const TMonitoramento &m) {
    poe(q, "SITUACAO_SOLICITACAO", numeroOuNulo(m.status_solicitacao));
    // The INSERT and UPDATE leave this computed column out; setting it keeps the text of the row
    // in step with its code until the row is read again. An empty member clears its field and does
    // not keep the old value.
    poe(q, "DESCRICAO_SOLICITACAO", textoOuNulo(m.status_solicitacao_descricao));
    poe(q, "ID_SOLICITACAO", textoOuNulo(m.idSolicitacao));
    poe(q, "MENSAGEM", textoOuNulo(m.smessage));
}

void gravaConclusao(db::Query &q, const TMonitoramento &m) {
    poe(q, "DATA_CONCLUSAO", dataOuNulo(m.data_conclusao));
    poe(q, "ID_MONITORAMENTO", numeroOuNulo(m.monitoramento));
    poe(q, "SITUACAO_MONITORAMENTO", numeroOuNulo(m.status_monitoramento));
    poe(q, "DESCRICAO_MONITORAMENTO", textoOuNulo(m.status_monitoramento_descricao));
}

void gravaDetalhes(db::Query &q, const TMonitoramento &m) {
    poe(q, "BIOMA", textoOuNulo(m.bioma));
    // Coordinates go in as text and not through numeroOuNulo, which would turn a decimal such as
    // "-15.5" into NULL.
    poe(q, "LATITUDE", textoOuNulo(m.latitude));
    poe(q, "LONGITUDE", textoOuNulo(m.longitude));
    poe(q, "COORDENADAS_ALTERADAS", textoOuNulo(m.coordenadas_alteradas));
    poe(q, "PARECER", textoOuNulo(m.parecer));
    poe(q, "TIPO_MONITORAMENTO", textoOuNulo(m.tipo_monitoramento));
    poe(q, "DATA_MONITORAMENTO", dataOuNulo(m.data_monitoramento));
    poe(q, "ANOTACOES", textoOuNulo(m.anotacoes));
    poe(q, "STATUS", textoOuNulo(m.status));
    poe(q, "LATITUDE_DECIMAL", textoOuNulo(m.latitudeDecimal));
    poe(q, "LONGITUDE_DECIMAL", textoOuNulo(m.longitudeDecimal));
    poe(q, "ID_SMBA", textoOuNulo(m.id_smba));
    poe(q, "COMERCIALIZACAO", textoOuNulo(m.nao_teve_comercializacao));
    poe(q, "DATA_CADASTRO_PARTIDA", dataOuNulo(m.data_cadastro_partida));
    poe(q, "USUARIO_ALTERACAO_PERTIDA", textoOuNulo(m.user_alteracao_partida));
    poe(q, "BLOCKCHAINHASH", textoOuNulo(m.blockChainHash));
    poe(q, "ANALISE_CARTOGRAFICA_COMPL", textoOuNulo(m.analise_cartografica_complemento));
    poe(q, "ANALISE_CARTOGRAFICA_PARECER", textoOuNulo(m.analise_cartografica_parecer));
    poe(q, "LINK_PDF_RESULTADO", textoOuNulo(m.pdf));
}

} // namespace valto::integrations
