/*
 * Creates further instalments of a payable title by repeating it with new numbers and due dates.
 * The helpers work out the numbers, the dates and the costs of each copy; geraParcelas runs them
 * inside one transaction. It locks the source before reading it, checks every number before
 * writing, then writes the titles and after them their cost rows. Any failure during the writing
 * undoes the whole set, so a title never gets just some of its instalments.
 */
#include "parcelas_titulo.h"

#include "custos_titulo.h"
#include "framework/core/routines.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"

#include <QRegularExpression>

namespace valto::titulos {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// The source's columns an instalment repeats.
const QStringList &colunasCopiadas() {
    // Number, due dates, value, origin, emission date and local company are absent because
    // geraParcelas sets them for each instalment. The literals are joined and split at single
    // spaces, so each piece needs its closing space: without it two names fuse into one that no
    // dataset has, and both columns are silently left uncopied.
    static const QStringList c = QStringLiteral(
        "CODIGO_EMPENHO CODIGO_FORNECEDOR MULTA MORA_DIARIA DESCONTO TIPO_DESCONTO DATA_DESCONTO "
        "SEQUENCIAL_ESPECIE_TITULO ABATIMENTO DESPESAS CODIGO_EMPRESA CODIGO_INDICE NUMERO_TITULO_BANCO "
        "CODIGO_OBJETO_CUSTO CODIGO_BANCO DESCONTO_DIARIO SEQUENCIAL_NOTA_ENTRADA JUROS_MULTA JUROS_MORA "
        "ID_CONTRATO VALOR_JUROS OBSERVACAO MODALIDADE_PAGAMENTO CAMPO_LIVRE CODIGO_BANCO_FORNECEDOR "
        "CODIGO_AGENCIA_FORNECEDOR DIGITO_AGENCIA_FORNECEDOR CONTA_CORRENTE_FORNECEDOR DIGITO_CONTA_FORNECEDOR "
        "TIPO_DOCUMENTO FINALIDADE_DOC TIPO_CONTA INSTRUCAO CARTEIRA FATOR_VENCIMENTO DIGITO_CODIGO_BARRA "
        "NOSSO_NUMERO "
        // what the row shows of them, read by the title's checks
        "CODIGO_ESPECIE DESCRICAO_ESPECIE_TITULO DESC_TIPO_DESCONTO RAZAO_SOCIAL_FORNECEDOR CGC_FORNECEDOR "
        "TIPO_PESSOA_FORNECEDOR DESCRICAO_INDICE")
                                    .split(QLatin1Char(' '));
    return c;
}

} // namespace

// Splits the number at its first two separators into prefix, instalment and suffix, and counts on
// from the instalment. "123-1/A" with two instalments gives "123-2/A" and "123-3/A". The first
// separator is written back as "-" and the second as "/", so "123/2" is followed by "123-3".
QStringList numerosParcelas(const QString &numero, int quantidade) {
    static const QRegularExpression separador(S("[-/]"));
    // Eighteen digits fit a 64-bit integer with room for the increments; a longer run is treated
    // like text.
    static const QRegularExpression inteiro(S("^[0-9]{1,18}$"));
    QString prefixo, sufixo, parcela;
    const int primeiro = numero.indexOf(separador);
    if (primeiro < 0) {
        parcela = numero;
    } else {
        prefixo = numero.left(primeiro);
        const int segundo = numero.indexOf(separador, primeiro + 1);
        if (segundo < 0) {
            parcela = numero.mid(primeiro + 1);
        } else {
            parcela = numero.mid(primeiro + 1, segundo - primeiro - 1);
            // Whatever follows the second separator belongs to the suffix, further separators
            // included, up to 100 characters.
            sufixo = numero.mid(segundo + 1).left(100);
        }
    }
    parcela = parcela.trimmed();
    // An empty instalment counts as the first, so "123-" goes on with "123-2". One that is not a
    // number restarts the count: "123-X" goes on with "123-1".
    if (parcela.isEmpty()) parcela = S("1");
    qlonglong k = inteiro.match(parcela).hasMatch() ? parcela.toLongLong() + 1 : 1;
    QStringList numeros;
    for (int i = 0; i < quantidade; ++i, ++k)
        numeros << prefixo + S("-") + QString::number(k) + (sufixo.isEmpty() ? QString() : S("/") + sufixo);
    return numeros;
}

