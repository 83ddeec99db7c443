/*
 * Backs the purchase order editor: it sets up the SQL, labels, update statements and master links
 * of the editor's datasets, and opens, stores and closes them around the current row of the order
 * list, MainTable. The constructor runs the setup once; Abre then loads the current order, and
 * Fecha stores open lines, makes the package calls and reads the list again. An item goes from
 * IncluiItem or editaItem to GravaItem, whose post runs checaItem and whose transaction also
 * writes discount lines and totals. The totals are computed from the stored items, so they must
 * follow the item's own write.
 */
#include "dados_ordem_compra_detalhe.h"
#include "platform/db/acao_usuario.h"

#include "integrations/monitoramento_registro.h"
#include "purchase_orders/editor/monitoramento_ordem.h"
#include "purchase_orders/editor/tabela_desconto_ordem.h"

#include "framework/core/routines.h"
#include "framework/core/session.h"
#include "framework/core/sqlroutines.h"
#include "framework/dialogs.h"
#include "framework/login.h"
#include "platform/core/errors.h"
#include "platform/core/recusas.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"
#include "framework/core/funcionario.h"
#include "purchase_orders/core/adiantamentos.h"
#include "purchase_orders/core/cabecas_lote_gravadas.h"
#include "purchase_orders/core/formas_pagamento_gravadas.h"
#include "purchase_orders/core/pesos_lote.h"

#include <memory>

