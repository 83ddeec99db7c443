/*
 * Guards and maintains the cost rows that distribute a payable title's value over commitments and
 * cost objects. Refusals come in two forms: permission, row validation and deletion throw Recusa,
 * while the checks on a whole title return a message, or nothing when all is well.
 * validaLinhaCusto reports what the caller must still apply to the row through its result, since
 * it changes nothing itself. Generation from an entry invoice, deletion and the apportionment
 * table write to the database, each in its own transaction. The permission check is a separate
 * call that the other functions do not make.
 */
#include "custos_titulo.h"

#include "framework/core/routines.h"
#include "plano_contas_titulo.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"

namespace valto::titulos {

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }
} // namespace

// Two gates in order: the employee's general right to touch the distribution, then, when payment
// approval is in use, a second right for titles in state "A" or "V" that are not of origin "P".
// operacao is only inserted into the message; it does not alter what is tested.
void verificaPermissaoCusto(db::Database &database, const QString &operacao, const QString &situacaoAprovacao,
                            const QString &origem, const Configuracao &config) {
    const db::Result r = database.exec(
        S("SELECT PERMITE_EXCLUIR_DISTRIB_FIN, ALTERAR_DISTRIBUICAO FROM VALTO_RH.FUNCIONARIO\n"
          " WHERE USERNAME = :usuario LIMIT 1"),
        db::Params{{S("usuario"), UsuarioBanco()}});
    // A database user without an employee row counts as not permitted. The row count is tested
    // first, and because the refusal below throws, the later read of the second column can rely on
    // a row being there.
    const bool permite = r.rowCount() > 0 && db::variantToInt(r.value(0, 0)) != 0;
    if (!permite)
        throw Recusa(S("Usuário não possui permissão para ") + operacao + S(" a Distribuição Financeira !"),
                     Aviso::Informacao);
    if (config.aprovacaoPagamento && (situacaoAprovacao == S("A") || situacaoAprovacao == S("V")) &&
        origem != S("P") && db::variantToInt(r.value(0, 1)) == 0)
        throw Recusa(S("Usuário não possui permissão para ") + operacao +
                         S(" a Distribuição Financeira de Títulos Aprovados ou Vistados !"),
                     Aviso::Informacao);
}

// Returns the message to show, or nothing when the distribution is acceptable. A title of value
// zero passes at once, as does one whose kind does not demand a distribution.
std::optional<QString> verificaRateio(db::Database &database, qlonglong chave, qlonglong sequencialEspecie,
                                      const Decimal &valor) {
    if (valor.isZero()) return std::nullopt;
    const QVariant obrigatorio = database.scalar(
        S("SELECT OBRIGATORIO_RATEIO_CUSTO_PAGAR FROM VALTO_FIN.ESPECIE_TITULO WHERE SEQUENCIAL_ESPECIE_TITULO = :e"),
        db::Params{{S("e"), sequencialEspecie}});
    if (db::variantToInt(obrigatorio) != 1) return std::nullopt;
    const Decimal soma = db::variantToDecimal(database.scalar(
                                                  S("SELECT coalesce(sum(VALOR), 0) FROM VALTO_FIN.CUSTO_TITULO_PAGAR "
                                                    "WHERE SEQUENCIAL_TITULO_PAGAR = :chave"),
                                                  db::Params{{S("chave"), chave}}))
                             .value_or(Decimal());
    // The comparison is made on the texts with two decimals, the same ones the message shows, so a
    // difference that disappears at cents does not refuse: 100.001 and 100 both read "100,00". A
    // title without cost rows sums to 0 and is refused here.
    const QString textoSoma = soma.toBr(2), textoValor = valor.toBr(2);
    if (textoSoma == textoValor) return std::nullopt;
    return S("O total do rateio custo ( ") + textoSoma + S(" ) não confere com o \nvalor do título ( ") + textoValor +
           S(" ) !");
}

