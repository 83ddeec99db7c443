/*
 * Builds the SQL for bank rows and slip layout rows, supplies the defaults and checks applied to
 * those rows, and copies one bank's layouts to another. The statement builders return text or an
 * UpdateSql and run nothing; the other functions query through the database handed to them or
 * through the dataset's own. One list of cheque columns feeds both the select and the writes, and
 * one layout filter by kind is repeated in the count, the delete and the insert. The copy asks its
 * questions through callbacks first and opens its transaction after the last answer.
 */
#include "bancos.h"

#include "framework/core/regranumero.h"
#include "framework/core/routines.h"
#include "platform/core/errors.h"
#include "platform/db/transaction.h"

namespace valto::bancos {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Bar code 0, typed line 1, every kind 99.
int tipoDaCopia(const Copia &c) {
    // Tested first, because the line below would answer 1 for two ticks and leave the bar-code
    // rows out.
    if (c.codigoBarras && c.linhaDigitavel) return 99;
    // No tick at all gives 0 here, the same as bar code alone, so copiaConfiguracao returns before
    // this call when both kinds are off.
    return c.linhaDigitavel ? 1 : 0;
}

// With 99 the CASE compares tipo with itself and both kinds count; with 0 or 1 just that kind
// does. The cast lets the bank arrive as text or as a number, so "0237" and 237 count the same
// rows.
qlonglong conta(db::Database &d, const QVariant &banco, int tipo) {
    return d.scalar(S("SELECT count(*) FROM valto_fin.config_boleto WHERE codigo_banco = :banco::numeric\n"
                      "   AND tipo = CASE WHEN :tipo::numeric = 99 THEN tipo ELSE :tipo::numeric END"),
                    {{S("banco"), banco}, {S("tipo"), tipo}})
        .toLongLong();
}

} // namespace

const QStringList &colunasCheque() {
    // Built on the first call and kept, so the returned reference stays valid. The names are
    // pasted into SQL text and also serve as parameter names, so each must be a plain column name
    // of the bank table.
    static const QStringList c = {
        S("QUANTIDADE_LINHAS"), S("LARGURA"), S("IMPRESSAO_OITAVOS"), S("QUANTIDADE_CHEQUES"),
        S("LINHA_VALOR"), S("COLUNA_VALOR"), S("LINHA_EXTENSO1"), S("COLUNA_EXTENSO1"),
        S("LINHA_EXTENSO2"), S("COLUNA_EXTENSO2"), S("LINHA_NOMINAL"), S("COLUNA_NOMINAL"),
        S("LINHA_DATA"), S("COLUNA_DATA"), S("LINHA_ANO"), S("COLUNA_ANO"),
        S("COLUNA_VALOR_CHEQUE2"), S("COLUNA_EXTENSO1_CHEQUE2"), S("COLUNA_EXTENSO2_CHEQUE2"),
        S("COLUNA_NOMINAL_CHEQUE2"), S("COLUNA_DATA_CHEQUE2"), S("COLUNA_ANO_CHEQUE2"),
        S("COLUNA_VALOR_CHEQUE3"), S("COLUNA_EXTENSO1_CHEQUE3"), S("COLUNA_EXTENSO2_CHEQUE3"),
        S("COLUNA_NOMINAL_CHEQUE3"), S("COLUNA_DATA_CHEQUE3"), S("COLUNA_ANO_CHEQUE3")};
    return c;
}

QString sqlBancos() {
    // The join's separator carries the alias from the second cheque column on; the first takes its
    // "B." from the end of the literal before it. The LEFT JOIN keeps a bank without a default
    // account in the list, with its account number and name null.
    return S("SELECT * FROM(\n"
             "SELECT B.CODIGO_BANCO, B.NOME, B.HOME_PAGE, B.") +
           colunasCheque().join(S(", B.")) +
           S(",\n  B.SEQUENCIAL_CONTA_CORRENTE, B.PROCEDURE_IMPRIME_BOLETO, B.TAXA, B.ENDERECO, B.CIDADE, B.CEP,\n"
             "  B.SEQUENCIAL_CONTA_GARANTIDA, B.INCIDE_FLUXO, B.SEQUENCIAL_CONTA_COBRANCA,\n"
             "  C.NUMERO_CONTA, C.NOME AS NOME_CONTA_CORRENTE, ") +
           db::rowVersionColumn(S("B")) +
           S("\nFROM VALTO_FIN.BANCO B\n"
             "LEFT JOIN VALTO_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE\n"
             "ORDER BY B.CODIGO_BANCO\n"
             ") X");
}