namespace valto::ordens {

namespace {

// Serves both as the parameter name of the detail queries and as the field name of the order key,
// so the two must keep the same spelling.
const QString kId = QStringLiteral("ID_ORDEM_COMPRA_GADO");

// Ends the running operation by exception. Callers count on it not returning: checaItem, for
// example, uses the breed's key right after the line that refuses a null one.
[[noreturn]] void recusa(const QString &mensagem) {
    ui::warning(mensagem);
    throw Abort();
}

// Null reads as 0, so an unset flag or an empty count is simply off. The result is narrowed to
// int, which suits flags and counts; keys are kept as qlonglong elsewhere.
int inteiro(const QVariant &v) { return db::isNullValue(v) ? 0 : int(db::variantToInt(v)); }

// Keeps null apart from zero. A caller that wants null to count as zero says so with
// value_or(Decimal()), while gravaTotais passes the missing rates on as missing.
std::optional<Decimal> decimal(const db::Field &f) { return f.isNull() ? std::nullopt : std::optional(f.asDecimal()); }

// The literals hold accented aliases such as "Código" and "Espécie Gado", so they must be decoded
// as UTF-8 for the field names to match later lookups.
void linhas(db::Query &q, const char *sql) { q.setSql(QString::fromUtf8(sql)); }

// A key or code as plain digits, whatever type the dataset read it as.
QString textoCodigo(const QVariant &v) {
    // The text " 12 " and the number 12 both give "12"; null gives an empty string, which
    // comissaoEspecie receives when the order has no assessor.
    if (db::isNullValue(v)) return {};
    if (v.typeId() == QMetaType::QString) return v.toString().trimmed();
    return QString::number(db::variantToInt(v));
}

} // namespace

// Reads a company's purchase parameters in one statement. The values decide which datasets Abre
// opens, which price rule checaItem applies and whether discount lines follow the items, so they
// must be loaded before any of these run.
ParametroCompra leParametroCompra(db::Database &database, qlonglong codigoEmpresa) {
    ParametroCompra p;
    db::Result r = database.exec(QStringLiteral("SELECT * FROM VALTO_PEC.PARAMETRO_ORDEM_COMPRA_GADO\n"
                                                " WHERE codigo_empresa = :codigo_empresa"),
                                 {{QStringLiteral("codigo_empresa"), codigoEmpresa}});
    // Without a parameter row the struct goes back as constructed; the readers below address row 0
    // and need it to exist.
    if (r.rowCount() == 0) return p;
    // Two readers over the single row: numbers with null as 0, and texts trimmed so that a padded
    // code still compares equal to its plain form.
    auto i = [&](const char *c) { return inteiro(r.value(0, QString::fromLatin1(c))); };
    auto s = [&](const char *c) { return db::variantToString(r.value(0, QString::fromLatin1(c))).trimmed(); };
    p.preco.validar_cota_oc = i("validar_cota_oc");
    p.preco.validar_cota_metodo = s("validar_cota_metodo");
    p.preco.informar_preco_tabela_oc = i("informar_preco_tabela_oc");
    p.preco.utiliza_liberacao_preco = i("utiliza_liberacao_preco");
    p.preco.utiliza_contrato_mp = i("utiliza_contrato_mp");
    p.preco.cota_abate_data_digitacao = i("cota_abate_data_digitacao");
    p.controle_desconto = i("controle_desconto");
    p.unidade_compra = s("unidade_compra");
    p.visualiza_negociacao_peso_vivo = i("visualiza_negociacao_peso_vivo");
    p.negociacao_peso_vivo_lote = i("negociacao_peso_vivo_lote");
    p.informar_guia_recolhimento = i("informar_guia_recolhimento");
    p.conta_bancaria_favorecido = i("conta_bancaria_favorecido");
    p.programa_bonus = i("programa_bonus");
    p.visualiza_compra_transferencia = i("visualiza_compra_transferencia");
    p.aceite_negociacao_futura = i("aceite_negociacao_futura");
    return p;
}

// Looks the trimmed code up in five pairs and otherwise keeps the text the row already carries, so
// "RE" returns atual unchanged. The wording differs from descricaoDaSituacao ("Fechado" here,
// "Fechada" there), so the two functions cannot replace each other where the text is compared.
QString descricaoSituacaoEditor(const QString &situacao, const QString &atual) {
    static const std::pair<const char *, const char *> textos[] = {
        {"PE", "Pendente"}, {"FE", "Fechado"}, {"CA", "Cancelado"}, {"AC", "Calculado"}, {"AP", "Aprovado"}};
    for (const auto &[codigo, texto] : textos)
        if (situacao.trimmed() == QLatin1String(codigo)) return QString::fromUtf8(texto);
    return atual;
}

// Delegates to the other constructor with the session's database, so both ways of building the
// object run the same setup.
TDadosOrdemCompraDetalhe::TDadosOrdemCompraDetalhe(db::Query &mainTable, QObject *parent)
    : TDadosOrdemCompraDetalhe(mainTable, sessionDatabase(), parent) {}

TDadosOrdemCompraDetalhe::TDadosOrdemCompraDetalhe(db::Query &mainTable, db::Database &database, QObject *parent)
    : QObject(parent), MainTable(mainTable), db_(database) {
    // The login step is a replaceable function: a caller can put its own in place of the dialog.
    // It returns the user who logged in, or nullopt when the dialog ended without a connection;
    // validaAcertoAberto refuses on nullopt and also compares the name with the session's user.
    relogin = []() -> std::optional<QString> {
        ui::TF_LoginOrdemCompra dialogo;
        dialogo.exec();
        if (!dialogo.conectou) return std::nullopt;
        return dialogo.current_user;
    };
    // The setup must come after relogin and the references are set, and before any opening, since
    // it gives the datasets their database and SQL.
    montaDatasets();
}

TDadosOrdemCompraDetalhe::~TDadosOrdemCompraDetalhe() = default;

// Configures the datasets and opens none of them itself. Names, database and parent are given
// first to the whole group; then each block sets a dataset's SQL, its presentation, its update
// object and the master it follows. The statements that write a table and the fields that the
// select returns must agree, because the parameters are named after the fields.
void TDadosOrdemCompraDetalhe::montaDatasets() {
    // what the order's typed negotiation fields mean
    for (const char *c : {"RENDIMENTO_NEGOCIADO", "RENDIMENTO_REAL"})
        MainTable.fieldSetup(QString::fromLatin1(c)).meaning = db::FieldMeaning::Percentage;
    MainTable.fieldSetup(QStringLiteral("DIAS_PRAZO_NEGOCIADO")).meaning = db::FieldMeaning::Days;
    MainTable.fieldSetup(QStringLiteral("VALOR_COMISSAO")).meaning = db::FieldMeaning::Money;
    // Every dataset of the editor, with the object name the satellites look it up by.
    db::Query *todos[] = {&Q_Parametros, &Q_Funcionario, &Q_Consulta_Acerto, &Qr_OrdemComprasGuia,
                          &Q_ValidaFormaPagamento, &Q_Entidade, &Q_Tipo_Entidade, &Q_PropriedadeRural,
                          &Q_PecuaristaCartaoAssinatura, &Q_RetornaKM, &Q_AtualizaPauta, &Q_OrdemCompraMonitoramento,
                          &Q_Item_Ordem_Compra_Gado, &QPrecoOriginacaoItem, &Q_Forma_Pagamento, &Q_Porcentagem,
                          &Q_DiaUtil, &Q_CaixaDisponivel, &Q_Totais, &Q_TabelaDesconto, &Q_ConsultaTabelaDesconto,
                          &QPrecoOriginacao, &QNegociacaoEspecie, &Q_Adiantamento, &Q_Total_Adiantamento, &Q_Empresa,
                          &Q_AcertoContasBancarias, &Q_Recebimento, &Q_GadoRecebido, &Q_LoteAbate, &Q_VerificaAcerto,
                          &Q_AdiantamentoAcerto, &Q_LoteAbatePreco, &Q_TotalLoteAbatePreco, &Q_ValorCota,
                          &Q_LiberacaoCota, &Q_EspecieGado, &Q_EspecieGadoPauta};
    static const char *nomes[] = {"Q_Parametros", "Q_Funcionario", "Q_Consulta_Acerto",
                                  "Qr_OrdemComprasGuia", "Q_ValidaFormaPagamento", "Q_Entidade", "Q_Tipo_Entidade",
                                  "Q_PropriedadeRural", "Q_PecuaristaCartaoAssinatura", "Q_RetornaKM",
                                  "Q_AtualizaPauta", "Q_OrdemCompraMonitoramento", "Q_Item_Ordem_Compra_Gado",
                                  "QPrecoOriginacaoItem", "Q_Forma_Pagamento", "Q_Porcentagem", "Q_DiaUtil",
                                  "Q_CaixaDisponivel", "Q_Totais", "Q_TabelaDesconto", "Q_ConsultaTabelaDesconto",
                                  "QPrecoOriginacao", "QNegociacaoEspecie", "Q_Adiantamento", "Q_Total_Adiantamento",
                                  "Q_Empresa", "Q_AcertoContasBancarias", "Q_Recebimento", "Q_GadoRecebido",
                                  "Q_LoteAbate", "Q_VerificaAcerto", "Q_AdiantamentoAcerto", "Q_LoteAbatePreco",
                                  "Q_TotalLoteAbatePreco", "Q_ValorCota", "Q_LiberacaoCota", "Q_EspecieGado",
                                  "Q_EspecieGadoPauta"};
    // The two arrays are paired by position. This catches a different length, but not a different
    // order, so a new dataset must be inserted at the same place in both.
    static_assert(std::size(todos) == std::size(nomes));
    for (size_t i = 0; i < std::size(todos); ++i) {
        // The name together with the parent set below is what lets QObject::findChild reach a
        // dataset from this object.
        todos[i]->setObjectName(QString::fromLatin1(nomes[i]));
        todos[i]->setDatabase(&db_);
        todos[i]->setParent(this);
    }

    // Company and user ----------------------------------------------------------
    linhas(Q_Parametros, "SELECT * FROM VALTO_PEC.PARAMETROS /*PRG# 3362*/\n"
                         " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    Q_Funcionario.setSql(sqlFuncionarioPorUsuario());

    // Order, parties and lookups ----------------------------------------------------
    linhas(Q_Consulta_Acerto, "SELECT a.encerrado FROM VALTO_PEC.ACERTO a /*PRG# 3362*/\n"
                              "  JOIN VALTO_PEC.ACERTO_LOTE al ON al.id_acerto = a.id_acerto\n"
                              " WHERE al.id_lote_abate = :ID_LOTE_ABATE AND a.encerrado = 1 AND a.cancelado = 0");
    // Q_LoteAbate is itself a detail of MainTable, so a plain master link is not enough to bring
    // this query back after the list moves; segueMestre adds the reopening.
    segueMestre(Q_Consulta_Acerto, Q_LoteAbate);
    // The left joins keep a guide in the list when it has no entry invoice or the invoice has no
    // matching supplier; the invoice columns are then null.
    linhas(Qr_OrdemComprasGuia,
           "SELECT n.numero_nota, n.serie, n.data_emissao, e.nome AS nome_fornecedor, g.numero_guia,\n"
           "       g.data_pagamento, g.valor_icms, g.icms_pauta, g.frete, g.taxa, g.aproveitamento, g.valor_pagamento,\n"
           "       n.chave_nfe, g.id_ordem_compra_guia_rec_icms, g.id_ordem_compra_gado, g.id_nota_entrada\n"
           "  FROM VALTO_PEC.ORDEM_COMPRA_GUIA_REC_ICMS g /*PRG# 3362*/\n"
           "  LEFT JOIN VALTO_MAT.NOTA_ENTRADA n ON n.id_nota_entrada = g.id_nota_entrada\n"
           "  LEFT JOIN VALTO_VEN.ENTIDADE e ON e.id_entidade = n.codigo_fornecedor\n"
           " WHERE g.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO\n"
           " ORDER BY n.numero_nota, g.id_ordem_compra_guia_rec_icms");
    Qr_OrdemComprasGuia.setCachedUpdates(true);
    Qr_OrdemComprasGuia.setMasterSource(&MainTable);
    {
        const std::pair<const char *, const char *> rotulos[] = {
            {"NUMERO_NOTA", "Nota Entrada"}, {"SERIE", "Série"}, {"DATA_EMISSAO", "Emissão"},
            {"NOME_FORNECEDOR", "Fornecedor"}, {"NUMERO_GUIA", "Guia"}, {"DATA_PAGAMENTO", "Pagamento"},
            {"VALOR_ICMS", "Valor ICMS"}, {"ICMS_PAUTA", "ICMS Pauta"}, {"FRETE", "Frete"}, {"TAXA", "Taxa"},
            {"APROVEITAMENTO", "Aproveitamento"}, {"VALOR_PAGAMENTO", "Valor Pagamento"}, {"CHAVE_NFE", "Chave NF-e"}};
        // The columns that get a label are also made read-only here. The three keys of the select
        // get none and are hidden below, so nothing in this grid is open to typing.
        for (const auto &[campo, rotulo] : rotulos) {
            db::FieldDef &f = Qr_OrdemComprasGuia.fieldSetup(QString::fromLatin1(campo));
            f.displayLabel = QString::fromUtf8(rotulo);
            f.readOnly = true;
        }
        for (const char *c : {"VALOR_ICMS", "VALOR_PAGAMENTO", "FRETE", "ICMS_PAUTA", "TAXA", "APROVEITAMENTO"})
            Qr_OrdemComprasGuia.fieldSetup(QString::fromLatin1(c)).displayFormat = QStringLiteral("##,###,##0.00");
        for (const char *c : {"DATA_EMISSAO", "DATA_PAGAMENTO"})
            Qr_OrdemComprasGuia.fieldSetup(QString::fromLatin1(c)).displayFormat = QStringLiteral("dd/mm/yyyy");
        for (const char *c : {"ID_ORDEM_COMPRA_GUIA_REC_ICMS", "ID_ORDEM_COMPRA_GADO", "ID_NOTA_ENTRADA"})
            Qr_OrdemComprasGuia.fieldSetup(QString::fromLatin1(c)).visible = false;
    }
    // The window sum repeats the order's whole percentage on its rows: lines of 60 and 40 both
    // carry soma_porcentagem 100. The check can therefore read the sum from whichever row is
    // current.
    linhas(Q_ValidaFormaPagamento,
           "SELECT f.*, sum(f.porcentagem) OVER () AS soma_porcentagem\n"
           "  FROM VALTO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA f /*PRG# 3362*/\n"
           " WHERE f.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO");
    Q_ValidaFormaPagamento.setCachedUpdates(true);
    linhas(Q_Entidade, "SELECT * FROM VALTO_VEN.ENTIDADE /*PRG# 3362*/ WHERE codigo_entidade = :ENTIDADE::numeric");
    // Two scalar subselects give one row with both keys; a type code that is not registered leaves
    // its column null instead of removing the row. The parameter CODIGO_TIPO_POPRIETARIO is
    // spelled this way in Abre too, so a change to the name must be made in both places.
    linhas(Q_Tipo_Entidade,
           "SELECT (SELECT id_tipo_entidade FROM VALTO_VEN.TIPO_ENTIDADE\n"
           "         WHERE codigo_tipo_entidade = :CODIGO_TIPO_ASSESSOR) AS assessor,\n"
           "       (SELECT id_tipo_entidade FROM VALTO_VEN.TIPO_ENTIDADE\n"
           "         WHERE codigo_tipo_entidade = :CODIGO_TIPO_POPRIETARIO) AS proprietario\n"
           "  FROM dual /*PRG# 3362*/");
    linhas(Q_PropriedadeRural, "SELECT roteiro FROM VALTO_PEC.PROPRIEDADE_RURAL /*PRG# 3362*/\n"
                               " WHERE id_propriedade_rural = :ID_PROPRIEDADE_RURAL");
    Q_PropriedadeRural.setMasterSource(&MainTable);
    // Newest signature first, with the key breaking a tie between two of the same date, and LIMIT
    // 1 leaving just that one. No row comes back for an owner without a signature.
    linhas(Q_PecuaristaCartaoAssinatura,
           "SELECT a.* FROM VALTO_PEC.PECUARISTA_ASSINATURA a /*PRG# 3362*/\n"
           "  JOIN VALTO_PEC.PECUARISTA p ON p.id_pecuarista = a.id_pecuarista\n"
           " WHERE p.id_entidade = :id_entidade_proprietario\n"
           " ORDER BY a.data_inclusao DESC, a.id_pecuarista_assinatura DESC\n"
           " LIMIT 1");
    // Calls the same distance function twice, with 'A' and with 'T', so that both distances arrive
    // in a single row.
    linhas(Q_RetornaKM,
           "SELECT valto_pec.pkg_propriedade_rural_distanc__distancia_propriedade_rural(:ID_PROPRIEDADE_RURAL,\n"
           "         :CODIGO_EMPRESA, 'A') AS asfalto,\n"
           "       valto_pec.pkg_propriedade_rural_distanc__distancia_propriedade_rural(:ID_PROPRIEDADE_RURAL,\n"
           "         :CODIGO_EMPRESA, 'T') AS terra\n"
           "  FROM dual /*PRG# 3362*/");
    // DISTINCT folds repeated rows with the same value into one. checaItem reads the first row and
    // copies it into the item's VALOR_PAUTA; a state missing from ESTADO gives no row, and the
    // item then keeps the value it had.
    linhas(Q_AtualizaPauta, "SELECT DISTINCT p.valor FROM VALTO_PEC.PAUTA_COMPRA_GADO p /*PRG# 3362*/\n"
                            "  JOIN VALTO_MAT.ESTADO e ON e.uf = p.uf\n"
                            " WHERE p.uf = :UF AND p.id_especie_gado = :ID_ESPECIE_GADO");
    Q_OrdemCompraMonitoramento.setSql(sqlSolicitacoesMonitoramento());
    integrations::rotulosMonitoramento(Q_OrdemCompraMonitoramento);
    Q_OrdemCompraMonitoramento.setCachedUpdates(true);
    integrations::configuraUpdateMonitoramento(UpdateSQLOrdemCompraMonitoramento);
    Q_OrdemCompraMonitoramento.setUpdateObject(&UpdateSQLOrdemCompraMonitoramento);
    Q_OrdemCompraMonitoramento.setMasterSource(&MainTable);

    // Items ---------------------------------------------------------------------
    linhas(Q_Item_Ordem_Compra_Gado,
           "SELECT i.id_item_ordem_compra_gado, i.id_ordem_compra_gado, i.id_especie_gado, e.descricao AS especie_gado,\n"
           "       i.quantidade, i.peso_medio, i.valor_pauta, i.valor_arroba, i.forma_pagamento, i.id_raca,\n"
           "       r.codigo_raca, r.descricao AS descricao_raca, coalesce(i.situacao, 'O') AS situacao,\n"
           "       CASE coalesce(i.situacao, 'O') WHEN 'O' THEN 'Ok' WHEN 'L' THEN 'Liberado'\n"
           "            WHEN 'A' THEN 'Ag. Liberação' WHEN 'PO' THEN 'Preço Ok'\n"
           "            WHEN 'DM' THEN 'Preço Dentro da Margem' WHEN 'AM' THEN 'Preço Acima da Margem'\n"
           "       END AS descricao_situacao,\n"
           "       i.aliquota_comissao, i.observacao, i.justificativa, i.usuario_criacao, i.data_criacao,\n"
           "       cd.descricao AS de_classificacao, cp.descricao AS para_classificacao, i.xmin::text AS versao_registro\n"
           "  FROM VALTO_PEC.ITEM_ORDEM_COMPRA_GADO i /*PRG# 3362*/\n"
           "  JOIN VALTO_PEC.ESPECIE_GADO e ON e.id_especie_gado = i.id_especie_gado\n"
           "  LEFT JOIN VALTO_PEC.CLASSIFICACAO_PESAGEM cd ON cd.id_classificacao_pesagem = i.de_classificacao\n"
           "  LEFT JOIN VALTO_PEC.CLASSIFICACAO_PESAGEM cp ON cp.id_classificacao_pesagem = i.para_classificacao\n"
           "  LEFT JOIN VALTO_PEC.RACA r ON r.id_raca = i.id_raca\n"
           " WHERE i.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO\n"
           " ORDER BY i.id_item_ordem_compra_gado");
    Q_Item_Ordem_Compra_Gado.setCachedUpdates(true);
    // The breed is stored by ID_RACA. The user types CODIGO_RACA, which is not a column of this
    // statement; checaItem resolves it to the key before the row is posted.
    Upd_Item_Ordem_Compra.insertSql = QStringList{QStringLiteral(
        "INSERT INTO VALTO_PEC.ITEM_ORDEM_COMPRA_GADO (ID_ESPECIE_GADO, QUANTIDADE, PESO_MEDIO, VALOR_ARROBA,\n"
        "  ID_ITEM_ORDEM_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, OBSERVACAO, FORMA_PAGAMENTO, VALOR_PAUTA, ID_RACA, SITUACAO,\n"
        "  ALIQUOTA_COMISSAO, JUSTIFICATIVA, USUARIO_CRIACAO, DATA_CRIACAO)\n"
        "VALUES (:ID_ESPECIE_GADO, :QUANTIDADE, :PESO_MEDIO, :VALOR_ARROBA, :ID_ITEM_ORDEM_COMPRA_GADO,\n"
        "  :ID_ORDEM_COMPRA_GADO, :OBSERVACAO, :FORMA_PAGAMENTO, :VALOR_PAUTA, :ID_RACA, :SITUACAO,\n"
        "  :ALIQUOTA_COMISSAO, :JUSTIFICATIVA, :USUARIO_CRIACAO, :DATA_CRIACAO)")};
    // The key, the order, and the creation user and date are left out of the SET list, so a change
    // cannot move an item to another order or rewrite its origin. OLD_ in the condition takes the
    // key as it was read.
    Upd_Item_Ordem_Compra.modifySql = QStringList{QStringLiteral(
        "UPDATE VALTO_PEC.ITEM_ORDEM_COMPRA_GADO\n"
        "   SET ID_ESPECIE_GADO = :ID_ESPECIE_GADO, QUANTIDADE = :QUANTIDADE, PESO_MEDIO = :PESO_MEDIO,\n"
        "       VALOR_ARROBA = :VALOR_ARROBA, OBSERVACAO = :OBSERVACAO, FORMA_PAGAMENTO = :FORMA_PAGAMENTO,\n"
        "       VALOR_PAUTA = :VALOR_PAUTA, ID_RACA = :ID_RACA, SITUACAO = :SITUACAO,\n"
        "       ALIQUOTA_COMISSAO = :ALIQUOTA_COMISSAO, JUSTIFICATIVA = :JUSTIFICATIVA\n"
        " WHERE ID_ITEM_ORDEM_COMPRA_GADO = :OLD_ID_ITEM_ORDEM_COMPRA_GADO")};
    Upd_Item_Ordem_Compra.deleteSql = QStringList{QStringLiteral(
        "DELETE FROM VALTO_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ITEM_ORDEM_COMPRA_GADO = :OLD_ID_ITEM_ORDEM_COMPRA_GADO")};
    // Pairs the table's key column with the dataset field that holds it, which is how the row's
    // version is found for this table.
    Upd_Item_Ordem_Compra.version = {QStringLiteral("VALTO_PEC.ITEM_ORDEM_COMPRA_GADO"),
                                     {{QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO"), QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO")}}};
    // The negotiated prices change only while the order has no item, decided
    // under the order's lock: an item is written holding it as well.
    Upd_Item_Ordem_Compra.parents = [](db::Query &q) {
        // The order's key comes from the query's parameter and not from a field of the current
        // row, so it is there for a deleted row too. It depends on AtivaQuery having set the
        // parameter for this order.
        return std::vector<db::ParentRow>{
            {QStringLiteral("valto_pec.ordem_compra_gado"),
             {{QStringLiteral("id_ordem_compra_gado"), q.paramByName(kId).value()}}}};
    };
    Q_Item_Ordem_Compra_Gado.setUpdateObject(&Upd_Item_Ordem_Compra);
    Q_Item_Ordem_Compra_Gado.setMasterSource(&MainTable);
    {
        struct Rotulo {
            const char *campo, *rotulo, *formato;
        };
        const Rotulo rotulos[] = {{"ID_ESPECIE_GADO", "Código", nullptr},
                                  {"ESPECIE_GADO", "Espécie do Gado", nullptr},
                                  {"QUANTIDADE", "Quantidade", nullptr},
                                  {"PESO_MEDIO", "Média de Peso", "##,###,##0.0000"},
                                  {"VALOR_PAUTA", "Valor Pauta", "##,###,##0.00"},
                                  {"VALOR_ARROBA", "Valor Arroba", "##,###,##0.0000"},
                                  {"ALIQUOTA_COMISSAO", "Comissão (%)", "##,###,##0.00"},
                                  {"FORMA_PAGAMENTO", "Forma Pagamento", nullptr},
                                  {"CODIGO_RACA", "Raça", nullptr},
                                  {"DESCRICAO_RACA", "Descrição Raça", nullptr},
                                  {"DESCRICAO_SITUACAO", "Situação", nullptr}};
        // A null format leaves the column's display format untouched; the label is set for all of
        // them.
        for (const Rotulo &r : rotulos) {
            db::FieldDef &d = Q_Item_Ordem_Compra_Gado.fieldSetup(QString::fromLatin1(r.campo));
            d.displayLabel = QString::fromUtf8(r.rotulo);
            if (r.formato) d.displayFormat = QString::fromLatin1(r.formato);
        }
        // keys, codes and long texts stay out of the grid; the item dialog shows them
        for (const char *oculto : {"ID_ITEM_ORDEM_COMPRA_GADO", "ID_ORDEM_COMPRA_GADO", "ID_RACA", "SITUACAO",
                                   "OBSERVACAO", "JUSTIFICATIVA", "USUARIO_CRIACAO", "DATA_CRIACAO",
                                   "DE_CLASSIFICACAO", "PARA_CLASSIFICACAO"})
            Q_Item_Ordem_Compra_Gado.fieldSetup(QString::fromLatin1(oculto)).visible = false;
    }
    // The key is drawn when the row is appended, not when it is stored, so checaItem can already
    // exclude the item by its key in the search for a repeated species. An insertion given up
    // afterwards leaves its number unused. The defaults are payment form 'VI' and situation 'O';
    // the price rule may replace the latter at the post.
    Q_Item_Ordem_Compra_Gado.onNewRecord = [this](db::Query &q) {
        q.fieldByName(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO"))
            .setValue(qlonglong(ProximoSequencial(QStringLiteral("VALTO_PEC.SQ_ITEM_ORDEM_COMPRA_GADO"))));
        q.fieldByName(kId).setValue(idOrdem());
        q.fieldByName(QStringLiteral("FORMA_PAGAMENTO")).setValue(QStringLiteral("VI"));
        q.fieldByName(QStringLiteral("USUARIO_CRIACAO")).setValue(UsuarioBanco());
        q.fieldByName(QStringLiteral("DATA_CRIACAO")).setValue(DataHoraServidor());
        q.fieldByName(QStringLiteral("SITUACAO")).setValue(QStringLiteral("O"));
    };
    // Hanging the checks on the post makes them run for whichever code posts an item, not just for
    // GravaItem.
    Q_Item_Ordem_Compra_Gado.beforePost = [this](db::Query &q) { checaItem(q); };
    // The price table's entry for one species. situacaoPreco opens it when the company's rule is
    // the price table, and refuses the item when no entry is found.
    linhas(QPrecoOriginacaoItem, "SELECT * FROM VALTO_PEC.PRECO_ORIGINACAO_ITEM /*PRG# 3362*/\n"
                                 " WHERE id_preco_originacao = :id_preco_originacao\n"
                                 "   AND id_especie_gado = :id_especie_gado");

    // Payment terms and totals -------------------------------------------------------
    // The grid's columns come first, in its order. The cash shown is the day's
    // as it is now; the status compares the values last stored.
    linhas(Q_Forma_Pagamento,
           "SELECT f.codigo_forma_pagamento, fp.descricao AS forma_pagamento_descricao,\n"
           "       et.codigo_especie AS especie_titulo, f.data, f.porcentagem, coalesce(f.valor_parcela, 0) AS valor_parcela,\n"
           "       coalesce((SELECT a.caixa_disponivel FROM VALTO_PEC.ALCADA_COMPRA_DIARIA a\n"
           "                  WHERE a.codigo_empresa = o.codigo_empresa AND a.data = date_trunc('day', f.data)), 0)\n"
           "         AS caixa_disponivel,\n"
           "       CASE WHEN coalesce(f.valor_parcela, 0) <= coalesce(f.caixa_disponivel, 0) THEN 'OK' ELSE 'Excedido' END\n"
           "         AS status_cx,\n"
           "       f.id_forma_pagamen_ordem_compra, f.id_ordem_compra_gado, f.sequencial_especie_titulo,\n"
           "       f.forma_pagamento, CASE f.forma_pagamento WHEN 'VI' THEN 'A Vista' WHEN 'PR' THEN 'A Prazo' END\n"
           "         AS descricao_forma_pagamento, fp.dias, f.xmin::text AS versao_registro\n"
           "  FROM VALTO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA f /*PRG# 3362*/\n"
           "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO o ON o.id_ordem_compra_gado = f.id_ordem_compra_gado\n"
           "  LEFT JOIN VALTO_MAT.FORMA_PAGAMENTO fp ON fp.codigo_forma_pagamento = f.codigo_forma_pagamento\n"
           "  LEFT JOIN VALTO_FIN.ESPECIE_TITULO et ON et.sequencial_especie_titulo = f.sequencial_especie_titulo\n"
           " WHERE f.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO\n"
           " ORDER BY f.data, f.id_forma_pagamen_ordem_compra");
    {
        // STATUS_CX is computed from stored columns, unlike CAIXA_DISPONIVEL beside it. An
        // instalment of 5,000.00 stored with cash of 4,000.00 reads 'Excedido' even when the cash
        // column now shows 6,000.00, until the stored cash is written again by gravaTotais or by a
        // save of the line.
        const std::pair<const char *, const char *> rotulos[] = {
            {"CODIGO_FORMA_PAGAMENTO", "Código"}, {"FORMA_PAGAMENTO_DESCRICAO", "Forma de Pagamento"},
            {"ESPECIE_TITULO", "Espécie"}, {"DATA", "Vencimento Previsto"}, {"PORCENTAGEM", "Percentual"},
            {"VALOR_PARCELA", "Valor da Parcela"}, {"CAIXA_DISPONIVEL", "Caixa Disponível"}, {"STATUS_CX", "Status Cx"}};
        for (const auto &[campo, rotulo] : rotulos)
            Q_Forma_Pagamento.fieldSetup(QString::fromLatin1(campo)).displayLabel = QString::fromUtf8(rotulo);
        Q_Forma_Pagamento.fieldSetup(QStringLiteral("DATA")).displayFormat = QStringLiteral("dd/mm/yyyy");
        Q_Forma_Pagamento.fieldSetup(QStringLiteral("VALOR_PARCELA")).displayFormat = QStringLiteral("##,###,##0.00");
        Q_Forma_Pagamento.fieldSetup(QStringLiteral("PORCENTAGEM")).meaning = db::FieldMeaning::Percentage;
        Q_Forma_Pagamento.fieldSetup(QStringLiteral("CAIXA_DISPONIVEL")).displayFormat = QStringLiteral("##,###,##0.00");
        // These columns are not typed: the instalment is worked out from the percentage and the
        // order's total, and the other three come from joins or from a comparison in the select.
        for (const char *somenteLeitura : {"FORMA_PAGAMENTO_DESCRICAO", "VALOR_PARCELA", "CAIXA_DISPONIVEL", "STATUS_CX"})
            Q_Forma_Pagamento.fieldSetup(QString::fromLatin1(somenteLeitura)).readOnly = true;
        for (const char *oculto : {"ID_FORMA_PAGAMEN_ORDEM_COMPRA", "ID_ORDEM_COMPRA_GADO", "SEQUENCIAL_ESPECIE_TITULO",
                                   "FORMA_PAGAMENTO", "DESCRICAO_FORMA_PAGAMENTO", "DIAS"})
            Q_Forma_Pagamento.fieldSetup(QString::fromLatin1(oculto)).visible = false;
    }
    Q_Forma_Pagamento.setCachedUpdates(true);
    // caixa_disponivel is stored with the line as it was shown at the time. That stored figure,
    // not the current one, is what the status column compares with the instalment.
    UpdForma_Pagamento.insertSql = QStringList{QStringLiteral(
        "INSERT INTO VALTO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA (id_forma_pagamen_ordem_compra, id_ordem_compra_gado,\n"
        "  codigo_forma_pagamento, porcentagem, data, sequencial_especie_titulo, forma_pagamento, valor_parcela,\n"
        "  caixa_disponivel)\n"
        "VALUES (:ID_FORMA_PAGAMEN_ORDEM_COMPRA, :ID_ORDEM_COMPRA_GADO, :CODIGO_FORMA_PAGAMENTO, :PORCENTAGEM, :DATA,\n"
        "  :SEQUENCIAL_ESPECIE_TITULO, :FORMA_PAGAMENTO, :VALOR_PARCELA, :CAIXA_DISPONIVEL)")};
    // The line's key and its order stay out of the SET list; everything else that the insert
    // writes can be changed.
    UpdForma_Pagamento.modifySql = QStringList{QStringLiteral(
        "UPDATE VALTO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA\n"
        "   SET codigo_forma_pagamento = :CODIGO_FORMA_PAGAMENTO, porcentagem = :PORCENTAGEM, data = :DATA,\n"
        "       sequencial_especie_titulo = :SEQUENCIAL_ESPECIE_TITULO, forma_pagamento = :FORMA_PAGAMENTO,\n"
        "       valor_parcela = :VALOR_PARCELA, caixa_disponivel = :CAIXA_DISPONIVEL\n"
        " WHERE id_forma_pagamen_ordem_compra = :OLD_ID_FORMA_PAGAMEN_ORDEM_COMPRA")};
    UpdForma_Pagamento.deleteSql = QStringList{QStringLiteral(
        "DELETE FROM VALTO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA\n"
        " WHERE id_forma_pagamen_ordem_compra = :OLD_ID_FORMA_PAGAMEN_ORDEM_COMPRA")};
    UpdForma_Pagamento.version = {QStringLiteral("VALTO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA"),
                                  {{QStringLiteral("id_forma_pagamen_ordem_compra"),
                                    QStringLiteral("ID_FORMA_PAGAMEN_ORDEM_COMPRA")}}};
    // The terms obey rules over the whole order (the sum, the freeze): every
    // write of a line takes the order row and checks them again on what is stored.
    UpdForma_Pagamento.parents = [](db::Query &q) {
        // Names the order row, by the key this dataset was opened with, as the row to be taken
        // before a line is written. Two sessions changing different lines of the same order then
        // wait for each other, and the sum of the percentages is judged on a settled state.
        return std::vector<db::ParentRow>{
            {QStringLiteral("valto_pec.ordem_compra_gado"),
             {{QStringLiteral("id_ordem_compra_gado"), q.paramByName(kId).value()}}}};
    };
    UpdForma_Pagamento.storedRule = [](db::Query &q, const std::vector<db::Result> &pais) {
        // The front element is the order row requested by parents above. The test for an empty
        // list is needed because front() on an empty vector is undefined behaviour.
        if (!pais.empty()) compra::checaFormasPagamentoGravadas(*q.database(), pais.front());
    };
    Q_Forma_Pagamento.setUpdateObject(&UpdForma_Pagamento);
    Q_Forma_Pagamento.setMasterSource(&MainTable);
    // Over an order with no payment lines the sum is null, not 0, and the single row still comes
    // back.
    linhas(Q_Porcentagem, "SELECT sum(porcentagem) AS \"Total\" FROM VALTO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA\n"
                          " WHERE id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO /*PRG# 3362*/");
    linhas(Q_DiaUtil, "SELECT valto_fin.pkg_financeiro__dia_util(:CODIGO_EMPRESA, :DATA::timestamp) AS data\n"
                      "  FROM dual /*PRG# 3362*/");
    // The coalesce covers a null amount on an existing day. A day without a record gives no row at
    // all, so a reader has to handle the empty dataset separately.
    linhas(Q_CaixaDisponivel, "SELECT coalesce(caixa_disponivel, 0) AS caixa_disponivel\n"
                              "  FROM VALTO_PEC.ALCADA_COMPRA_DIARIA /*PRG# 3362*/\n"
                              " WHERE codigo_empresa = :CODIGO_EMPRESA AND data = date_trunc('day', :DATA::timestamp)");
    // The stored items with what the totals join to each: the farm state's
    // reference price, ICMS rate and reduction, and the farm's Funrural rate.
    linhas(Q_Totais,
           "SELECT i.quantidade, i.peso_medio, i.valor_arroba, i.valor_pauta, p.valor AS valor_pauta_estado,\n"
           "       p.desconto_icms, es.aliquota_icms, pr.aliquota_funrural\n"
           "  FROM VALTO_PEC.ITEM_ORDEM_COMPRA_GADO i /*PRG# 3362*/\n"
           "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO o ON o.id_ordem_compra_gado = i.id_ordem_compra_gado\n"
           "  LEFT JOIN VALTO_PEC.PROPRIEDADE_RURAL pr ON pr.id_propriedade_rural = o.id_propriedade_rural\n"
           "  LEFT JOIN VALTO_FIN.CEP c ON c.cep = pr.cep\n"
           "  LEFT JOIN VALTO_FIN.CIDADE ci ON ci.id_cidade = c.codigo_cidade\n"
           "  LEFT JOIN VALTO_MAT.ESTADO es ON es.uf = ci.uf\n"
           "  LEFT JOIN VALTO_PEC.PAUTA_COMPRA_GADO p ON p.uf = es.uf AND p.id_especie_gado = i.id_especie_gado\n"
           " WHERE i.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO\n"
           " ORDER BY i.id_item_ordem_compra_gado");

    // Discount tables ------------------------------------------------------------------
    linhas(Q_TabelaDesconto,
           "SELECT o.id_oc_tabela_desconto, o.id_ordem_compra_gado, o.id_tabela_desconto, t.codigo_empresa,\n"
           "       lpad(t.codigo_empresa::text, 2, '0') || ' - ' || emp.razao_social AS desc_empresa,\n"
           "       c.id_classificacao_pesagem, c.descricao AS desc_classificacao_pesagem, c.peso_inicial, c.peso_final,\n"
           "       e.id_especie_gado, e.descricao AS desc_especie_gado, tg.id_tipificacao_gado,\n"
           "       tg.descricao AS desc_tipificacao_gado, q.id_qualidade_carcaca, q.descricao AS desc_qualidade_carcaca,\n"
           "       o.percentual_desconto, o.data_criacao, o.usuario_criacao, o.data_alteracao, o.usuario_alteracao,\n"
           "       o.xmin::text AS versao_registro\n"
           "  FROM VALTO_PEC.ORDEM_COMPRA_TABELA_DESCONTO o /*PRG# 3362*/\n"
           "  JOIN VALTO_PEC.TABELA_DESCONTO t ON t.id_tabela_desconto = o.id_tabela_desconto\n"
           "  JOIN VALTO_FIS.EMPRESA emp ON emp.codigo_empresa = t.codigo_empresa\n"
           "  JOIN VALTO_PEC.CLASSIFICACAO_PESAGEM c ON c.id_classificacao_pesagem = t.id_classificacao_pesagem\n"
           "  JOIN VALTO_PEC.TIPIFICACAO_GADO tg ON tg.id_tipificacao_gado = t.id_tipificacao_gado\n"
           "  JOIN VALTO_PEC.QUALIDADE_CARCACA q ON q.id_qualidade_carcaca = t.id_qualidade_carcaca\n"
           "  JOIN VALTO_PEC.ESPECIE_GADO e ON e.id_especie_gado = c.id_especie_gado\n"
           " WHERE o.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO\n"
           " ORDER BY e.id_especie_gado, c.id_classificacao_pesagem, o.id_oc_tabela_desconto");
    Q_TabelaDesconto.setCachedUpdates(true);
    // The percentage is the one value of a discount line the editor may change. The date and user
    // of the change are taken from database functions, so they do not depend on the workstation.
    UDT_TabelaDesconto.modifySql = QStringList{QStringLiteral(
        "UPDATE VALTO_PEC.ORDEM_COMPRA_TABELA_DESCONTO\n"
        "   SET percentual_desconto = :PERCENTUAL_DESCONTO, data_alteracao = sysdate(), usuario_alteracao = valto.usuario()\n"
        " WHERE id_oc_tabela_desconto = :OLD_ID_OC_TABELA_DESCONTO")};
    // A bare SQL comment in place of a statement: storing an inserted or deleted row of this
    // dataset writes nothing. The order's discount lines are added and removed along with the
    // items, by insereTabelaDescontoEspecie and excluiTabelaDescontoEspecie.
    UDT_TabelaDesconto.insertSql = QStringList{QStringLiteral("/* */")};
    UDT_TabelaDesconto.deleteSql = QStringList{QStringLiteral("/* */")};
    UDT_TabelaDesconto.version = {QStringLiteral("VALTO_PEC.ORDEM_COMPRA_TABELA_DESCONTO"),
                                  {{QStringLiteral("id_oc_tabela_desconto"), QStringLiteral("ID_OC_TABELA_DESCONTO")}}};
    Q_TabelaDesconto.setUpdateObject(&UDT_TabelaDesconto);
    {
        const std::pair<const char *, const char *> rotulos[] = {
            {"DESC_EMPRESA", "Empresa"}, {"DESC_ESPECIE_GADO", "Espécie"},
            {"DESC_CLASSIFICACAO_PESAGEM", "Classificação"}, {"PESO_INICIAL", "Peso Inicial"},
            {"PESO_FINAL", "Peso Final"}, {"DESC_TIPIFICACAO_GADO", "Tipificação"},
            {"DESC_QUALIDADE_CARCACA", "Qualidade"}, {"PERCENTUAL_DESCONTO", "% Desconto"},
            {"DATA_CRIACAO", "Data Criação"}, {"USUARIO_CRIACAO", "Usuário Criação"},
            {"DATA_ALTERACAO", "Data Alteração"}, {"USUARIO_ALTERACAO", "Usuário Alteração"}};
        for (const auto &[campo, rotulo] : rotulos)
            Q_TabelaDesconto.fieldSetup(QString::fromLatin1(campo)).displayLabel = QString::fromUtf8(rotulo);
        // The keys are needed by the update statement and the lookups, but have no place in the
        // grid.
        for (const char *oculto : {"ID_OC_TABELA_DESCONTO", "ID_ORDEM_COMPRA_GADO", "ID_TABELA_DESCONTO", "CODIGO_EMPRESA",
                                   "ID_CLASSIFICACAO_PESAGEM", "ID_ESPECIE_GADO", "ID_TIPIFICACAO_GADO",
                                   "ID_QUALIDADE_CARCACA"})
            Q_TabelaDesconto.fieldSetup(QString::fromLatin1(oculto)).visible = false;
    }
    Q_TabelaDesconto.setMasterSource(&MainTable);
    Q_TabelaDesconto.fieldSetup(QStringLiteral("PERCENTUAL_DESCONTO")).displayFormat = QStringLiteral("##,###,##0.00");
    Q_TabelaDesconto.fieldSetup(QStringLiteral("PERCENTUAL_DESCONTO")).meaning = db::FieldMeaning::Percentage;
    Q_TabelaDesconto.fieldSetup(QStringLiteral("PESO_INICIAL")).displayFormat = QStringLiteral("##,###,##0.000");
    Q_TabelaDesconto.fieldSetup(QStringLiteral("PESO_FINAL")).displayFormat = QStringLiteral("##,###,##0.000");
    // Two questions in one statement, with :TIPO switching one half off. 'I' lists the species'
    // discount lines that the order does not have yet, which are the ones to copy. 'D' lists those
    // it does have, and only while another item of the order holds the same species; any row
    // therefore means that the lines must stay.
    linhas(Q_ConsultaTabelaDesconto,
           "SELECT t.id_tabela_desconto, t.percentual_desconto\n"
           "  FROM VALTO_PEC.TABELA_DESCONTO t /*PRG# 3362*/\n"
           "  JOIN VALTO_PEC.CLASSIFICACAO_PESAGEM c ON c.id_classificacao_pesagem = t.id_classificacao_pesagem\n"
           " WHERE :TIPO = 'I' AND c.id_especie_gado = :ID_ESPECIE_GADO AND t.codigo_empresa = :CODIGO_EMPRESA\n"
           "   AND NOT EXISTS (SELECT 1 FROM VALTO_PEC.ORDEM_COMPRA_TABELA_DESCONTO o\n"
           "                    WHERE o.id_tabela_desconto = t.id_tabela_desconto\n"
           "                      AND o.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO)\n"
           "UNION ALL\n"
           "SELECT t.id_tabela_desconto, t.percentual_desconto\n"
           "  FROM VALTO_PEC.TABELA_DESCONTO t\n"
           "  JOIN VALTO_PEC.CLASSIFICACAO_PESAGEM c ON c.id_classificacao_pesagem = t.id_classificacao_pesagem\n"
           " WHERE :TIPO = 'D' AND c.id_especie_gado = :ID_ESPECIE_GADO AND t.codigo_empresa = :CODIGO_EMPRESA\n"
           "   AND EXISTS (SELECT 1 FROM VALTO_PEC.ORDEM_COMPRA_TABELA_DESCONTO o\n"
           "                WHERE o.id_tabela_desconto = t.id_tabela_desconto\n"
           "                  AND o.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO)\n"
           "   AND EXISTS (SELECT 1 FROM VALTO_PEC.ITEM_ORDEM_COMPRA_GADO i\n"
           "                WHERE i.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO\n"
           "                  AND i.id_especie_gado = :ID_ESPECIE_GADO\n"
           "                  AND i.id_item_ordem_compra_gado <> :ID_ITEM_ORDEM_COMPRA_GADO)");

    // Price negotiation -----------------------------------------------------------------
    linhas(QPrecoOriginacao, "SELECT * FROM VALTO_PEC.PRECO_ORIGINACAO /*PRG# 3362*/\n"
                             " WHERE id_preco_originacao = :id_preco_originacao");
    QPrecoOriginacao.setCachedUpdates(true);
    // The purchase unit comes from the company's parameters through an outer join, so a company
    // without them still lists its negotiated prices, with the unit null.
    linhas(QNegociacaoEspecie,
           "SELECT n.id_preco_originacao_item_oc, n.id_ordem_compra_gado, n.id_preco_originacao, n.id_especie_gado,\n"
           "       e.descricao, e.descricao AS descricao_especie, p.unidade_compra, n.valor_tabela,\n"
           "       n.valor_negociado, n.valor_margem_negociacao, n.xmin::text AS versao_registro\n"
           "  FROM VALTO_PEC.PRECO_ORIGINACAO_ITEM_OC n /*PRG# 3362*/\n"
           "  JOIN VALTO_PEC.ESPECIE_GADO e ON e.id_especie_gado = n.id_especie_gado\n"
           "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO o ON o.id_ordem_compra_gado = n.id_ordem_compra_gado\n"
           "  LEFT JOIN VALTO_PEC.PARAMETRO_ORDEM_COMPRA_GADO p ON p.codigo_empresa = o.codigo_empresa\n"
           " WHERE n.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO\n"
           " ORDER BY n.id_especie_gado");
    QNegociacaoEspecie.setCachedUpdates(true);
    // The negotiated value is the only column written back; the table price and the margin next to
    // it stay as stored, since situacaoPreco judges the items against them.
    UpdateSQLNegociacaoEspecie.modifySql = QStringList{QStringLiteral(
        "UPDATE VALTO_PEC.PRECO_ORIGINACAO_ITEM_OC SET valor_negociado = :VALOR_NEGOCIADO\n"
        " WHERE id_preco_originacao_item_oc = :OLD_ID_PRECO_ORIGINACAO_ITEM_OC")};
    // As with the discount lines, rows of this dataset are changed here but neither created nor
    // deleted.
    UpdateSQLNegociacaoEspecie.insertSql = QStringList{QStringLiteral("/* */")};
    UpdateSQLNegociacaoEspecie.deleteSql = QStringList{QStringLiteral("/* */")};
    UpdateSQLNegociacaoEspecie.version = {QStringLiteral("VALTO_PEC.PRECO_ORIGINACAO_ITEM_OC"),
                                          {{QStringLiteral("id_preco_originacao_item_oc"),
                                            QStringLiteral("ID_PRECO_ORIGINACAO_ITEM_OC")}}};
    QNegociacaoEspecie.setUpdateObject(&UpdateSQLNegociacaoEspecie);
    // IncluiItem and situacaoPreco still set the order's parameter themselves before opening this
    // dataset, because Abre leaves it closed under some settings.
    QNegociacaoEspecie.setMasterSource(&MainTable);

    // Advances and payee accounts ---------------------------------------------------------
    configuraAdiantamentos(Q_Adiantamento, UpdAdiantamento, Q_Total_Adiantamento);
    linhas(Q_Empresa, "SELECT * FROM VALTO_FIS.EMPRESA /*PRG# 3362*/ WHERE codigo_empresa = :CODIGO_EMPRESA");
    configuraContasBancarias(Q_AcertoContasBancarias, UpdAcertoContasBancarias);

    // Receivings ------------------------------------------------------------------------
    // The origin is the order's own text, else the receiving's owner and farm.
    linhas(Q_Recebimento,
           "SELECT r.id_recebimento_gado AS \"Número\", r.data_emissao AS \"Data\",\n"
           "       coalesce(o.procedencia, concat(e.nome, '-', p.descricao)) AS procedencia,\n"
           "       r.sequencial_transportadora, t.razao_social AS razao_social_transportadora, r.placa_caminhao,\n"
           "       r.conferente AS \"Conferente\", substr(r.observacao, 1, 100) AS \"Observação\",\n"
           "       r.id_recebimento_gado, r.id_ordem_compra_gado,\n"
           "       (SELECT sum(i.quantidade) FROM VALTO_PEC.ITEM_RECEBIMENTO_GADO i\n"
           "         WHERE i.id_recebimento_gado = r.id_recebimento_gado) AS quantidade\n"
           "  FROM VALTO_PEC.RECEBIMENTO_GADO r /*PRG# 3362*/\n"
           "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO o ON o.id_ordem_compra_gado = r.id_ordem_compra_gado\n"
           "  LEFT JOIN VALTO_PEC.PROPRIEDADE_RURAL p ON p.id_propriedade_rural = r.id_propriedade_rural\n"
           "  LEFT JOIN VALTO_VEN.ENTIDADE e ON e.id_entidade = r.id_entidade\n"
           "  LEFT JOIN VALTO_VEN.TRANSPORTADORA t ON t.sequencial_transportadora = r.sequencial_transportadora\n"
           " WHERE r.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO\n"
           " ORDER BY r.id_recebimento_gado");
    {
        // Labels for the columns whose SQL names are plain identifiers; the others already have a
        // readable quoted alias such as "Número".
        const std::pair<const char *, const char *> rotulos[] = {
            {"PROCEDENCIA", "Procedência"}, {"SEQUENCIAL_TRANSPORTADORA", "Código Transportadora"},
            {"RAZAO_SOCIAL_TRANSPORTADORA", "Transportadora"}, {"PLACA_CAMINHAO", "Placa Caminhão"},
            {"QUANTIDADE", "Quantidade"}};
        for (const auto &[campo, rotulo] : rotulos)
            Q_Recebimento.fieldSetup(QString::fromLatin1(campo)).displayLabel = QString::fromUtf8(rotulo);
        // The name must match the quoted alias in the select, "Data".
        Q_Recebimento.fieldSetup(QStringLiteral("Data")).displayFormat = QStringLiteral("dd/mm/yyyy");
        // the number already shows the receiving
        for (const char *oculto : {"ID_RECEBIMENTO_GADO", "ID_ORDEM_COMPRA_GADO"})
            Q_Recebimento.fieldSetup(QString::fromLatin1(oculto)).visible = false;
    }
    // Adds up the receiving's items by species, so two items of 10 and 15 heads of one species
    // show as a single row of 25.
    linhas(Q_GadoRecebido,
           "SELECT i.id_recebimento_gado AS \"Código\", e.descricao AS \"Espécie Gado\", i.id_especie_gado,\n"
           "       sum(i.quantidade) AS \"Quantidade\"\n"
           "  FROM VALTO_PEC.ITEM_RECEBIMENTO_GADO i /*PRG# 3362*/\n"
           "  JOIN VALTO_PEC.ESPECIE_GADO e ON e.id_especie_gado = i.id_especie_gado\n"
           " WHERE i.id_recebimento_gado = :ID_RECEBIMENTO_GADO\n"
           " GROUP BY i.id_recebimento_gado, i.id_especie_gado, e.descricao\n"
           " ORDER BY i.id_especie_gado");
    Q_GadoRecebido.fieldSetup(QStringLiteral("ID_ESPECIE_GADO")).visible = false;
    // The receivings are a detail of the order list, so this second level needs segueMestre to
    // come back when the list moves.
    segueMestre(Q_GadoRecebido, Q_Recebimento);

    // Slaughter lots and their prices ---------------------------------------------------------
    // The order's lots with what the lots tab shows of each; the farm, city and
    // state are those of the lot's first corral. Dead-weight lots whose slaughter
    // started with no head left allocated are not listed.
    linhas(Q_LoteAbate,
           "SELECT * FROM (\n"
           "SELECT l.id_lote_abate, l.numero_lote, l.sequencia, l.data_abate AS data, l.data_abate, l.data_inicio,\n"
           "       l.data_fim, l.id_ordem_compra_gado, l.codigo_empresa,\n"
           "       substr(valto_pec.pkg_lote_abate__currais(l.id_lote_abate), 1, 40) AS curral, o.peso_morto,\n"
           "       substr(valto_pec.pkg_especie_gado__especie_gado(l.id_ordem_compra_gado, NULL, l.id_lote_abate), 1, 200)\n"
           "         AS especie,\n"
           "       coalesce(valto_pec.pkg_lote_abate__nome_pecuarista_lote(l.id_lote_abate),\n"
           "                CASE WHEN o.id_entidade_proprietario IS NULL THEN ea.nome\n"
           "                     ELSE coalesce(valto_pec.pkg_lote_abate__nome_pecuarista(o.id_ordem_compra_gado), ep.nome)\n"
           "                END) AS pecuarista,\n"
           "       ea.nome AS assessor,\n"
           "       coalesce(substr(valto_pec.pkg_lote_abate__propriedade_rural_lote(l.id_lote_abate), 1, 200),\n"
           "                substr(valto_pec.pkg_lote_abate__propriedade_rural(o.id_ordem_compra_gado), 1, 200)) AS procedencia,\n"
           "       pc.cidade, pc.uf, pc.nome_uf AS \"NomeUF\",\n"
           "       (SELECT sum(c.quantidade) FROM VALTO_PEC.LOTE_ABATE_CURRAL c\n"
           "         WHERE c.id_lote_abate = l.id_lote_abate) AS quantidade,\n"
           "       pc.descricao AS propriedade_rural,\n"
           "       CASE WHEN EXISTS (SELECT 1 FROM VALTO_PEC.CARCACA_PESAGEM cp WHERE cp.id_lote_abate = l.id_lote_abate)\n"
           "            THEN 'ABATIDO' ELSE 'CURRAL' END AS situacao_lote_grid,\n"
           "       (SELECT sum(i.quantidade) FROM VALTO_PEC.ITEM_ORDEM_COMPRA_GADO i\n"
           "         WHERE i.id_ordem_compra_gado = l.id_ordem_compra_gado) AS quantidade_prevista,\n"
           "       o.situacao AS situacao_oc,\n"
           "       CASE WHEN EXISTS (SELECT 1 FROM VALTO_PEC.ACERTO a\n"
           "                           JOIN VALTO_PEC.ACERTO_LOTE al ON al.id_acerto = a.id_acerto\n"
           "                          WHERE al.id_lote_abate = l.id_lote_abate AND a.encerrado = 1 AND a.cancelado = 0)\n"
           "            THEN 1 ELSE 0 END AS existe_acerto,\n"
           "       l.data_encerramento, l.usuario_encerramento,\n"
           "       coalesce(l.data_liberacao_fat, l.data_liberacao_fat_wf) AS data_liberacao_fat,\n"
           "       l.observacoes_acerto, l.habilitado_ue, l.situacao, l.xmin::text AS versao_registro,\n"
           "       coalesce(pc.habilitado_ue, po.habilitado_ue) AS propriedade_habilitado_ue,\n"
           "       valto_pec.pkg_lote_abate__quantidade_graxaria(l.id_lote_abate) AS quantidade_graxaria,\n"
           "       coalesce(l.situacao, 'A') AS situacao_lote_abate,\n"
           "       CASE WHEN l.situacao = 'C' THEN 'Sim' ELSE 'Não' END AS situacao_lote_descricao,\n"
           "       d.sigla AS sigla_destino, d.descricao AS descricao_destino\n"
           "  FROM VALTO_PEC.LOTE_ABATE l /*PRG# 3362*/\n"
           "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO o ON o.id_ordem_compra_gado = l.id_ordem_compra_gado\n"
           "  LEFT JOIN VALTO_VEN.ENTIDADE ea ON ea.id_entidade = o.id_entidade_acessor\n"
           "  LEFT JOIN VALTO_VEN.ENTIDADE ep ON ep.id_entidade = o.id_entidade_proprietario\n"
           "  LEFT JOIN VALTO_PEC.PROPRIEDADE_RURAL po ON po.id_propriedade_rural = o.id_propriedade_rural\n"
           "  LEFT JOIN LATERAL (\n"
           "       SELECT p.descricao, p.habilitado_ue, ci.descricao AS cidade, ci.uf, es.nome AS nome_uf\n"
           "         FROM VALTO_PEC.LOTE_ABATE_CURRAL c\n"
           "         JOIN VALTO_PEC.ITEM_RECEBIMENTO_GADO ir ON ir.id_item_recebimento_gado = c.id_item_recebimento_gado\n"
           "         JOIN VALTO_PEC.RECEBIMENTO_GADO r ON r.id_recebimento_gado = ir.id_recebimento_gado\n"
           "         JOIN VALTO_PEC.PROPRIEDADE_RURAL p ON p.id_propriedade_rural = r.id_propriedade_rural\n"
           "         LEFT JOIN VALTO_FIN.CEP ce ON ce.cep = p.cep\n"
           "         LEFT JOIN VALTO_FIN.CIDADE ci ON ci.id_cidade = ce.codigo_cidade\n"
           "         LEFT JOIN VALTO_MAT.ESTADO es ON es.uf = ci.uf\n"
           "        WHERE c.id_lote_abate = l.id_lote_abate\n"
           "        ORDER BY c.id_lote_abate_curral LIMIT 1) pc ON true\n"
           "  LEFT JOIN VALTO_PEC.DESTINO_ABATE d ON d.id_destino_abate = l.id_destino_abate\n"
           " WHERE l.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO) x\n"
           " WHERE NOT (x.peso_morto = 1 AND x.data_inicio IS NOT NULL AND coalesce(x.quantidade, 1) <= 0)\n"
           " ORDER BY x.sequencia, x.id_lote_abate");
    Q_LoteAbate.setCachedUpdates(true);
    Q_LoteAbate.fieldSetup(QStringLiteral("RENDIMENTO_NEGOCIADO")).meaning = db::FieldMeaning::Percentage;
    // Of the many columns the lots tab shows, three are written back: the settlement notes, the EU
    // flag and the lot's situation. The others are joined or computed and an edit of them would
    // not be stored.
    Upd_LoteAbate_obsAcerto.modifySql = QStringList{QStringLiteral(
        "UPDATE VALTO_PEC.LOTE_ABATE SET observacoes_acerto = :OBSERVACOES_ACERTO, habilitado_ue = :HABILITADO_UE,\n"
        "       situacao = :SITUACAO\n"
        " WHERE id_lote_abate = :OLD_ID_LOTE_ABATE")};
    // Lots are not created or deleted through this dataset; both statements are empty comments.
    Upd_LoteAbate_obsAcerto.insertSql = QStringList{QStringLiteral("/* */")};
    Upd_LoteAbate_obsAcerto.deleteSql = QStringList{QStringLiteral("/* */")};
    Upd_LoteAbate_obsAcerto.version = {QStringLiteral("VALTO_PEC.LOTE_ABATE"),
                                       {{QStringLiteral("ID_LOTE_ABATE"), QStringLiteral("ID_LOTE_ABATE")}}};
    Q_LoteAbate.setUpdateObject(&Upd_LoteAbate_obsAcerto);
    Q_LoteAbate.setMasterSource(&MainTable);
    // Unlike Q_Consulta_Acerto, this query does not test encerrado, so a settlement that is still
    // open is found as well.
    linhas(Q_VerificaAcerto, "SELECT a.* FROM VALTO_PEC.ACERTO a /*PRG# 3362*/\n"
                             "  JOIN VALTO_PEC.ACERTO_LOTE al ON al.id_acerto = a.id_acerto\n"
                             " WHERE al.id_lote_abate = :id_lote_abate AND a.cancelado = 0");
    // An aggregate without GROUP BY gives one row even when nothing matches, and the coalesce
    // makes its amount 0.
    linhas(Q_AdiantamentoAcerto, "SELECT coalesce(sum(a.valor_adiantamento), 0) AS adiantamento\n"
                                 "  FROM VALTO_PEC.ACERTO a /*PRG# 3362*/\n"
                                 "  JOIN VALTO_PEC.ACERTO_LOTE al ON al.id_acerto = a.id_acerto\n"
                                 " WHERE al.id_lote_abate = :id_lote_abate AND a.cancelado = 0");
    // The lot's price lines of one weight type (all the order admits when none
    // is given): a dead-weight order admits carcass lines only. TOTAL and the
    // calculated price are rounded as the editor rounds them when a line is
    // edited (cents, halves to even), so a stored line reads back the same.
    const QString centavosPar = QStringLiteral(
        "CASE WHEN abs(%1 * 100 - trunc(%1 * 100)) = 0.5 AND mod(trunc(%1 * 100), 2) = 0\n"
        "     THEN trunc(%1 * 100) / 100 ELSE round(%1, 2) END");
    // The discount on the negotiated price, rounded to cents with exact halves going to the even
    // cent. A price of 250.10 at 5 % gives 12.505: times 100 that is 1250.5, its whole part is
    // even, and it becomes 12.50. A price of 250.30 gives 12.515, whose whole part 1251 is odd,
    // and it becomes 12.52.
    const QString descontoLinha = centavosPar.arg(QStringLiteral("(y.valor_negociado * y.desconto_tipificacao / 100)"));
    // A bonus of type 'V' is an amount per unit; any other type is a percentage of the negotiated
    // price. On a price of 300.00, a bonus of 2 adds 2.00 in the first case and 6.00 in the
    // second.
    const QString bonusLinha = centavosPar.arg(QStringLiteral(
        "(CASE WHEN y.tipo_bonus = 'V' THEN y.valor_bonus ELSE y.valor_negociado * y.valor_bonus / 100 END)"));
    // With unit 'A' the net weight is divided by 15 before it is priced: 300 at 280.00 gives 300 *
    // 280 / 15 = 5,600.00. With any other unit the divisor is 1 and the same line gives 84,000.00.
    const QString totalLinha = centavosPar.arg(QStringLiteral(
        "(y.peso_liquido * y.valor_unitario / CASE WHEN y.unidade_compra = 'A' THEN 15 ELSE 1 END)"));
    // Built in three levels, because a select cannot use its own aliases: y reads the lines and
    // the negotiated price, x adds the calculated price and the total, and the outer select
    // derives shares from the totals. Totals of 300 and 100 give 75.00 and 25.00 percent; a zero
    // sum gives 0 and avoids the division. With a contract the price is the base plus bonus plus
    // qualification increase: 300 + 2 % + 1.50 = 307.50. The second literal is joined after arg(),
    // so its '%' signs stay out of the substitution.
    Q_LoteAbatePreco.setSql(QStringLiteral(
           "SELECT x.*,\n"
           "       round(sum(x.total) OVER (), 2) AS total_geral,\n"
           "       CASE WHEN sum(x.total) OVER () = 0 THEN 0\n"
           "            ELSE round(x.total * 100 / sum(x.total) OVER (), 2) END AS percentual_total,\n"
           "       CASE WHEN sum(x.total) OVER () = 0 THEN 0\n"
           "            ELSE round(sum(x.total) OVER (PARTITION BY x.id_especie_gado) * 100 / sum(x.total) OVER (), 2)\n"
           "       END AS percentual_especie\n"
           "  FROM (\n"
           "SELECT y.*,\n"
           "       y.valor_negociado - coalesce(%1, 0) + coalesce(%2, 0) AS unitario_calculado,\n"
           "       %3 AS total\n"
           "  FROM (\n").arg(descontoLinha, bonusLinha, totalLinha) + QString::fromUtf8(
           "SELECT p.*, p.xmin::text AS versao_registro,\n"
           "       c.descricao AS classificacao, substr(t.descricao, 1, 3) AS tipificacao, q.descricao AS qualidade,\n"
           "       e.descricao AS descricao, i.descricao AS faixaidade, i.descricao AS desc_idade,\n"
           "       c.id_especie_gado, e.descricao AS especie_pesagem,\n"
           "       CASE WHEN p.tipo_peso = 'V' THEN 0 ELSE coalesce(t.desconto, 0) END AS desconto_tipificacao,\n"
           "       CASE WHEN p.tipo_peso = 'M' THEN 'Morto' ELSE 'Vivo' END AS tipo_peso_descricao,\n"
           "       CASE WHEN coalesce(o.id_contrato_mp, 0) > 0 THEN\n"
           "         round(cb.valor_base\n"
           "               + CASE WHEN p.tipo_valor = 'V' THEN coalesce(p.valor_bonus_desconto, 0)\n"
           "                      ELSE cb.valor_base * coalesce(p.valor_bonus_desconto, 0) / 100 END\n"
           "               + CASE WHEN d.tp_acrescimo_habilitacao = 'V' THEN coalesce(d.acrescimo_habilitacao, 0)\n"
           "                      ELSE cb.valor_base * coalesce(d.acrescimo_habilitacao, 0) / 100 END, 2)\n"
           "       ELSE p.valor_unitario_original END AS valor_negociado,\n"
           "       CASE WHEN c.tipo_desconto = 'V'\n"
           "            THEN valto_pec.pkg_classificacao_pesagem__valor_desconto_por_indice(c.id_classificacao_pesagem,\n"
           "                                                                                o.codigo_indice)\n"
           "            ELSE c.desconto END AS desconto_classificacao,\n"
           "       CASE WHEN c.tipo_desconto = 'V' THEN mo.cifra ELSE '%' END AS unidade_desconto,\n"
           "       CASE WHEN p.tipo_bonus = 'V' THEN mo.cifra ELSE '%' END AS unidade_bonus,\n"
           "       CASE WHEN coalesce(p.valor_bonus_desconto, 0) = 0 THEN NULL\n"
           "            WHEN p.tipo_valor = 'V' THEN mo.cifra ELSE '%' END AS unidade_bonus_desconto,\n"
           "       CASE WHEN coalesce(d.acrescimo_habilitacao, 0) = 0 THEN NULL\n"
           "            WHEN d.tp_acrescimo_habilitacao = 'V' THEN mo.cifra ELSE '%' END AS unidade_acrescimo_habilitacao,\n"
           "       d.tp_acrescimo_habilitacao, CASE WHEN p.rastreado = 1 THEN 'S' ELSE 'N' END AS ras,\n"
           "       cb.valor_base, la.descricao AS linha_abate, d.sigla AS habilitacao, d.acrescimo_habilitacao,\n"
           "       pc.unidade_compra, sum(p.quantidade) OVER () AS quantidade_total\n"
           "  FROM VALTO_PEC.LOTE_ABATE_PRECO p /*PRG# 3362*/\n"
           "  JOIN VALTO_PEC.LOTE_ABATE l ON l.id_lote_abate = p.id_lote_abate\n"
           "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO o ON o.id_ordem_compra_gado = l.id_ordem_compra_gado\n"
           "  JOIN VALTO_PEC.CLASSIFICACAO_PESAGEM c ON c.id_classificacao_pesagem = p.id_classificacao_pesagem\n"
           "  JOIN VALTO_PEC.ESPECIE_GADO e ON e.id_especie_gado = c.id_especie_gado\n"
           "  LEFT JOIN VALTO_PEC.TIPIFICACAO_GADO t ON t.id_tipificacao_gado = p.id_tipificacao_gado\n"
           "  LEFT JOIN VALTO_PEC.QUALIDADE_CARCACA q ON q.id_qualidade_carcaca = p.id_qualidade_carcaca\n"
           "  LEFT JOIN VALTO_PEC.IDADE i ON i.faixa_idade = p.faixa_idade\n"
           "  LEFT JOIN VALTO_PEC.DESTINO_ABATE d ON d.id_destino_abate = p.id_destino_abate\n"
           "  LEFT JOIN VALTO_PEC.LINHA_ABATE la ON la.id_linha_abate = p.id_linha_abate\n"
           "  LEFT JOIN VALTO_PEC.PARAMETRO_ORDEM_COMPRA_GADO pc ON pc.codigo_empresa = o.codigo_empresa\n"
           "  CROSS JOIN LATERAL (SELECT coalesce(o.valor_base_macho, 0)\n"
           "         + coalesce(o.valor_base_macho, 0) * coalesce(o.percentual_acrescimo_funrural, 0) / 100\n"
           "         + CASE WHEN o.tipo_ajuste_macho_prazo = 'V' THEN coalesce(o.ajuste_macho_prazo, 0)\n"
           "                ELSE coalesce(o.valor_base_macho, 0) * coalesce(o.ajuste_macho_prazo, 0) / 100 END\n"
           "         AS valor_base) cb\n"
           "  CROSS JOIN LATERAL (SELECT substr(valto_fin.pkg_indice__cifra_moeda(o.codigo_indice), 1, 5) AS cifra) mo\n"
           " WHERE p.id_lote_abate = :ID_LOTE_ABATE AND p.quantidade > 0\n"
           "   AND (p.tipo_peso = 'M' OR coalesce(o.peso_morto, 0) = 0)\n"
           "   AND (:TIPO_PESO::text IS NULL OR p.tipo_peso = :TIPO_PESO::text)) y) x\n"
           " ORDER BY x.tipo_peso, x.especie_pesagem, x.id_lote_abate_preco"));
    Q_LoteAbatePreco.setCachedUpdates(true);
    for (const char *c : {"DESCONTO", "DESCONTO_CLASSIFICACAO", "PERCENTUAL_APROVEITAMENTO"})
        Q_LoteAbatePreco.fieldSetup(QString::fromLatin1(c)).meaning = db::FieldMeaning::Percentage;
    // The Funrural discount is stored as 0 when the field is null. The cast gives the parameter a
    // definite type, which a null value would not supply by itself.
    Upd_LoteAbatePreco.modifySql = QStringList{QStringLiteral(
        "UPDATE VALTO_PEC.LOTE_ABATE_PRECO\n"
        "   SET quantidade = :QUANTIDADE, peso = :PESO, quantidade_acerto = :QUANTIDADE_ACERTO,\n"
        "       peso_liquido = :PESO_LIQUIDO, desconto_peso = :DESCONTO_PESO,\n"
        "       desconto = :DESCONTO, percentual_aproveitamento = :PERCENTUAL_APROVEITAMENTO,\n"
        "       valor_unitario = :VALOR_UNITARIO, valor_unitario_original = :VALOR_UNITARIO_ORIGINAL,\n"
        "       id_especie_gado_nota = :ID_ESPECIE_GADO_NOTA, especie_pauta = :ESPECIE_PAUTA,\n"
        "       valor_desconto_funrural = coalesce(:VALOR_DESCONTO_FUNRURAL::numeric, 0),\n"
        "       id_classificacao_pesagem = :ID_CLASSIFICACAO_PESAGEM, id_tipificacao_gado = :ID_TIPIFICACAO_GADO,\n"
        "       id_qualidade_carcaca = :ID_QUALIDADE_CARCACA,\n"
        "       justificativa_alteracao_valor = :JUSTIFICATIVA_ALTERACAO_VALOR,\n"
        "       id_motivo_reclassificacao = :ID_MOTIVO_RECLASSIFICACAO\n"
        " WHERE id_lote_abate_preco = :OLD_ID_LOTE_ABATE_PRECO")};
    // Price lines are edited here, not created or deleted; the empty comments keep those two
    // operations without effect on the table.
    Upd_LoteAbatePreco.insertSql = QStringList{QStringLiteral("/* */")};
    Upd_LoteAbatePreco.deleteSql = QStringList{QStringLiteral("/* */")};
    Upd_LoteAbatePreco.version = {QStringLiteral("VALTO_PEC.LOTE_ABATE_PRECO"),
                                  {{QStringLiteral("ID_LOTE_ABATE_PRECO"), QStringLiteral("ID_LOTE_ABATE_PRECO")}}};
    // A line's settled heads may not pass the lot's heads: every write of a
    // line takes the lot row and counts them again on what is stored.
    Upd_LoteAbatePreco.parents = [](db::Query &q) {
        // Here the parent is the lot, taken from the line's own field. Holding it while a line is
        // written keeps another session from changing a second line of the same lot between the
        // count and the commit.
        return std::vector<db::ParentRow>{
            {QStringLiteral("valto_pec.lote_abate"),
             {{QStringLiteral("id_lote_abate"), q.fieldByName(QStringLiteral("ID_LOTE_ABATE")).value()}}}};
    };
    Upd_LoteAbatePreco.storedRule = [this](db::Query &q, const std::vector<db::Result> &) {
        // prices from the price table: the grid counts no heads either
        if (parametroCompra.preco.validar_cota_oc == 2) return;
        // The heads the line had when it was read, with null as 0. The check receives them along
        // with the line's key and counts the rest from the table.
        const QVariant anterior = q.fieldByName(QStringLiteral("QUANTIDADE")).oldValue();
        compra::checaCabecasLoteGravadas(*q.database(), q.fieldByName(QStringLiteral("ID_LOTE_ABATE_PRECO")).value(),
                                         db::variantToDecimal(anterior).value_or(Decimal()));
    };
    Q_LoteAbatePreco.setUpdateObject(&Upd_LoteAbatePreco);
    segueMestre(Q_LoteAbatePreco, Q_LoteAbate);
    // Sums over the whole lot, carcass and live-weight lines together; a lot without lines gives
    // zeros and not nulls.
    linhas(Q_TotalLoteAbatePreco,
           "SELECT coalesce(sum(quantidade), 0) AS quantidade, coalesce(sum(peso), 0) AS peso,\n"
           "       coalesce(sum(peso_liquido), 0) AS peso_liquido\n"
           "  FROM VALTO_PEC.LOTE_ABATE_PRECO /*PRG# 3362*/ WHERE id_lote_abate = :ID_LOTE_ABATE");
    segueMestre(Q_TotalLoteAbatePreco, Q_LoteAbate);
    // Both sides are cut to the day, so a time in the quota's date does not matter. When the day
    // has several quotas the newest key comes first, and leCota reads just that first row.
    linhas(Q_ValorCota,
           "SELECT ic.preco_avista, ic.preco_aprazo\n"
           "  FROM VALTO_PEC.COTA_COMPRA_GADO c /*PRG# 3362*/\n"
           "  JOIN VALTO_PEC.ITEM_COTA_COMPRA_GADO ic ON ic.id_cota_compra_gado = c.id_cota_compra_gado\n"
           " WHERE c.codigo_empresa = :CODIGO_EMPRESA AND date_trunc('day', c.data) = date_trunc('day', :DATA::timestamp)\n"
           "   AND ic.id_especie_gado = :ID_ESPECIE_GADO AND ic.uf = :UF\n"
           " ORDER BY c.id_cota_compra_gado DESC, ic.id_item_cota_compra_gado DESC");
    // The order's quota release, or the release of one lot price line.
    linhas(Q_LiberacaoCota,
           "SELECT * FROM (\n"
           "  SELECT l.chave, l.forma_pagamento, l.valor_arroba_liberado\n"
           "    FROM VALTO_PEC.LIBERACAO_COTA l /*PRG# 3362*/\n"
           "   WHERE l.codigo_empresa = :CODIGO_EMPRESA AND l.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO\n"
           "     AND l.id_especie_gado = :ID_ESPECIE_GADO AND l.forma_pagamento = :FORMA_PAGAMENTO\n"
           "     AND date_trunc('day', l.data_vencimento) = date_trunc('day', :DATA::timestamp)\n"
           "  UNION ALL\n"
           "  SELECT l.id_lote_abate_preco, 'V', l.preco_liberado\n"
           "    FROM VALTO_PEC.LOTE_ABATE_PRECO_LIBERADO l\n"
           "   WHERE l.id_lote_abate_preco = :ID_LOTE_ABATE_PRECO::numeric) x\n"
           " ORDER BY chave DESC");

    // Species of the order's producer invoices and priced lots -------------------------------
    linhas(Q_EspecieGado,
           "SELECT DISTINCT e.id_especie_gado, e.descricao\n"
           "  FROM VALTO_PEC.NOTA_FISCAL_PRODUTOR n /*PRG# 3362*/\n"
           "  JOIN VALTO_PEC.ITEM_NOTA_FISCAL_PRODUTOR i ON i.id_nota_fiscal_produtor = n.id_nota_fiscal_produtor\n"
           "  JOIN VALTO_PEC.ESPECIE_GADO e ON e.id_especie_gado = i.id_especie_gado\n"
           " WHERE n.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO\n"
           " ORDER BY e.descricao");
    // Follows the list row directly; Abre also binds the order's key itself before opening it.
    Q_EspecieGado.setMasterSource(&MainTable);
    linhas(Q_EspecieGadoPauta,
           "SELECT DISTINCT e.id_especie_gado, e.descricao\n"
           "  FROM VALTO_PEC.LOTE_ABATE_PRECO p /*PRG# 3362*/\n"
           "  JOIN VALTO_PEC.LOTE_ABATE l ON l.id_lote_abate = p.id_lote_abate\n"
           "  JOIN VALTO_PEC.CLASSIFICACAO_PESAGEM c ON c.id_classificacao_pesagem = p.id_classificacao_pesagem\n"
           "  JOIN VALTO_PEC.ESPECIE_GADO e ON e.id_especie_gado = c.id_especie_gado\n"
           " WHERE l.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO\n"
           " ORDER BY e.descricao");
    Q_EspecieGadoPauta.setMasterSource(&MainTable);

    // The rest that follow the list's row.
    for (db::Query *q : {&Q_Adiantamento, &Q_AcertoContasBancarias, &Q_Recebimento, &Q_ValidaFormaPagamento,
                         &Q_Total_Adiantamento, &Q_Porcentagem})
        q->setMasterSource(&MainTable);
}

// A detail of a dataset that is itself a detail: when its master is read again
// (the list moved), the detail closes with it and is opened again after it.
// Connected before the link, so it sees the detail as it was.
void TDadosOrdemCompraDetalhe::segueMestre(db::Query &detalhe, db::Query &mestre) {
    // The lambda outlives this call, so the flag it shares between the master's closing and its
    // opening lives on the heap. The two datasets are captured by reference and must exist as long
    // as the connection does.
    auto reabrir = std::make_shared<bool>(false);
    connect(&mestre, &db::Query::reset, this, [&detalhe, &mestre, reabrir] {
        // The signal arrives for the closing and again for the opening, told apart by whether the
        // master is active. The closing notes whether the detail was open, and the "or" keeps that
        // note if the master closes twice before it opens. The opening uses the note once and
        // clears it.
        if (!mestre.active()) {
            *reabrir = *reabrir || detalhe.active();
        } else if (*reabrir) {
            *reabrir = false;
            // Someone may have opened the detail already in the meantime; it is then left as it
            // is.
            if (!detalhe.active()) detalhe.open();
        }
    });
    detalhe.setMasterSource(&mestre);
}

// Reads a value from the list's current row. The list may name a column by its caption or by its
// database name, so the caption is tried first and then the column, if one is given. An invalid
// QVariant means that the list has no such column, which db::isNullValue lets callers treat like a
// null value.
QVariant TDadosOrdemCompraDetalhe::campoOrdem(const char *nome, const char *coluna) const {
    db::Query &m = MainTable;
    db::Field f = m.findField(QString::fromUtf8(nome));
    if (!f.isValid() && coluna) f = m.findField(QString::fromLatin1(coluna));
    if (!f.isValid()) return {};
    return f.value();
}

// The key that binds the detail queries and the statements below. It follows the list's current
// row, so code that moves or closes the list must take it beforehand, as Fecha does. A row without
// a number gives 0, which reabreLista treats as nothing to locate.
qlonglong TDadosOrdemCompraDetalhe::idOrdem() const {
    const QVariant v = campoOrdem("Número Ordem Compra", "ID_ORDEM_COMPRA_GADO");
    return db::isNullValue(v) ? 0 : db::variantToInt(v);
}

// Read from the same row as idOrdem, with 0 when the row has no company.
qlonglong TDadosOrdemCompraDetalhe::codigoEmpresa() const {
    const QVariant v = campoOrdem("Empresa", "CODIGO_EMPRESA");
    return db::isNullValue(v) ? 0 : db::variantToInt(v);
}

// Collects from the open price lines what the quota rule needs and leaves the decision to
// compra::validaPrecoLoteCota. Line by line it reads the prices, the quota of the species and a
// release, if there is one. When the result names a situation for the items, that is stored as
// well, so calling this method can write to the database.
compra::ResultadoValidacaoLote TDadosOrdemCompraDetalhe::validaPrecoLoteCota() {
    const compra::ParametroOrdemCompraGado &p = parametroCompra.preco;
    if (!compra::validaPrecoLoteCotaAtiva(p)) return {};
    // DISTINCT over the constant 1 yields 1 or 0, so the two columns say whether a payment form
    // occurs and not how often: three lines 'VI' and none 'PR' give 1 and 0.
    const db::Result f = db_.exec(
        QStringLiteral("SELECT count(DISTINCT CASE WHEN forma_pagamento = 'VI' THEN 1 END),\n"
                       "       count(DISTINCT CASE WHEN forma_pagamento = 'PR' THEN 1 END)\n"
                       "  FROM VALTO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA /*PRG# 3362*/ WHERE id_ordem_compra_gado = :id"),
        {{QStringLiteral("id"), idOrdem()}});
    const compra::FormasPagamentoOrdem formas{inteiro(f.value(0, 0)), inteiro(f.value(0, 1))};
    // The form used to look for releases: 'VI' as soon as the order has one such line, even beside
    // 'PR' lines, and 'PR' in the other cases, which include an order without payment lines.
    const QString forma = formas.avista == 1 ? QStringLiteral("VI") : QStringLiteral("PR");
    const QDate data = compra::dataReferenciaCota(db::variantToDateTime(campoOrdem("Data", "DATA_COMPRA")).date(),
                                                  db::variantToDateTime(campoOrdem("Data Abate", "DATA_ABATE")).date(),
                                                  p.cota_abate_data_digitacao);
    std::vector<compra::LinhaValidacaoCota> linhas;
    db::Query &q = Q_LoteAbatePreco;
    if (q.active()) {
        // The loop walks the same dataset the user sees, so the position is remembered and
        // restored at the end.
        const int posicao = q.recNo();
        for (q.first(); !q.eof(); q.next()) {
            compra::LinhaValidacaoCota l;
            l.valor_unitario = decimal(q.fieldByName(QStringLiteral("VALOR_UNITARIO"))).value_or(Decimal());
            l.unitario_calculado = decimal(q.fieldByName(QStringLiteral("UNITARIO_CALCULADO"))).value_or(Decimal());
            l.valor_unitario_original =
                decimal(q.fieldByName(QStringLiteral("VALOR_UNITARIO_ORIGINAL"))).value_or(Decimal());
            const QVariant especie = q.fieldByName(QStringLiteral("ID_ESPECIE_GADO")).value();
            l.cota = leCota(especie, data);
            // Passing the line's key makes the statement's second half apply, so a release given
            // to this price line is found along with one for the order. With several, the one with
            // the highest chave is read.
            abreLiberacaoCota(especie, forma, data, q.fieldByName(QStringLiteral("ID_LOTE_ABATE_PRECO")).value());
            // Without a release the optional stays empty, which the rule can tell from a release
            // at 0.
            if (!Q_LiberacaoCota.isEmpty())
                l.valor_arroba_liberado = decimal(Q_LiberacaoCota.fieldByName(QStringLiteral("VALOR_ARROBA_LIBERADO")));
            Q_LiberacaoCota.close();
            linhas.push_back(l);
        }
        // A negative position means that there was no current record to go back to.
        if (posicao >= 0) q.setRecNo(posicao);
    }
    const compra::ResultadoValidacaoLote r = compra::validaPrecoLoteCota(p, formas, linhas);
    // An empty situation leaves the stored items as they are.
    if (!r.situacao_itens.isEmpty()) atualizaSituacaoItens(r.situacao_itens);
    return r;
}

// Sets one situation on all the order's items with a direct statement, past the item dataset. That
// gives the rows a new version, which is why the open dataset has to be read again; an item being
// edited is left alone, since a refresh would disturb it.
void TDadosOrdemCompraDetalhe::atualizaSituacaoItens(const QString &situacao) {
    db::Transaction t(db_);
    db_.exec(QStringLiteral("UPDATE VALTO_PEC.ITEM_ORDEM_COMPRA_GADO /*PRG# 3362*/ SET situacao = :situacao\n"
                            " WHERE id_ordem_compra_gado = :id"),
             {{QStringLiteral("situacao"), situacao}, {QStringLiteral("id"), idOrdem()}});
    t.commit();
    // the items as now stored, so a later change of one is not taken for another session's
    if (Q_Item_Ordem_Compra_Gado.active() && !Q_Item_Ordem_Compra_Gado.editing()) Q_Item_Ordem_Compra_Gado.refresh();
}

// Asks the table and not the list row, which may be older or hold unsaved changes. A null
// situation counts as 'PE'; an empty string means that the order has no row.
QString TDadosOrdemCompraDetalhe::situacaoGravada() const {
    const db::Result r = db_.exec(QStringLiteral("SELECT coalesce(trim(situacao), 'PE') FROM VALTO_PEC.ORDEM_COMPRA_GADO\n"
                                                 " WHERE id_ordem_compra_gado = :id /*PRG# 3362*/"),
                                  {{QStringLiteral("id"), idOrdem()}});
    return r.rowCount() == 0 ? QString() : db::variantToString(r.value(0, 0));
}

// A null cancelado counts as not cancelled, so such a settlement still makes this true.
bool TDadosOrdemCompraDetalhe::existeAcerto() const {
    return db_.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM VALTO_PEC.ACERTO /*PRG# 3362*/\n"
                                     " WHERE id_ordem_compra_gado = :id AND coalesce(cancelado, 0) = 0)"),
                      {{QStringLiteral("id"), idOrdem()}})
        .toBool();
}