// Looks at the title as a whole, taking the lowest term among the commitments of its cost rows,
// whereas validaLinhaCusto tests the single commitment of one row.
std::optional<QString> verificaPrazoMinimo(db::Database &database, qlonglong chave, qlonglong empresaLocal,
                                           const QDate &emissao, const QDate &vencimento) {
    const QVariant daEmpresa = database.scalar(
        S("SELECT DIAS_MINIMO_VENCIMENTO FROM VALTO_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :local"),
        db::Params{{S("local"), empresaLocal}});
    qlonglong minimo = db::variantToInt(daEmpresa);
    const QVariant doEmpenho = database.scalar(
        S("SELECT min(PE.DIAS_MINIMO_VENCIMENTO) FROM VALTO_FIN.PARAMETROS_EMPENHO PE\n"
          "  JOIN VALTO_FIN.CUSTO_TITULO_PAGAR C ON C.CODIGO_EMPENHO = PE.CODIGO_EMPENHO\n"
          " WHERE C.SEQUENCIAL_TITULO_PAGAR = :chave AND PE.CODIGO_EMPRESA = :local"),
        db::Params{{S("chave"), chave}, {S("local"), empresaLocal}});
    // A commitment term replaces the company's even when it is 0, which switches the check off;
    // null, from no matching row, keeps the company's. With 15 for the company and commitments of
    // 30 and 10, the minimum becomes 10.
    if (doEmpenho.isValid() && !doEmpenho.isNull() && db::variantToInt(doEmpenho) >= 0)
        minimo = db::variantToInt(doEmpenho);
    // A missing date counts as a term of 0 days, so it is refused wherever a minimum above 0
    // applies. A term equal to the minimum passes.
    const qlonglong dias = emissao.isValid() && vencimento.isValid() ? emissao.daysTo(vencimento) : 0;
    if (minimo <= 0 || dias >= minimo) return std::nullopt;
    // A conversion item of type 'D' exempts the title. It is looked up only once the term has
    // proved too short.
    if (database
            .scalar(S("SELECT 1 FROM VALTO_FIN.ITEM_CONVERSAO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :chave AND TIPO = 'D'"),
                    db::Params{{S("chave"), chave}})
            .isValid())
        return std::nullopt;
    return S("O prazo de vencimento deve ser maior que ") + QString::number(minimo) + S(" dias!");
}

// Returns true only when the rows were generated, so the caller can tell whether there is
// something to reload. It needs a title tied to an entry invoice, and either no cost rows yet or a
// value that differs from valorCarregado.
bool geraCustoTituloPagar(TituloPagarDados &dados, const Decimal &valorCarregado) {
    db::Query &q = *dados.Q_TituloPagar;
    const QVariant nota = q.fieldByName(S("SEQUENCIAL_NOTA_ENTRADA")).value();
    if (nota.isNull() || !nota.isValid()) return false;
    const Decimal valor = q.fieldByName(S("VALOR")).asDecimal();
    if (dados.quantidadeCustos() > 0 && valor == valorCarregado) return false;
    const auto &config = dados.configuracao();
    const QDate emissao = q.fieldByName(S("DATA_EMISSAO")).asDate();
    // Without a start date nothing is generated. The start date itself is included: with 1 January
    // set, a title issued on 31 December is left alone and one issued on 1 January goes on.
    if (!config.dataSistemaCustoNE || *config.dataSistemaCustoNE > emissao) return false;

    db::Database &database = dados.database();
    const qlonglong chave = dados.chave();
    db::Transaction tx(database);
    // The database routine below receives no amount, so an edited value is written to the title
    // first, in the same transaction. This UPDATE bypasses the query's own write, which is why the
    // row version is locked before it and adopted after it; keep the three steps together and in
    // this order.
    if (q.state() == db::DataSetState::Edit) {
        q.lockRowVersion();
        database.exec(S("UPDATE VALTO_FIN.TITULO_PAGAR SET VALOR = :valor WHERE SEQUENCIAL_TITULO_PAGAR = :chave"),
                      db::Params{{S("valor"), QVariant::fromValue(valor)}, {S("chave"), chave}});
        q.adoptRowVersion();
    }
    database.exec(S("SELECT VALTO_MAT.PKG_NOTA_ENTRADA_CUSTO__GERA_CUSTO_TITULO_PAGAR(:nota, :chave, :vencimento)"),
                  db::Params{{S("nota"), nota}, {S("chave"), chave},
                             {S("vencimento"), q.fieldByName(S("DATA_VENCIMENTO")).value()}});
    tx.commit();
    return true;
}

