/*
 * Drives the slip sheets of all paying banks from one table, so that a bank's differences are data
 * and not separate code. membroBoleto picks the bank's entry, and saidaCodigoBoleto uses it to
 * decide whether a typed code is checked, refused or passed on. Around that, the code settles when
 * the bank's default bar-code type must be read again, fetches it and the names to display, and
 * builds the search statements. Apart from the constant table no state is kept; results go back as
 * values or into the row passed in.
 */
#include "payment_instructions/core/familias_boleto.h"

#include "payment_instructions/core/codigos_barra.h"
#include "platform/db/database.h"
#include "platform/db/values.h"

#include <algorithm>

namespace valto::modalidades {

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }

// Null, invalid and blank values all count as empty, so callers need not tell an unset column from
// one holding only spaces.
bool vazio(const QVariant &v) { return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty(); }

using F = F3Quando;
} // namespace

// Entries are filled by position, so a value inserted or moved shifts the meaning of those after
// it. The codes in braces are the payment modes whose slip code is checked; they are compared as
// text, so "081" does not match "81". Bank 237 has two entries, told apart by the layout text.
const std::vector<MembroBoleto> &membrosBoleto() {
    static const std::vector<MembroBoleto> membros = {
        {1, "", "TabDupBancariaBB", "edtCodBarBB", "rgTipoLayoutBB", "btnApagaCodBarBB", "dbtCodBancoFornBB",
         "psqBancoBB", "lblBancoForn", "dbtTipoCodBarBB", "psqTipoCodBarBB", "lblTipoCodBarBB", {"30", "31"}, false,
         false, false, false, F::CampoHabilitado, F::CampoHabilitado},
        {237, "", "TabSheet_terceiro", "ed_Codigo_Barra", "rg_Linha_Barra", "SpeedButton1", "edBanco",
         "B_Banco_Pagfor", "lbbanco", "dbtTipoCodBar", "psqTipoCodBar", "lblTipoCodBar", {"31"}, false, false, false,
         false, F::Sempre, F::BotaoHabilitado},
        {399, "", "TabSheet2", "edtCodBarHSBC", "rgTipoLayoutHSBC", "SpeedButton12", "DBEdit13", "SpeedButton10",
         "Label21", "dbtTipoCodBarHSBC", "psqTipoCodBarHSBC", "lblTipoCodBarHSBC", {"31"}, false, false, false, false,
         F::Sempre, F::BotaoHabilitado},
        {356, "", "TabDupBancariaReal", "edtCodBarReal", "rgTipoLayoutReal", "SpeedButton16", "dbtCodBancoFornReal",
         "psqBancoReal", "lblBancoFornReal", "dbtTipoCodBarReal", "psqTipoCodBarReal", "lblTipoCodBarReal",
         {"30", "31"}, false, false, false, false, F::CampoHabilitado, F::BotaoHabilitado},
        {409, "", "TabDupBancariaUnb", "edtCodBarUnb", "rgTipoLayoutUnb", "SpeedButton18", "dbtCodBancoFornUnb",
         "psqBancoUnb", "lblBancoFornUnb", "dbtTipoCodBarUnb", "psqTipoCodBarUnb", "lblTipoCodBarUnb", {"30", "31"},
         false, false, false, false, F::CampoHabilitado, F::BotaoHabilitado},
        {745, "", "TabDupBancariaCtb", "edtCodBarCtb", "rgTipoLayoutCtb", "SpeedButton20", "dbtCodBancoFornCtb",
         "psqBancoCtb", "lblBancoFornCtb", "dbtTipoCodBarCtb", "psqTipoCodBarCtb", "lblTipoCodBarCtb", {"081"}, false,
         false, false, false, F::CampoHabilitado, F::BotaoHabilitado},
        {341, "", "TabDupBancariaItau", "edtCodBarItau", "rgTipoLayoutItau", "SpeedButton22", "dbtCodBancoFornItau",
         "psqBancoItau", "lblBancoFornItau", "dbtTipoCodBarItau", "psqTipoCodBarItau", "lblTipoCodBarItau",
         {"13", "19", "28", "30", "31"}, false, false, false, false, F::CampoHabilitado, F::BotaoHabilitado},
        {33, "", "TabDupBancariaSantander", "edtCodBarSantander", "rgTipoLayoutSantander", "SpeedButton23",
         "dbtCodBancoFornSantander", "psqBancoSantander", "lblBancoFornSantander", "dbtTipoCodBarSantander",
         "psqTipoCodBarSantander", "lblTipoCodBarSantander", {"11", "30", "31"}, false, false, false, true,
         F::CampoHabilitado, F::BotaoHabilitado},
        {237, "CNAB 240", "TabDupBancariaBradesco", "edtCodBarBradesco", "rgTipoLayoutBradesco", "SpeedButton26",
         "dbtCodBancoFornBradesco", "psqBancoBradesco1", "lblBancoFornBradesco", "dbtTipoCodBarBradesco",
         "psqTipoCodBarbradesco", "lblTipoCodBarBradesco", {"19", "30", "31"}, false, false, true, false,
         F::CampoHabilitado, F::BotaoHabilitado},
        {756, "", "TbSDupBancariaSicoob", "EdtCodBarraSicoob", "RdGTipoLayoutSicoob", "SpBCodigoBarraSicoob",
         "DBEdtCodBancoFornSicoob", "SpBBancoFornSicoob", "LblBancoFornSicoob", "DBEdTipoCodBarSicoob",
         "SpBTipoCodigoBarraSicoob", "LblTipoCodigoBarraSicoob", {"30", "31"}, true, true, false, false, F::Sempre,
         F::Nunca},
        {637, "", "tabSofisaTT", "edtSofisaCodBarraTT", "rgpSofisaTipoLayout", "btnSofisaCodBarraLimpa",
         "edtSofisaBancoFornecedorTT", "btnSofisaBancoTT", "LblBancoFornSofisa", "edtSofisaTipoCodBarraTT",
         "btnSofisaTipoCodigoBarra", "LblTipoCodigoBarraSofisa", {"30", "31"}, true, true, false, false, F::Sempre,
         F::BotaoVisivel},
        {41, "", "tabBanrisulTT", "edtBanrisulCodBarraTT", "rgpBanrisulTipoLayout", "btnBanrisulCodBarraLimpa",
         "edtBanrisulBancoFornecedorTT", "btnBanrisulBancoTT", "LblBancoFornBanrisul", "edtBanrisulTipoCodBarraTT",
         "btnBanrisulTipoCodigoBarra", "LblTipoCodigoBarraBanrisul", {"30", "31"}, true, true, false, false,
         F::Sempre, F::BotaoVisivel},
        {422, "", "tabSafraTitulo", "edtSafraCodBarraTT", "rgpSafraTipoLayout", "btnSafraCodBarraLimpa",
         "edtSafraBancoFornecedorTT", "btnSafraBancoTT", "LblBancoFornSafra", "edtSafraTipoCodBarraTT",
         "btnSafraTipoCodigoBarra", "LblTipoCodigoBarraSafra", {"CAB", "COB"}, true, true, false, false, F::Sempre,
         F::BotaoVisivel},
    };
    return membros;
}