// One lot with a closing date is enough for the whole order to count as closed.
bool TDadosOrdemCompraDetalhe::escalaAbateFechada() const {
    return db_.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM VALTO_PEC.LOTE_ABATE /*PRG# 3362*/\n"
                                     " WHERE id_ordem_compra_gado = :id AND data_fechamento IS NOT NULL)"),
                      {{QStringLiteral("id"), idOrdem()}})
        .toBool();
}

// One carcass weighing released for entry, in whichever lot of the order, is enough to make this
// true.
bool TDadosOrdemCompraDetalhe::existeAbateLiberado() const {
    return db_.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM VALTO_PEC.CARCACA_PESAGEM c /*PRG# 3362*/\n"
                                     "  JOIN VALTO_PEC.LOTE_ABATE l ON l.id_lote_abate = c.id_lote_abate\n"
                                     " WHERE l.id_ordem_compra_gado = :id AND c.liberado_entrada = 1)"),
                      {{QStringLiteral("id"), idOrdem()}})
        .toBool();
}

// Reads the data again with the parameter values the query already holds; a caller that changed
// order has to bind the new key first.
void TDadosOrdemCompraDetalhe::reabre(db::Query &q) {
    q.close();
    q.open();
}

// The parameter is bound while the query is closed, then used by the select. The same parameter
// later supplies the order's key to the parents rule of the item updates, so an item must not be
// stored before this has run for its order.
void TDadosOrdemCompraDetalhe::AtivaQuery() {
    Q_Item_Ordem_Compra_Gado.close();
    Q_Item_Ordem_Compra_Gado.paramByName(kId).setValue(idOrdem());
    Q_Item_Ordem_Compra_Gado.open();
}