namespace {

// Shared by validaLinhaCusto and excluiLinhaCusto, so that adding, changing and deleting a row of
// such a title are refused in the same words.
const QString kCustosDaNota = QString::fromUtf8(
    "Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados de Notas de Entrada, é "
    "necessário ajustar a Distribuição Financeira da Nota!");

// A title of an entry invoice entered since its cost rows come from the invoice.
bool custosDaNota(db::Database &database, const TituloDoCusto &titulo, const Configuracao &config) {
    // The tests run from cheap to costly, and the start date is checked before it is dereferenced
    // in the query parameters. What counts here is the entry date of the invoice, the start day
    // included, while geraCustoTituloPagar compares the title's issue date.
    return titulo.notaEntrada > 0 && titulo.origem == S("M") && config.dataSistemaCustoNE &&
           database
               .scalar(S("SELECT 1 FROM VALTO_MAT.NOTA_ENTRADA N WHERE N.ID_NOTA_ENTRADA = :nota AND N.ORIGEM = 'M'\n"
                         "   AND N.DATA_ENTRADA IS NOT NULL AND N.DATA_ENTRADA::date >= :desde::date"),
                       db::Params{{S("nota"), titulo.notaEntrada}, {S("desde"), *config.dataSistemaCustoNE}})
               .isValid();
}

} // namespace

namespace {

// The unified chart's checks of steps 1 to 3: on the ledger account the
// commitment code names; most refuse only when the account has more than one
// cost object (with one, the dialog has set it already).
void validaContaDoUsuario(db::Database &database, const LinhaCusto &linha, const ContaContabil &conta,
                          bool doUsuario) {
    // Each check in this function depends on this flag, so an account with no cost object or just
    // one passes straight through; validaLinhaCusto tests the one-object case later.
    const bool varios = conta.possuiObjetoCusto > 1;
    const db::Params p{{S("usuario"), UsuarioBanco()},
                       {S("codigo_conta"), conta.codigoContaContabil},
                       {S("objeto"), linha.objeto}};
    const auto existe = [&](const char *sql) { return database.scalar(S(sql), p).isValid(); };
    // The object must be active, granted to the user and linked to the account. Two checks below
    // use it, each with its own message.
    const char *objetoDaConta =
        "SELECT 1 FROM VALTO_GER.OBJETO_CUSTO O\n"
        "  JOIN VALTO_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
        "  JOIN VALTO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO AND F.USERNAME = :usuario\n"
        "  JOIN VALTO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO ON CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
        "   AND CO.CODIGO_CONTA_CONTABIL = :codigo_conta\n"
        " WHERE O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO = :objeto";
    // Skipped under METODO_C. The first check asks whether the user has any active object on the
    // account at all, the second whether the chosen one is among them, so the message points at
    // the account or at the object accordingly.
    if (doUsuario) {
        if (varios && !existe("SELECT 1 FROM VALTO_GER.OBJETO_CUSTO O\n"
                              "  JOIN VALTO_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.CODIGO_OBJETO_CUSTO = "
                              "O.CODIGO_OBJETO_CUSTO\n"
                              "  JOIN VALTO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO AND "
                              "F.USERNAME = :usuario\n"
                              "  JOIN VALTO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO ON CO.CODIGO_OBJETO_CUSTO = "
                              "O.CODIGO_OBJETO_CUSTO\n"
                              "   AND CO.CODIGO_CONTA_CONTABIL = :codigo_conta\n"
                              " WHERE O.ATIVO = 1"))
            throw Recusa(S("Conta Contábil Inexistente ou não permitida para o usuário!"), Aviso::Advertencia,
                         S("CODIGO_EMPENHO"));
        if (linha.objeto > 0 && varios && !existe(objetoDaConta))
            throw Recusa(S("Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado para a conta, "
                           "verifique no Plano de Contas Unificado, aba Objeto Custo!"),
                         Aviso::Advertencia, S("CODIGO_OBJETO_CUSTO"));
    }
    // Tests the bare link between account and object, without regard to the user. Unlike its
    // neighbours it does not skip a row without an object: 0 is looked up like any other code.
    if (varios && !existe("SELECT 1 FROM VALTO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
                          " WHERE CO.CODIGO_CONTA_CONTABIL = :codigo_conta AND CO.CODIGO_OBJETO_CUSTO = :objeto"))
        throw Recusa(S("Conta Contábil não cadastrada ou não permitida para o objeto de custo!"), Aviso::Advertencia,
                     S("CODIGO_EMPENHO"));
    // When doUsuario is false this is the one check here of the user's right to the object;
    // otherwise the same query has already passed above.
    if (linha.objeto > 0 && varios && !existe(objetoDaConta))
        throw Recusa(S("Objeto Custo não cadastrado ou não permitido para o usuário!"), Aviso::Advertencia,
                     S("CODIGO_OBJETO_CUSTO"));
}

} // namespace

