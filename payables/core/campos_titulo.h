#pragma once
// Field rules of the title editor that need no window: the title number's
// characters, the due date an original due date fills, and when the day's
// rate of the currency is shown.

#include <QDate>
#include <QString>
#include <optional>

namespace valto::titulos {

// The number as stored: accented vowels lose their accent and a few symbols
// become "."; "Ç" and "Ñ" stay.
QString normalizaNumeroTitulo(const QString &numero);

// Leaving the original due date: an empty due date takes it; a set one stays.
std::optional<QDate> vencimentoAoSairDoOriginal(const std::optional<QDate> &original,
                                                 const std::optional<QDate> &vencimento);

// "Cotação Dia" shows for a currency that is neither the national one nor the
// first foreign one.
bool mostraCotacaoDia(qlonglong moeda, qlonglong moedaNacional, qlonglong moedaEstrangeira1);

} // namespace valto::titulos