// Reloads the datasets a new order starts from. They are reopened with the parameters they hold,
// such as the two type codes Abre binds; the items are the exception and get the current order's
// key through AtivaQuery.
void TDadosOrdemCompraDetalhe::AbreNovo() {
    for (db::Query *q : {&Q_Tipo_Entidade, &Q_Forma_Pagamento, &Q_EspecieGado, &Q_EspecieGadoPauta, &Q_Parametros})
        reabre(*q);
    AtivaQuery();
}

void TDadosOrdemCompraDetalhe::GravaFilhos() {
    // rows given back by a transaction that did not commit are saved too
    for (db::Query *q : {&Q_Forma_Pagamento, &Q_LoteAbate, &Q_LoteAbatePreco}) {
        // A dataset without pending changes is skipped, so no empty transaction is opened for it.
        if (!q->updatesPending()) continue;
        // One transaction per dataset: if the lots are refused, the payment lines before them are
        // already committed, and the exception stops the datasets that come after.
        db::Transaction t(db_);
        // A line still in edit is not yet among the cached changes; without this post,
        // applyUpdates would leave it out.
        if (q->editing()) q->post();
        q->applyUpdates();
        t.commit();
    }
}

void TDadosOrdemCompraDetalhe::AbreLotes() {
    // Pending price lines are stored first, because closing the dataset below would discard them.
    // If the store is refused, the exception leaves before anything is closed.
    if (Q_LoteAbatePreco.updatesPending()) {
        db::Transaction t(db_);
        if (Q_LoteAbatePreco.editing()) Q_LoteAbatePreco.post();
        Q_LoteAbatePreco.applyUpdates();
        t.commit();
    }
    Q_LoteAbate.close();
    Q_LoteAbate.paramByName(kId).setValue(idOrdem());
    Q_LoteAbate.open();
    Q_LoteAbatePreco.close();
    // The price lines are opened for the first lot, and not at all when the order has no lot or is
    // a dead-weight one; the dataset then stays closed, which validaPrecoLoteCota allows for.
    if (!Q_LoteAbate.isEmpty() && inteiro(campoOrdem("Peso Morto", "PESO_MORTO")) == 0) {
        Q_LoteAbatePreco.paramByName(QStringLiteral("ID_LOTE_ABATE"))
            .setValue(Q_LoteAbate.fieldByName(QStringLiteral("ID_LOTE_ABATE")).value());
        Q_LoteAbatePreco.open();
    }
}

