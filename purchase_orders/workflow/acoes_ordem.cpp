/*
 * Carries out the state changes of a purchase order: closing, cancelling, approving, the undo of
 * each, and the reopening for modification. Fechar, Cancelar and Aprovar take an unlocked reading
 * of the order, and its stored situation decides between the action and its undo. After the rights
 * check and the user's answers, a transaction locks and rereads the row, runs the package routine,
 * adds the writes that depend on its outcome, calls the window's hook and commits. A refusal
 * throws Abort, which leaves the action before its commit; Modificar catches it and returns a
 * result instead.
 */
#include "acoes_ordem.h"
#include "platform/db/acao_usuario.h"

#include "justificativas.h"

#include <QPlainTextEdit>

#include "framework/core/session.h"
#include "framework/core/routines.h"
#include "framework/dialogs.h"
#include "framework/errorwindow.h"
#include "framework/login.h"
#include "integrations/ordem_compra_animais.h"
#include "platform/core/brformat.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"
#include "purchase_orders/core/direitos_ordem.h"
#include "framework/core/funcionario.h"
#include "purchase_orders/core/relatorio_ordem.h"

namespace valto::ordens {

namespace {

// Used both as bind name in the SQL texts and as key column for lockParents, so it has to match
// the :id_ordem_compra_gado placeholders.
const QString kId = QStringLiteral("id_ordem_compra_gado");

// The message is shown before the throw, so whoever catches this Abort has nothing left to report.
// Being noreturn, it can end a check without a return after it.
[[noreturn]] void recusa(const QString &mensagem) {
    ui::warning(mensagem);
    throw Abort();
}

// Reads row 0 only, so the caller must know that a row exists. NULL becomes 0, which later reads
// as a switch that is off.
int inteiro(const db::Result &r, const char *coluna) {
    const QVariant v = r.value(0, QString::fromLatin1(coluna));
    return db::isNullValue(v) ? 0 : int(db::variantToInt(v));
}

} // namespace

// The order together with its company's purchase parameters, as one leOrdem call found them. A
// copy read before the lock may be outdated; travaOrdem returns the one to act on.
struct AcoesOrdemCompra::Ordem {
    qlonglong id = 0;
    qlonglong codigoEmpresa = 0;
    QString situacao;
    QString numeroMonitoramentoTac;
    QString justificativaCancelamento;
    bool negociacaoMercadoFuturo = false;
    bool aprovacaoOrdemCompra = false;
    bool ativaAlcadaCompra = false;
    // Kept as a number and not as a switch, because the checks compare it with 2.
    int validarCotaOc = 0;
    bool aprovacaoPrecoAcimaWf = false;
    bool aceiteNegociacaoFutura = false;
    bool utilizaIntegracaoNiceplanet = false;
    bool obrigatNumeroMonitoramento = false;
};

AcoesOrdemCompra::AcoesOrdemCompra(Tela tela, bool podeAlterar, QWidget *parent)
    : AcoesOrdemCompra(tela, podeAlterar, sessionDatabase(), parent) {}

// The database is held by reference and must outlive this object. The three dialog callbacks get
// their defaults here and may be replaced after construction; the defaults capture the parent
// pointer, so that window must still exist when they run.
AcoesOrdemCompra::AcoesOrdemCompra(Tela tela, bool podeAlterar, db::Database &database, QWidget *parent)
    : tela_(tela), podeAlterar_(podeAlterar), db_(database), parent_(parent) {
    relogin = [parent]() -> std::optional<QString> {
        ui::TF_LoginOrdemCompra dialogo(parent);
        dialogo.exec();
        if (!dialogo.conectou) return std::nullopt;
        return dialogo.current_user;
    };
    justificativaPreco = [parent]() -> std::optional<QString> {
        TF_OrdemCompraJustificativaPreco dialogo(parent);
        // Leaving the dialog without accepting gives nullopt, while accepting it with no text
        // gives an empty string. Fechar treats the two differently.
        if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
        return dialogo.texto();
    };
    justificativaCancelamento = [parent](const QString &atual) {
        TF_JustificativaOrdemCompraGado dialogo(parent);
        dialogo.DBMemo1->setPlainText(atual);
        dialogo.exec();
        return dialogo.texto();
    };
}

// Takes no lock, so the result can change until travaOrdem runs. The LEFT JOINs keep an order
// whose company has no parameter rows: its switches then come out false and validarCotaOc 0.
AcoesOrdemCompra::Ordem AcoesOrdemCompra::leOrdem(qlonglong idOrdem) {
    const db::Result r = db_.exec(
        QStringLiteral(
            "SELECT o.codigo_empresa, o.situacao, o.numero_monitoramento_tac, o.justificativa_cancelamento,\n"
            "       o.negociacao_mercado_futuro, p.aprovacao_ordem_compra, p.ativa_alcada_compra,\n"
            "       pc.validar_cota_oc, pc.aprovacao_preco_acima_wf, pc.aceite_negociacao_futura,\n"
            "       pc.utiliza_integracao_niceplanet, pc.obrigat_numero_monitoramento\n"
            "  FROM VALTO_PEC.ORDEM_COMPRA_GADO o\n"
            "  LEFT JOIN VALTO_PEC.PARAMETROS p ON p.codigo_empresa = o.codigo_empresa\n"
            "  LEFT JOIN VALTO_PEC.PARAMETRO_ORDEM_COMPRA_GADO pc ON pc.codigo_empresa = o.codigo_empresa\n"
            " WHERE o.id_ordem_compra_gado = :id_ordem_compra_gado"),
        {{kId, idOrdem}});
    // An Error and not an Abort, since no message has been shown yet.
    if (r.rowCount() == 0)
        throw Error(QStringLiteral("Ordem de Compra ") + QString::number(idOrdem) + QStringLiteral(" não encontrada!"));
    Ordem o;
    o.id = idOrdem;
    o.codigoEmpresa = inteiro(r, "codigo_empresa");
    o.situacao = db::variantToString(r.value(0, QStringLiteral("situacao"))).trimmed();
    // The same rule as in situacao_ordem_compra. The two must agree, because values from both end
    // up in ResultadoAcao::situacao.
    if (o.situacao.isEmpty()) o.situacao = QStringLiteral("PE");
    o.numeroMonitoramentoTac = db::variantToString(r.value(0, QStringLiteral("numero_monitoramento_tac")));
    o.justificativaCancelamento = db::variantToString(r.value(0, QStringLiteral("justificativa_cancelamento")));
    // Here and in the switches below only the value 1 turns one on; NULL, 0 or another number
    // leaves it off.
    o.negociacaoMercadoFuturo = inteiro(r, "negociacao_mercado_futuro") == 1;
    o.aprovacaoOrdemCompra = inteiro(r, "aprovacao_ordem_compra") == 1;
    o.ativaAlcadaCompra = inteiro(r, "ativa_alcada_compra") == 1;
    o.validarCotaOc = inteiro(r, "validar_cota_oc");
    o.aprovacaoPrecoAcimaWf = inteiro(r, "aprovacao_preco_acima_wf") == 1;
    o.aceiteNegociacaoFutura = inteiro(r, "aceite_negociacao_futura") == 1;
    o.utilizaIntegracaoNiceplanet = inteiro(r, "utiliza_integracao_niceplanet") == 1;
    o.obrigatNumeroMonitoramento = inteiro(r, "obrigat_numero_monitoramento") == 1;
    return o;
}

// Inside the action's transaction: the order row stays put until the action
// commits, and what was decided on the earlier read is decided again on what
// is stored. An order another terminal moved since the question was answered
// refuses the action rather than act on a state the user never saw.
AcoesOrdemCompra::Ordem AcoesOrdemCompra::travaOrdem(const Ordem &lida, AcaoEstado acao) {
    // The lock has to come before the read: the other way round, a change committed while this
    // waits for the row would go unseen.
    db::lockParents(db_, {{QStringLiteral("valto_pec.ordem_compra_gado"), {{kId, lida.id}}}});
    Ordem o = leOrdem(lida.id);
    // Only the situation is compared. An order read as FE that is now AP is refused, while a
    // change to another field passes and reaches the caller through the returned copy.
    if (o.situacao != lida.situacao) recusa(db::kRegistroAlterado);
    confereDireitos(acao, lida.id);
    return o;
}

// The buttons may be stale: situation and rights are read again for this order.
void AcoesOrdemCompra::confereDireitos(AcaoEstado acao, qlonglong idOrdem) {
    const EntradasAcaoEstado e = carregaEntradasAcaoEstado(db_, idOrdem, podeAlterar_);
    // recusaAcaoEstado gives back the text of the refusal, or nothing when the action may go on.
    if (auto recusada = recusaAcaoEstado(tela_, acao, e.ordem, e.parametros, e.direitos)) recusa(*recusada);
}

// Asks the database each time instead of keeping a value. Inside a transaction it sees that
// transaction's own writes, which is how the actions learn what the package routine did to the
// order.
QString AcoesOrdemCompra::situacao_ordem_compra(qlonglong idOrdem) {
    const QVariant v = db_.scalar(
        QStringLiteral("SELECT situacao FROM VALTO_PEC.ORDEM_COMPRA_GADO WHERE id_ordem_compra_gado = :id_ordem_compra_gado"),
        {{kId, idOrdem}});
    const QString s = db::variantToString(v).trimmed();
    return s.isEmpty() ? QStringLiteral("PE") : s;
}

// Opens no transaction of its own. The actions call it inside theirs, so the history row vanishes
// with the rest if the action fails.
void AcoesOrdemCompra::InsereLog(qlonglong idOrdem, const QString &tipo) {
    db_.exec(QStringLiteral("INSERT INTO VALTO_PEC.HISTORICO_APROVACAO_COMPRA\n"
                            "  (id_historico_aprovacao_compra, id_ordem_compra_gado, tipo)\n"
                            "VALUES (nextval('valto_pec.sq_historico_aprovacao_compra'), :ordem_compra, :tipo)"),
             {{QStringLiteral("ordem_compra"), idOrdem}, {QStringLiteral("tipo"), tipo}});
}

// The routine name is joined into the SQL text, so pass literals only; the order id goes as a
// bind. "FECHAR" gives SELECT VALTO_PEC.PKG_ORDEM_COMPRA_GADO__FECHAR(:id_ordem_compra_gado).
void AcoesOrdemCompra::procedimento(const char *rotina, qlonglong idOrdem) {
    db_.exec(QStringLiteral("SELECT VALTO_PEC.PKG_ORDEM_COMPRA_GADO__") + QString::fromLatin1(rotina) +
                 QStringLiteral("(:id_ordem_compra_gado)"),
             {{kId, idOrdem}});
}

// The test is needed because calling an empty std::function throws. The actions call this just
// before their commit, so an exception from the hook stops the commit too.
void AcoesOrdemCompra::releSituacao(qlonglong idOrdem) {
    if (aposProcedimento) aposProcedimento(idOrdem);
}

// One transport with data_encerramento filled is enough to refuse; transports still open do not
// count.
void AcoesOrdemCompra::ValidaPlanejamentos(qlonglong idOrdem) {
    const QVariant n = db_.scalar(QStringLiteral("SELECT count(*) FROM VALTO_PEC.TRANSPORTE_ANIMAL\n"
                                                 " WHERE id_ordem_compra_gado = :id_ordem_compra_gado\n"
                                                 "   AND data_encerramento IS NOT NULL"),
                                  {{kId, idOrdem}});
    if (db::variantToInt(n) > 0)
        recusa(QStringLiteral("ATENÇÃO: Não será possível reabrir esta ordem de compra, pois há planejamento de "
                              "transporte finalizado para a mesma.\rPara realizar essa operação será necessário desfazer "
                              "a finalização do(s) planejamento(s) de transporte desta ordem de compra!"));
}

// Checks first that the percentages reach 100 and then, for companies with ativaAlcadaCompra, that
// no installment exceeds its available cash. Shares of 60 and 30 sum to 90 and are refused, and so
// is an order without rows, whose sum is 0. Shares of 60 and 50 sum to 110 and pass this test;
// validaPercentuais is the one that refuses them.
void AcoesOrdemCompra::validaFormaPagamento(qlonglong idOrdem) {
    const db::Result soma = db_.exec(
        QStringLiteral("SELECT coalesce(sum(porcentagem), 0) soma, CASE WHEN coalesce(sum(porcentagem), 0) < 100 THEN 1 ELSE 0 END abaixo\n"
                       "  FROM VALTO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE id_ordem_compra_gado = :id_ordem_compra_gado"),
        {{kId, idOrdem}});
    // The comparison with 100 was made in the database on the full sum, so 99.5 counts as below;
    // inteiro reads only the resulting 0 or 1.
    if (inteiro(soma, "abaixo") == 1) {
        ui::error(QStringLiteral("Somente é permitido fazer o fechamento da ordem de compra caso o percentual de "
                                 "pagamento seja igual a 100%! \rPercentual informado na Ordem de Compra: ") +
                  db::variantToString(soma.value(0, QStringLiteral("soma"))) + QStringLiteral("%!"));
        throw Abort();
    }

    // Only the id comes in, so the company's code and its switch are fetched here.
    const Ordem o = leOrdem(idOrdem);
    if (!o.ativaAlcadaCompra) return;
    // In the status column NULL counts as 0 on both sides and equality passes: an installment of
    // 500 against 500 is OK, and one of 500 with no cash entered is Excedido.
    const db::Result r = db_.exec(
        QStringLiteral(
            "SELECT f.data, coalesce(f.valor_parcela, 0) valor_parcela,\n"
            "       coalesce((SELECT a.caixa_disponivel FROM VALTO_PEC.ALCADA_COMPRA_DIARIA a\n"
            "                  WHERE a.codigo_empresa = :codigo_empresa AND a.data = date_trunc('day', f.data)), 0)\n"
            "         caixa_dia,\n"
            "       CASE WHEN coalesce(f.valor_parcela, 0) <= coalesce(f.caixa_disponivel, 0)\n"
            "            THEN 'OK' ELSE 'Excedido' END status\n"
            "  FROM VALTO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA f\n"
            " WHERE f.id_ordem_compra_gado = :id_ordem_compra_gado\n"
            " ORDER BY f.data, f.id_forma_pagamen_ordem_compra"),
        {{kId, idOrdem}, {QStringLiteral("codigo_empresa"), o.codigoEmpresa}});
    // Rows come in date order and recusa throws, so the message names the earliest exceeded
    // installment and says nothing of later ones.
    for (int i = 0; i < r.rowCount(); ++i) {
        if (r.value(i, QStringLiteral("status")).toString() != QLatin1String("Excedido")) continue;
        // A value that yields no decimal is shown as zero, so the refusal can still be put
        // together.
        auto dinheiro = [&](const char *coluna) {
            return br::formatDecimal(db::variantToDecimal(r.value(i, QString::fromLatin1(coluna))).value_or(Decimal()), 2);
        };
        recusa(QStringLiteral("Não foi possível fechar a Ordem de Compra, porque o \"Valor da Parcela\" com vencimento ") +
               br::formatDate(db::variantToDateTime(r.value(i, QStringLiteral("data"))).date()) +
               QStringLiteral(" excedeu o \"Caixa Disponível\" para esta data na empresa ") +
               QString::number(o.codigoEmpresa) + QStringLiteral("!") + QStringLiteral("\r") +
               QStringLiteral("Valor Parcela: ") + dinheiro("valor_parcela") + QStringLiteral(", Caixa Disponível: ") +
               dinheiro("caixa_dia"));
    }
}

// Stricter than validaFormaPagamento: the sum must be exactly 100. diferenca is the sum minus 100,
// so 60 and 40 give 0 and pass, 60 and 50 give 10 and are refused as over, 60 and 30 give -10 and
// are refused as short.
void AcoesOrdemCompra::validaPercentuais(qlonglong idOrdem) {
    const db::Result r = db_.exec(
        QStringLiteral("SELECT count(*) linhas, coalesce(sum(porcentagem), 0) - 100 diferenca\n"
                       "  FROM VALTO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE id_ordem_compra_gado = :id_ordem_compra_gado"),
        {{kId, idOrdem}});
    // Tested before the difference: without rows that would be -100, and the user would read of a
    // sum too low instead of missing payment terms.
    if (inteiro(r, "linhas") == 0) {
        ui::error(QStringLiteral("É necessário cadastrar as Formas de Pagamento! "));
        throw Abort();
    }
    const Decimal diferenca = db::variantToDecimal(r.value(0, QStringLiteral("diferenca"))).value_or(Decimal());
    if (diferenca < Decimal()) recusa(QStringLiteral("A soma dos Percentuais das Formas de Pagamento não atingiu 100%! "));
    if (diferenca > Decimal()) recusa(QStringLiteral("A soma dos Percentuais das Formas de Pagamento ultrapassou 100%! "));
}

// Refuses only when both company switches are on and the number is blank; a number made of spaces
// counts as blank.
void AcoesOrdemCompra::validaNumeroMonitoramento(const Ordem &o) {
    if (o.utilizaIntegracaoNiceplanet && o.obrigatNumeroMonitoramento && o.numeroMonitoramentoTac.trimmed().isEmpty())
        recusa(QStringLiteral("Atenção! É necessário informar o campo \"Nº. Monitoramento TAC\" "));
}

// Automatic approval within tolerance needs the company to use approvals at all.
void AcoesOrdemCompra::validarParametrizacaoAprovacaoPrecoAcimaTabela(const Ordem &o) {
    // The first two conditions are the ones Fechar uses to decide on automatic approval, so a
    // change to that rule has to be made in both places.
    if (o.aprovacaoPrecoAcimaWf && o.validarCotaOc == 2 && !o.aprovacaoOrdemCompra)
        recusa(QStringLiteral("Atenção! Está configurada Aprovar Automaticamente O.C. com Preços dentro da Tolerância. "
                              "É ncessário habilitar \"Utiliza Aprovação de Ordens de Compra\" nos Parâmetros de Compra "
                              "de Matéria-Prima"));
}

// True when either half of the UNION finds a row: an item in situation AM, or a negotiated value
// above table value plus margin. With a table value of 100 and a margin of 5, 105 is still within
// and 105.01 is above. If one of the three values is NULL the comparison is not true, and the row
// does not count.
bool AcoesOrdemCompra::precoAcimaDaTabela(qlonglong idOrdem) {
    const db::Result r = db_.exec(
        QStringLiteral("SELECT i.id_item_ordem_compra_gado FROM VALTO_PEC.ITEM_ORDEM_COMPRA_GADO i\n"
                       " WHERE i.id_ordem_compra_gado = :id_ordem_compra_gado AND i.situacao = 'AM'\n"
                       "UNION\n"
                       "SELECT oc.id_preco_originacao_item_oc FROM VALTO_PEC.PRECO_ORIGINACAO_ITEM_OC oc\n"
                       "  JOIN VALTO_PEC.PRECO_ORIGINACAO_ITEM pi ON pi.id_preco_originacao = oc.id_preco_originacao\n"
                       "   AND pi.id_especie_gado = oc.id_especie_gado\n"
                       " WHERE oc.id_ordem_compra_gado = :id_ordem_compra_gado\n"
                       "   AND oc.valor_negociado > oc.valor_tabela + oc.valor_margem_negociacao"),
        {{kId, idOrdem}});
    return r.rowCount() > 0;
}

// An order in FE is reopened; one in another situation is treated as a closing and left to
// confereDireitos to refuse. The checks run twice, before the dialogs to spare the user useless
// questions and again under the lock, where they decide.
ResultadoAcao AcoesOrdemCompra::Fechar(qlonglong idOrdem) {
    Ordem o = leOrdem(idOrdem);
    const bool desfazer = o.situacao == QLatin1String("FE");
    confereDireitos(desfazer ? AcaoEstado::DesfazerFechamento : AcaoEstado::Fechar, idOrdem);
    // Declared ahead of the transaction and therefore destroyed after it. It must stay a named
    // variable, as a temporary would end with this statement.
    const db::AcaoDoUsuario acao(db_, db::DataAction::Edit);

    if (desfazer) {
        ValidaPlanejamentos(idOrdem);
        validaFormaPagamento(idOrdem);
        if (!ui::confirm(QStringLiteral("Deseja desfazer o fechamento?"))) return {false, o.situacao};
        // Opened only after the answer, so the order row is not locked while a dialog waits for
        // the user.
        db::Transaction t(db_);
        o = travaOrdem(o, AcaoEstado::DesfazerFechamento);
        // Repeated because transports and payment terms may have changed while the question was
        // open.
        ValidaPlanejamentos(idOrdem);
        validaFormaPagamento(idOrdem);
        procedimento("DESFAZER_FECHAR", idOrdem);
        const QString s = situacao_ordem_compra(idOrdem);
        // The closing data is cleared only if the routine really brought the order back to PE.
        // With another outcome it stays, and the returned situation tells the caller so.
        if (s == QLatin1String("PE")) {
            db_.exec(QStringLiteral("UPDATE VALTO_PEC.ORDEM_COMPRA_GADO SET data_fechamento = NULL, usuario_fechamento = NULL\n"
                                    " WHERE id_ordem_compra_gado = :id_ordem_compra_gado"),
                     {{kId, idOrdem}});
            // the rancher answers the futures negotiation again
            if (o.aceiteNegociacaoFutura && o.negociacaoMercadoFuturo)
                db_.exec(QStringLiteral("UPDATE VALTO_PEC.ORDEM_COMPRA_GADO SET situacao_negociacao_m_futuro = 'P',\n"
                                        "       resposta_negociacao_m_futuro = NULL, justifica_recusa_negociacao = NULL\n"
                                        " WHERE id_ordem_compra_gado = :id_ordem_compra_gado"),
                         {{kId, idOrdem}});
        }
        releSituacao(idOrdem);
        t.commit();
        return {true, s};
    }

    // Everything that can refuse the closing is asked before anything is written.
    validaFormaPagamento(idOrdem);
    if (!ui::confirm(QStringLiteral("Deseja fechar a ordem selecionada?"))) return {false, o.situacao};
    validaPercentuais(idOrdem);
    validaNumeroMonitoramento(o);
    validarParametrizacaoAprovacaoPrecoAcimaTabela(o);

    // Worked out before the transaction because the answer decides whether a dialog has to open.
    // It is compared with a second reading once the row is locked.
    const bool acimaDaTabela = precoAcimaDaTabela(idOrdem);
    QString justificativa;
    if (acimaDaTabela) {
        const std::optional<QString> texto = justificativaPreco();
        // Cancelling the dialog ends the closing without a message; accepting it with blank text
        // gets a warning.
        if (!texto) throw Abort();
        if (texto->trimmed().isEmpty())
            recusa(QStringLiteral("Atenção Informe a Justificativa da Negociação Acima da Tabela de Preços"));
        justificativa = *texto;
    }
    // Leads to AP instead of FE. With validarCotaOc 2 and the switch on, an order with no price
    // above the table is approved at once, while a single price above it makes this false and the
    // order closes with its justification.
    const bool automatica = !acimaDaTabela && o.validarCotaOc == 2 && o.aprovacaoPrecoAcimaWf;

    db::Transaction t(db_);
    // the terms, the items and the order as stored now, another terminal's
    // change waited for: the answers above were given on an earlier read
    o = travaOrdem(o, AcaoEstado::Fechar);
    validaFormaPagamento(idOrdem);
    validaPercentuais(idOrdem);
    validaNumeroMonitoramento(o);
    // A difference in either direction refuses: prices that rose meanwhile would lack a
    // justification, and prices that fell would carry one that no longer applies.
    if (precoAcimaDaTabela(idOrdem) != acimaDaTabela) recusa(db::kRegistroAlterado);
    procedimento("FECHAR", idOrdem);
    QString s = situacao_ordem_compra(idOrdem);
    // Still PE means the routine did not close the order, so no closing data or attachment is
    // written. The method nevertheless commits and returns executada true, so callers must look at
    // situacao as well.
    if (s != QLatin1String("PE")) {
        if (automatica) {
            db_.exec(QStringLiteral("UPDATE VALTO_PEC.ORDEM_COMPRA_GADO SET situacao = 'AP'\n"
                                    " WHERE id_ordem_compra_gado = :id_ordem_compra_gado"),
                     {{kId, idOrdem}});
            InsereLog(idOrdem, QStringLiteral("AP"));
        } else {
            db::Params p{{kId, idOrdem}};
            QString sql = QStringLiteral("UPDATE VALTO_PEC.ORDEM_COMPRA_GADO SET situacao = 'FE',\n"
                                         "       data_fechamento = date_trunc('day', sysdate()),\n"
                                         "       usuario_fechamento = valto.usuario()");
            // The SQL fragment and its bind are added together, so the parameters match the
            // placeholders in both forms of the statement.
            if (acimaDaTabela) {
                sql += QStringLiteral(", justificativa_acima_tabela = :justificativa");
                p.set(QStringLiteral("justificativa"), justificativa);
            }
            db_.exec(sql + QStringLiteral("\n WHERE id_ordem_compra_gado = :id_ordem_compra_gado"), p);
        }
        // Read again because the UPDATE above may have changed what the routine left.
        s = situacao_ordem_compra(idOrdem);
        // rendered from what this transaction sees, and gone with it on a failure
        gerarAnexoParaAprovacao(db_, idOrdem);
        if (o.aceiteNegociacaoFutura && o.negociacaoMercadoFuturo) gravaPDFOrdemCompra(db_, idOrdem);
    }
    releSituacao(idOrdem);
    t.commit();
    return {true, s};
}

// An order in CA has its cancellation undone; another one is cancelled. Unlike Fechar, a "no" does
// not return early: the reading of the situation and the clean-up at the end run in that case too,
// with executada still false.
ResultadoAcao AcoesOrdemCompra::Cancelar(qlonglong idOrdem) {
    const Ordem o = leOrdem(idOrdem);
    const bool desfazer = o.situacao == QLatin1String("CA");
    confereDireitos(desfazer ? AcaoEstado::DesfazerCancelamento : AcaoEstado::Cancelar, idOrdem);
    const db::AcaoDoUsuario acao(db_, db::DataAction::Edit);

    ResultadoAcao resultado{false, o.situacao};
    if (desfazer) {
        if (ui::confirm(QStringLiteral("Deseja desfazer o cancelamento?"))) {
            db::Transaction t(db_);
            travaOrdem(o, AcaoEstado::DesfazerCancelamento);
            procedimento("DESFAZER_CANCELAR", idOrdem);
            releSituacao(idOrdem);
            t.commit();
            resultado.executada = true;
        }
    } else {
        // Adds up the receivings and the producer's invoices of the order: 0 receivings and 2
        // invoices give 2, which blocks the cancellation. It is a lambda because the count is
        // taken before the question and again under the lock.
        const auto lancados = [&] {
            return db::variantToInt(db_.scalar(
            QStringLiteral("SELECT (SELECT count(*) FROM VALTO_PEC.RECEBIMENTO_GADO\n"
                           "         WHERE id_ordem_compra_gado = :id_ordem_compra_gado)\n"
                           "     + (SELECT count(*) FROM VALTO_PEC.NOTA_FISCAL_PRODUTOR\n"
                           "         WHERE id_ordem_compra_gado = :id_ordem_compra_gado)"),
                {{kId, idOrdem}})) > 0;
        };
        // Shows an information box where recusa would show a warning, but ends in the same Abort.
        const auto recusaLancados = [] {
            ui::information(QStringLiteral(
                "Atenção! Existe Recebimento Gado e/ou Nota Fiscal do Produtor lançados para esta Ordem de Compra,antes "
                "de Cancelar a Ordem de Compra é necessário que o Recebimento e/ou Notas Fiscais sejam excluídos!"));
            throw Abort();
        };
        if (lancados()) recusaLancados();
        if (ui::confirm(QStringLiteral("Deseja cancelar a ordem selecionada?"))) {
            // Asked before the transaction opens, so the row is not locked while the user types.
            const QString texto = justificativaCancelamento(o.justificativaCancelamento);
            db::Transaction t(db_);
            travaOrdem(o, AcaoEstado::Cancelar);
            if (lancados()) recusaLancados();
            // Shares the transaction with the routine below, so if CANCELAR fails the new text is
            // not kept either.
            db_.exec(QStringLiteral("UPDATE VALTO_PEC.ORDEM_COMPRA_GADO SET justificativa_cancelamento = :justificativa\n"
                                    " WHERE id_ordem_compra_gado = :id_ordem_compra_gado"),
                     {{kId, idOrdem}, {QStringLiteral("justificativa"), texto}});
            procedimento("CANCELAR", idOrdem);
            releSituacao(idOrdem);
            t.commit();
            resultado.executada = true;
        }
    }
    // Read after the transaction has ended, so it covers an action carried out as well as a
    // question answered with no.
    resultado.situacao = situacao_ordem_compra(idOrdem);
    // The list keeps a cancellation text only on a cancelled order.
    if (tela_ == Tela::Lista && resultado.situacao != QLatin1String("CA"))
        db_.exec(QStringLiteral("UPDATE VALTO_PEC.ORDEM_COMPRA_GADO SET JUSTIFICATIVA_CANCELAMENTO = NULL\n"
                                " WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
                 {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), idOrdem}});
    return resultado;
}

