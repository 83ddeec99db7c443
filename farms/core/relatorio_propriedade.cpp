/*
 * Builds the farm report's single SQL text and supplies the range check and title around it. Small
 * helpers produce the repeated column fragments, which are joined into one SELECT; values enter
 * only as the bound parameters PECUARISTA_INICIAL and PECUARISTA_FINAL. The caller is expected to
 * pass the range through recusaIntervalo before running the query. The report level chooses the
 * title alone, as the query takes no level and returns the same columns for each.
 */
#include "relatorio_propriedade.h"

#include <QStringList>

namespace valto::propriedades {
namespace {

// A null flag is not equal to 1, so it prints as Não. The column name is pasted into the text, so
// it must come from a fixed list.
QString simNao(const QString &coluna, const QString &alias) {
    return QStringLiteral("CASE WHEN P.") + coluna + QStringLiteral(" = 1 THEN 'Sim' ELSE 'Não' END AS ") + alias;
}

// Takes the parameter's name, not its value, and yields "code - name". LIMIT 1 keeps it a scalar
// subquery even if several entities share the code, since more than one row would make the whole
// statement fail; the ordering makes the choice repeatable.
QString rancher(const QString &parametro) {
    return QStringLiteral("(SELECT E2.CODIGO_ENTIDADE || ' - ' || E2.NOME FROM VALTO_VEN.ENTIDADE E2"
                          " WHERE E2.CODIGO_ENTIDADE = :") +
           parametro + QStringLiteral("::numeric ORDER BY E2.ID_ENTIDADE LIMIT 1)");
}

} // namespace

// Returns one row per farm, ordered by rancher name, farm name and key. ENTIDADE and PECUARISTA
// are inner joins, so a farm whose owner has no PECUARISTA row is left out; the postal code and
// city are left joins, so a farm with an unregistered code stays, with city and state null. Each
// end of the range is open when its parameter is 0.
QString relatorioPropriedadesSql() {
    QStringList flags;
    for (const char *c : {"CURRAL_APARTACAO", "EMBARCADOURO", "CONCHOS", "INSUMOS", "SILOS", "MAQUINAS_EQUIPAMENTO",
                          "DEJETOS", "SUINOCULTURA", "BRETE_CONTENTACAO", "INSTALACAO_CONFINAMENTO", "BALANCA",
                          "FARMACIA_VETERINARIA", "FABRICA_RACAO", "ESCRITORIO", "COLETORES_LIXO", "AVICULTURA",
                          "PECUARIA_CRIA", "PECUARIA_RECRIA", "PECUARIA_ENGORDA", "PECUARIA_LEITE"})
        flags << simNao(QString::fromLatin1(c), QString::fromLatin1(c));
    // A template filled with 'A' for asphalt or 'T' for dirt road. The COALESCE to 0 matters for
    // the "Distancia KM" sum: with 12 km of asphalt and no dirt distance it gives 12, where a null
    // term would make the total null.
    const QString distancia = QStringLiteral(
        "COALESCE(VALTO_PEC.PKG_PROPRIEDADE_RURAL_DISTANC__DISTANCIA_PROPRIEDADE_RURAL(P.ID_PROPRIEDADE_RURAL,"
        " VALTO.PKG_VALTO__GET_EMPRESA(), '%1'), 0)");
    // The rancher names are wrapped in COALESCE because joining text with a null gives null, and
    // one unknown code would blank the whole caption. Quoted aliases keep their case and accents,
    // so whatever reads them must spell them exactly, "Distancia Asfalto" without the accent and
    // "Distância Terra" with it. The blocking state is the newest history row, ties on DATA going
    // to the higher key, and null for a farm with no history.
    return QStringLiteral(
               "/*PRG# 8439*/ SELECT * FROM (\n"
               "SELECT DISTINCT\n"
               "  'Pecuarista :   ' || CASE WHEN :PECUARISTA_INICIAL::numeric = 0 THEN '< Todos >'\n"
               "    ELSE COALESCE(") +
           rancher(QStringLiteral("PECUARISTA_INICIAL")) +
           QStringLiteral(", '') || ' até ' ||\n"
                          "      CASE WHEN :PECUARISTA_FINAL::numeric = 0 THEN '< Todos >' ELSE COALESCE(") +
           rancher(QStringLiteral("PECUARISTA_FINAL")) +
           QStringLiteral(
               ", '') END END AS INTERVALO_PECUARISTA,\n"
               "  E.CODIGO_ENTIDADE || ' - ' || E.NOME AS PECUARISTA, E.NOME AS NOME_PECUARISTA,\n"
               "  P.ID_PROPRIEDADE_RURAL,\n"
               "  P.INSCRICAO_PRODUTOR AS \"Inscrição Produtor\", P.DESCRICAO AS \"Nome_Propriedade\", P.CEP AS \"CEP\",\n"
               "  P.ENDERECO AS \"Endereço\", P.NUMERO AS \"Número\", P.BAIRRO AS \"Bairro\", P.TELEFONE AS \"Telefone\",\n"
               "  P.ROTEIRO AS \"Roteiro\", P.OBSERVACAO AS \"Observação\", C.DESCRICAO AS \"Cidade\", C.UF AS \"UF\",\n"
               "  P.ALIQUOTA_FUNRURAL, P.NIRF, P.INCRA, P.AREA_PROPRIEDADE, P.LATITUDE, P.LONGITUDE, P.MUNICIPIO_PROXIMO,\n"
               "  P.ACESSO_PROPRIEDADE, P.CLASSIFICACAO_PRODUTOR, P.PASTAGEM, P.TIPOS_AGUADA, P.NUMERO_CAR,\n"
               "  P.NUMERO_TITULO,\n"
               "  ") +
           distancia.arg(QLatin1Char('A')) + QStringLiteral(" AS \"Distancia Asfalto\",\n  ") +
           distancia.arg(QLatin1Char('T')) + QStringLiteral(" AS \"Distância Terra\",\n  ") +
           distancia.arg(QLatin1Char('A')) + QStringLiteral(" + ") + distancia.arg(QLatin1Char('T')) +
           QStringLiteral(" AS \"Distancia KM\",\n  ") + simNao(QStringLiteral("HABILITADO_UE"), QStringLiteral("HABILITADO_UE")) +
           QStringLiteral(",\n  ") + flags.join(QStringLiteral(",\n  ")) +
           QStringLiteral(
               ",\n"
               "  CASE WHEN P.TIPO_ESTABELECIMENTO = 'C' THEN 'Criação' ELSE 'Confinamento' END AS TIPO_ESTABELECIMENTO,\n"
               "  CASE P.CRIACAO_ALIMENTACAO WHEN 'I' THEN 'Intensivo' WHEN 'S' THEN 'Semi-Intensivo' ELSE 'Extensivo' END\n"
               "    AS CRIACAO_ALIMENTACAO,\n"
               "  CASE P.TIPOS_ROCADA WHEN 'M' THEN 'Manual' WHEN 'E' THEN 'Mecânica' WHEN 'H' THEN 'Herbicida'\n"
               "    ELSE 'Outros' END AS TIPOS_ROCADA,\n"
               "  CASE P.DESTINO_ANIMAL_MORTO WHEN 'C' THEN 'Cremação' WHEN 'E' THEN 'Enterramento'\n"
               "    ELSE 'Outros' || ' - ' || COALESCE(P.DESTINO_MORTO_OUTROS, '') END AS DESTINO_ANIMAL_MORTO,\n"
               "  (SELECT H.TIPO FROM VALTO_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE H\n"
               "    WHERE H.ID_PROPRIEDADE_RURAL = P.ID_PROPRIEDADE_RURAL\n"
               "    ORDER BY H.DATA DESC, H.SEQUENCIAL_HISTORICO_BLOQUEIO DESC LIMIT 1) AS \"Situacao_Bloqueio\",\n"
               "  E.TIPO_ENTIDADE, PC.POSSUI_CNPJ, 'Usuário: ' || TRIM(VALTO.USUARIO()) AS USUARIO\n"
               "FROM VALTO_PEC.PROPRIEDADE_RURAL P\n"
               "JOIN VALTO_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE\n"
               "JOIN VALTO_PEC.PECUARISTA PC ON PC.ID_ENTIDADE = E.ID_ENTIDADE\n"
               "LEFT JOIN VALTO_FIN.CEP CP ON CP.CEP = P.CEP\n"
               "LEFT JOIN VALTO_FIN.CIDADE C ON C.ID_CIDADE = CP.CODIGO_CIDADE\n"
               "WHERE (:PECUARISTA_INICIAL::numeric = 0 OR E.CODIGO_ENTIDADE >= :PECUARISTA_INICIAL::numeric)\n"
               "  AND (:PECUARISTA_FINAL::numeric = 0 OR E.CODIGO_ENTIDADE <= :PECUARISTA_FINAL::numeric)\n"
               ") X\n"
               "ORDER BY NOME_PECUARISTA, \"Nome_Propriedade\", ID_PROPRIEDADE_RURAL");
}

// An empty result means the range is accepted. 0 to 0 and 0 to 7 pass, 5 to 3 is refused, and so
// is 5 to 0: although 0 is an open end in the query, it is accepted as the final code only when
// the initial one is not above 0.
QString recusaIntervalo(qlonglong inicial, qlonglong final) {
    if (final < inicial || (final == 0 && inicial > 0))
        return QStringLiteral("O código do pecuarista inicial não pode ser maior que o final.");
    return {};
}

QString tituloRelatorio(NivelRelatorio nivel) {
    // Without a default branch, a compiler with switch warnings on can point out a level added
    // later that has no title; the return after the switch covers values outside the enumeration.
    switch (nivel) {
    case NivelRelatorio::DadosGerais: return QStringLiteral("Propriedades Rurais - Dados Gerais");
    case NivelRelatorio::Complementares: return QStringLiteral("Propriedades Rurais - Dados Gerais e Complementares");
    case NivelRelatorio::Todas: return QStringLiteral("Propriedades Rurais - Todas as Informações");
    }
    return {};
}

} // namespace valto::propriedades