// Loads the editor for the list's current row. The company's parameters come first, because they
// decide which of the later datasets are opened. The flags Fecha reads are set at the start, so
// the two methods must be called in pairs, with the list on the same order.
void TDadosOrdemCompraDetalhe::Abre() {
    const qlonglong ordem = idOrdem();
    const qlonglong empresa = codigoEmpresa();
    v_modifica = false;
    vLiberandoFaturamento = false;
    // The modification number at opening is the baseline for Fecha: opened with 4 and closed with
    // 7, the order goes to the approval package; opened and closed with 4, it does not.
    const QVariant modifica = campoOrdem("ID_MODIFICA_OC", nullptr);
    v_id_modifica_oc = db::isNullValue(modifica) ? 0 : db::variantToInt(modifica);

    Q_Parametros.close();
    Q_Parametros.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresa);
    Q_Parametros.open();
    gera_faturamento_ordem_compra = inteiro(ParametroConfig(QStringLiteral("gera_faturamento_ordem_compra")));
    parametroCompra = leParametroCompra(db_, empresa);

    Q_Funcionario.close();
    Q_Funcionario.paramByName(QStringLiteral("username")).setValue(UsuarioBanco());
    Q_Funcionario.open();
    // A user without an employee record sees the lots; one with a record sees them only if the
    // record's permission is 1.
    lotesAbateVisivel =
        Q_Funcionario.isEmpty() || inteiro(Q_Funcionario.fieldByName(QStringLiteral("permissao_ordem_compra_gado")).value()) == 1;

    Q_Tipo_Entidade.close();
    // These are type codes, not keys; the query translates them into the keys of the entity types.
    Q_Tipo_Entidade.paramByName(QStringLiteral("CODIGO_TIPO_ASSESSOR")).setValue(6);
    Q_Tipo_Entidade.paramByName(QStringLiteral("CODIGO_TIPO_POPRIETARIO")).setValue(5);
    Q_Tipo_Entidade.open();
    // The key is bound explicitly here and not left to the master link, so the datasets open for
    // this order at this point.
    for (db::Query *q : {&Q_Forma_Pagamento, &Q_EspecieGado, &Q_EspecieGadoPauta}) {
        q->close();
        q->paramByName(kId).setValue(ordem);
        q->open();
    }
    AtivaQuery();
    Q_LoteAbate.close();
    Q_LoteAbate.paramByName(kId).setValue(ordem);
    Q_LoteAbate.open();

    const QString situacao = db::variantToString(campoOrdem("Situação", "SITUACAO")).trimmed();
    descricaoSituacao =
        descricaoSituacaoEditor(situacao, db::variantToString(campoOrdem("Descrição Situação", nullptr)));

    // Switches a setting of the price package on for as long as the editor is open; Fecha switches
    // it off again through the same db_.
    db_.exec(QStringLiteral("SELECT valto_pec.pkg_lote_abate_preco__set_g_gerar_registros(1)"));

    acertoEncerrado = false;
    // The closed settlement is looked up just for an order in edit, and just when billing is not
    // generated from the order. It is asked for the current lot, which after the opening above is
    // the first; without a lot, null is bound and no row can match.
    if (gera_faturamento_ordem_compra == 0 && MainTable.state() == db::DataSetState::Edit) {
        Q_Consulta_Acerto.close();
        Q_Consulta_Acerto.paramByName(QStringLiteral("ID_LOTE_ABATE"))
            .setValue(Q_LoteAbate.isEmpty() ? QVariant() : Q_LoteAbate.fieldByName(QStringLiteral("ID_LOTE_ABATE")).value());
        Q_Consulta_Acerto.open();
        acertoEncerrado = !Q_Consulta_Acerto.isEmpty();
    }
    // Falls back to 0 when the company has no row, since the field could not be read from an empty
    // dataset.
    digita_funrural_ordem_compra =
        Q_Parametros.isEmpty() ? 0 : inteiro(Q_Parametros.fieldByName(QStringLiteral("digita_funrural_ordem_compra")).value());

    auto abrePorOrdem = [&](db::Query &q) {
        q.close();
        q.paramByName(kId).setValue(ordem);
        q.open();
    };
    // Stays closed when the company does not control discounts. GravaItem and aposExclusaoItem
    // test active() for that reason before they reload it.
    if (parametroCompra.controle_desconto == 1) abrePorOrdem(Q_TabelaDesconto);
    abrePorOrdem(Q_AcertoContasBancarias);
    Q_PropriedadeRural.close();
    Q_PropriedadeRural.paramByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))
        .setValue(campoOrdem("ID_PROPRIEDADE_RURAL", nullptr));
    Q_PropriedadeRural.open();
    abrePorOrdem(Q_OrdemCompraMonitoramento);
    if (parametroCompra.informar_guia_recolhimento == 1) abrePorOrdem(Qr_OrdemComprasGuia);
    const QVariant tabela = campoOrdem("ID_PRECO_ORIGINACAO", nullptr);
    // Two conditions: the company works with price tables and this order has one. Otherwise both
    // datasets stay as they were, and IncluiItem and situacaoPreco open the negotiated prices on
    // their own when they need them.
    if (parametroCompra.preco.informar_preco_tabela_oc == 1 && !db::isNullValue(tabela) && db::variantToInt(tabela) > 0) {
        QPrecoOriginacao.close();
        QPrecoOriginacao.paramByName(QStringLiteral("id_preco_originacao")).setValue(tabela);
        QPrecoOriginacao.open();
        abrePorOrdem(QNegociacaoEspecie);
    }
}

