/*
 * Runs the payment terms of a purchase order on the dataset held by the order's data object, which
 * it steers through event handlers set in the constructor. A line starts with a drawn key, is
 * filled from the payment form and title kind lookups, and has its instalment and cash figures
 * refreshed along the way. Posting it triggers the full set of checks; if they pass, the line is
 * written at once in its own transaction and the set is read again. A refusal shows a message and
 * throws Abort, which stops the post. Order values come from the current row of the order list
 * first, and from the stored order only when the list lacks the field.
 */
#include "formas_pagamento_ordem.h"

#include "dados_ordem_compra_detalhe.h"
#include "framework/core/routines.h"
#include "framework/dialogs.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"
#include "purchase_orders/core/formas_pagamento.h"
#include "purchase_orders/core/formas_pagamento_gravadas.h"
#include "purchase_orders/core/linha_recusada.h"

namespace valto::ordens {

namespace {

const QString kCodigo = QStringLiteral("CODIGO_FORMA_PAGAMENTO");
const QString kPercentual = QStringLiteral("PORCENTAGEM");
const QString kData = QStringLiteral("DATA");
const QString kDias = QStringLiteral("DIAS");
const QString kId = QStringLiteral("ID_FORMA_PAGAMEN_ORDEM_COMPRA");

// Shows the message and then throws, so nothing after a call runs. Inside the before-post handler
// the exception is what keeps the line from being posted.
[[noreturn]] void recusa(const QString &mensagem) {
    ui::warning(mensagem);
    throw Abort();
}

// Keeps null apart from 0, which the due date and minimum days rules need; callers that treat both
// alike add value_or(0) themselves.
std::optional<int> inteiroOpcional(const QVariant &v) {
    if (db::isNullValue(v)) return std::nullopt;
    return int(db::variantToInt(v));
}

// A percentage left blank reaches the percentage rule as nullopt, not as a typed 0.
std::optional<Decimal> decimalOpcional(const db::Field &f) {
    return f.isNull() ? std::nullopt : std::optional(f.asDecimal());
}

} // namespace

// The handlers sit on a dataset owned by dados and capture this object, so both must be alive
// whenever a line is appended, posted or cancelled, whoever makes the call.
TFormaPagamentoOrdem::TFormaPagamentoOrdem(TDadosOrdemCompraDetalhe &dados, QObject *parent)
    : QObject(parent), dados_(dados) {
    db::Query &q = Q_Forma_Pagamento();
    q.onNewRecord = [this](db::Query &d) { novaLinha(d); };
    q.beforePost = [this](db::Query &d) { antesDeGravar(d); };
    q.afterPost = [this](db::Query &d) { depoisDeGravar(d); };
    // a refused line given up goes back to the values as stored
    q.afterCancel = [](db::Query &d) {
        if (d.updateStatus() == db::UpdateStatus::Modified) d.cancelUpdates();
    };
}

db::Query &TFormaPagamentoOrdem::Q_Forma_Pagamento() { return dados_.Q_Forma_Pagamento; }

// Counts as off when the parameters are closed or empty, or when the field is absent or null; only
// a stored 1 turns it on.
bool TFormaPagamentoOrdem::ativaAlcadaCompra() const {
    db::Query &p = dados_.Q_Parametros;
    if (!p.active() || p.isEmpty()) return false;
    const db::Field f = p.findField(QStringLiteral("ATIVA_ALCADA_COMPRA"));
    return f.isValid() && !f.isNull() && f.asInteger() == 1;
}

// With the switch on, only situation "PE" leaves the terms open; with it off, the situation is not
// looked at.
bool TFormaPagamentoOrdem::bloqueadoPelaAlcada() const {
    if (!ativaAlcadaCompra()) return false;
    return db::variantToString(campoOrdem("Situação", "SITUACAO")).trimmed() != QLatin1String("PE");
}

// Tries the list's display name, then the column name, then the database, so a value edited in the
// list but not yet saved wins over the stored one. The column name is concatenated into the SQL
// and must be a constant from the code; only the order id is bound. With no column name, a field
// missing from the list gives an invalid variant.
QVariant TFormaPagamentoOrdem::campoOrdem(const char *campoLista, const char *coluna) const {
    db::Query &m = dados_.MainTable;
    db::Field f = m.findField(QString::fromUtf8(campoLista));
    if (!f.isValid() && coluna) f = m.findField(QString::fromLatin1(coluna));
    if (f.isValid()) return f.value();
    if (!coluna) return {};
    // a column the list does not carry comes from the stored order
    return dados_.MainTable.database()->scalar(
        QStringLiteral("SELECT ") + QString::fromLatin1(coluna) +
            QStringLiteral(" FROM VALTO_PEC.ORDEM_COMPRA_GADO WHERE id_ordem_compra_gado = :ordem"),
        {{QStringLiteral("ordem"), dados_.idOrdem()}});
}

// May be an invalid date, so callers test isValid() before comparing or adding days.
QDate TFormaPagamentoOrdem::dataAbate() const {
    return db::variantToDateTime(campoOrdem("Data Abate", "DATA_ABATE")).date();
}

Decimal TFormaPagamentoOrdem::valorTotalOrdem() const {
    const QVariant v = campoOrdem("Valor Total", "VALOR_TOTAL");
    return db::variantToDecimal(v).value_or(Decimal());
}

// No negotiated term reads as 0 days.
int TFormaPagamentoOrdem::diasPrazoNegociado() const {
    return inteiroOpcional(campoOrdem("DIAS_PRAZO_NEGOCIADO", "DIAS_PRAZO_NEGOCIADO")).value_or(0);
}

// ---------------------------------------------------------------- lines

void TFormaPagamentoOrdem::inclui() {
    db::Query &q = Q_Forma_Pagamento();
    if (!q.active()) {
        q.paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(dados_.idOrdem());
        q.open();
    }
    // Posting runs every check and writes the pending line. If it is refused, the exception leaves
    // before append(), so the user stays on the refused line and no second one is started.
    if (q.editing()) q.post();
    q.append();
}

void TFormaPagamentoOrdem::exclui() {
    db::Query &q = Q_Forma_Pagamento();
    if (!q.active() || q.isEmpty()) return;
    // A line still being inserted exists only in the dataset, so cancelling it is the whole
    // removal and no transaction is opened.
    if (q.state() == db::DataSetState::Insert) {
        q.cancel(); // never written
        return;
    }
    // Drops half-typed changes first, so that the delete acts on the row as stored and does not
    // post an edit through the checks.
    q.cancel();
    try {
        db::Transaction t(*q.database());
        q.deleteRecord();
        q.applyUpdates();
        t.commit();
    } catch (...) {
        // The delete is only pending until applyUpdates succeeds; undoing it here brings the line
        // back on screen, in step with the database after the rollback.
        q.cancelUpdates();
        throw;
    }
}

void TFormaPagamentoOrdem::novaLinha(db::Query &q) {
    // The key is drawn when the line is appended, not when it is written, so the line can be found
    // by it after the reload. A line given up leaves a gap in the sequence.
    q.fieldByName(kId).setValue(qlonglong(ProximoSequencial(QStringLiteral("VALTO_PEC.SQ_FORMA_PAGAMENTO_COMPRA"))));
    q.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(dados_.idOrdem());
    q.fieldByName(QStringLiteral("VALOR_PARCELA")).setValue(0);
    q.fieldByName(QStringLiteral("CAIXA_DISPONIVEL")).setValue(0);
}

// ---------------------------------------------------------------- payment form and title kind

QString TFormaPagamentoOrdem::sqlPesquisaFormaPagamento(db::Params &parametros) const {
    QString sql = QStringLiteral("SELECT codigo_forma_pagamento AS \"Código\", descricao AS \"Descrição\", data AS \"Data\",\n"
                                 "       dias AS \"Dias\", tipo AS \"Tipo\"\n"
                                 "  FROM VALTO_MAT.FORMA_PAGAMENTO\n");
    const int prazo = diasPrazoNegociado();
    // Narrows the list to forms that reach the negotiated term: with 30 days negotiated, a 28-day
    // form is left out and a 30-day one stays. The parameter is set only together with its
    // placeholder. The post checks the term again, since a code can also arrive without this
    // search.
    if (compra::prazoNegociadoAtivo(dados_.parametroCompra.preco, prazo)) {
        sql += QStringLiteral(" WHERE dias >= :DIAS_PRAZO_NEGOCIADO::numeric\n");
        parametros.set(QStringLiteral("DIAS_PRAZO_NEGOCIADO"), prazo);
    }
    return sql + QStringLiteral(" ORDER BY descricao");
}

QString TFormaPagamentoOrdem::sqlPesquisaEspecie() {
    return QStringLiteral("SELECT sequencial_especie_titulo AS \"Sequência\", codigo_especie AS \"Código\",\n"
                          "       descricao AS \"Descrição\"\n"
                          "  FROM VALTO_FIN.ESPECIE_TITULO ORDER BY codigo_especie");
}

void TFormaPagamentoOrdem::aplicaFormaPagamento(const QVariant &codigo, bool recalcula) {
    if (db::isNullValue(codigo) || db::variantToString(codigo).trimmed().isEmpty()) return;
    // Typed text may carry blanks that would defeat the equality in the query; a code of another
    // type is passed on unchanged.
    const QVariant chave = codigo.typeId() == QMetaType::QString ? QVariant(codigo.toString().trimmed()) : codigo;
    db::Query &q = Q_Forma_Pagamento();
    const db::Result r = q.database()->exec(
        QStringLiteral("SELECT codigo_forma_pagamento, descricao, dias, tipo FROM VALTO_MAT.FORMA_PAGAMENTO\n"
                       " WHERE codigo_forma_pagamento = :codigo"),
        {{QStringLiteral("codigo"), chave}});
    // Must be read before DIAS is overwritten below, because the due date decision compares the
    // old days with the new ones.
    const std::optional<int> diasAnteriores = inteiroOpcional(q.fieldByName(kDias).value());
    if (!q.editing()) q.edit();
    // The 0 matters: a null code with a null percentage would pass as an empty line and be dropped
    // silently. The due date and the cash figures keep their former values on this path.
    if (r.rowCount() == 0) {
        // a code that names no payment form: refused when the line is posted
        q.fieldByName(kCodigo).setValue(0);
        q.fieldByName(QStringLiteral("FORMA_PAGAMENTO_DESCRICAO")).setValue(QVariant());
        q.fieldByName(kDias).setValue(QVariant());
        return;
    }
    const int dias = inteiroOpcional(r.value(0, QStringLiteral("dias"))).value_or(0);
    const QString tipo = db::variantToString(r.value(0, QStringLiteral("tipo"))).trimmed();
    q.fieldByName(kCodigo).setValue(r.value(0, QStringLiteral("codigo_forma_pagamento")));
    q.fieldByName(QStringLiteral("FORMA_PAGAMENTO_DESCRICAO")).setValue(r.value(0, QStringLiteral("descricao")));
    q.fieldByName(QStringLiteral("FORMA_PAGAMENTO")).setValue(tipo);
    q.fieldByName(kDias).setValue(dias);
    db::Field descricao = q.fieldByName(QStringLiteral("DESCRICAO_FORMA_PAGAMENTO"));
    descricao.setValue(compra::descricaoDaFormaPagamento(tipo, descricao.asString()));

    // Whether the line already has a date, its former days and its new days decide if the due date
    // is worked out again; otherwise the date on the line stays.
    if (compra::recalculaVencimento(!q.fieldByName(kData).isNull(), diasAnteriores, dias)) {
        // The due date counts from the slaughter date: 10 March plus 30 days gives 9 April.
        // Without a slaughter date there is nothing to count from, and the line's date is cleared
        // below.
        QDate vencimento = dataAbate().isValid() ? dataAbate().addDays(dias) : QDate();
        // Only with this switch on is the date looked up for the company in Q_DiaUtil. No row or a
        // null date keeps the calculated day.
        if (vencimento.isValid() && ativaAlcadaCompra()) {
            db::Query &util = dados_.Q_DiaUtil;
            util.close();
            util.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(dados_.codigoEmpresa());
            util.paramByName(QStringLiteral("DATA")).setValue(vencimento);
            util.open();
            if (!util.isEmpty() && !util.fieldByName(QStringLiteral("DATA")).isNull())
                vencimento = util.fieldByName(QStringLiteral("DATA")).asDate();
            util.close();
        }
        q.fieldByName(kData).setValue(vencimento.isValid() ? QVariant(vencimento) : QVariant());
    }
    // A caller that passes false leaves the old figures on the line for now; the post recalculates
    // them anyway.
    if (recalcula) calculaParcelaCaixa();
}

void TFormaPagamentoOrdem::aplicaEspecie(const QVariant &codigoEspecie) {
    db::Query &q = Q_Forma_Pagamento();
    const QString codigo = db::variantToString(codigoEspecie).trimmed();
    // A blank code changes nothing and goes straight to the check at the end, so leaving the field
    // empty is accepted only if the line already has a title kind.
    if (!codigo.isEmpty()) {
        if (!q.editing()) q.edit();
        const db::Result r = q.database()->exec(
            QStringLiteral("SELECT sequencial_especie_titulo, codigo_especie FROM VALTO_FIN.ESPECIE_TITULO\n"
                           " WHERE codigo_especie = :codigo"),
            {{QStringLiteral("codigo"), codigo}});
        if (r.rowCount() > 0) {
            q.fieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).setValue(r.value(0, QStringLiteral("sequencial_especie_titulo")));
            q.fieldByName(QStringLiteral("ESPECIE_TITULO")).setValue(r.value(0, QStringLiteral("codigo_especie")));
        } else {
            // An unknown code overwrites the previous kind with 0, which the check below refuses.
            // The line stays in edit with its kind cleared.
            q.fieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).setValue(0);
            q.fieldByName(QStringLiteral("ESPECIE_TITULO")).setValue(QVariant());
        }
    }
    const std::optional<int> seq = inteiroOpcional(q.fieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).value());
    if (!seq || *seq == 0) recusa(QStringLiteral("Atenção, Espécie é um campo necessário"));
}