// A login as anyone but the session's own user counts as failed; the approver
// is the session's user, by exact name, for the order's company.
void AcoesOrdemCompra::confereAprovador(qlonglong idOrdem) {
    // The login is asked before the approver check, so a user without the right also has to
    // identify first.
    const std::optional<QString> usuario = relogin();
    const QString daSessao = db::variantToString(db_.scalar(QStringLiteral("SELECT valto.usuario()")));
    // Case and outer spaces are ignored: " abc " matches "ABC". A dialog that did not connect and
    // a login as somebody else get the same message.
    if (!usuario || usuario->trimmed().compare(daSessao, Qt::CaseInsensitive) != 0)
        recusa(QStringLiteral("Usuário e Senha não conferem!"));
    // Read for the company code, on which the approver check depends.
    const Ordem o = leOrdem(idOrdem);
    if (!ehAprovador(db_, o.codigoEmpresa, daSessao)) recusa(kSemPermissao);
}

// Returns quietly when the integration is switched off. A reply other than OK becomes an Error,
// and both handlers rethrow with the same prefix. Aprovar calls this before its commit, so a
// failed post also keeps the approval, or its undo, from being stored.
void AcoesOrdemCompra::notificaOrdemCompraAnimais(qlonglong idOrdem, const QString &operacao) {
    try {
        if (!RecursoIntegracaoHabilitado(QStringLiteral("TarnwickWebhooks"), QStringLiteral("OrdemCompraAnimais"))) return;
        integrations::TOrdemCompraAnimais webhook;
        const QString resultado =
            webhook.Post_OrdemCompraAnimais(QString::number(idOrdem), operacao, QStringLiteral("N"));
        if (resultado != QLatin1String("OK")) throw Error(resultado);
    } catch (const Error &e) {
        throw Error(QStringLiteral("Erro ao comunicar com o WebHooks ") + QStringLiteral("\r") + e.message());
    } catch (const std::exception &e) {
        throw Error(QStringLiteral("Erro ao comunicar com o WebHooks ") + QStringLiteral("\r") +
                    QString::fromUtf8(e.what()));
    }
}

