#pragma once
// The schedule reports: which report the company's layout prints for a
// forecast or a receiving schedule, the datasets they read, and the lots'
// traceability flag.

#include "slaughter_schedule/core/escala_abate.h"

#include <QString>

namespace valto::escala {

enum class TipoEscala { Previsao, Recebimento };

enum class RelatorioEscala {
    Nenhum,
    RelEscalaAbate_Prev,     // forecast per order
    Report2,                 // the same with the origin
    RelEscalaAbate_PrevC,    // forecast per lot, males and females
    RelEscalaAbate_Prev_D,   // forecast per lot with buffaloes
    RelatorioEscalaAbate,    // receiving per lot
    Report1,                 // the same with the origin
    RelEscAbate_LB,          // receiving by species group, company header
    RelEscAbate_LC,          // receiving, live and emergency heads, GTAs, line, scale weight
    RelEscAbate_LE,          // the same data, layout E
    RelatorioEscalaAbate_D,  // receiving with buffaloes
    RelatorioLayout_F,       // receiving with heifers, GTA, state and head numbers
};

// The report of a layout ("A".."F"); any other layout prints nothing.
RelatorioEscala escolheRelatorio(const QString &layout, TipoEscala tipo, bool imprimeProcedencia);
// The dataset a report reads (its name on the schedule window).
QString datasetDoRelatorio(RelatorioEscala r);
// Its statement, with the parameters DATA_ABATE, CODIGO_EMPRESA and ID_LINHA_PRODUCAO (0 = all lines).
QString sqlDataset(const QString &dataset);
db::Params parametrosEscala(const Selecao &s);

// The traceability flag of a receiving lot: "\"RB\"" without any animal
// document, "R*" with fewer documents than heads, else "R" (and "*" after it
// when an animal was disqualified); untracked lots have none.
QString flagRastreado(bool rastreado, qlonglong documentos, qlonglong cabecas, bool desclassificado);
// The flag and the receiving observation after it (" - "), or either alone.
QString observacaoRastreado(const QString &flag, const QString &observacao);

} // namespace valto::escala