// Runs the checks in a fixed order and throws at the first failure, so the order decides which
// message the user sees. Most refusals also name the field concerned. On a title whose costs come
// from the invoice, a new row or a changed commitment or object is refused, but an edit that
// leaves both alone passes.
ResultadoLinhaCusto validaLinhaCusto(db::Database &database, const LinhaCusto &linha, const TituloDoCusto &titulo,
                                     const Configuracao &config) {
    ResultadoLinhaCusto resultado;
    const bool unificado = config.planoContasUnificado;
    // On the ordinary chart this stays a default object, and nothing below reads it there.
    const ContaContabil conta = unificado ? leContaContabil(database, linha.empenho, titulo.empresa) : ContaContabil();
    const auto existe = [&](const char *sql, db::Params p) { return database.scalar(S(sql), p).isValid(); };
    // Serves only to tell whether an object was chosen; the queries bind linha.objeto itself.
    const QVariant objeto = linha.objeto > 0 ? QVariant(linha.objeto) : QVariant();
    const db::Params base{{S("empenho"), linha.empenho},
                          {S("empresa"), titulo.empresa},
                          {S("objeto"), linha.objeto},
                          {S("usuario"), UsuarioBanco()}};
    // the user's objects linked to the commitment and the company
    const char *objetoDoUsuario =
        "SELECT 1 FROM VALTO_GER.EMPENHO_CONTA EC\n"
        "  JOIN VALTO_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.CODIGO_OBJETO_CUSTO = EC.CODIGO_OBJETO_CUSTO\n"
        "  JOIN VALTO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO AND F.USERNAME = :usuario\n"
        " WHERE EC.CODIGO_EMPRESA = :empresa AND EC.CODIGO_EMPENHO = :empenho AND EC.CODIGO_OBJETO_CUSTO = :objeto";
    if (unificado) validaContaDoUsuario(database, linha, conta, config.calculoFaturamento != S("METODO_C"));
    // Ordinary chart outside METODO_C: the user needs some object linked to this commitment in the
    // title's company, and a chosen object must be one of those.
    if (!unificado && config.calculoFaturamento != S("METODO_C")) {
        if (!existe("SELECT 1 FROM VALTO_GER.EMPENHO_CONTA EC\n"
                    "  JOIN VALTO_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.CODIGO_OBJETO_CUSTO = EC.CODIGO_OBJETO_CUSTO\n"
                    "  JOIN VALTO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO AND F.USERNAME = "
                    ":usuario\n"
                    " WHERE EC.CODIGO_EMPRESA = :empresa AND EC.CODIGO_EMPENHO = :empenho",
                    base))
            throw Recusa(S("Empenho Inexistente ou não permitido para o usuário!"), Aviso::Advertencia,
                         S("CODIGO_EMPENHO"));
        if (objeto.isValid() && !existe(objetoDoUsuario, base))
            throw Recusa(S("Objeto Custo Inexistente ou não permitido para o usuário!"), Aviso::Advertencia,
                         S("CODIGO_OBJETO_CUSTO"));
    }
    // Here the row as a whole must exist: an active commitment of financial type 1, linked to both
    // the company and the object. As the object is not optional in this query, a row without one
    // looks for a link with code 0.
    if (!unificado &&
        !existe("SELECT 1 FROM VALTO_GER.EMPENHO E JOIN VALTO_GER.EMPENHO_CONTA EC ON EC.CODIGO_EMPENHO = "
                "E.CODIGO_EMPENHO\n"
                " WHERE E.CODIGO_EMPENHO = :empenho AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1\n"
                "   AND EC.CODIGO_EMPRESA = :empresa AND EC.CODIGO_OBJETO_CUSTO = :objeto",
                base))
        throw Recusa(S("Empenho não cadastrado ou não permitido para o objeto de custo!"), Aviso::Advertencia,
                     S("CODIGO_EMPENHO"));
    // Repeats the earlier test of the object for the sake of METODO_C, where the block above was
    // skipped.
    if (!unificado && objeto.isValid() && !existe(objetoDoUsuario, base))
        throw Recusa(S("Objeto Custo não cadastrado ou não permitido para o usuário!"), Aviso::Advertencia,
                     S("CODIGO_OBJETO_CUSTO"));
    // Applies to both charts: the commitment must belong to a group of type 'D' or 'I'.
    if (!existe("SELECT 1 FROM VALTO_GER.EMPENHO E JOIN VALTO_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = "
                "E.ID_GRUPO_EMPENHO\n"
                " WHERE E.CODIGO_EMPENHO = :empenho AND G.TIPO IN ('D', 'I')",
                base))
        throw Recusa(S("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !"),
                     Aviso::Erro, S("CODIGO_EMPENHO"));
    // the minimum term: the company's for an open title, the commitment's when it has one
    {
        // A settled title starts from 0 and so escapes the company's minimum, yet a term set on
        // the commitment still applies to it through the next step.
        qlonglong minimo = titulo.liquidado ? 0
                                            : db::variantToInt(database.scalar(
                                                  S("SELECT DIAS_MINIMO_VENCIMENTO FROM VALTO_FIN.PARAMETROS WHERE "
                                                    "CODIGO_EMPRESA = :local"),
                                                  db::Params{{S("local"), titulo.empresaLocal}}));
        const QVariant doEmpenho = database.scalar(
            S("SELECT min(DIAS_MINIMO_VENCIMENTO) FROM VALTO_FIN.PARAMETROS_EMPENHO\n"
              " WHERE CODIGO_EMPRESA = :local AND CODIGO_EMPENHO = :empenho"),
            db::Params{{S("local"), titulo.empresaLocal}, {S("empenho"), linha.empenho}});
        if (doEmpenho.isValid() && !doEmpenho.isNull() && db::variantToInt(doEmpenho) >= 0)
            minimo = db::variantToInt(doEmpenho);
        const qlonglong dias = titulo.emissao.isValid() && titulo.vencimento.isValid()
                                   ? titulo.emissao.daysTo(titulo.vencimento)
                                   : 0;
        // The release lookup is made only for a term that is too short; any result other than 0
        // lets the row pass. With a minimum of 10, a title due 7 days after issue needs such a
        // release.
        if (minimo > 0 && dias < minimo &&
            ConsultaLiberacaoVencimento(titulo.numero, UsuarioBanco().trimmed().toUpper(), double(titulo.empresa),
                                        double(titulo.fornecedor), QDateTime(titulo.vencimento, QTime())) == 0)
            throw Recusa(S("O prazo de vencimento deve ser maior que ") + QString::number(minimo) + S(" dias!"),
                         Aviso::Informacao);
    }
    if (unificado) {
        // From one object upwards, so this also covers the accounts that validaContaDoUsuario lets
        // through. The object must be active and linked to the account; the user plays no part.
        if (conta.possuiObjetoCusto >= 1 &&
            !database
                 .scalar(S("/*PRG #1754*/ SELECT 1 FROM VALTO_GER.OBJETO_CUSTO O\n"
                           "  JOIN VALTO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO ON CO.CODIGO_OBJETO_CUSTO = "
                           "O.CODIGO_OBJETO_CUSTO\n"
                           " WHERE O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO = :objeto AND CO.CODIGO_CONTA_CONTABIL = :conta"),
                         db::Params{{S("objeto"), linha.objeto}, {S("conta"), conta.codigoContaContabil}})
                 .isValid())
            throw Recusa(S("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "),
                         Aviso::Erro, S("CODIGO_OBJETO_CUSTO"));
        // The row is const here, so the caller is told to clear the object of an account without
        // cost centre.
        if (!conta.possuiCentroCusto) resultado.limpaObjeto = true;
        if (!linha.empenho.isEmpty() && !descricaoEmpenhoUnificado(database, linha.empenho, titulo.empresa))
            throw Recusa(S("Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no "
                           "cadastro de Plano de Contas! "),
                         Aviso::Erro, S("CODIGO_EMPENHO"));
    }
    // an entry invoice's rows come from the invoice
    if ((linha.nova || linha.empenho != linha.empenhoAnterior || linha.objeto != linha.objetoAnterior) &&
        custosDaNota(database, titulo, config))
        throw Recusa(kCustosDaNota, Aviso::Erro);
    // a typed history must exist: its code alone would be lost at the store
    if (!db::isNullValue(linha.codigoHistorico) && !linha.codigoHistorico.toString().trimmed().isEmpty()) {
        const auto historico = leHistorico(database, linha.codigoHistorico);
        if (!historico) throw Recusa(msg::kHistoricoInexistente, Aviso::Advertencia, S("CODIGO_HISTORICO"));
        // The id goes back to the caller in place of the typed code; a blank code leaves the
        // result's id as it was created.
        resultado.idHistorico = historico->id;
    }
    return resultado;
}