const MembroBoleto *membroBoleto(int banco, const QString &leiaute) {
    // The layout matters only for bank 237: "CNAB 240" selects TabDupBancariaBradesco, and any
    // other text selects TabSheet_terceiro. For the other banks it is ignored, so 341 finds its
    // entry with whatever layout is passed. The pointer refers to the static table and stays
    // valid; an unlisted bank gives null.
    const bool cnab240 = banco == 237 && leiaute == QLatin1String("CNAB 240");
    for (const MembroBoleto &m : membrosBoleto())
        if (m.banco == banco && (banco != 237 || cnab240 == (QLatin1String(m.leiaute) == QLatin1String("CNAB 240"))))
            return &m;
    return nullptr;
}

Recusa informeBanco() {
    return {S("Informe o banco do fornecedor/pagamento para continuar!"), Aviso::Advertencia,
            S(".:: Advertência ::.")};
}

// The steps run from missing bank to code check to slicing, and the first refusal ends the exit,
// so fatia is set only for a text that passed. With bank 341, mode "31" has its code checked,
// while mode "45" is not in the entry's list and lets any text through.
SaidaCodigo saidaCodigoBoleto(const MembroBoleto &m, const QString &modo, bool linhaDigitavel, const QString &texto,
                              const QString &textoBanco) {
    SaidaCodigo s;
    // The bank is demanded only once a code has been typed; an empty code can be left without one.
    if (m.exigeBanco && textoBanco.trimmed().isEmpty() && !texto.trimmed().isEmpty()) {
        s.recusa = informeBanco();
        s.focoBanco = true;
        return s;
    }
    const QString codigoModo = modo.trimmed();
    const bool checado = std::any_of(m.modos.begin(), m.modos.end(),
                                     [&](const char *c) { return codigoModo == QLatin1String(c); });
    if (checado && !texto.isEmpty()) {
        // The assignment inside the condition is intended: it stores the refusal and tests it at
        // once.
        if ((s.recusa = checaCodigoBoleto(texto, linhaDigitavel))) return s;
        if (m.santander) {
            const QString c = texto.trimmed();
            // Converted only after the check, since LinhaDigitavelParaCodBarra tests nothing
            // itself. The result is the bar code in both cases, whichever form was typed.
            s.codigoBarraBoleto = linhaDigitavel ? LinhaDigitavelParaCodBarra(c) : c;
        }
    }
    s.fatia = linhaDigitavel;
    return s;
}