// Closes the editor in a fixed order: lines in edit are posted, lot weights corrected, the
// modification and the purchase limit handed to their packages, and last the list is read again.
// The list comes last because the steps before it read the order's fields from its current row. An
// exception leaves the remaining steps undone.
void TDadosOrdemCompraDetalhe::Fecha() {
    db_.exec(QStringLiteral("SELECT valto_pec.pkg_lote_abate_preco__set_g_gerar_registros(0)"));

    // Lines still in edit are stored before the weight correction: posted after
    // it, a line would write its stale net weight back over the corrected one.
    if (Q_Forma_Pagamento.state() == db::DataSetState::Edit || Q_Forma_Pagamento.state() == db::DataSetState::Insert) {
        // A payment line without a code is incomplete and is not posted.
        if (!Q_Forma_Pagamento.fieldByName(QStringLiteral("CODIGO_FORMA_PAGAMENTO")).isNull()) Q_Forma_Pagamento.post();
    }
    // A line refused at its store is given up here, so a second close goes through.
    if (Q_LoteAbatePreco.state() == db::DataSetState::Edit) {
        // The post can be refused by a check. The exception is passed on, so this close stops
        // here.
        try {
            Q_LoteAbatePreco.post();
        } catch (...) {
            // Drops the refused change if the line is already among the cached updates; otherwise
            // the next close would meet the same refusal.
            if (Q_LoteAbatePreco.updateStatus() == db::UpdateStatus::Modified) Q_LoteAbatePreco.cancelUpdates();
            throw;
        }
    }
    if (Q_LoteAbate.state() == db::DataSetState::Edit || Q_LoteAbate.state() == db::DataSetState::Insert) Q_LoteAbate.post();

    const qlonglong ordem = idOrdem();
    // The question is asked only when some lot's weights differ, and the correction runs only on a
    // yes.
    if (!lotesPesoDivergente(db_, ordem).empty() && ui::confirm(perguntaPesosDivergentes()))
        atualizaPesosDivergentes(db_, ordem);

    // Read again from the list, because the number may have changed since Abre noted it.
    const QVariant mod = campoOrdem("ID_MODIFICA_OC", nullptr);
    const qlonglong modifica = db::isNullValue(mod) ? 0 : db::variantToInt(mod);
    if (modifica > 0 && modifica != v_id_modifica_oc) {
        db_.exec(QStringLiteral("SELECT valto_pec.pkg_ordem_compra_gado__gera_aprov_modificacao_oc(:id_ordem_compra_gado)"),
                 {{QStringLiteral("id_ordem_compra_gado"), ordem}});
        // The new number becomes the baseline, so a second close does not ask for the approval
        // again.
        v_id_modifica_oc = modifica;
    }
    const QVariant alcada = db_.scalar(
        QStringLiteral("SELECT ativa_alcada_compra FROM VALTO_PEC.PARAMETROS WHERE codigo_empresa = :codigo_empresa"),
        {{QStringLiteral("codigo_empresa"), codigoEmpresa()}});
    // The balance is worked out again only if the company uses the purchase limit, the order was
    // marked as modified since Abre and it has a modification number.
    if (inteiro(alcada) == 1 && v_modifica && modifica > 0)
        db_.exec(QStringLiteral("SELECT valto_pec.pkg_alcada_compra_diaria__reprocessa_saldo_pela_oc(:codigo_empresa,\n"
                                "       :id_ordem_compra_gado)"),
                 {{QStringLiteral("codigo_empresa"), codigoEmpresa()}, {QStringLiteral("id_ordem_compra_gado"), ordem}});

    // the list is read again and goes back to the order, wherever it now sorts
    // an edit the close question found unchanged is given up first
    if (MainTable.state() == db::DataSetState::Edit && MainTable.updateStatus() == db::UpdateStatus::Unmodified &&
        !RegistroAlterado(&MainTable))
        MainTable.cancel();
    // Reopening the list discards what it has not stored, so it is done only in browse state and
    // with nothing pending.
    if (MainTable.active() && MainTable.state() == db::DataSetState::Browse && !MainTable.updatesPending())
        reabreLista(ordem);
}

void TDadosOrdemCompraDetalhe::reabreLista(qlonglong ordem) {
    // Keeps the attached controls still while the list is empty and its cursor moves; both ways
    // out below enable them again.
    MainTable.disableControls();
    try {
        MainTable.close();
        MainTable.open();
        if (!MainTable.isEmpty() && ordem > 0) {
            const QString numero = QStringLiteral("Número Ordem Compra");
            // The list names its key by caption or by column, so the name that exists is used, as
            // in campoOrdem.
            MainTable.locate(MainTable.findField(numero).isValid() ? numero : kId, ordem);
        }
    } catch (...) {
        // Without this, a failed opening would leave the controls disabled for good.
        MainTable.enableControls();
        throw;
    }
    MainTable.enableControls();
}

// Items -------------------------------------------------------------------------------

