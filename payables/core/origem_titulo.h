#pragma once
// The title editor's origin rules (what each origin shows, which origins the
// group still offers) and the field rules of the value and the emission date.

#include "platform/core/decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <map>
#include <optional>

namespace valto::db {
class Database;
}

namespace valto::titulos {

// The origin group's items, in their order; "C" only with the academic setting.
QStringList itensOrigem(bool utilizaAcademico);

// What the origin's value shows.
struct VisibilidadeOrigem {
    bool notaEntrada = false;   // the "Nota Entrada" tab and the emission caption
    bool contrato = false;      // contract field and search
    bool matricula = false;     // enrolment field and search
};
VisibilidadeOrigem visibilidadeOrigem(const QString &origem, int contratoCambio);

struct SituacaoOrigens {
    QString origem;                 // the row's ORIGEM
    QString situacaoAprovacao;
    bool utilizaAcademico = false;
    bool editado = false;           // the row was posted or entered edit (not a fresh insert)
    bool emEdicao = false;          // the row is in edit state now (the show's forecast rule)
    bool editandoOuInserindo = false; // the row is in edit or insert state now
    bool listaVisivel = false;      // the title list is a window of its own
};
struct OrigensOferecidas {
    bool grupo = true;                 // false: the whole group is locked
    std::map<QString, bool> itens;     // by value
};
// The origin restrictions after a post or an edit, the editor's own (an
// advance is never chosen here, a conversion only kept, payroll not chosen
// while the row is edited), the hand-entered titles' rule and the forecast
// titles' rule, in that order.
OrigensOferecidas origensOferecidas(const SituacaoOrigens &s);

// Leaving the value of a row being inserted: the amounts that follow it at
// today's rate `cotacao` of the title's currency.
struct ValoresDoValor {
    Decimal valorTotal, valorTitulo, valorAtualizado, valorAberto;
};
ValoresDoValor valoresAoSairDoValor(const Decimal &valor, qlonglong indice, const Decimal &cotacao);

// The rate query: the exchange value (the contract's own for origin "T") and
// the day's rate of the currency at `dia`.
struct Cotacao {
    Decimal valorCambio, cotacaoHoje;
};
Cotacao leCotacao(db::Database &database, const QString &origem, const QVariant &valorCambio, const QVariant &dia,
                  qlonglong indice);
// The currency's rate at the server's date; 1 when it has none.
Decimal valorIndiceHoje(db::Database &database, qlonglong indice);

// The days a hand-entered title may be dated back (0: no window).
int diasEmissaoAvulso(db::Database &database);
// The emission-date window: empty when `emissao` lies within `dias` days
// before `hoje` (both ends in), else the refusal's text.
std::optional<QString> recusaDataEmissao(const QDate &emissao, const QDate &hoje, int dias);

inline const QString kMatriculaOutraEmpresa =
    QStringLiteral("A matrícula informada não pertence a mesma empresa do título!");

} // namespace valto::titulos