void TFormaPagamentoOrdem::saiDaColuna(const QString &campo) {
    db::Query &q = Q_Forma_Pagamento();
    if (!q.active() || !q.editing()) return;
    if (campo.compare(kData, Qt::CaseInsensitive) == 0) {
        const db::Field data = q.fieldByName(kData);
        // Gives the date refusal as soon as the column is left; the post repeats it for dates set
        // in other ways. Payment on the slaughter date itself is allowed, and without a slaughter
        // date nothing is compared.
        if (!data.isNull() && dataAbate().isValid() && data.asDate() < dataAbate())
            recusa(QStringLiteral("A Data do Pagamento não pode ser menor do que a Data do Abate !"));
    } else if (campo.compare(kPercentual, Qt::CaseInsensitive) == 0 || campo.compare(kCodigo, Qt::CaseInsensitive) == 0) {
        calculaParcelaCaixa();
    }
}

// Writes into the line, so it does nothing unless the line is in edit. Available cash stays zero
// when the line has no date or the query returns no row, and the status is then judged against
// that zero.
void TFormaPagamentoOrdem::calculaParcelaCaixa() {
    db::Query &q = Q_Forma_Pagamento();
    if (!q.editing()) return;
    Decimal caixa;
    const db::Field data = q.fieldByName(kData);
    if (!data.isNull()) {
        db::Query &c = dados_.Q_CaixaDisponivel;
        c.close();
        c.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(dados_.codigoEmpresa());
        c.paramByName(QStringLiteral("DATA")).setValue(data.value());
        c.open();
        if (!c.isEmpty()) caixa = c.fieldByName(QStringLiteral("CAIXA_DISPONIVEL")).asDecimal();
        c.close();
    }
    const Decimal parcela = compra::valorParcela(q.fieldByName(kPercentual).asDecimal(), valorTotalOrdem());
    q.fieldByName(QStringLiteral("CAIXA_DISPONIVEL")).setAsDecimal(caixa);
    q.fieldByName(QStringLiteral("VALOR_PARCELA")).setAsDecimal(parcela);
    q.fieldByName(QStringLiteral("STATUS_CX")).setValue(compra::statusCaixa(parcela, caixa));
}