void TDadosOrdemCompraDetalhe::IncluiItem() {
    // When the company works with price tables, an item needs the order's negotiated prices, so
    // the insertion is refused until they exist.
    if (parametroCompra.preco.informar_preco_tabela_oc == 1) {
        if (!QNegociacaoEspecie.active()) {
            QNegociacaoEspecie.paramByName(kId).setValue(idOrdem());
            QNegociacaoEspecie.open();
        }
        if (QNegociacaoEspecie.isEmpty()) {
            ui::showMessage(QStringLiteral("Atenção! Preços negociados não informados!"));
            // The price table is loaded before the hook below is called, so that whoever enters
            // the prices finds it open.
            QPrecoOriginacao.close();
            QPrecoOriginacao.paramByName(QStringLiteral("id_preco_originacao"))
                .setValue(campoOrdem("ID_PRECO_ORIGINACAO", nullptr));
            QPrecoOriginacao.open();
            if (precosNegociadosNaoInformados) precosNegociadosNaoInformados();
            // The insertion ends here even if the hook has just filled in the prices; the user
            // starts it again.
            throw Abort();
        }
    }
    if (!Q_Item_Ordem_Compra_Gado.active()) AtivaQuery();
    logItem_.clear();
    // Remembers the insertion beyond the dataset's state. After a failed store GravaItem puts the
    // row back into edit, and without this flag the second attempt would pass for a change and
    // skip the copy of the discount lines.
    itemInserido_ = true;
    Q_Item_Ordem_Compra_Gado.append();
}

// Called before the item is touched, so the log holds the values as they were. An empty dataset
// has nothing to record.
void TDadosOrdemCompraDetalhe::registraAuditoriaItem() {
    db::Query &q = Q_Item_Ordem_Compra_Gado;
    if (!q.active() || q.isEmpty()) return;
    logItem_ = textoLogItem();
    GravaLogAuditoria(logItem_, QStringLiteral("update"), QStringLiteral("F_OrdemCompraItens"));
}

void TDadosOrdemCompraDetalhe::AlteraItem(bool validaAcerto) {
    db::Query &q = Q_Item_Ordem_Compra_Gado;
    if (!q.active() || q.isEmpty()) return;
    // The record is written before the settlement and login checks, so an attempt they refuse is
    // logged too.
    registraAuditoriaItem();
    if (validaAcerto) validaAcertoAberto();
    editaItem();
}

// Puts the item into edit without log or permission checks; AlteraItem is the entry that makes
// them first.
void TDadosOrdemCompraDetalhe::editaItem() {
    db::Query &q = Q_Item_Ordem_Compra_Gado;
    if (!q.active() || q.isEmpty()) return;
    itemInserido_ = false;
    q.edit();
}

// cancel gives up the typing in progress, and cancelUpdates also drops what was posted but not
// stored, such as an insertion whose store failed.
void TDadosOrdemCompraDetalhe::CancelaItem() {
    Q_Item_Ordem_Compra_Gado.cancel();
    Q_Item_Ordem_Compra_Gado.cancelUpdates();
    itemInserido_ = false;
}

QString TDadosOrdemCompraDetalhe::textoLogItem() {
    db::Query &q = Q_Item_Ordem_Compra_Gado;
    // Uses the display text, so weight and price appear in the log with the grid's formats and not
    // as raw numbers.
    return QStringLiteral("Espécie: ") + q.fieldByName(QStringLiteral("ESPECIE_GADO")).displayText() +
           QStringLiteral(" - Quantidade: ") + q.fieldByName(QStringLiteral("QUANTIDADE")).displayText() +
           QStringLiteral(" - Peso: ") + q.fieldByName(QStringLiteral("PESO_MEDIO")).displayText() +
           QStringLiteral(" - Valor: ") + q.fieldByName(QStringLiteral("VALOR_ARROBA")).displayText();
}