// Finds the commitment under the conditions validaLinhaCusto sets on the ordinary chart, with
// EXISTS so that several granted objects still give one row. The text carries the code, as in
// "(123) Energia"; nothing comes back when the commitment does not qualify or has no description.
std::optional<QString> descricaoEmpenho(db::Database &database, const QString &empenho, qlonglong empresa) {
    const QVariant d = database.scalar(
        S("SELECT E.DESCRICAO FROM VALTO_GER.EMPENHO E\n"
          "  JOIN VALTO_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO AND G.TIPO IN ('D', 'I')\n"
          " WHERE E.CODIGO_EMPENHO = :empenho AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1\n"
          "   AND EXISTS (SELECT 1 FROM VALTO_GER.EMPENHO_CONTA EC\n"
          "     JOIN VALTO_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.CODIGO_OBJETO_CUSTO = EC.CODIGO_OBJETO_CUSTO\n"
          "     JOIN VALTO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO AND F.USERNAME = :usuario\n"
          "    WHERE EC.CODIGO_EMPENHO = E.CODIGO_EMPENHO AND EC.CODIGO_EMPRESA = :empresa)"),
        db::Params{{S("empenho"), empenho.trimmed()}, {S("empresa"), empresa}, {S("usuario"), UsuarioBanco()}});
    if (!d.isValid() || d.isNull()) return std::nullopt;
    return S("(") + empenho.trimmed() + S(") ") + d.toString().trimmed();
}

