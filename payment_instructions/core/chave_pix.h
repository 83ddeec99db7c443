#pragma once
// The PIX key rules every PIX tab shares: the key's length by key type, the
// characters a key of each type takes, the check on leaving it, and whether
// Banrisul's beneficiary account is typed instead of a key.

#include "payment_instructions/core/regras_modalidade.h"

#include <vector>

namespace valto::modalidades {

// Key types as stored in TIPO_CHAVE.
inline const QString kChaveTelefone = QStringLiteral("01");
inline const QString kChaveEmail = QStringLiteral("02");
inline const QString kChaveCpfCnpj = QStringLiteral("03");
inline const QString kChaveAleatoria = QStringLiteral("04");
inline const QString kChaveDadosBancarios = QStringLiteral("05");

// The key's length limit for a key type ("" when none is chosen).
int limiteChavePix(const QString &tipo);

// The key after one key press: backspace removes the last character; a phone
// key of a single digit gets "+55" in front; phone and CPF/CNPJ keys drop
// anything but digits. Empty when the character is dropped.
std::optional<QString> teclaChavePix(const QString &tipo, const QString &texto, QChar tecla);

// Leaving the key: an e-mail key needs "@", a CPF/CNPJ key 11 or 14
// characters; a key that passes is trimmed and put in upper case.
std::optional<Recusa> saidaChavePix(const QString &tipo, QString &chave);

// Banrisul: the beneficiary's account fields are open when the key-type
// choice is off, has no item, or is "Dados Bancários" (item 4).
bool contaFavorecidoLiberadaBanrisul(bool escolhaHabilitada, int item);

// One item of a choice bound to a column: the value stored and its caption.
struct ItemEscolha {
    QString valor, texto;
};

// The purposes (FINALIDADE_DOC) a PIX sheet offers, in the sheet's order:
// Itaú's eleven, the seventeen of Bradesco CNAB 240 and Sofisa; none for
// another bank.
const std::vector<ItemEscolha> &finalidadesPix(int banco);
// The purpose a PIX mode starts with: Itaú's "Fornecedores", the others'
// first item; empty for a bank without a PIX sheet.
QString finalidadePixPadrao(int banco);
// The PIX destination's account types (TIPO_CONTA).
const std::vector<ItemEscolha> &tiposContaPix();

} // namespace valto::modalidades