std::vector<QDate> vencimentosParcelas(db::Database &database, RegraVencimento regra, const QDate &base, int dias,
                                       int quantidade) {
    std::vector<QDate> datas;
    // The count is converted to size_t below, where a negative one would become enormous.
    if (quantidade < 1) return datas;
    switch (regra) {
    case RegraVencimento::DataFixa:
        datas.assign(size_t(quantidade), base);
        break;
    case RegraVencimento::ProjecaoDias:
        // Each date is counted from the base and not from the previous one: 30 days from 10
        // January give 9 February, then 60 days from the same base. The product is made in 64 bits
        // so that it cannot overflow an int.
        for (int i = 1; i <= quantidade; ++i) datas.push_back(base.addDays(qint64(dias) * i));
        break;
    case RegraVencimento::DiaFixo: {
        // The months are also added to the base each time, so a date cut short by a short month
        // does not shorten the following ones. The order by i keeps each date at the position of
        // its number.
        const db::Result r = database.exec(
            S("SELECT add_months(:base::timestamp, i)::date FROM generate_series(1, :quantidade::integer) i ORDER BY i"),
            db::Params{{S("base"), QDateTime(base, QTime())}, {S("quantidade"), quantidade}});
        for (int i = 0; i < r.rowCount(); ++i) datas.push_back(db::variantToDateTime(r.value(i, 0)).date());
        break;
    }
    }
    return datas;
}

// Makes the copied costs add up to the instalment's value. Costs of 60 and 40 for a value of 120
// become 60 and 60, the last row taking the difference. For a value of 30 the excess is 70: the
// last row gives 40 and falls to 0, the first gives 30 and stays at 30. Without costs there is
// nothing to adjust and the result is empty.
std::vector<Decimal> copiaCustos(const std::vector<Decimal> &custos, const Decimal &valor) {
    std::vector<Decimal> copia = custos;
    if (copia.empty()) return copia;
    Decimal total;
    for (const Decimal &c : custos) total += c;
    Decimal diferenca = valor - total;
    if (diferenca >= Decimal()) {
        copia.back() += diferenca;
        return copia;
    }
    // the excess comes off the last rows first, none going below zero
    Decimal excesso = -diferenca;
    for (auto it = copia.rbegin(); it != copia.rend() && excesso > Decimal(); ++it) {
        // A row at zero or below gives nothing, so a negative cost is copied as it is.
        const Decimal tirado = *it > Decimal() ? std::min(*it, excesso) : Decimal();
        *it -= tirado;
        excesso -= tirado;
    }
    return copia;
}