// The object must be active, granted to the user and linked to this commitment in this company.
// LIMIT 1 is enough, since any duplicates from the joins carry the same description.
std::optional<QString> descricaoObjetoCusto(db::Database &database, qlonglong objeto, const QString &empenho,
                                            qlonglong empresa) {
    const QVariant d = database.scalar(
        S("SELECT O.DESCRICAO FROM VALTO_GER.OBJETO_CUSTO O\n"
          "  JOIN VALTO_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
          "  JOIN VALTO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO AND F.USERNAME = :usuario\n"
          "  JOIN VALTO_GER.EMPENHO_CONTA EC ON EC.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
          "   AND EC.CODIGO_EMPENHO = :empenho AND EC.CODIGO_EMPRESA = :empresa\n"
          " WHERE O.CODIGO_OBJETO_CUSTO = :objeto AND O.ATIVO = 1 LIMIT 1"),
        db::Params{{S("objeto"), objeto}, {S("empenho"), empenho.trimmed()}, {S("empresa"), empresa},
                   {S("usuario"), UsuarioBanco()}});
    if (!d.isValid() || d.isNull()) return std::nullopt;
    return d.toString();
}

// Deletes the row the query currently stands on, so the caller must position it first.
void excluiLinhaCusto(db::Query &custos, const TituloDoCusto &titulo, const Configuracao &config) {
    db::Database &database = *custos.database();
    if (custosDaNota(database, titulo, config)) throw Recusa(kCustosDaNota, Aviso::Erro);
    // through the rows' own delete, so a row another session changed or
    // deleted since it was read is refused, not deleted by its key
    db::Transaction tx(database);
    try {
        custos.deleteRecord();
        custos.applyUpdates();
        tx.commit();
    } catch (...) {
        // A failing rollback is swallowed so that the original error is the one rethrown.
        // cancelUpdates then drops the pending delete, which would otherwise stay queued in the
        // query.
        try { tx.rollback(); } catch (...) {}
        custos.cancelUpdates();
        throw;
    }
}

