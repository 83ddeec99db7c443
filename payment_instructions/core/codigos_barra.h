#pragma once
// Bank-slip and utility (collection) codes: a slip's typed line to its bar
// code, the checks of both, the decomposition of a utility bar code into its
// four typed-line blocks, due date and amount, and the typed-line blocks back
// to the bar code. Pure functions; a refusal carries its message.

#include "payment_instructions/core/regras_modalidade.h"

#include <QDate>
#include <array>
#include <optional>

namespace valto::modalidades {

// The decomposed utility bar code.
struct TCodBarFEBRABAN {
    QString codigoBarra;
    QString linhaDigitavelBloco1, linhaDigitavelBloco2, linhaDigitavelBloco3, linhaDigitavelBloco4;
    std::optional<QDate> DataVencimento;
    Decimal Valor;
    int tipoValor = 0;  // third digit: 6 and 8 carry the amount itself, 7 and 9 a reference value
    QString linhaDigitavel() const {
        return linhaDigitavelBloco1 + linhaDigitavelBloco2 + linhaDigitavelBloco3 + linhaDigitavelBloco4;
    }
    // The amount to pay, when the code carries one.
    std::optional<Decimal> valorAPagar() const {
        if ((tipoValor == 6 || tipoValor == 8) && Valor > Decimal()) return Valor;
        return std::nullopt;
    }
};

// Slip typed line (47 digits) to its bar code (44); no checks.
QString LinhaDigitavelParaCodBarra(const QString &linha);

// A slip bar code (44 digits) or typed line (47): only digits, the right
// length, the field digits of a line and the general digit of the bar code
// (also of the code a typed line stands for).
std::optional<Recusa> checaCodigoBoleto(const QString &codigo, bool linhaDigitavel);

// The due date a slip's factor stands for; factors restart at 1000 on 22/02/2025.
QDate vencimentoDoFator(int fator, const QDate &referencia);
int fatorDoVencimento(const QDate &vencimento);

// The decomposition; refuses a code longer than 44, with non-digits, not of
// a collection document ("8", value type 6-9) or with a wrong general digit.
std::optional<Recusa> DecompoeCodBarraArrecadacao(const QString &codigo, const std::optional<QDate> &emissaoTitulo,
                                                  TCodBarFEBRABAN &registro);
bool TemVencimentoCodBarra(const QString &codigo, const std::optional<QDate> &emissaoTitulo);

// Leaving a typed-line block (0-3) of a utility code: its length, block 1
// first, its own digit. When the four make 48 characters, `codigo` receives
// the bar code they stand for.
std::optional<Recusa> checaBlocoArrecadacao(const std::array<QString, 4> &blocos, int indice,
                                            std::optional<QString> &codigo);

// Where the focus goes once leaving a block was refused: a block of the wrong
// length keeps it; Sofisa (637) and Banrisul (41) send an incomplete block 1
// back to the sheet's code field and a wrong digit to block 1, the other
// banks keep the block left.
enum class FocoBloco { Proprio, CodigoBarra, Bloco1 };
FocoBloco focoRecusaBloco(int banco, const std::array<QString, 4> &blocos, int indice);

// The utility code's exit on a row: typed line, blocks, due date (when the
// code carries one) and amount (only a real amount of value type 6 or 8).
// The row changes only when the code passes.
std::optional<Recusa> aplicaCodigoArrecadacao(Linha &linha, const QString &codigo,
                                              const std::optional<QDate> &emissaoTitulo, bool santander);

} // namespace valto::modalidades