db::UpdateSql atualizacaoBancos() {
    // Three lists built side by side: the nth column takes the nth value, so an addition to one
    // needs its partner in the others at the same place.
    QStringList cols = {S("CODIGO_BANCO"), S("NOME"), S("HOME_PAGE")};
    QStringList vals = {S(":CODIGO_BANCO"), S(":NOME"), S(":HOME_PAGE")};
    QStringList sets = {S("CODIGO_BANCO = :CODIGO_BANCO"), S("NOME = :NOME"), S("HOME_PAGE = :HOME_PAGE")};
    for (const QString &c : colunasCheque()) {
        cols << c;
        // LARGURA becomes COALESCE(:LARGURA::numeric, 0) and QUANTIDADE_CHEQUES becomes
        // COALESCE(:QUANTIDADE_CHEQUES::numeric, 1).
        vals << S("COALESCE(:%1::numeric, %2)").arg(c, c == QLatin1String("QUANTIDADE_CHEQUES") ? S("1") : S("0"));
        // The update has no COALESCE, so the defaults above belong to the insert alone.
        sets << c + S(" = :") + c;
    }
    cols << S("SEQUENCIAL_CONTA_CORRENTE") << S("PROCEDURE_IMPRIME_BOLETO");
    vals << S(":SEQUENCIAL_CONTA_CORRENTE") << S(":PROCEDURE_IMPRIME_BOLETO");
    sets << S("SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE")
         << S("PROCEDURE_IMPRIME_BOLETO = :PROCEDURE_IMPRIME_BOLETO");
    db::UpdateSql u;
    u.insertSql = {S("INSERT INTO VALTO_FIN.BANCO (") + cols.join(S(", ")) + S(") VALUES (") + vals.join(S(", ")) +
                   S(")")};
    // CODIGO_BANCO is itself among the columns set, so the WHERE needs the OLD_ value to find the
    // row when the code was changed.
    u.modifySql = {S("UPDATE VALTO_FIN.BANCO SET ") + sets.join(S(", ")) +
                   S(" WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO")};
    u.deleteSql = {S("DELETE FROM VALTO_FIN.BANCO WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO")};
    u.version = {S("VALTO_FIN.BANCO"), {{S("CODIGO_BANCO"), S("CODIGO_BANCO")}}};
    return u;
}

namespace {
// Shared by the key lookup and the name lookup: the same filter, order and LIMIT make both pick
// the same account when several match.
const char *kContaDoBanco =
    "FROM VALTO_FIN.CONTA_CORRENTE C JOIN VALTO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
    " WHERE C.NUMERO_CONTA = :conta::numeric AND A.CODIGO_BANCO = :banco::numeric\n"
    " ORDER BY C.SEQUENCIAL_CONTA_CORRENTE LIMIT 1";
}

std::optional<qlonglong> contaDoBanco(db::Database &d, const QVariant &codigoBanco, const QVariant &numeroConta) {
    // A null would equal nothing in the WHERE, so the answer is already known and the query is
    // spared.
    if (db::isNullValue(codigoBanco) || db::isNullValue(numeroConta)) return std::nullopt;
    db::Result r = d.exec(S("SELECT C.SEQUENCIAL_CONTA_CORRENTE ") + S(kContaDoBanco),
                          {{S("conta"), numeroConta}, {S("banco"), codigoBanco}});
    if (r.rowCount() == 0) return std::nullopt;
    return db::variantToInt(r.value(0, 0));
}

QVariant nomeContaDoBanco(db::Database &d, const QVariant &codigoBanco, const QVariant &numeroConta) {
    if (db::isNullValue(codigoBanco) || db::isNullValue(numeroConta)) return {};
    db::Result r = d.exec(S("SELECT C.NOME ") + S(kContaDoBanco), {{S("conta"), numeroConta}, {S("banco"), codigoBanco}});
    if (r.rowCount() == 0) return {};
    return r.value(0, 0);
}

void derivaContaDefault(db::Query &banco) {
    // Both inputs come from the dataset's current row, so the code and the account number must be
    // filled in before this runs.
    const auto seq = contaDoBanco(*banco.database(), banco.fieldByName(S("CODIGO_BANCO")).value(),
                                  banco.fieldByName(S("NUMERO_CONTA")).value());
    if (seq) banco.fieldByName(S("SEQUENCIAL_CONTA_CORRENTE")).setValue(*seq);
}

void confereBanco(db::Query &banco) {
    // Thrown rather than returned, so the caller's steps after this check are not reached when the
    // code is null.
    if (banco.fieldByName(S("CODIGO_BANCO")).isNull()) throw Error(kInformeCodigoBanco);
}

QString sqlPesquisaConta() {
    // Joins accounts to agencies as kContaDoBanco does, so an account number picked from this
    // search is one that contaDoBanco can find for the same bank.
    return S("SELECT C.NOME AS \"Conta Corrente\", C.NUMERO_CONTA AS \"Número Conta\"\n"
             "FROM VALTO_FIN.CONTA_CORRENTE C JOIN VALTO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
             "WHERE A.CODIGO_BANCO = :banco::numeric");
}