// Returns the instalments with their new keys once they are committed. The request itself is
// checked before the transaction opens, so a plain input error takes no lock.
std::vector<Parcela> geraParcelas(db::Database &database, const PedidoParcelas &pedido) {
    if (pedido.quantidade < 1) throw Recusa(msg::kDigiteQuantidadeParcelas, Aviso::Erro);
    // an instalment is never due before the date it is projected from
    if (pedido.regra == RegraVencimento::ProjecaoDias && pedido.dias < 0)
        throw Recusa(S("O campo \"Projeção Dias\" não aceita valor negativo (\"%1\").").arg(pedido.dias), Aviso::Erro,
                     S("DIAS"));
    if (pedido.previsao) {
        if (!pedido.empresaLocal.isValid() || pedido.empresaLocal.isNull() ||
            pedido.empresaLocal.toString().trimmed().isEmpty())
            throw Recusa(msg::kInformeEmpresaLocal, Aviso::Erro, S("CODIGO_EMPRESA_LOCAL"));
        // The emission date is dereferenced further down without another test; this check is what
        // allows it.
        if (!pedido.emissao || !pedido.emissao->isValid())
            throw Recusa(msg::kInformeDataEmissao, Aviso::Erro, S("DATA_EMISSAO"));
    }

    db::Transaction tx(database);
    // the source title stays put until its instalments commit: a second
    // terminal splitting it waits here, then finds the numbers taken
    tx.lock({{S("valto_fin.titulo_pagar"), {{S("sequencial_titulo_pagar"), pedido.origem}}}});
    // The source is read after the lock is held, so the values copied are those left by whoever
    // held it before.
    TituloPagarDados fonte(database);
    fonte.abre(pedido.origem);
    db::Query &f = *fonte.Q_TituloPagar;
    if (f.isEmpty()) throw Error(S("Título não encontrado."));
    const Decimal valor = f.fieldByName(S("VALOR")).asDecimal();
    // The costs are about to be copied, so a source whose allocation is refused stops here, before
    // anything is derived from it.
    if (auto m = verificaRateio(database, pedido.origem, f.fieldByName(S("SEQUENCIAL_ESPECIE_TITULO")).asInteger(),
                                valor))
        throw Recusa(*m, Aviso::Erro);

    const QString origem = pedido.previsao ? S("P") : f.fieldByName(S("ORIGEM")).asString();
    const QStringList numeros = numerosParcelas(f.fieldByName(S("NUMERO_TITULO")).asString(), pedido.quantidade);
    const std::vector<QDate> datas =
        vencimentosParcelas(database, pedido.regra, pedido.base, pedido.dias, pedido.quantidade);

    std::vector<Parcela> parcelas;
    // Each instalment starts with the source's full value: the title is repeated, not divided. The
    // key stays 0 until the row is appended. Numbers and dates are matched by position, so both
    // lists need one entry per instalment.
    for (int i = 0; i < pedido.quantidade; ++i) parcelas.push_back({0, numeros[i], datas[size_t(i)], valor});

    // every number before anything is written, under the key every writer of
    // a title number takes: a number another session is writing is seen here
    database.exec(S("SELECT valto_fin.trava_numeracao_titulo(:empresa::numeric, :fornecedor::numeric, :especie::numeric)"),
                  db::Params{{S("empresa"), f.fieldByName(S("CODIGO_EMPRESA")).value()},
                             {S("fornecedor"), f.fieldByName(S("CODIGO_FORNECEDOR")).value()},
                             {S("especie"), f.fieldByName(S("SEQUENCIAL_ESPECIE_TITULO")).value()}});
    // A title without a supplier has to match another one without a supplier, which a plain
    // equality on null would never do. A single number already taken refuses the whole request.
    for (const Parcela &p : parcelas)
        if (database
                .scalar(S("SELECT 1 FROM VALTO_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = :numero\n"
                          "   AND CODIGO_EMPRESA = :empresa AND SEQUENCIAL_ESPECIE_TITULO = :especie\n"
                          "   AND CODIGO_FORNECEDOR IS NOT DISTINCT FROM :fornecedor::numeric"),
                        db::Params{{S("numero"), p.numero},
                                   {S("empresa"), f.fieldByName(S("CODIGO_EMPRESA")).value()},
                                   {S("especie"), f.fieldByName(S("SEQUENCIAL_ESPECIE_TITULO")).value()},
                                   {S("fornecedor"), f.fieldByName(S("CODIGO_FORNECEDOR")).value()}})
                .isValid())
            throw Recusa(msg::kParcelaDuplicada, Aviso::Advertencia);

    // the last instalment of a title that keeps its origin takes what its
    // entry invoice still lacks, the instalments before it counted
    if (!pedido.previsao && !f.fieldByName(S("SEQUENCIAL_NOTA_ENTRADA")).isNull()) {
        // For an invoice of 1000.00 whose one stored title is the source, of 333.33, two
        // instalments leave 1000.00 - 333.33 - 333.33, so the last one takes 333.34 and the cents
        // close.
        const Decimal antes = valor * Decimal(pedido.quantidade - 1);
        const QVariant resto = database.scalar(
            S("SELECT N.VALOR_TOTAL - (SELECT coalesce(sum(T.VALOR), 0) FROM VALTO_FIN.TITULO_PAGAR T\n"
              "                         WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.ID_NOTA_ENTRADA) - :antes::numeric\n"
              "  FROM VALTO_MAT.NOTA_ENTRADA N WHERE N.ID_NOTA_ENTRADA = :nota"),
            db::Params{{S("antes"), QVariant::fromValue(antes)},
                       {S("nota"), f.fieldByName(S("SEQUENCIAL_NOTA_ENTRADA")).value()}});
        const Decimal r = db::variantToDecimal(resto).value_or(Decimal());
        // When nothing is left, or the invoice is not found, the last instalment keeps the
        // source's value.
        if (r > Decimal()) parcelas.back().valor = r;
    }

    // Read in key order, which makes the highest key the row that copiaCustos adjusts first. The
    // positions of this list and of valoresCustos must stay the same, as the inserts below pair
    // them by index.
    std::vector<std::pair<qlonglong, Decimal>> custos;
    {
        const db::Result r = database.exec(
            S("SELECT ID_CUSTO_TITULO_PAGAR, VALOR FROM VALTO_FIN.CUSTO_TITULO_PAGAR\n"
              " WHERE SEQUENCIAL_TITULO_PAGAR = :chave ORDER BY ID_CUSTO_TITULO_PAGAR"),
            db::Params{{S("chave"), pedido.origem}});
        for (int i = 0; i < r.rowCount(); ++i)
            custos.emplace_back(db::variantToInt(r.value(i, 0)), db::variantToDecimal(r.value(i, 1)).value_or(Decimal()));
    }
    std::vector<Decimal> valoresCustos;
    for (const auto &c : custos) valoresCustos.push_back(c.second);

    // A second dataset takes the new rows, so the source's row stays current while its fields are
    // copied.
    TituloPagarDados novos(database);
    novos.abre(std::nullopt);
    db::Query &n = *novos.Q_TituloPagar;
    try {
        for (Parcela &p : parcelas) {
            // the list's defaults first, then the source's values over them
            n.append();
            // A column that either dataset lacks is skipped. The instalment's own fields are set
            // after this loop.
            for (const QString &c : colunasCopiadas())
                if (n.findField(c).isValid() && f.findField(c).isValid())
                    n.fieldByName(c).setValue(f.fieldByName(c).value());
            n.fieldByName(S("NUMERO_TITULO")).setValue(p.numero);
            n.fieldByName(S("DATA_VENCIMENTO_ORIGINAL")).setValue(QDateTime(p.vencimento, QTime()));
            n.fieldByName(S("DATA_VENCIMENTO")).setValue(QDateTime(p.vencimento, QTime()));
            n.fieldByName(S("VALOR")).setAsDecimal(p.valor);
            n.fieldByName(S("ORIGEM")).setValue(origem);
            if (pedido.previsao) {
                n.fieldByName(S("DATA_EMISSAO")).setValue(QDateTime(*pedido.emissao, QTime()));
                n.fieldByName(S("CODIGO_EMPRESA_LOCAL")).setValue(pedido.empresaLocal);
            } else {
                n.fieldByName(S("DATA_EMISSAO")).setValue(f.fieldByName(S("DATA_EMISSAO")).value());
                n.fieldByName(S("CODIGO_EMPRESA_LOCAL")).setValue(f.fieldByName(S("CODIGO_EMPRESA_LOCAL")).value());
            }
            novos.atualizaNomesEmpresa();
            // The key is kept while the new row is still the current one; the cost rows and the
            // caller need it later.
            p.chave = novos.chave();
            n.post();
        }
        n.applyUpdates();
        for (const Parcela &p : parcelas) {
            // The costs are fitted per instalment because the last one may have a different value.
            const std::vector<Decimal> copia = copiaCustos(valoresCustos, p.valor);
            for (size_t i = 0; i < custos.size(); ++i)
                database.exec(
                    S("INSERT INTO VALTO_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR,\n"
                      "  CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, ORIGEM, ID_HISTORICO, VALOR)\n"
                      "SELECT nextval('VALTO_FIN.SQ_CUSTO_TITULO_PAGAR'), :novo, C.CODIGO_OBJETO_CUSTO, C.CODIGO_EMPENHO,\n"
                      "       C.ORIGEM, C.ID_HISTORICO, :valor::numeric\n"
                      "  FROM VALTO_FIN.CUSTO_TITULO_PAGAR C WHERE C.ID_CUSTO_TITULO_PAGAR = :custo"),
                    db::Params{{S("novo"), p.chave},
                               {S("valor"), QVariant::fromValue(copia[i])},
                               {S("custo"), custos[i].first}});
        }
        tx.commit();
    } catch (...) {
        // A rollback that fails is swallowed so that the rethrow below still delivers the error
        // that caused it.
        try { tx.rollback(); } catch (...) {}
        n.cancelUpdates();
        throw;
    }
    return parcelas;
}

} // namespace valto::titulos
