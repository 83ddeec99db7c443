/*
 * Checks a payment-mode row before it is written, handing back the first refusal it meets or
 * nothing when the row passes. The main path is checaAntesDeGravar, which runs the paying bank's
 * field checks, then the ceiling on the title's value, the slip amount, the supplier's account
 * digits and last the bank-specific rules. Some steps also rewrite columns of the row in place, so
 * later steps see the changed values and a refused row can already carry changes. The remaining
 * functions build a new row's defaults, work out a free amount and check the Banrisul choices
 * without touching a row.
 */
#include "payment_instructions/core/regras_modalidade.h"

#include "framework/core/textroutines.h"
#include "payables/core/valores_titulo.h"
#include "platform/checkdigits/checkdigits.h"
#include "platform/core/recusas.h"
#include "platform/db/values.h"

#include <QRegularExpression>

#include <initializer_list>

namespace valto::modalidades {

namespace {

// Columns are looked up by lower-case name. A null value reads as an empty string, which is what
// vazio relies on; blanks are not trimmed here, so a column holding only spaces counts as filled.
QString texto(const Linha &l, const char *campo) { return l.value(QString::fromLatin1(campo)).toString(); }
bool vazio(const Linha &l, const char *campo) { return texto(l, campo).isEmpty(); }
// Gives nullopt when the column does not convert to a number. Callers compare the result directly:
// a missing bank is unequal to every code, so "== 237" is false and "!= 33" is true.
std::optional<qlonglong> numero(const Linha &l, const char *campo) {
    const auto d = db::variantToDecimal(l.value(QString::fromLatin1(campo)));
    return d ? std::optional<qlonglong>(d->toInt64()) : std::nullopt;
}
// A column that does not convert counts as zero, so an empty valor_documento skips the slip
// comparison in checaAntesDeGravar.
Decimal decimal(const Linha &l, const char *campo) {
    return db::variantToDecimal(l.value(QString::fromLatin1(campo))).value_or(Decimal());
}
// Mode as an integer for the exemption lists ("05" is 5); 0 when not a number.
int modoInteiro(const Linha &l) { return texto(l, "modalidade_pagamento").trimmed().toInt(); }
bool entre(int v, std::initializer_list<int> lista) {
    for (int x : lista)
        if (x == v)
            return true;
    return false;
}
// Compares the exact text, unlike entre with modoInteiro: "1" does not match "01" here, while both
// read as 1 there.
bool textoEntre(const QString &v, std::initializer_list<const char *> lista) {
    for (const char *x : lista)
        if (v == QLatin1String(x))
            return true;
    return false;
}

// The empty last member is the title; checaBanrisul builds its Recusa directly because it sets
// one.
Recusa advertencia(const QString &m) { return {m, Aviso::Advertencia, {}}; }
Recusa erro(const QString &m) { return {m, Aviso::Erro, {}}; }

// Turns "1" into "01" and "2" into "02". Other values, including ones already widened, stay as
// they are, so running it again changes nothing.
void alargaTipoConta(Linha &l) {
    const QString t = texto(l, "tipo_conta");
    if (t == QLatin1String("1") || t == QLatin1String("2"))
        l[QStringLiteral("tipo_conta")] = QStringLiteral("0") + t;
}

// Set A is Bradesco's (account type required), set B Itaú's.
std::optional<Recusa> checaPix(Linha &l, bool conjuntoA) {
    const QString tipo = texto(l, "tipo_chave");
    const QString chave = texto(l, "chave_pix");
    // The specific messages come before the general one about missing fields. A key without a type
    // passes these three tests and is caught by the general one.
    if (!tipo.isEmpty() && chave.isEmpty())
        return advertencia(QStringLiteral("O tipo de chave está marcado, necessário informar a chave pix."));
    if (tipo == QLatin1String("02") && !chave.contains(QLatin1Char('@')))
        return erro(QStringLiteral("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar."));
    if (tipo == QLatin1String("03")) {
        // Only the length is tested, after trimming: 11 for a CPF, 14 for a CNPJ. An empty key
        // never gets here, since the first test already refused it.
        const auto n = chave.trimmed().size();
        if (n != 14 && n != 11)
            return erro(QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar."));
    }
    // Done before the required-field test, so the widened type stays in the row even when that
    // test refuses it.
    alargaTipoConta(l);
    const bool falta = tipo.isEmpty() || chave.isEmpty() || vazio(l, "finalidade_doc") ||
                       (conjuntoA && vazio(l, "tipo_conta"));
    if (falta)
        return advertencia(conjuntoA
            ? QStringLiteral("Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são obrigatórios "
                             "para a modalidade 45.\r\nFavor Verificar!")
            : QStringLiteral("Os Campos: Tipo de Chave, Chave Pix e Tipo de serviço são obrigatórios para a "
                             "modalidade 45.\r\nFavor Verificar!"));
    return std::nullopt;
}

// Same split as checaPix: both sets need the QR code and the service type, and only set A also
// needs the account type.
std::optional<Recusa> checaQrCode(Linha &l, bool conjuntoA) {
    alargaTipoConta(l);
    const bool falta = vazio(l, "pix_qrcode") || vazio(l, "finalidade_doc") || (conjuntoA && vazio(l, "tipo_conta"));
    if (falta)
        return advertencia(conjuntoA
            ? QStringLiteral("Os Campos: Pix QR-CODE, Tipo de Conta e Tipo de serviço são obrigatórios para a "
                             "modalidade 47.\r\nFavor Verificar!")
            : QStringLiteral("Os Campos: Pix QR-CODE e Tipo de serviço são obrigatórios para a modalidade 47.\r\n"
                             "Favor Verificar!"));
    return std::nullopt;
}

// Reports one missing field at a time, in the order barcode, due date, payment date.
std::optional<Recusa> checaBoletoObrigatorio(const Linha &l) {
    if (vazio(l, "codigo_barra_boleto"))
        return erro(QStringLiteral("Atenção! É obrigatório o preenchimento do código de barras. Por favor verique."));
    if (l.value(QStringLiteral("data_vencimento_boleto")).isNull())
        return erro(QStringLiteral("Atenção! É obrigatório o preenchimento da data vencimento Por favor verique."));
    if (l.value(QStringLiteral("data_pagamento_boleto")).isNull())
        return erro(QStringLiteral("Atenção! É obrigatório o preenchimento da data pagamento Por favor verique."));
    return std::nullopt;
}

// Falls back to the paying bank's code when codigo_banco holds no number; an existing number is
// kept.
void bancoDoCodigoQuandoVazio(Linha &l) {
    if (!numero(l, "codigo_banco"))
        l[QStringLiteral("codigo_banco")] = l.value(QStringLiteral("codigo_banco_modalidade"));
}

// Picks the checks by paying bank. The mode lists below name the modes exempt from the beneficiary
// check: for bank 1, "11" skips it, while "01" reads as 1 and is checked. A bank with no branch
// here, or no bank at all, passes; bank 756 gets its beneficiary check later, in
// checaAntesDeGravar.
std::optional<Recusa> checaPorBanco(Linha &l, const Contexto &c) {
    const auto banco = numero(l, "codigo_banco_modalidade");
    const int modo = modoInteiro(l);
    const QString modoTexto = texto(l, "modalidade_pagamento").trimmed();
    const bool pix = modoTexto == QLatin1String("45") || modo == 45;
    const bool qr = modoTexto == QLatin1String("47") || modo == 47;
    // Here the Pix or QR fields are checked first and the beneficiary last, with no exempt mode;
    // bank 341 does it the other way round.
    if (banco == 237) {
        if (pix)
            if (auto r = checaPix(l, true))
                return r;
        if (qr)
            if (auto r = checaQrCode(l, true))
                return r;
        return validaFavorecido(l, c.validarCnpjCpf);
    }
    if (banco == 399) {
        if (texto(l, "finalidade_doc").trimmed().toInt() != 22)
            return validaFavorecido(l, c.validarCnpjCpf);
    } else if (banco == 1) {
        if (!entre(modo, {11, 16, 17, 18, 21, 22, 23, 24}))
            return validaFavorecido(l, c.validarCnpjCpf);
    } else if (banco == 275) {
        if (!entre(modo, {16, 17, 18, 22, 23, 24, 25, 26, 27}))
            return validaFavorecido(l, c.validarCnpjCpf);
    } else if (banco == 409) {
        if (!entre(modo, {5, 6, 7}))
            return validaFavorecido(l, c.validarCnpjCpf);
    } else if (banco == 341) {
        // A valid beneficiary must not return early here, because modes 45 and 47 are not exempt
        // and still need their own field checks below.
        if (!entre(modo, {16, 17, 18, 19, 22, 25, 27, 28}))
            if (auto r = validaFavorecido(l, c.validarCnpjCpf))
                return r;
        if (pix)
            return checaPix(l, false);
        if (qr)
            return checaQrCode(l, false);
    }
    return std::nullopt;
}

// Accepts one to max ASCII digits, with no sign, blank or punctuation.
bool soDigitos(const QString &s, int max) {
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return !s.isEmpty() && s.size() <= max && re.match(s).hasMatch();
}

} // namespace

std::optional<Recusa> validaFavorecido(const Linha &l, bool validarCnpjCpf) {
    if (!validarCnpjCpf)
        return std::nullopt;
    const QString numeroDoc = texto(l, "cnpj_cpf_favorecido").trimmed();
    // A beneficiary with neither name nor number is accepted as not informed. A name alone goes on
    // and is refused below for lack of a number.
    if (texto(l, "razao_social_favorecido").trimmed().isEmpty() && numeroDoc.isEmpty())
        return std::nullopt;
    // Any type other than "J", an empty one included, is checked as a person with a CPF.
    if (texto(l, "tipo_pessoa_favorecido") != QLatin1String("J")) {
        if (!numeroDoc.isEmpty() && checkdigits::cpfValido(numeroDoc))
            return std::nullopt;
        return erro(QStringLiteral("CPF do Favorecido inválido !"));
    }
    if (!numeroDoc.isEmpty() && checkdigits::cnpjValido(numeroDoc))
        return std::nullopt;
    return erro(QStringLiteral("CNPJ do Favorecido inválido !"));
}

std::optional<Recusa> checaTeto(Decimal valorLiquido, Decimal restante, std::optional<Decimal> valorAnterior,
                                Decimal valorNovo) {
    // a negative amount would go into the bank file as a negative payment
    if (valorNovo < Decimal()) return advertencia(recusa::negativo(QStringLiteral("Valor")));
    // restante acts as the sum already entered for the title, so an edited row's old value is
    // taken out before the new one goes in. With 80 entered, an old value of 30 and a new one of
    // 50, the total is 100, which a net value of 100 still allows; 51 gives 101 and is refused.
    const Decimal total = valorAnterior ? restante - *valorAnterior + valorNovo : restante + valorNovo;
    if (titulos::arredondaValor(2, valorLiquido) < titulos::arredondaValor(2, total))
        return advertencia(QStringLiteral("O valor a pagar não pode ser maior que o valor do título!"));
    return std::nullopt;
}

// The order matters: the first refusal ends the run, and the columns changed on the way are the
// ones the caller will write. The row is therefore passed by reference and must be the one that is
// saved.
std::optional<Recusa> checaAntesDeGravar(Linha &l, const Contexto &c) {
    if (auto r = checaPorBanco(l, c))
        return r;
    if (auto r = checaTeto(c.valorLiquido, c.restante, c.valorAnterior, decimal(l, "valor")))
        return r;

    // Slip amount against the title's amounts, each as its two-decimal text (halves away from zero);
    // bank 33 compares them unrounded.
    const bool arredonda = numero(l, "codigo_banco_fornecedor") != 33;
    // With a title value of 150.00, a slip of 150.004 matches after rounding but is refused for
    // supplier bank 33. A row without a supplier bank is rounded.
    const auto ajusta = [&](Decimal d) { return arredonda ? d.rounded(2, Rounding::HalfAwayFromZero) : d; };
    const Decimal documento = ajusta(decimal(l, "valor_documento"));
    // A zero or missing slip amount is not compared; otherwise matching any one of the three title
    // amounts is enough.
    if (documento > Decimal() && documento != ajusta(c.valor) && documento != ajusta(c.valorAberto) &&
        documento != ajusta(c.valorAtualizado))
        return advertencia(QStringLiteral("Atenção! O valor aberto do título é diferente do valor contido na linha "
                                          "digitável do Boleto. Verifique!"));

    const QString modo = texto(l, "modalidade_pagamento").trimmed();
    const auto bancoFornecedor = numero(l, "codigo_banco_fornecedor");
    // Depends on the supplier's bank, whichever bank pays.
    if (bancoFornecedor == 237 && modo == QLatin1String("31")) {
        const QString conta = texto(l, "conta_corrente_fornecedor");
        // Tested before the digit rule so that an account such as "12345-6" gets the message about
        // special characters rather than the one about length.
        if (conta.contains(QLatin1Char('.')) || conta.contains(QLatin1Char('-')))
            return advertencia(QStringLiteral("Atenção! A Conta Corrente informada(") + conta +
                               QStringLiteral(") possui caracteres especiais. Verifique o cadastro de Entidades!"));
        // The digit routine takes up to seven digits; anything else would give a wrong digit.
        const QString agencia = texto(l, "codigo_agencia_fornecedor").trimmed();
        if (!soDigitos(agencia, 7))
            return advertencia(QStringLiteral("Atenção! A Agência informada(") + agencia +
                               QStringLiteral(") deve ter de 1 a 7 dígitos. Verifique o cadastro de Entidades!"));
        if (!soDigitos(conta.trimmed(), 7))
            return advertencia(QStringLiteral("Atenção! A Conta Corrente informada(") + conta +
                               QStringLiteral(") deve ter de 1 a 7 dígitos. Verifique o cadastro de Entidades!"));
        // Written only once both numbers have passed, replacing whatever digits the row held.
        l[QStringLiteral("digito_agencia_fornecedor")] = CalculaDigitoAgenciaConta(agencia);
        l[QStringLiteral("digito_conta_fornecedor")] = CalculaDigitoAgenciaConta(conta.trimmed());
    }

    // The bank rules below dereference banco, so a row without one must stop here; checaPorBanco
    // lets such a row through.
    const auto banco = numero(l, "codigo_banco_modalidade");
    if (!banco)
        return erro(QStringLiteral("É necessário informar o Banco! "));

    if (*banco == 399) {
        // Both sides are optionals, so a missing supplier bank counts as a different one: it is
        // refused for these modes and accepted for "03" and "31".
        if (textoEntre(modo, {"01", "02", "05", "07", "34", "30"}) && bancoFornecedor != banco)
            return advertencia(
                QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco"));
        if (textoEntre(modo, {"03", "31"}) && bancoFornecedor == banco)
            return advertencia(
                QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes"));
    } else if (*banco == 409) {
        if (textoEntre(modo, {"02", "03", "04"}) && bancoFornecedor != 409)
            return advertencia(QStringLiteral(
                "Atenção! Esta modalidade de pagamento só é permitida entre contas do banco 409-Unibanco!."));
    }

    // Modes other than these three lose any barcode left in the row, for example from an earlier
    // choice of mode.
    if (*banco == 33 && !textoEntre(modo, {"11", "30", "31"}))
        l[QStringLiteral("codigo_barra_boleto")] = QVariant();

    // Applies only to this layout of bank 237; its other layouts skip both the bank default and
    // the slip fields.
    if (*banco == 237 && c.leiautePagfor == QLatin1String("CNAB 240")) {
        bancoDoCodigoQuandoVazio(l);
        if (modo == QLatin1String("11"))
            if (auto r = checaBoletoObrigatorio(l))
                return r;
    }

    if (*banco == 756) {
        // No mode is exempt for this bank, so the beneficiary is checked on every row while
        // validarCnpjCpf is on.
        if (auto r = validaFavorecido(l, c.validarCnpjCpf))
            return r;
        bancoDoCodigoQuandoVazio(l);
        if (modo == QLatin1String("11"))
            if (auto r = checaBoletoObrigatorio(l))
                return r;
        // Only mode "16" keeps these four columns; for the others they are set to null so that no
        // stale values are saved.
        if (modo != QLatin1String("16"))
            for (const char *campo : {"numero_referencia_tributo", "codigo_parametro_pag_inss",
                                      "descricao_parametro_pag_inss", "id_parametro_pagamento_inss"})
                l[QString::fromLatin1(campo)] = QVariant();
    }
    return std::nullopt;
}

Linha novaLinha(qlonglong id, qlonglong sequencialTitulo, Decimal valorAtualizado, Decimal restante,
                const QString &tipoContaFornecedor) {
    // The suggested value is what is left to enter: an updated value of 100 with restante at 30
    // gives 70. If restante is larger the value is negative, and checaTeto refuses it. The account
    // type is "2" only when the supplier's is "2", otherwise "1"; the Pix and QR checks widen it
    // later.
    return {{QStringLiteral("id_titulo_pagar_modalidade"), id},
            {QStringLiteral("sequencial_titulo_pagar"), sequencialTitulo},
            {QStringLiteral("modalidade_pagamento"), QStringLiteral("01")},
            {QStringLiteral("descricao_modalidade"), QStringLiteral("Crédito Conta Corrente")},
            {QStringLiteral("valor_receita_bruta_acumulada"), QVariant::fromValue(Decimal())},
            {QStringLiteral("pagamento_fgts"), 0},
            {QStringLiteral("valor_outras_entidades"), QVariant::fromValue(Decimal())},
            {QStringLiteral("codigo_indice"), 1},
            {QStringLiteral("valor"), QVariant::fromValue(valorAtualizado - restante)},
            {QStringLiteral("tipo_conta"), tipoContaFornecedor == QLatin1String("2") ? QStringLiteral("2")
                                                                                     : QStringLiteral("1")}};
}

// Rejected amounts become available again: 100 open, 60 entered and 20 of that rejected leaves 100
// - (60 - 20) = 60.
Decimal valorLivre(Decimal valorAberto, Decimal totalLancado, Decimal totalRejeitado) {
    return valorAberto - (totalLancado - totalRejeitado);
}

// The empty test on the mode is needed because every string contains the empty one, so a row
// without a mode would otherwise count as Pix.
std::optional<Recusa> checaBanrisul(const QString &modalidade, const EscolhaBanrisul &e) {
    // Of the two-character codes only "45" is part of "45".
    const bool modoPix = !modalidade.isEmpty() && QStringLiteral("45").contains(modalidade);
    const QString titulo = QStringLiteral(".:: Opção Não Disponível ::.");
    if (e.compensacaoPix && !modoPix)
        return Recusa{QStringLiteral("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências "
                                     "via PIX\""), Aviso::Informacao, titulo};
    // In Pix mode a type must be chosen first; the key is then required unless the type is the one
    // by bank details.
    if (modoPix) {
        if (!e.tipoPixEscolhido)
            return Recusa{QStringLiteral("Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório "
                                         "o campo \"Tipo PIX\" prenchido! Por favor verifique"), Aviso::Informacao, titulo};
        if (!e.tipoPixDadosBancarios && e.chavePix.trimmed().isEmpty())
            return Recusa{QStringLiteral("Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório "
                                         "o campo \"CHAVE PIX\" prenchido! Por favor verifique"), Aviso::Informacao, titulo};
    }
    return std::nullopt;
}

} // namespace valto::modalidades