QString sqlConfigBoleto() {
    // the row's version is the table's: the view has none
    return S("SELECT V.*, ") + db::rowVersionColumn(S("C")) +
           S(" FROM VALTO_FIN.V_CONFIG_BOLETO V\n"
             "JOIN VALTO_FIN.CONFIG_BOLETO C ON C.SEQUENCIAL_CONFIG_BOLETO = V.SEQUENCIAL_CONFIG_BOLETO\n"
             "WHERE V.CODIGO_BANCO = :CODIGO_BANCO::numeric ORDER BY V.TIPO, V.ORDEM");
}

db::UpdateSql atualizacaoConfigBoleto() {
    db::UpdateSql u;
    // An empty TIPO is stored as 0, here and in the update. A null would drop out of the copy's
    // filter even for 99, since null = null is not true in SQL.
    u.insertSql = {S("INSERT INTO VALTO_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ORDEM, CODIGO_BANCO, NOME_CAMPO,\n"
                     "  POSICAO, TAMANHO, DESCRICAO, TIPO) VALUES (:SEQUENCIAL_CONFIG_BOLETO, :ORDEM, :CODIGO_BANCO,\n"
                     "  :NOME_CAMPO, :POSICAO, :TAMANHO, :DESCRICAO, COALESCE(:TIPO::numeric, 0))")};
    u.modifySql = {S("UPDATE VALTO_FIN.CONFIG_BOLETO SET SEQUENCIAL_CONFIG_BOLETO = :SEQUENCIAL_CONFIG_BOLETO,\n"
                     "  ORDEM = :ORDEM, CODIGO_BANCO = :CODIGO_BANCO, NOME_CAMPO = :NOME_CAMPO, POSICAO = :POSICAO,\n"
                     "  TAMANHO = :TAMANHO, DESCRICAO = :DESCRICAO, TIPO = COALESCE(:TIPO::numeric, 0)\n"
                     " WHERE SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO")};
    u.deleteSql = {S("DELETE FROM VALTO_FIN.CONFIG_BOLETO WHERE SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO")};
    u.version = {S("VALTO_FIN.CONFIG_BOLETO"), {{S("SEQUENCIAL_CONFIG_BOLETO"), S("SEQUENCIAL_CONFIG_BOLETO")}}};
    return u;
}

qlonglong proximaOrdem(db::Database &d) {
    const QVariant v = d.scalar(S("Select max(ordem) + 1 ordem from Valto_Fin.Config_Boleto"));
    // max over an empty table still returns one row, holding null, so the value is tested and not
    // the row count. A largest ORDEM of 7 gives 8.
    return db::isNullValue(v) ? 0 : db::variantToInt(v);
}

void novaLinhaBoleto(db::Query &linhas, const QVariant &codigoBanco) {
    // The key is drawn before the row is saved, because the insert statement names the key column
    // and would not fall back on the table's default.
    linhas.fieldByName(S("SEQUENCIAL_CONFIG_BOLETO")).setValue(qlonglong(ProximoSequencial(S("VALTO_FIN.SQ_CONFIG_BOLETO"))));
    linhas.fieldByName(S("TIPO")).setValue(0);
    linhas.fieldByName(S("CODIGO_BANCO")).setValue(codigoBanco);
    linhas.fieldByName(S("ORDEM")).setValue(proximaOrdem(*linhas.database()));
}

QString sqlPesquisaCampo() {
    // The catalogue holds unquoted names in lower case, hence the lower-case literals in the
    // filters and upper() on the output. INTERSECT also removes duplicates.
    return S("SELECT T.COLUMN_NAME AS \"Nome do Campo\" FROM (\n"
             "SELECT upper(column_name) AS COLUMN_NAME FROM information_schema.columns\n"
             " WHERE table_schema = 'valto_fin' AND table_name = 'titulo_pagar'\n"
             "INTERSECT\n"
             "SELECT upper(column_name) FROM information_schema.columns\n"
             " WHERE table_schema = 'valto_fin' AND table_name = 'titulo_pagar_modalidade') T");
}

// Wraps the search's own statement, so a name is accepted exactly when the search would list it.
// Blanks around the name and its letter case do not matter.
bool campoValido(db::Database &d, const QString &nome) {
    if (nome.trimmed().isEmpty()) return false;
    // the typed name is only ever a bound value
    return d.scalar(S("SELECT count(*) FROM (") + sqlPesquisaCampo() + S(") X WHERE X.\"Nome do Campo\" = upper(:nome)"),
                    {{S("nome"), nome.trimmed()}})
               .toLongLong() > 0;
}

