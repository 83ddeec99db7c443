/*
 * Small field rules for a title, computed from their arguments alone: cleaning its number,
 * proposing its due date and deciding when the day's rate is shown.
 */
#include "campos_titulo.h"

namespace valto::titulos {

QString normalizaNumeroTitulo(const QString &numero) {
    static const struct {
        const char16_t *de;
        QChar para;
    } tabela[] = {{u"$@^`~ª´º", u'.'}, {u"ÀÁÂÃÄ", u'A'}, {u"ÈÉÊË", u'E'}, {u"ÌÍÎÏ", u'I'}, {u"ÒÓÔÕÖ", u'O'},
                  {u"ÙÚÛÜ", u'U'},     {u"àáâãä", u'a'}, {u"èéêë", u'e'}, {u"ìíîï", u'i'}, {u"òóôõö", u'o'},
                  {u"ùúûü", u'u'}};
    QString r = numero;
    for (QChar &c : r)
        for (const auto &t : tabela)
            if (QStringView(t.de).contains(c)) {
                // One character replaces one, so the length stays: "Nº 12Á" becomes "N. 12A".
                // Characters outside the table pass unchanged.
                c = t.para;
                break;
            }
    return r;
}

std::optional<QDate> vencimentoAoSairDoOriginal(const std::optional<QDate> &original,
                                                 const std::optional<QDate> &vencimento) {
    // A due date already filled in wins over the original one.
    if (vencimento) return vencimento;
    return original;
}

bool mostraCotacaoDia(qlonglong moeda, qlonglong moedaNacional, qlonglong moedaEstrangeira1) {
    return moeda != 0 && moeda != moedaNacional && moeda != moedaEstrangeira1;
}

} // namespace valto::titulos