// A lone "!" counts as no code, like a blank text.
bool fatiaNoEnter(const QString &texto) {
    const QString t = texto.trimmed();
    return !t.isEmpty() && t != QLatin1String("!");
}

// True means the default type has to be looked up again. A missing type asks for it even when no
// bank is typed; otherwise an empty bank field never does, and a typed bank does so only if it
// differs from the one last seen.
bool releTipoPadrao(const QString &textoBanco, const QVariant &banco, const QVariant &novoCodBanco,
                    const QVariant &idTipo) {
    if (vazio(idTipo)) return true;
    if (textoBanco.trimmed().isEmpty()) return false;
    // the bank last seen keeps the type already chosen
    const auto a = db::variantToDecimal(banco), b = db::variantToDecimal(novoCodBanco);
    // Compared as numbers when both are numeric, so "033" and "33" are the same bank and the
    // chosen type survives. Otherwise the trimmed texts are compared.
    if (a && b) return !(*a == *b);
    return vazio(banco) != vazio(novoCodBanco) || banco.toString().trimmed() != novoCodBanco.toString().trimmed();
}

// Zero stands for both an empty bank and a bank without a default type. If several types are
// marked as default, the lowest id wins, which keeps the answer the same between calls.
qlonglong TipoCodBarPadrao(db::Database &database, const QVariant &banco) {
    if (vazio(banco)) return 0;
    const QVariant v = database.scalar(
        S("SELECT /*PRG #6018 */ id_tipo_codbar FROM valto_fin.tipo_codbar"
          " WHERE codigo_banco = :codigo_banco::numeric AND codigo_barra_padrao = 1 ORDER BY id_tipo_codbar LIMIT 1"),
        db::Params{{S("codigo_banco"), banco.toString().trimmed()}});
    return v.isValid() && !v.isNull() ? v.toLongLong() : 0;
}

