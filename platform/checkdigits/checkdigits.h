#pragma once
// Check digits of Brazilian registration numbers: the state registration
// (inscrição estadual) of the 27 states, and the federal CPF and CNPJ.
// Pure functions on text; no database, no widgets.

#include <QString>

#include <optional>

namespace valto::checkdigits {

// Verdict for a state registration number of the two-letter state `uf`:
// 0 when the number and its check digits are right, 1 otherwise (also for an
// unknown state, an empty number or letters where the state's form has none).
// Blanks, ".", "-" and "/" are taken as punctuation of the printed form.
// São Paulo rural producers are accepted in their "P" form.
int ConsisteInscricaoEstadual(const QString &ie, const QString &uf);

// True for a CPF of 11 digits whose two check digits are right; the mask's
// ".", "-" and blanks are ignored. Blank numbers and runs of one repeated
// digit (000.000.000-00, 111.111.111-11, ...) are not valid.
bool cpfValido(const QString &numero);

// True for a CNPJ of 14 characters whose two check digits are right; the
// mask's ".", "/", "-" and blanks are ignored. The first twelve characters may
// be letters (the alphanumeric CNPJ); the check digits are always digits.
bool cnpjValido(const QString &numero);

// The person type a CPF/CNPJ says: "J" for a CNPJ's 14 digits, "F" for a
// CPF's 11, and "F" when the document says neither yet.
QString tipoPessoaDoDocumento(const QString &cnpjCpf);
// The person type a whole CPF (11 digits) or CNPJ (14) fixes; nullopt while
// the document is empty or half typed.
std::optional<QString> tipoPessoaFixadoPeloDocumento(const QString &cnpjCpf);

} // namespace valto::checkdigits
