#pragma once
// What the slip and credit sheets of the newer bank tabs share: the
// beneficiary bank of a credit sheet on leaving it (three behaviours by paying
// bank) and the tribute payment code on leaving it.

#include "payment_instructions/core/regras_modalidade.h"

namespace valto::db { class Database; }

namespace valto::modalidades {

// A: Citibank, Itaú, Santander; B: Bradesco CNAB 240; C: Sicoob, Sofisa, Banrisul, Safra.
enum class VarianteBancoCredito { Nenhuma, A, B, C };
VarianteBancoCredito varianteBancoCredito(int bancoPagador);

struct SaidaBancoCredito {
    bool altera = false;        // BANCO_CREDITO takes `bancoCredito`
    QVariant bancoCredito;
    std::optional<Recusa> mensagem;
    bool aborta = false;        // the focus stays and the exit stops
};
// `nome` is the bank register's name of the typed code, empty when there is none.
SaidaBancoCredito saidaBancoCredito(VarianteBancoCredito v, const QString &textoCampo, const QVariant &codigoBanco,
                                    const std::optional<QString> &nome);

// The tribute payment code's id and description into the row; an unknown code
// clears both and reports it (the exit goes on). A lookup failure changes nothing.
std::optional<Recusa> aplicaCodigoPagamento(db::Database &database, Linha &linha);

} // namespace valto::modalidades