NomesBoleto nomesBoleto(db::Database &database, const QVariant &banco, const QVariant &idTipo) {
    if (vazio(banco)) return {};
    // Two scalar subqueries in one SELECT give one row even when nothing matches, and a missing
    // name then arrives as null and becomes an empty text. The type must also belong to the bank,
    // so a type left over from another bank shows no description. An empty type is bound as null,
    // which matches no row.
    const db::Result r = database.exec(
        S("SELECT /*PRG #6018 */ (SELECT nome FROM valto_fin.banco WHERE codigo_banco = :codigo_banco::numeric),"
          " (SELECT descricao FROM valto_fin.tipo_codbar WHERE id_tipo_codbar = :id_tipo_codbar::numeric"
          " AND codigo_banco = :codigo_banco::numeric)"),
        db::Params{{S("codigo_banco"), banco.toString().trimmed()},
                   {S("id_tipo_codbar"), vazio(idTipo) ? QVariant() : QVariant(idTipo.toString().trimmed())}});
    if (r.rowCount() == 0) return {};
    return {r.value(0, 0).isNull() ? QString() : r.value(0, 0).toString(),
            r.value(0, 1).isNull() ? QString() : r.value(0, 1).toString()};
}

// The column is put in upper case but the pattern is not, so the caller must bind :WordSearch in
// upper case, with its own wildcards. The optional condition is appended last and needs no further
// parameter.
QString sqlPesquisaBanco(bool soRemessaEletronica) {
    return S("SELECT /*PRG #6018 */ nome AS \"Nome\", codigo_banco AS \"Código\" FROM valto_fin.banco"
             " WHERE upper(nome) LIKE :WordSearch") +
           (soRemessaEletronica ? S(" AND remessa_pagamento_eletronico IS NOT NULL") : QString());
}

// Needs codigo_banco bound besides :WordSearch, so the search offers only the types of that bank.
QString sqlPesquisaTipoCodBar() {
    return S("SELECT /*PRG #6018 */ descricao AS \"Descrição\", id_tipo_codbar AS \"Código\""
             " FROM valto_fin.tipo_codbar WHERE codigo_banco = :codigo_banco::numeric"
             " AND upper(descricao) LIKE :WordSearch");
}

QString sqlPesquisaCodigoPagamento() {
    return S("SELECT /*PRG #6018 */ codigo AS \"Código\", substr(descricao, 1, 250) AS \"Descrição\""
             " FROM valto_rh.parametro_pagamento_inss WHERE upper(descricao) LIKE :WordSearch");
}

// Works like aplicaCodigoPagamento but reports nothing to the user. A blank or zero code changes
// nothing. For a code not found the description becomes an empty text, and the id is written only
// when a row came back.
void aplicaCodigoInssHsbc(db::Database &database, Linha &linha) {
    const QVariant codigo = linha.value(S("codigo_parametro_pag_inss"));
    const auto numero = db::variantToDecimal(codigo);
    if (vazio(codigo) || (numero && numero->isZero())) return;
    try {
        const db::Result r = database.exec(
            S("SELECT /*PRG #6018 */ descricao, id_parametro_pagamento_inss FROM valto_rh.parametro_pagamento_inss"
              " WHERE codigo = :codigo"),
            db::Params{{S("codigo"), numero ? QString::number(numero->toInt64()) : codigo.toString().trimmed()}});
        linha[S("descricao_parametro_pag_inss")] = r.rowCount() ? QVariant(r.value(0, 0).toString()) : QVariant(QString());
        if (r.rowCount()) linha[S("id_parametro_pagamento_inss")] = r.value(0, 1);
    } catch (const std::exception &) {
        // the look-up's failure leaves the row as it was
    }
}

// Item 2 is the PIX choice and mode "45" the PIX transfer. Item 2 with mode "41" while editing
// returns the refusal and also asks for the key to be cleared; with "45" it does neither.
CliqueCamara cliqueCamaraBanrisul(bool escolhaHabilitada, int item, const QString &modo, bool editando) {
    CliqueCamara c;
    // With the choice disabled, pix keeps its default whatever the item.
    if (escolhaHabilitada) c.pix = item == 2;
    const bool transferenciaPix = modo.trimmed() == QLatin1String("45");
    // Does not depend on the item: while editing, any click under a mode other than "45" clears
    // the key.
    c.limpaChave = !transferenciaPix && editando;
    if (item == 2 && !transferenciaPix)
        c.recusa = Recusa{S("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""),
                          Aviso::Informacao, S(".:: Opção Não Disponível ::.")};
    return c;
}

} // namespace valto::modalidades