void confereLinhaBoleto(db::Database &d, db::Query &linhas) {
    if (!campoValido(d, linhas.fieldByName(S("NOME_CAMPO")).asString())) throw Error(kCampoInvalido);
    // positions on the slip's line count from 1, and a part has a size
    for (const auto &[c, rotulo] : {std::pair{"POSICAO", "Posição"}, std::pair{"TAMANHO", "Tamanho"}}) {
        const db::Field f = linhas.fieldByName(S(c));
        // An empty position or size is passed over here; the range rule applies to filled values.
        if (f.isNull()) continue;
        // A copy of the field's definition, so marking it as a position changes this check and
        // leaves the dataset's field as it was.
        db::FieldDef regra = f.def();
        regra.meaning = db::FieldMeaning::Position;
        const QString recusa = recusaValorNumerico(f.asDecimal().toBr(0), regraDoCampo(regra, S(rotulo)), S(rotulo));
        if (!recusa.isEmpty()) throw Error(recusa);
    }
}

// Each return of false comes before the first write, so a refusal or a "no" leaves the stored
// layouts as they were; `c` may already have lost a tick by then.
bool copiaConfiguracao(db::Database &d, Copia &c, const Interacao &ui) {
    bool ok = false;
    // ok is false for an empty text as well as for letters; the trimmed text then decides which of
    // the two messages is shown.
    const qlonglong destino = c.destino.trimmed().toLongLong(&ok);
    if (!ok) {
        ui.recusa(c.destino.trimmed().isEmpty() ? kDestinoInvalido : kDestinoNaoNumerico);
        return false;
    }
    // by number: "0237" is bank 237, and copying it onto itself would delete it
    if (c.origem.trimmed().toLongLong() == destino) {
        ui.recusa(kMesmoBanco);
        return false;
    }
    if (!c.codigoBarras && !c.linhaDigitavel) {
        ui.recusa(kSemTipo);
        return false;
    }
    if (c.codigoBarras && conta(d, c.origem.trimmed(), 0) == 0) {
        if (!ui.confirma(S("O Banco Origem não possui configurações para Código de Barras! Deseja continuar mesmo assim?")))
            return false;
        // A "yes" drops this kind and goes on with the other, if that one is still ticked.
        c.codigoBarras = false;
    }
    if (c.linhaDigitavel && conta(d, c.origem.trimmed(), 1) == 0) {
        if (!ui.confirma(S("O Banco Origem não possui configurações para Linha Digitável! Deseja continuar mesmo assim?")))
            return false;
        c.linhaDigitavel = false;
    }
    // both kinds given up: nothing of the origin to copy, nothing to replace
    if (!c.codigoBarras && !c.linhaDigitavel) return false;
    // Computed after the questions. If the origin has no typed-line rows, the tick is gone and
    // this gives 0; a value of 99 taken earlier would also delete the destination's typed-line
    // rows with nothing to replace them.
    const int tipo = tipoDaCopia(c);
    const bool regrava = conta(d, destino, tipo) > 0;
    if (regrava && !ui.confirma(S("O Banco Destino já possui configurações! Deseja regravá-las?"))) return false;

    // Opened once the user has answered, so no lock is held while a question waits on the screen.
    db::Transaction tx(d);
    // the destination bank held: two copies into it take turns, and one that
    // found no layouts there never adds to what another copy wrote meanwhile
    tx.lock({{S("valto_fin.banco"), {{S("codigo_banco"), destino}}}});
    // Counted again under the lock: rows found now, where the first count gave none, were written
    // in between and the user never agreed to replace them.
    if (!regrava && conta(d, destino, tipo) > 0) {
        ui.recusa(kDestinoAlterado);
        return false;
    }
    const db::Params p{{S("origem"), c.origem.trimmed()}, {S("destino"), destino}, {S("tipo"), tipo}};
    // The delete and the insert filter by the same tipo, so the kinds removed are the kinds copied
    // and the other kind stays.
    if (regrava)
        d.exec(S("DELETE FROM valto_fin.config_boleto WHERE codigo_banco = :destino::numeric\n"
                 "   AND tipo = CASE WHEN :tipo::numeric = 99 THEN tipo ELSE :tipo::numeric END"),
               p);
    // in the origin's order; the key comes from the table's default
    d.exec(S("INSERT INTO valto_fin.config_boleto (ordem, codigo_banco, nome_campo, posicao, tamanho, descricao, tipo)\n"
             "SELECT ordem, :destino::numeric, nome_campo, posicao, tamanho, descricao, tipo\n"
             "  FROM valto_fin.config_boleto\n"
             " WHERE codigo_banco = :origem::numeric\n"
             "   AND tipo = CASE WHEN :tipo::numeric = 99 THEN tipo ELSE :tipo::numeric END\n"
             " ORDER BY tipo, ordem, sequencial_config_boleto"),
           p);
    // Committed before the closing message, so success is announced for rows already stored.
    tx.commit();
    ui.informa(kCopiaEfetuada);
    return true;
}

} // namespace valto::bancos