// An order in AP has its approval undone; another one is approved. The rights are checked first,
// then the login, then the question, and only after a yes is the row locked.
ResultadoAcao AcoesOrdemCompra::Aprovar(qlonglong idOrdem) {
    const Ordem o = leOrdem(idOrdem);
    const bool desfazer = o.situacao == QLatin1String("AP");
    confereDireitos(desfazer ? AcaoEstado::DesfazerAprovacao : AcaoEstado::Aprovar, idOrdem);
    const db::AcaoDoUsuario acao(db_, db::DataAction::Edit);
    confereAprovador(idOrdem);

    // The procedure, the order's writes, the history row and the webhook commit together.
    db::Transaction t(db_);
    // The transaction is already open here, but the row lock is taken only in travaOrdem, so the
    // order is not locked while the user decides.
    if (!ui::confirm(desfazer ? QStringLiteral("Deseja desfazer aprovação?")
                              : QStringLiteral("Deseja aprovar a ordem selecionada?"))) {
        // Closes a transaction in which this method has written nothing yet.
        t.commit();
        return {false, o.situacao};
    }
    travaOrdem(o, desfazer ? AcaoEstado::DesfazerAprovacao : AcaoEstado::Aprovar);
    if (desfazer) {
        procedimento("DESFAZER_APROVAR", idOrdem);
        // Only when the routine brought the order back to FE. The closing date and user are then
        // set anew, so whoever undoes the approval becomes the closing user.
        if (situacao_ordem_compra(idOrdem) == QLatin1String("FE")) {
            db_.exec(QStringLiteral("UPDATE VALTO_PEC.ORDEM_COMPRA_GADO SET data_fechamento = date_trunc('day', sysdate()),\n"
                                    "       usuario_fechamento = valto.usuario()\n"
                                    " WHERE id_ordem_compra_gado = :id_ordem_compra_gado"),
                     {{kId, idOrdem}});
            InsereLog(idOrdem, QStringLiteral("CA"));
        }
        releSituacao(idOrdem);
        notificaOrdemCompraAnimais(idOrdem, QStringLiteral("D"));
    } else {
        procedimento("APROVAR", idOrdem);
        // Still FE means the routine did not approve the order, so no approval goes into the
        // history.
        if (situacao_ordem_compra(idOrdem) != QLatin1String("FE")) InsereLog(idOrdem, QStringLiteral("AP"));
        releSituacao(idOrdem);
        notificaOrdemCompraAnimais(idOrdem, QStringLiteral("I"));
    }
    // Read before the commit, so it is the outcome of this action and not a later change from
    // another terminal.
    const QString s = situacao_ordem_compra(idOrdem);
    t.commit();
    return {true, s};
}