void TDadosOrdemCompraDetalhe::GravaItem() {
    db::Query &q = Q_Item_Ordem_Compra_Gado;
    if (q.state() != db::DataSetState::Edit && q.state() != db::DataSetState::Insert) return;
    // Taken before the post, which changes the dataset's state.
    const bool inserindo = itemInserido_ || q.state() == db::DataSetState::Insert;
    // The checks run in the post; a refusal leaves the item in edit and nothing written.
    q.post();
    // A change that left the values as they were is not written. An insertion goes on in any case.
    if (!inserindo && q.updateStatus() == db::UpdateStatus::Unmodified) return;

    const qlonglong item = q.fieldByName(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO")).asInteger();
    const qlonglong especie = q.fieldByName(QStringLiteral("ID_ESPECIE_GADO")).asInteger();
    // The species as it was read, taken before the store while the row still carries both values;
    // 0 stands for none.
    const QVariant antiga = q.fieldByName(QStringLiteral("ID_ESPECIE_GADO")).oldValue();
    const qlonglong especieAntiga = db::isNullValue(antiga) ? 0 : db::variantToInt(antiga);
    const qlonglong ordem = idOrdem(), empresa = codigoEmpresa();
    // the discount lines, the change log and the order's totals are part of the item's insertion or change
    const db::AcaoDoUsuario acao(db_, inserindo ? db::DataAction::Insert : db::DataAction::Edit);
    try {
        // The item's row, the discount lines and the totals are committed together or not at all.
        // The item goes first because the totals are read back from the stored items, and a total
        // computed earlier would miss this change.
        db::Transaction t(db_);
        q.applyUpdates();
        if (parametroCompra.controle_desconto == 1) {
            if (inserindo) {
                insereTabelaDescontoEspecie(empresa, especie, ordem);
            } else if (especie != especieAntiga) {
                // Changing species 3 to 5 removes the lines of 3, unless another item still holds
                // it, and then copies those of 5.
                excluiTabelaDescontoEspecie(empresa, especieAntiga, ordem, item);
                insereTabelaDescontoEspecie(empresa, especie, ordem);
            }
        }
        gravaTotais();
        t.commit();
    } catch (...) {
        // back to editing the values as typed
        q.edit();
        throw;
    }
    // Cleared only after the commit, so a failed attempt is still known as an insertion.
    itemInserido_ = false;
    if (Q_TabelaDesconto.active()) reabre(Q_TabelaDesconto);
    // After the commit the totals are stored once more in a transaction of their own, and this
    // time also carried to the list row and the payment grid, which gravaTotais alone does not do.
    CalculaTotais();
}

// First of the three steps of a deletion. It copies the keys while the item is still the current
// row; after deleteRecord the cursor stands on another one.
TDadosOrdemCompraDetalhe::ItemExcluido TDadosOrdemCompraDetalhe::preparaExclusaoItem(bool validaAcerto) {
    db::Query &q = Q_Item_Ordem_Compra_Gado;
    if (validaAcerto) validaAcertoAberto();
    ItemExcluido e;
    e.item = q.fieldByName(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO")).asInteger();
    e.especie = q.fieldByName(QStringLiteral("ID_ESPECIE_GADO")).asInteger();
    e.ordem = idOrdem();
    e.empresa = codigoEmpresa();
    return e;
}

// Second step, inside the transaction that deletes the item and after the deletion is applied: the
// totals are read from the stored items, and a deleted item still in the table would be counted.
void TDadosOrdemCompraDetalhe::gravaExclusaoItem(const ItemExcluido &e) {
    if (parametroCompra.controle_desconto == 1) excluiTabelaDescontoEspecie(e.empresa, e.especie, e.ordem, e.item);
    gravaTotais();
}

// Last step, after the commit, because it reloads the discount lines and the totals as stored.
void TDadosOrdemCompraDetalhe::aposExclusaoItem() {
    if (Q_TabelaDesconto.active()) reabre(Q_TabelaDesconto);
    CalculaTotais();
}

void TDadosOrdemCompraDetalhe::ExcluiItem(bool validaAcerto) {
    db::Query &q = Q_Item_Ordem_Compra_Gado;
    if (!q.active() || q.isEmpty()) return;
    registraAuditoriaItem();
    const ItemExcluido e = preparaExclusaoItem(validaAcerto);
    const db::AcaoDoUsuario acao(db_, db::DataAction::Delete);
    // Removes the item from the dataset only; the table changes with applyUpdates below.
    q.deleteRecord();
    try {
        db::Transaction t(db_);
        q.applyUpdates();
        gravaExclusaoItem(e);
        t.commit();
    } catch (...) {
        // Brings the item back into the grid, since the transaction did not commit its deletion.
        q.cancelUpdates();
        throw;
    }
    aposExclusaoItem();
}

// Three gates before a negotiated item may change: the order has no settlement in force, the user
// logs in again, and that user holds the permission. The first and the last say why they refuse; a
// failed login just aborts.
void TDadosOrdemCompraDetalhe::validaAcertoAberto() {
    const QVariant acertos = db_.scalar(QStringLiteral("SELECT count(*) FROM VALTO_PEC.ACERTO\n"
                                                       " WHERE id_ordem_compra_gado = :id_ordem_compra_gado AND cancelado = 0"),
                                        {{QStringLiteral("id_ordem_compra_gado"), idOrdem()}});
    if (inteiro(acertos) > 0)
        recusa(QStringLiteral("Operação não permitida! Já existe(m) acerto(s) relacionado(s) a esta Ordem de Compra!"));
    // An unset relogin counts as a failed login, so the check cannot be passed by leaving the
    // function out.
    const std::optional<QString> usuario = relogin ? relogin() : std::nullopt;
    const QString daSessao = UsuarioBanco();
    // A login as anyone but the session's own user counts as failed.
    if (!usuario || usuario->trimmed().compare(daSessao, Qt::CaseInsensitive) != 0) throw Abort();
    // The right is read from the database now, so a permission withdrawn during the session
    // already counts.
    if (leDireitosFuncionario(db_, daSessao).alterar_valor_negociado != 1)
        recusa(QStringLiteral("Usuário sem permissão para alterar o Valor e Prazo Negociado! Verifique as permissões no "
                              "cadastro de funcionário."));
}

// Runs before an item is posted, and both checks and completes it: the breed's key, the reference
// price, the situation and the commission rate are filled in here. A refusal throws, which keeps
// the post from going through. The cheap checks on typed values come first, then those that query
// the database, and the price rule once the species is known to exist.
void TDadosOrdemCompraDetalhe::checaItem(db::Query &q) {
    const ComissaoEspecie comissao =
        comissaoEspecie(db_, textoCodigo(campoOrdem("Código Assessor", "CODIGO_ASSESSOR")));

    struct Obrigatorio {
        const char *campo, *mensagem;
    };
    // The order of the list decides which message the user gets first. The test is on empty text,
    // so a typed 0 passes.
    const Obrigatorio obrigatorios[] = {{"CODIGO_RACA", "ATENÇÃO: Raça não informada! "},
                                        {"ID_ESPECIE_GADO", "ATENÇÃO: Espécie não informada! "},
                                        {"QUANTIDADE", "ATENÇÃO: Quantidade não informada! "},
                                        {"PESO_MEDIO", "ATENÇÃO: Média de peso não informada! "},
                                        {"VALOR_ARROBA", "ATENÇÃO: Valor unitário não informado! "}};
    for (const Obrigatorio &o : obrigatorios)
        if (q.fieldByName(QString::fromLatin1(o.campo)).asString().trimmed().isEmpty())
            recusa(QString::fromUtf8(o.mensagem));
    // a negative count, weight or price would make a negative order total
    const std::pair<const char *, const char *> naoNegativos[] = {
        {"QUANTIDADE", "Quantidade"}, {"PESO_MEDIO", "Média de Peso"}, {"VALOR_ARROBA", "Valor Unitário"}};
    for (const auto &[campo, legenda] : naoNegativos)
        if (const auto v = db::variantToDecimal(q.fieldByName(QString::fromLatin1(campo)).value()); v && *v < Decimal(0))
            recusa(recusa::negativo(QString::fromUtf8(legenda)));

    const QString codigoRaca = q.fieldByName(QStringLiteral("CODIGO_RACA")).asString().trimmed();
    // The user types the breed's code; the key found here serves as the proof that it exists and
    // is stored further down.
    const QVariant idRaca = db_.scalar(QStringLiteral("SELECT id_raca FROM VALTO_PEC.RACA WHERE codigo_raca = :codigo_raca"),
                                       {{QStringLiteral("codigo_raca"), codigoRaca}});
    if (db::isNullValue(idRaca)) recusa(QStringLiteral("Atenção: Raça não cadastrada!"));
    const qlonglong especie = q.fieldByName(QStringLiteral("ID_ESPECIE_GADO")).asInteger();
    const QVariant descricaoEspecie =
        db_.scalar(QStringLiteral("SELECT descricao FROM VALTO_PEC.ESPECIE_GADO WHERE id_especie_gado = :especie"),
                   {{QStringLiteral("especie"), especie}});
    if (db::isNullValue(descricaoEspecie)) recusa(QStringLiteral("Atenção: Espécie não cadastrada!"));

    const qlonglong item = q.fieldByName(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO")).asInteger();
    const QVariant antiga = q.fieldByName(QStringLiteral("ID_ESPECIE_GADO")).oldValue();
    // The search for a repeated species is needed for a new item or a changed species; a stored
    // item that keeps its species skips it. A null old value counts as new.
    if (q.state() == db::DataSetState::Insert || itemInserido_ || db::isNullValue(antiga) ||
        db::variantToInt(antiga) != especie) {
        // Counts the other stored items of the order with this species, leaving out the item
        // itself by its key. If item 10 has species 3, changing item 11 to 3 finds one and is
        // refused.
        const QVariant repetidas = db_.scalar(
            QStringLiteral("SELECT count(*) FROM VALTO_PEC.ITEM_ORDEM_COMPRA_GADO\n"
                           " WHERE id_ordem_compra_gado = :ordem AND id_especie_gado = :especie\n"
                           "   AND id_item_ordem_compra_gado <> :item"),
            {{QStringLiteral("ordem"), idOrdem()}, {QStringLiteral("especie"), especie}, {QStringLiteral("item"), item}});
        if (inteiro(repetidas) > 0) {
            ui::error(QStringLiteral("Atenção: A espécie informada já foi cadastrada para esta ordem de compra."));
            throw Abort();
        }
    }

    q.fieldByName(QStringLiteral("ID_RACA")).setValue(idRaca);

    // The reference price depends on the order's state and the species, so it is looked up again
    // at each post. Without a row for the pair the field keeps its value.
    Q_AtualizaPauta.close();
    Q_AtualizaPauta.paramByName(QStringLiteral("UF")).setValue(campoOrdem("UF", nullptr));
    Q_AtualizaPauta.paramByName(QStringLiteral("ID_ESPECIE_GADO")).setValue(especie);
    Q_AtualizaPauta.open();
    if (!Q_AtualizaPauta.isEmpty())
        q.fieldByName(QStringLiteral("VALOR_PAUTA")).setValue(Q_AtualizaPauta.fieldByName(QStringLiteral("VALOR")).value());
    Q_AtualizaPauta.close();

    // Must come after the species checks, whose key it uses to find the price, and before the
    // description, which is derived from the situation it sets.
    situacaoPreco(q);
    // With a setting of 2 the description stays as situacaoPreco left it; with the others it is
    // derived here from the code.
    if (parametroCompra.preco.validar_cota_oc != 2)
        q.fieldByName(QStringLiteral("DESCRICAO_SITUACAO"))
            .setValue(compra::descricaoSituacao(q.fieldByName(QStringLiteral("SITUACAO")).asString(),
                                                parametroCompra.preco.validar_cota_oc));

    // The reason is asked for only while its field is shown, and not during a release for billing;
    // blanks alone do not count as a reason.
    if (justificativaVisivel && !vLiberandoFaturamento &&
        q.fieldByName(QStringLiteral("JUSTIFICATIVA")).asString().trimmed().isEmpty())
        recusa(QStringLiteral("É necessário informar uma Justificativa para a inclusão do item!"));

    // A species needs a weighing class in this company, because the discount tables and the lot's
    // price lines reach the species through it.
    const QVariant classes = db_.scalar(QStringLiteral("SELECT count(*) FROM VALTO_PEC.CLASSIFICACAO_PESAGEM\n"
                                                       " WHERE id_especie_gado = :especie AND codigo_empresa = :empresa"),
                                        {{QStringLiteral("especie"), especie}, {QStringLiteral("empresa"), codigoEmpresa()}});
    if (inteiro(classes) == 0) recusa(QStringLiteral("Atenção! Não existe classificação pesagem para a Espécie Informada!"));

    // The rule sees both whether the assessor's commission goes by species and the rate already in
    // the field, so it can tell a missing rate from a typed one.
    db::Field aliquota = q.fieldByName(QStringLiteral("ALIQUOTA_COMISSAO"));
    if (compra::usaAliquotaComissaoEspecieAoGravar(comissao.utiliza, decimal(aliquota)))
        aliquota.setAsDecimal(aliquotaComissaoEspecie(db_, comissao.idEspecieComissao, int(especie)));
}

// The purchase quota of a species on the quota's reference date, for the
// order's state; none when the company has no quota for it.
std::optional<compra::CotaCompraGado> TDadosOrdemCompraDetalhe::leCota(const QVariant &especie, const QDate &data) {
    Q_ValorCota.close();
    Q_ValorCota.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(codigoEmpresa());
    Q_ValorCota.paramByName(QStringLiteral("DATA")).setValue(data);
    Q_ValorCota.paramByName(QStringLiteral("ID_ESPECIE_GADO")).setValue(especie);
    Q_ValorCota.paramByName(QStringLiteral("UF")).setValue(campoOrdem("UF", nullptr));
    Q_ValorCota.open();
    std::optional<compra::CotaCompraGado> cota;
    // A quota with a null price gives 0 for that price, which is different from having no quota at
    // all: then the optional itself stays empty.
    if (!Q_ValorCota.isEmpty())
        cota = compra::CotaCompraGado{decimal(Q_ValorCota.fieldByName(QStringLiteral("PRECO_AVISTA"))).value_or(Decimal()),
                                      decimal(Q_ValorCota.fieldByName(QStringLiteral("PRECO_APRAZO"))).value_or(Decimal())};
    Q_ValorCota.close();
    return cota;
}

// Opens the quota release of a species and payment form for this order (of a
// lot-price line when one is named); the caller reads and closes it.
void TDadosOrdemCompraDetalhe::abreLiberacaoCota(const QVariant &especie, const QString &forma, const QDate &data,
                                                 const QVariant &idLotePreco) {
    Q_LiberacaoCota.close();
    Q_LiberacaoCota.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(codigoEmpresa());
    Q_LiberacaoCota.paramByName(kId).setValue(idOrdem());
    Q_LiberacaoCota.paramByName(QStringLiteral("ID_ESPECIE_GADO")).setValue(especie);
    Q_LiberacaoCota.paramByName(QStringLiteral("FORMA_PAGAMENTO")).setValue(forma);
    Q_LiberacaoCota.paramByName(QStringLiteral("DATA")).setValue(data);
    // A null key switches off the part of the statement that looks for a price line's release,
    // since a comparison with null matches nothing; the order's release is then the only one
    // found.
    Q_LiberacaoCota.paramByName(QStringLiteral("ID_LOTE_ABATE_PRECO")).setValue(idLotePreco);
    Q_LiberacaoCota.open();
}

// Judges the item's price by the one rule that regraPrecoItem picks from the company's parameters,
// and writes the result to SITUACAO. The rule either sets a code or refuses the item; when none
// applies, the situation stays as it was, 'O' for a new item.
void TDadosOrdemCompraDetalhe::situacaoPreco(db::Query &q) {
    const compra::ParametroOrdemCompraGado &p = parametroCompra.preco;
    const qlonglong especie = q.fieldByName(QStringLiteral("ID_ESPECIE_GADO")).asInteger();
    const Decimal valor = q.fieldByName(QStringLiteral("VALOR_ARROBA")).asDecimal();
    db::Field situacao = q.fieldByName(QStringLiteral("SITUACAO"));
    db::Field descricao = q.fieldByName(QStringLiteral("DESCRICAO_SITUACAO"));
    const QString especieTexto = QString::number(especie) + QStringLiteral("-") +
                                 q.fieldByName(QStringLiteral("ESPECIE_GADO")).asString();

    switch (compra::regraPrecoItem(p)) {
    case compra::RegraPrecoItem::Cota: {
        // The parameter decides how the reference date is chosen from the order's date and the
        // slaughter date; quota and release are then looked up for that same date.
        const QDate data = compra::dataReferenciaCota(db::variantToDateTime(campoOrdem("Data", "DATA_COMPRA")).date(),
                                                      db::variantToDateTime(campoOrdem("Data Abate", "DATA_ABATE")).date(),
                                                      p.cota_abate_data_digitacao);
        const QString forma = q.fieldByName(QStringLiteral("FORMA_PAGAMENTO")).asString().trimmed();
        const std::optional<compra::CotaCompraGado> cota = leCota(especie, data);
        abreLiberacaoCota(especie, forma, data, QVariant());
        std::optional<compra::LiberacaoCota> liberacao;
        if (!Q_LiberacaoCota.isEmpty())
            liberacao = compra::LiberacaoCota{
                Q_LiberacaoCota.fieldByName(QStringLiteral("FORMA_PAGAMENTO")).asString().trimmed(),
                decimal(Q_LiberacaoCota.fieldByName(QStringLiteral("VALOR_ARROBA_LIBERADO"))).value_or(Decimal())};
        Q_LiberacaoCota.close();
        const compra::SituacaoCota s = compra::situacaoCota(forma, valor, cota, liberacao, p.validar_cota_metodo);
        // A refusal leaves before the situation is written, so the item keeps its earlier one.
        if (!s.recusa.isEmpty()) recusa(s.recusa);
        situacao.setValue(s.situacao);
        break;
    }
    case compra::RegraPrecoItem::TabelaPreco: {
        // The order's own price table; the entry for the species must exist in it, or the item is
        // refused with the table's code and name.
        const QVariant tabela = campoOrdem("ID_PRECO_ORIGINACAO", nullptr);
        QPrecoOriginacaoItem.close();
        QPrecoOriginacaoItem.paramByName(QStringLiteral("id_preco_originacao")).setValue(tabela);
        QPrecoOriginacaoItem.paramByName(QStringLiteral("id_especie_gado")).setValue(especie);
        QPrecoOriginacaoItem.open();
        if (QPrecoOriginacaoItem.isEmpty()) {
            const QString nomeTabela = db::variantToString(
                db_.scalar(QStringLiteral("SELECT descricao FROM VALTO_PEC.PRECO_ORIGINACAO WHERE id_preco_originacao = :t"),
                           {{QStringLiteral("t"), tabela}}));
            recusa(QStringLiteral("Atenção! Espécie ") + especieTexto +
                   QStringLiteral(" não localizada na Tabela de Preço Originação ") + textoCodigo(tabela) +
                   QStringLiteral(" - ") + nomeTabela);
        }
        // Price, base price and allowed margin decide the code; a null base or margin counts as 0.
        const QString s = compra::situacaoPrecoTabela(
            valor, decimal(QPrecoOriginacaoItem.fieldByName(QStringLiteral("valor_base"))).value_or(Decimal()),
            decimal(QPrecoOriginacaoItem.fieldByName(QStringLiteral("valor_margem_negociacao"))).value_or(Decimal()));
        QPrecoOriginacaoItem.close();
        situacao.setValue(s);
        descricao.setValue(compra::descricaoSituacao(s, p.validar_cota_oc));
        break;
    }
    case compra::RegraPrecoItem::PrecosNegociados: {
        // Opened here on demand, for the case that neither Abre nor IncluiItem did so.
        if (!QNegociacaoEspecie.active()) {
            QNegociacaoEspecie.paramByName(kId).setValue(idOrdem());
            QNegociacaoEspecie.open();
        }
        // locate also moves the cursor, so the table price and margin read below belong to the
        // species found.
        if (!QNegociacaoEspecie.locate(QStringLiteral("id_especie_gado"), especie))
            recusa(QStringLiteral("Atenção! Espécie não informada em \"Preços Negociados\""));
        const QString s = compra::situacaoPrecoTabela(
            valor, decimal(QNegociacaoEspecie.fieldByName(QStringLiteral("valor_tabela"))).value_or(Decimal()),
            decimal(QNegociacaoEspecie.fieldByName(QStringLiteral("VALOR_MARGEM_NEGOCIACAO"))).value_or(Decimal()));
        situacao.setValue(s);
        descricao.setValue(compra::descricaoSituacao(s, p.validar_cota_oc));
        break;
    }
    case compra::RegraPrecoItem::Nenhuma:
        break;
    }
}

// Copies to the order the company's discount lines for a species. The query leaves out lines the
// order already has, so a second call adds nothing twice.
void TDadosOrdemCompraDetalhe::insereTabelaDescontoEspecie(qlonglong empresa, qlonglong especie, qlonglong ordem) {
    Q_ConsultaTabelaDesconto.close();
    Q_ConsultaTabelaDesconto.paramByName(QStringLiteral("TIPO")).setValue(QStringLiteral("I"));
    Q_ConsultaTabelaDesconto.paramByName(QStringLiteral("ID_ESPECIE_GADO")).setValue(especie);
    Q_ConsultaTabelaDesconto.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresa);
    Q_ConsultaTabelaDesconto.paramByName(kId).setValue(ordem);
    // The insertion half of the statement does not use the item, but the parameter still needs a
    // value.
    Q_ConsultaTabelaDesconto.paramByName(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO")).setValue(0);
    Q_ConsultaTabelaDesconto.open();
    Q_ConsultaTabelaDesconto.fetchAll();
    // The lines are gathered first and the query closed, so nothing is written while it is being
    // read.
    std::vector<LinhaDesconto> linhasCopiar;
    for (Q_ConsultaTabelaDesconto.first(); !Q_ConsultaTabelaDesconto.eof(); Q_ConsultaTabelaDesconto.next())
        linhasCopiar.push_back({Q_ConsultaTabelaDesconto.fieldByName(QStringLiteral("ID_TABELA_DESCONTO")).value(),
                                Q_ConsultaTabelaDesconto.fieldByName(QStringLiteral("PERCENTUAL_DESCONTO")).value()});
    Q_ConsultaTabelaDesconto.close();
    if (!linhasCopiar.empty()) copiaLinhasDesconto(db_, ordem, linhasCopiar);
}

// Removes a species' discount lines from the order, unless another item still needs them. The item
// being changed or deleted is passed in and left out of that search, so it makes no difference
// whether its own row is already gone.
void TDadosOrdemCompraDetalhe::excluiTabelaDescontoEspecie(qlonglong empresa, qlonglong especie, qlonglong ordem,
                                                           qlonglong item) {
    Q_ConsultaTabelaDesconto.close();
    Q_ConsultaTabelaDesconto.paramByName(QStringLiteral("TIPO")).setValue(QStringLiteral("D"));
    Q_ConsultaTabelaDesconto.paramByName(QStringLiteral("ID_ESPECIE_GADO")).setValue(especie);
    Q_ConsultaTabelaDesconto.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresa);
    Q_ConsultaTabelaDesconto.paramByName(kId).setValue(ordem);
    Q_ConsultaTabelaDesconto.paramByName(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO")).setValue(item);
    Q_ConsultaTabelaDesconto.open();
    // A row means that the order has lines for the species and another item holds it. No row means
    // that they have no other use, or that there are none and the deletion finds nothing.
    const bool outroItemComEspecie = !Q_ConsultaTabelaDesconto.isEmpty();
    Q_ConsultaTabelaDesconto.close();
    if (outroItemComEspecie) return;
    db_.exec(QStringLiteral("DELETE FROM VALTO_PEC.ORDEM_COMPRA_TABELA_DESCONTO o\n"
                            " WHERE o.id_ordem_compra_gado = :ordem\n"
                            "   AND o.id_tabela_desconto IN (SELECT t.id_tabela_desconto FROM VALTO_PEC.TABELA_DESCONTO t\n"
                            "         JOIN VALTO_PEC.CLASSIFICACAO_PESAGEM c\n"
                            "           ON c.id_classificacao_pesagem = t.id_classificacao_pesagem\n"
                            "        WHERE t.codigo_empresa = :empresa AND c.id_especie_gado = :especie)"),
             {{QStringLiteral("ordem"), ordem}, {QStringLiteral("empresa"), empresa}, {QStringLiteral("especie"), especie}});
}

// Totals --------------------------------------------------------------------------------

void TDadosOrdemCompraDetalhe::gravaTotais() {
    // Works out the order's totals from the items as stored, not as shown in the grid, and writes
    // them to the order and its instalments. It opens no transaction, so the caller must hold one
    // and have applied its item changes first.
    Q_Totais.close();
    Q_Totais.paramByName(kId).setValue(idOrdem());
    Q_Totais.open();
    Q_Totais.fetchAll();
    std::vector<compra::ItemTotaisOrdem> itens;
    for (Q_Totais.first(); !Q_Totais.eof(); Q_Totais.next()) {
        auto f = [&](const char *c) { return Q_Totais.fieldByName(QString::fromLatin1(c)); };
        compra::ItemTotaisOrdem i;
        i.quantidade = decimal(f("quantidade")).value_or(Decimal());
        i.peso_medio = decimal(f("peso_medio")).value_or(Decimal());
        i.valor_arroba = decimal(f("valor_arroba")).value_or(Decimal());
        // Prices and rates stay optional, so the calculation can tell a missing one from a zero;
        // count, weight and price above count as 0 when null.
        i.valor_pauta = decimal(f("valor_pauta"));
        i.valor_pauta_estado = decimal(f("valor_pauta_estado"));
        i.desconto_icms = decimal(f("desconto_icms"));
        i.aliquota_icms = decimal(f("aliquota_icms"));
        i.aliquota_funrural = decimal(f("aliquota_funrural"));
        itens.push_back(i);
    }
    Q_Totais.close();
    const compra::TotaisOrdem t = compra::CalculaTotais(itens);
    const qlonglong ordem = idOrdem();
    // the totals are our own write of the list's row: it must still be the
    // row as read, and stays ours afterwards
    MainTable.lockRowVersion();
    // The two rates and the reduction are stored as 0 and only the amounts carry the result. Money
    // goes in as text with two decimals, so no binary fraction gets in between.
    db_.exec(QStringLiteral("UPDATE VALTO_PEC.ORDEM_COMPRA_GADO\n"
                            "   SET aliquota_funrural = 0, valor_funrural = :valor_funrural, aliquota_icms = 0,\n"
                            "       reducao_icms = 0, valor_icms = :valor_icms, valor_total = :valor_total,\n"
                            "       cabeca = :cabeca, total_pauta = :total_pauta\n"
                            " WHERE id_ordem_compra_gado = :ordem"),
             {{QStringLiteral("valor_funrural"), t.valor_funrural.toFixed(2)},
              {QStringLiteral("valor_icms"), t.valor_icms.toFixed(2)},
              {QStringLiteral("valor_total"), t.valor_total.toFixed(2)},
              {QStringLiteral("cabeca"), t.cabeca.toString()},
              {QStringLiteral("total_pauta"), t.total_pauta.toFixed(2)},
              {QStringLiteral("ordem"), ordem}});
    // Must follow the update directly: it takes over the version that the statement just gave the
    // row.
    MainTable.adoptRowVersion();
    // Instalments follow the new total, each beside the day's cash as the grid
    // shows it, so the status judges the new instalment against today's cash.
    // A line open in the editor keeps its row version current, so its own
    // post is not taken for another user's change.
    db::Query &linhas = Q_Forma_Pagamento;
    // Noted once, so that taking and adopting the version are done both or neither.
    const bool linhaAberta = linhas.active() && linhas.state() == db::DataSetState::Edit;
    if (linhaAberta) linhas.lockRowVersion();
    // At a total of 10,000.00 a line of 40 percent gets an instalment of 4,000.00. A day without a
    // record of available cash is stored as 0.
    db_.exec(QStringLiteral("UPDATE VALTO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA f\n"
                            "   SET valor_parcela = f.porcentagem * :valor_total / 100,\n"
                            "       caixa_disponivel = coalesce((SELECT a.caixa_disponivel\n"
                            "                                      FROM VALTO_PEC.ALCADA_COMPRA_DIARIA a\n"
                            "                                      JOIN VALTO_PEC.ORDEM_COMPRA_GADO o\n"
                            "                                        ON o.codigo_empresa = a.codigo_empresa\n"
                            "                                     WHERE o.id_ordem_compra_gado = f.id_ordem_compra_gado\n"
                            "                                       AND a.data = date_trunc('day', f.data)), 0)\n"
                            " WHERE f.id_ordem_compra_gado = :ordem"),
             {{QStringLiteral("valor_total"), t.valor_total.toFixed(2)}, {QStringLiteral("ordem"), ordem}});
    if (linhaAberta) linhas.adoptRowVersion();
    // Kept for CalculaTotais, which carries the figures to the list without computing them again.
    totais_ = t;
}

void TDadosOrdemCompraDetalhe::CalculaTotais() {
    // Inside a caller's transaction the totals join it and are committed or dropped with it;
    // otherwise they get one of their own.
    if (!db_.inTransaction()) {
        db::Transaction t(db_);
        gravaTotais();
        t.commit();
    } else {
        gravaTotais();
    }
    espelhaTotaisNaLista(totais_);
    // A line open in the editor is the user's to post (at the new total), not the refresh's.
    if (Q_Forma_Pagamento.active() && !Q_Forma_Pagamento.editing() && !Q_Forma_Pagamento.updatesPending())
        Q_Forma_Pagamento.refresh();
}

// Brings the list's row in line with totals that are already in the table. A row being edited
// cannot be read again without losing the typing, so there the figures are set field by field; a
// later save of the row then carries the new totals and not those it was read with.
void TDadosOrdemCompraDetalhe::espelhaTotaisNaLista(const compra::TotaisOrdem &t) {
    db::Query &m = MainTable;
    if (!m.active() || m.isEmpty()) return;
    const bool editando = m.state() == db::DataSetState::Edit || m.state() == db::DataSetState::Insert;
    if (!editando) {
        // Stored already: the list reads its row again (unless it holds changes of its own).
        if (!m.updatesPending()) m.refresh();
        return;
    }
    const std::pair<const char *, QVariant> campos[] = {
        {"ALIQUOTA_FUNRURAL", 0},
        {"VALOR_FUNRURAL", QVariant::fromValue(t.valor_funrural)},
        {"ALIQUOTA_ICMS", 0},
        {"REDUCAO_ICMS", 0},
        {"VALOR_ICMS", QVariant::fromValue(t.valor_icms)},
        {"CABECA", QVariant::fromValue(t.cabeca)},
        {"TOTAL_PAUTA", QVariant::fromValue(t.total_pauta)}};
    for (const auto &[nome, valor] : campos) {
        db::Field f = m.findField(QString::fromLatin1(nome));
        // The list need not contain all these columns; the missing ones are skipped.
        if (f.isValid()) f.setValue(valor);
    }
    // The total may appear under its caption or its column name, so both are tried.
    db::Field total = m.findField(QStringLiteral("Valor Total"));
    if (!total.isValid()) total = m.findField(QStringLiteral("VALOR_TOTAL"));
    if (total.isValid()) total.setValue(QVariant::fromValue(t.valor_total));
}

} // namespace valto::ordens
