/*
 * Decides what happens when the beneficiary bank or the tribute payment code of a sheet is left.
 * For the bank, the paying bank is first mapped to a variant, and that variant with the result of
 * the caller's name lookup yields a set of instructions for the screen, without touching the
 * database. The payment code is looked up here and written straight into the row.
 */
#include "payment_instructions/core/entrada_boleto.h"

#include "platform/db/database.h"
#include "platform/db/values.h"

namespace valto::modalidades {

VarianteBancoCredito varianteBancoCredito(int banco) {
    switch (banco) {
    case 745: case 341: case 33: return VarianteBancoCredito::A;
    case 237: return VarianteBancoCredito::B;
    case 756: case 637: case 41: case 422: return VarianteBancoCredito::C;
    default: return VarianteBancoCredito::Nenhuma;
    }
}

SaidaBancoCredito saidaBancoCredito(VarianteBancoCredito v, const QString &texto, const QVariant &codigo,
                                    const std::optional<QString> &nome) {
    SaidaBancoCredito s;
    // Variant C judges emptiness by the text in the field, the others by the bound code.
    const bool vazio = v == VarianteBancoCredito::C ? texto.trimmed().isEmpty()
                                                    : codigo.isNull() || codigo.toString().trimmed().isEmpty();
    if (v == VarianteBancoCredito::Nenhuma) return s;
    if (vazio) {
        // The null bancoCredito then clears the name; variant C leaves the old name in place.
        if (v != VarianteBancoCredito::C) s.altera = true;   // cleared
        return s;
    }
    s.altera = true;
    if (nome) {
        s.bancoCredito = *nome;
        return s;
    }
    switch (v) {
    case VarianteBancoCredito::A: s.bancoCredito = QString(); break;
    case VarianteBancoCredito::B:
        s.bancoCredito = QString();
        s.mensagem = Recusa{QStringLiteral("Banco não encontrado. Verifique!"), Aviso::Erro, {}};
        break;
    case VarianteBancoCredito::C:
        // bancoCredito stays null here, where A and B give an empty text.
        s.mensagem = Recusa{QStringLiteral("Banco do Fornecedor não Localizado! Por favor, verifique!"), Aviso::Erro, {}};
        s.aborta = true;
        break;
    case VarianteBancoCredito::Nenhuma: break;
    }
    return s;
}

// A blank or zero code returns before the lookup and leaves id and description untouched. A
// numeric code is sent as a plain integer, "007" as "7", so leading zeros do not prevent a match.
std::optional<Recusa> aplicaCodigoPagamento(db::Database &database, Linha &linha) {
    const QVariant codigo = linha.value(QStringLiteral("codigo_parametro_pag_inss"));
    const auto numero = db::variantToDecimal(codigo);
    if (codigo.isNull() || codigo.toString().trimmed().isEmpty() || (numero && numero->isZero())) return std::nullopt;
    db::Result r;
    try {
        r = database.exec(QStringLiteral("SELECT /*PRG #6018 */ ID_PARAMETRO_PAGAMENTO_INSS, DESCRICAO\n"
                                         "  FROM VALTO_RH.PARAMETRO_PAGAMENTO_INSS WHERE CODIGO = :CODIGO_PARAMETRO_PAG_INSS"),
                          db::Params{{QStringLiteral("CODIGO_PARAMETRO_PAG_INSS"),
                                      numero ? QString::number(numero->toInt64()) : codigo.toString().trimmed()}});
    } catch (const std::exception &) {
        // the look-up's own failure leaves the row as typed
        return std::nullopt;
    }
    if (r.rowCount() > 0) {
        linha[QStringLiteral("id_parametro_pagamento_inss")] = r.value(0, 0);
        linha[QStringLiteral("descricao_parametro_pag_inss")] = r.value(0, 1);
        return std::nullopt;
    }
    // Both are cleared so the row does not keep the id of an earlier code beside the unknown one.
    linha[QStringLiteral("id_parametro_pagamento_inss")] = QVariant();
    linha[QStringLiteral("descricao_parametro_pag_inss")] = QVariant();
    return Recusa{QStringLiteral("Atenção! \rCódigo de Pagamento não localizado!"), Aviso::Erro, {}};
}

} // namespace valto::modalidades
