#pragma once
// Display masks of the statement's report fields ("#,0.00;(#,0.00)",
// "\"USD \",#0.00##", "#0.00;;  -    "): sections for positive, negative and
// zero values, quoted literals, '0' and '#' digit places, ',' for thousands,
// written in the Brazilian form ("1.234,56") whatever the machine's locale.

#include "platform/core/decimal.h"

#include <QString>
#include <vector>

namespace valto::acerto {

// A mask read once and applied to many values (a report prints it on every row).
class Mascara {
public:
    explicit Mascara(const QString &mascara);
    QString formata(const Decimal &valor) const;

private:
    struct Secao {
        QString antes, depois;
        int inteirosMin = 0, decimaisMin = 0, decimaisMax = 0;
        bool milhar = false, digitos = false, vazia = true;
    };
    static Secao le(const QString &texto);
    static QString aplica(const Secao &s, const Decimal &v, bool sinal);
    std::vector<Secao> secoes_;
};

QString formataMascara(const Decimal &valor, const QString &mascara);

} // namespace valto::acerto
