/*
 * Sends one animal purchase order to a webhook as a single JSON document and returns the outcome
 * as text. The constructor prepares three queries (order header, payment terms, items) that share
 * the parameter ID_ORDEM_COMPRA_GADO. Each post closes them, sets the id, opens the header first
 * and stops if it is empty, then opens the other two and nests their rows under the header. The
 * queries are members reused from call to call, so one object must not run two posts at once.
 * TConexao decides whether the resource is enabled, names the service and performs the request.
 */
#include "ordem_compra_animais.h"

#include "platform/http/http_client.h"
#include "webhook_conn.h"

namespace valto::integrations {
namespace {

const QString kApi = QStringLiteral("TarnwickWebhooks");
const QString kRecurso = QStringLiteral("OrdemCompraAnimais");

} // namespace

TOrdemCompraAnimais::TOrdemCompraAnimais() {
    // The inner join to PARAMETROS means an order whose company has no row there yields nothing
    // and is reported as not found. The owner and the destination are left joins, so an order
    // lacking either still goes out, with those columns null.
    TDadosOrdemCompraAnimais.setSql(QStringList{
        QStringLiteral("SELECT OC.CODIGO_EMPRESA codigo_empresa,"),
        QStringLiteral("       OC.ID_ORDEM_COMPRA_GADO::text documento,"),
        QStringLiteral("       E.CPF_CNPJ cnpj,"),
        QStringLiteral("       OC.ID_PROPRIEDADE_RURAL id_propriedade_rural,"),
        QStringLiteral("       OC.DATA_EMISSAO data_emissao,"),
        QStringLiteral("       OC.DATA_EMBARQUE data_embarque,"),
        QStringLiteral("       OC.DATA_ABATE data_abate,"),
        QStringLiteral("       OC.TIPO_ABATE tipo_abate,"),
        QStringLiteral("       COALESCE(OC.RASTREADO, 0) rastreado,"),
        QStringLiteral("       D.ID_DESTINO_ABATE id_procedencia,"),
        QStringLiteral("       OC.PESO_MORTO peso_morto,"),
        QStringLiteral("       OC.PESAR_BALANCA pesar_balancao,"),
        QStringLiteral("       OC.FUNRURAL_LIVRE funrural_livre,"),
        QStringLiteral("       (SELECT M.ID_MONITORAMENTO FROM VALTO_PEC.ORDEM_COMPRA_MONITORAMENTO M"),
        // an order may have asked more than once: the latest monitoring number
        QStringLiteral("         WHERE M.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO"),
        QStringLiteral("         ORDER BY M.ID_MONITORAMENTO DESC NULLS LAST LIMIT 1) id_monitoramento"),
        QStringLiteral("  FROM VALTO_PEC.ORDEM_COMPRA_GADO OC"),
        QStringLiteral("  JOIN VALTO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = OC.CODIGO_EMPRESA"),
        QStringLiteral("  LEFT JOIN VALTO_VEN.ENTIDADE E ON E.ID_ENTIDADE = OC.ID_ENTIDADE_PROPRIETARIO"),
        QStringLiteral("  LEFT JOIN VALTO_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = OC.ID_DESTINO_ABATE"),
        QStringLiteral(" WHERE OC.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO")});
    TFormaPagamentoOrdemCompraAnimais.setSql(QStringList{
        QStringLiteral("SELECT F.CODIGO_FORMA_PAGAMENTO codigo_forma_pagamento,"),
        QStringLiteral("       F.SEQUENCIAL_ESPECIE_TITULO codigo_especie_titulo,"),
        QStringLiteral("       F.DATA data_pagamento,"),
        QStringLiteral("       F.PORCENTAGEM porcentagem"),
        QStringLiteral("  FROM VALTO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F"),
        QStringLiteral(" WHERE F.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
        QStringLiteral(" ORDER BY F.ID_FORMA_PAGAMEN_ORDEM_COMPRA")});
    // The product code comes from the species, not from the item, and an item without a matching
    // species drops out through the inner join. The total is rounded once, after multiplying:
    // 17.333 * 310.55 * 3 = 16148.28945 gives 16148.29.
    TItemOrdemCompraAnimal.setSql(QStringList{
        QStringLiteral("SELECT I.ID_RACA id_raca,"),
        QStringLiteral("       EG.CODIGO_MATERIAL_RECEBIMENTO codigo_produto,"),
        QStringLiteral("       I.QUANTIDADE quantidade,"),
        QStringLiteral("       I.PESO_MEDIO media_peso,"),
        QStringLiteral("       I.VALOR_ARROBA valor_unitario,"),
        QStringLiteral("       ROUND(I.PESO_MEDIO * I.VALOR_ARROBA * I.QUANTIDADE, 2) valor_total"),
        QStringLiteral("  FROM VALTO_PEC.ITEM_ORDEM_COMPRA_GADO I"),
        QStringLiteral("  JOIN VALTO_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO"),
        QStringLiteral(" WHERE I.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
        QStringLiteral(" ORDER BY I.ID_ITEM_ORDEM_COMPRA_GADO")});
    for (db::Query *q : {&TDadosOrdemCompraAnimais, &TFormaPagamentoOrdemCompraAnimais, &TItemOrdemCompraAnimal})
        q->params().add(QStringLiteral("ID_ORDEM_COMPRA_GADO"));
    // The lambda keeps a pointer to this object, so the handler is valid only while the object
    // stays alive at the same address.
    TItemOrdemCompraAnimal.afterOpen = [this](db::Query &q) { TItemOrdemCompraAnimalAfterOpen(q); };
}

void TOrdemCompraAnimais::TItemOrdemCompraAnimalAfterOpen(db::Query &q) {
    q.fieldSetup(QStringLiteral("valor_unitario")).displayFormat = QStringLiteral("###,##0.00");
    q.fieldSetup(QStringLiteral("valor_total")).displayFormat = QStringLiteral("###,##0.00");
}

// Expects the three queries already open and the header not empty; the caller checks that before
// calling.
ordered_json TOrdemCompraAnimais::MontaDocumento(const QString &AId_OrdemCompraAnimais, const QString &AOperacao,
                                                 db::Query &dados, db::Query &formasPagamento, db::Query &itens) {
    ordered_json doc = TConexao::RetornaHeadJson(kRecurso, AOperacao, AId_OrdemCompraAnimais);
    // The header row is read from the cursor's current position, so the cursor goes to the first
    // row beforehand.
    dados.first();
    ordered_json header = rowToJson(dados);
    // An order without payment terms or items omits the key altogether instead of sending an empty
    // array.
    if (!formasPagamento.isEmpty()) header["forma_pagamento"] = rowsToJson(formasPagamento);
    if (!itens.isEmpty()) header["itens"] = rowsToJson(itens);
    doc["dados"] = std::move(header);
    return doc;
}

QString TOrdemCompraAnimais::Post_OrdemCompraAnimais(const QString &AId_OrdemCompraAnimais,
                                                     const QString &AOperacao, const QString &AJsonRetorno) {
    TConexao conexao;
    // A disabled resource answers "OK" before any query runs, so the caller sees nothing to
    // handle.
    if (!conexao.RecursoHabilitado(kApi, kRecurso)) return QStringLiteral("OK");

    QString result;
    try {
        bool ok = false;
        // Blanks around the id are tolerated: " 1523 " gives 1523, while "12A" fails to parse and
        // searches for 0. The document and the request still carry the id text as received.
        double id = AId_OrdemCompraAnimais.trimmed().toDouble(&ok);
        if (!ok) id = 0;
        for (db::Query *q : {&TDadosOrdemCompraAnimais, &TFormaPagamentoOrdemCompraAnimais, &TItemOrdemCompraAnimal}) {
            q->close();
            q->paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(id);
        }
        // The header decides whether the order exists; when it is empty, the throw skips the
        // remaining queries and the request, and its message becomes the result.
        TDadosOrdemCompraAnimais.open();
        if (TDadosOrdemCompraAnimais.isEmpty())
            throw Error(QStringLiteral("Ordem de Compra Animais não foi encontrada, Verifique."));
        TFormaPagamentoOrdemCompraAnimais.open();
        TItemOrdemCompraAnimal.open();

        // The translated operation goes into the document, while the request call below receives
        // AOperacao untranslated.
        const QString operacao = TConexao::RetornaOperacao(AOperacao);
        const QString servico = conexao.RetornaNomeServico(kApi, kRecurso);
        const ordered_json doc = MontaDocumento(AId_OrdemCompraAnimais, operacao, TDadosOrdemCompraAnimais,
                                                TFormaPagamentoOrdemCompraAnimais, TItemOrdemCompraAnimal);
        int status = 0;
        // Always by POST, the undo included; the log tells them apart by AOperacao.
        result = conexao.RequestJson(kApi, QStringLiteral("I"), servico, AId_OrdemCompraAnimais, doc, status,
                                     AOperacao, AJsonRetorno);
    } catch (const Error &e) {
        result = e.message();
    } catch (const std::exception &e) {
        result = QString::fromUtf8(e.what());
    }
    // Reached after success and after a caught failure alike, because both handlers only turn the
    // exception into text.
    for (db::Query *q : {&TDadosOrdemCompraAnimais, &TFormaPagamentoOrdemCompraAnimais, &TItemOrdemCompraAnimal})
        q->close();
    // answering in words, a failure is shown as it comes: a whole error page stays in the log only
    return AJsonRetorno == QLatin1String("N") ? http::excerpt(result) : result;
}

} // namespace valto::integrations