// ---------------------------------------------------------------- writing a line

void TFormaPagamentoOrdem::antesDeGravar(db::Query &q) {
    // While the optional callback reports a situation update, the line is posted without any of
    // the checks or recalculations below; the after-post handler still writes it.
    if (atualizandoSituacao && atualizandoSituacao()) return;
    db::Database &banco = *q.database();
    const db::Field codigo = q.fieldByName(kCodigo);
    const db::Field percentual = q.fieldByName(kPercentual);
    // an empty line is dropped after the post, without a word
    if (codigo.isNull() && percentual.isNull()) return;

    // Terms of an order with a closed settlement on any of its lots are frozen.
    const QVariant faturada = banco.scalar(
        QStringLiteral("SELECT count(*) FROM VALTO_PEC.ACERTO a\n"
                       "  JOIN VALTO_PEC.ACERTO_LOTE al ON al.id_acerto = a.id_acerto\n"
                       "  JOIN VALTO_PEC.LOTE_ABATE l ON l.id_lote_abate = al.id_lote_abate\n"
                       " WHERE l.id_ordem_compra_gado = :ordem AND a.encerrado = 1 AND a.cancelado = 0"),
        {{QStringLiteral("ordem"), dados_.idOrdem()}});
    if (inteiroOpcional(faturada).value_or(0) > 0) {
        // Unlike the other refusals, this one gives the typed line up before the message, since no
        // correction to it could be accepted.
        q.cancel();
        recusa(QStringLiteral("Operação não Permitida!\r\nOrdem de Compra Faturada!"));
    }

    // a line without a payment form would still count toward the 100 %
    if (codigo.isNull()) recusa(compra::kFormaPagamentoNecessaria);
    {
        // Catches the 0 left by an unknown code, and codes put on the line without going through
        // the lookup.
        const QVariant existe = banco.scalar(
            QStringLiteral("SELECT count(*) FROM VALTO_MAT.FORMA_PAGAMENTO WHERE codigo_forma_pagamento = :codigo"),
            {{QStringLiteral("codigo"), codigo.value()}});
        if (inteiroOpcional(existe).value_or(0) == 0)
            recusa(QStringLiteral("Atenção, Código da Forma de Pagamento não cadastrado"));

        // The sum comes from the database and still includes the old percentage of a line being
        // edited, so that value is read as well. With 60 and 40 stored and the 40 changed to 30,
        // soma is 100 and gravado 40, which leaves 60 for the other lines. A new line is not in
        // the sum, and gravado stays empty.
        const QVariant soma = banco.scalar(
            QStringLiteral("SELECT coalesce(sum(porcentagem), 0) FROM VALTO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA\n"
                           " WHERE id_ordem_compra_gado = :ordem"),
            {{QStringLiteral("ordem"), dados_.idOrdem()}});
        std::optional<Decimal> gravado;
        if (q.state() == db::DataSetState::Edit) {
            const QVariant v = banco.scalar(
                QStringLiteral("SELECT porcentagem FROM VALTO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA\n"
                               " WHERE id_forma_pagamen_ordem_compra = :id"),
                {{QStringLiteral("id"), q.fieldByName(kId).value()}});
            gravado = db::variantToDecimal(v);
        }
        const QString m = compra::recusaPercentual(decimalOpcional(percentual), db::variantToDecimal(soma).value_or(Decimal()), gravado);
        if (!m.isEmpty()) recusa(m);
    }

    db::Field forma = q.fieldByName(QStringLiteral("FORMA_PAGAMENTO"));
    // Has to come before the commitment code is chosen below, which depends on the payment kind
    // settled here.
    forma.setValue(compra::formaPagamentoDaDescricao(q.fieldByName(QStringLiteral("DESCRICAO_FORMA_PAGAMENTO")).asString(),
                                                     forma.asString()));

    const db::Field data = q.fieldByName(kData);
    if (!data.isNull() && dataAbate().isValid() && data.asDate() < dataAbate())
        recusa(QStringLiteral("A Data do Pagamento não pode ser menor do que a Data do Abate !"));
    if (q.fieldByName(QStringLiteral("ESPECIE_TITULO")).isNull()) recusa(QStringLiteral("Informe a espécie corretamente !"));

    // Blank days count as 0, so both the minimum days rule and the negotiated term rule treat such
    // a line as due at once.
    const int diasLinha = inteiroOpcional(q.fieldByName(kDias).value()).value_or(0);
    const bool transferencia = inteiroOpcional(campoOrdem("COMPRA_TRANSFERENCIA", "COMPRA_TRANSFERENCIA")).value_or(0) == 1;
    QString empenhoTransferencia;
    if (dados_.Q_Parametros.active() && !dados_.Q_Parametros.isEmpty())
        empenhoTransferencia = dados_.Q_Parametros.fieldByName(QStringLiteral("EMPENHO_TRANSFERENCIA")).asString();
    // The transfer flag, the payment kind and three configured codes decide the commitment code.
    // When the result is empty, the minimum days check is skipped.
    const QString empenho = compra::empenhoDaLinha(transferencia, forma.asString(), empenhoTransferencia,
                                                   db::variantToString(ParametroConfig(QStringLiteral("EMPENHO_A_VISTA"))),
                                                   db::variantToString(ParametroConfig(QStringLiteral("EMPENHO_A_PRAZO"))));
    if (!empenho.isEmpty()) {
        // Two scalar subqueries always give exactly one row, so row 0 can be read even when
        // neither table has an entry; a missing minimum arrives as null and is passed on as
        // nullopt.
        const db::Result r = banco.exec(
            QStringLiteral("SELECT (SELECT p.dias_minimo_vencimento FROM VALTO_FIN.PARAMETROS p\n"
                           "         WHERE p.codigo_empresa = :empresa) AS dias_padrao,\n"
                           "       (SELECT e.dias_minimo_vencimento FROM VALTO_FIN.PARAMETROS_EMPENHO e\n"
                           "         WHERE e.codigo_empresa = :empresa AND e.codigo_empenho = :empenho) AS dias_conta"),
            {{QStringLiteral("empresa"), dados_.codigoEmpresa()}, {QStringLiteral("empenho"), empenho}});
        const QString m = compra::recusaDiasMinimos(inteiroOpcional(r.value(0, QStringLiteral("dias_padrao"))),
                                                    inteiroOpcional(r.value(0, QStringLiteral("dias_conta"))),
                                                    diasLinha, empenho);
        if (!m.isEmpty()) {
            ui::messageBox(m, tituloEditor, ui::Icon::Critical, ui::Ok);
            throw Abort();
        }
    }
    const QString prazo = compra::recusaPrazoNegociado(dados_.parametroCompra.preco, diasPrazoNegociado(), diasLinha);
    if (!prazo.isEmpty()) recusa(prazo);
    // Runs last, while the line is still in edit, so the stored instalment, cash and status match
    // the percentage, date and order total at the moment of posting, even if the user never left
    // the column.
    calculaParcelaCaixa();
}