// Checks more than settlements: after refusing an order with one not cancelled, it asks for the
// login and requires alterar_valor_negociado to be 1. With the settlements first, no password is
// asked for an order that would be refused anyway.
void AcoesOrdemCompra::validaAcertoAberto(qlonglong idOrdem) {
    const QVariant acertos = db_.scalar(QStringLiteral("SELECT count(*) FROM VALTO_PEC.ACERTO\n"
                                                       " WHERE id_ordem_compra_gado = :id_ordem_compra_gado AND cancelado = 0"),
                                        {{kId, idOrdem}});
    if (db::variantToInt(acertos) > 0)
        recusa(QStringLiteral("Operação não permitida! Já existe(m) acerto(s) relacionado(s) a esta Ordem de Compra!"));
    const std::optional<QString> usuario = relogin();
    const QString daSessao = db::variantToString(db_.scalar(QStringLiteral("SELECT valto.usuario()")));
    // Ends without a message here, unlike the same comparison in confereAprovador.
    if (!usuario || usuario->trimmed().compare(daSessao, Qt::CaseInsensitive) != 0) throw Abort();
    if (leDireitosFuncionario(db_, daSessao).alterar_valor_negociado != 1)
        recusa(QStringLiteral("Usuário sem permissão para alterar o Valor e Prazo Negociado! Verifique as permissões no "
                              "cadastro de funcionário."));
}