// Warns only about a shortfall. With a value of 1000 and rows of 600 it reports 400 missing; rows
// of 1200 give -200 and no warning. Without any rows the whole value is reported, whatever it is.
std::optional<QString> avisoFaltaDistribuir(db::Database &database, qlonglong chave, const Decimal &valor) {
    const db::Result r = database.exec(
        S("SELECT count(*), coalesce(sum(VALOR), 0) FROM VALTO_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = "
          ":chave"),
        db::Params{{S("chave"), chave}});
    const Decimal falta = db::variantToInt(r.value(0, 0)) == 0
                              ? valor
                              : valor - db::variantToDecimal(r.value(0, 1)).value_or(Decimal());
    if (db::variantToInt(r.value(0, 0)) > 0 && falta <= Decimal()) return std::nullopt;
    return S("Atenção! Faltam ") + falta.toString() + S(" a serem distribuídos na apuração dos custos!!!");
}

// The database function creates the title's cost rows from the table; the transaction makes its
// work take effect as a whole at the commit.
void aplicaTabelaRateio(db::Database &database, qlonglong tabela, qlonglong chave) {
    db::Transaction tx(database);
    database.exec(S("SELECT VALTO_GER.PKG_TABELA_RATEIO_ITEM__INCLUIR_CUSTO_TITULO_PAGAR(:p_id_tabela_rateio, "
                    ":p_sequencial_titulo_pagar)"),
                  db::Params{{S("p_id_tabela_rateio"), tabela}, {S("p_sequencial_titulo_pagar"), chave}});
    tx.commit();
}

} // namespace valto::titulos