// The post has only changed the dataset so far; this handler either discards the empty line or
// sends the change to the database. If the write fails, the exception skips the reload, which
// would otherwise wipe the restored line.
void TFormaPagamentoOrdem::depoisDeGravar(db::Query &q) {
    if (q.fieldByName(kCodigo).isNull() && q.fieldByName(kPercentual).isNull()) {
        // never written: the row leaves the list
        q.cancelUpdates();
        return;
    }
    gravaLinha(q);
    reabre();
}

void TFormaPagamentoOrdem::gravaLinha(db::Query &q) {
    // The typed values are copied before the write, because the line has already left edit by now
    // and the error path needs them to put it back.
    const LinhaDigitada digitada = guardaLinha(q, kId);
    try {
        db::Transaction t(*q.database());
        q.applyUpdates();
        t.commit();
    } catch (...) {
        // refused: nothing was written and the line stays as typed, in edit
        retomaLinha(q, digitada);
        throw;
    }
}

void TFormaPagamentoOrdem::reabre() {
    db::Query &q = Q_Forma_Pagamento();
    // The key is taken before closing, which loses the current row. After the reload the cursor
    // returns to the same line wherever it now sorts; an empty set has no row to return to.
    const QVariant atual = q.isEmpty() ? QVariant() : q.fieldByName(kId).value();
    q.close();
    q.paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(dados_.idOrdem());
    q.open();
    if (atual.isValid()) q.locate(kId, atual);
}

} // namespace valto::ordens