// Works in two stages, each with its own error handling: the checks and the login first, then the
// transaction. Callers learn the result from executada, since refusals and failures are turned
// into a normal return.
ResultadoAcao AcoesOrdemCompra::Modificar(qlonglong idOrdem, const QString &tituloJanela) {
    ResultadoAcao resultado;
    // Filled in the first try block and used in the second. It is set by then, because both
    // handlers in between return.
    std::optional<Ordem> lida;
    const auto recebida = [&] {
        return db::variantToInt(db_.scalar(QStringLiteral("SELECT count(*) FROM VALTO_PEC.RECEBIMENTO_GADO"
                                                          " WHERE id_ordem_compra_gado = :id_ordem_compra_gado"),
                                           {{kId, idOrdem}})) > 0;
    };
    try {
        lida = leOrdem(idOrdem);
        resultado.situacao = lida->situacao;
        confereDireitos(AcaoEstado::Modificar, idOrdem);
        if (recebida()) {
            ui::messageBox(QStringLiteral("Operação não permitida. A ordem de compra já possui recebimento, exclua o "
                                          "recebimento para modificar!"),
                           tituloJanela, ui::Icon::Critical, ui::Ok);
            return resultado;
        }
        validaAcertoAberto(idOrdem);
    } catch (const Abort &) {
        return resultado;
    } catch (const std::exception &) {
        // In this stage the message is derived from the exception itself; a failure in the second
        // stage shows one fixed text.
        ui::error(ui::TF_Erro::MensagemUsuario(std::current_exception()));
        return resultado;
    }

    try {
        const db::AcaoDoUsuario acao(db_, db::DataAction::Edit);
        db::Transaction t(db_);
        // a receiving or a settlement another terminal stored since the checks
        // above refuses the modification as a changed order does
        travaOrdem(*lida, AcaoEstado::Modificar);
        if (recebida() || db::variantToInt(db_.scalar(QStringLiteral("SELECT count(*) FROM VALTO_PEC.ACERTO\n"
                                                                    " WHERE id_ordem_compra_gado = :id_ordem_compra_gado"
                                                                    " AND cancelado = 0"),
                                                     {{kId, idOrdem}})) > 0)
            recusa(db::kRegistroAlterado);
        procedimento("GERA_LOG_MODIFICAO_OC", idOrdem);
        // Read after the routine in the same transaction, so a value it stores is seen. The field
        // is filled before the commit, which is why both handlers below set it back to 0.
        resultado.idModificaOc = db::variantToInt(db_.scalar(
            QStringLiteral("SELECT id_modifica_oc FROM VALTO_PEC.ORDEM_COMPRA_GADO WHERE id_ordem_compra_gado = :id_ordem_compra_gado"),
            {{kId, idOrdem}}));
        // An approved order drops to FE with new closing data and gets the same history entry as
        // an undone approval. An order in another situation keeps it.
        if (situacao_ordem_compra(idOrdem) == QLatin1String("AP")) {
            db_.exec(QStringLiteral("UPDATE VALTO_PEC.ORDEM_COMPRA_GADO SET situacao = 'FE',\n"
                                    "       data_fechamento = date_trunc('day', sysdate()), usuario_fechamento = valto.usuario()\n"
                                    " WHERE id_ordem_compra_gado = :id_ordem_compra_gado"),
                     {{kId, idOrdem}});
            InsereLog(idOrdem, QStringLiteral("CA"));
        }
        const QString s = situacao_ordem_compra(idOrdem);
        releSituacao(idOrdem);
        t.commit();
        // Set only once the commit has returned, so a commit that throws leaves executada false
        // and the situation as first read.
        resultado.executada = true;
        resultado.situacao = s;
    } catch (const Abort &) {
        // refused with its own message, nothing of it stays
        resultado.idModificaOc = 0;
    } catch (const std::exception &) {
        // the transaction is already rolled back here, so nothing of it stays
        resultado.idModificaOc = 0;
        ui::error(QStringLiteral("Operação Cancelada! Falha ao habilitar Ordem de Compra para modificação."));
    }
    return resultado;
}

} // namespace valto::ordens
