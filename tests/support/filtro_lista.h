#pragma once
// Drives a list window's criteria filter as the user does (remembered rows,
// the filter button, OK) and works out, from the grid texts read before, which
// rows the filter must leave.

#include "framework/entrygrid5.h"
#include "framework/filtroglobal2.h"
#include "platform/core/decimal.h"
#include "platform/db/query.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace valto::test {

struct CasoFiltro {
    QString campo, operador, valor1, valor2;
    // Whether a row must stay, from the grid text of the field.
    std::function<bool(const QString &texto)> fica;
};

// The grid texts of a field, by the row's key.
inline std::map<QString, QString> textosDaGrade(db::Query &q, const QString &chave, const QString &campo) {
    std::map<QString, QString> out;
    const int n = q.recordCount();
    const db::Field k = q.fieldByName(chave), f = q.fieldByName(campo);
    for (int r = 0; r < n; ++r) out[k.displayText(r)] = f.displayText(r);
    return out;
}

inline std::set<QString> chaves(db::Query &q, const QString &chave) {
    std::set<QString> out;
    const int n = q.recordCount();
    const db::Field k = q.fieldByName(chave);
    for (int r = 0; r < n; ++r) out.insert(k.displayText(r));
    return out;
}

// The first non-empty grid text of a field.
inline QString primeiroTexto(db::Query &q, const QString &campo) {
    const db::Field f = q.fieldByName(campo);
    const int n = q.recordCount();
    for (int r = 0; r < n; ++r)
        if (!f.displayText(r).isEmpty()) return f.displayText(r);
    return {};
}

// Applies one criterion (none: the whole list again) through the window's
// filter and answers OK.
inline void filtraPelaJanela(ui::TF_EntryGrid5 &w, const CasoFiltro *c) {
    db::Query &criterios = *w.Q_Criterio_Filtro2;
    criterios.close();
    criterios.open();
    if (c) {
        criterios.append();
        criterios.fieldByName(QStringLiteral("CONECTOR")).setValue(QStringLiteral("E"));
        criterios.fieldByName(QStringLiteral("CAMPO")).setValue(c->campo);
        criterios.fieldByName(QStringLiteral("OPERADOR")).setValue(c->operador);
        criterios.fieldByName(QStringLiteral("VALOR1")).setValue(c->valor1);
        criterios.fieldByName(QStringLiteral("VALOR2")).setValue(c->valor2);
        criterios.post();
    }
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<ui::TF_FiltroGlobal2 *>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "filter dialog not shown";
            return;
        }
        d->B_OK->click();
    });
    w.B_FiltroClick();
}

// Each case filters the unfiltered list; the rows left are exactly those
// whose grid text passes the case's check, and there is at least one.
inline void confereFiltros(ui::TF_EntryGrid5 &w, const QString &chave, const std::vector<CasoFiltro> &casos) {
    for (const CasoFiltro &c : casos) {
        SCOPED_TRACE((c.campo + QLatin1Char(' ') + c.operador + QLatin1Char(' ') + c.valor1).toStdString());
        filtraPelaJanela(w, nullptr);
        const auto textos = textosDaGrade(*w.MainTable, chave, c.campo);
        std::set<QString> esperadas;
        for (const auto &[k, texto] : textos)
            if (c.fica(texto)) esperadas.insert(k);
        ASSERT_FALSE(esperadas.empty());
        filtraPelaJanela(w, &c);
        EXPECT_EQ(chaves(*w.MainTable, chave), esperadas);
        EXPECT_EQ(w.Q_Criterio_Filtro2->recordCount(), 1); // the applied criterion is remembered
    }
}

// Checks on a grid text.
inline std::function<bool(const QString &)> contem(const QString &trecho) {
    return [trecho](const QString &s) { return s.contains(trecho); };
}
inline std::function<bool(const QString &)> igual(const QString &valor) {
    return [valor](const QString &s) { return s == valor; };
}
// A number shown the Brazilian way compared with a limit.
inline std::function<bool(const QString &)> maiorQue(const QString &limite) {
    return [l = *Decimal::parseBr(limite)](const QString &s) {
        const auto v = Decimal::parseBr(s);
        return v && *v > l;
    };
}

} // namespace valto::test
