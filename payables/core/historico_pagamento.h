#pragma once
// The payment history of a title: its statement (payments, approved invoice
// settlements, invoice settlements awaiting approval in the workflow, and
// each reversed payment as the movement reversed and the movement the
// reversal generated), the liquidated totals by currency, and which totals
// the printed history shows.

#include <QString>

namespace valto::titulos {

// Q_Baixa: parameters `sequencial` and `HOJE`. The comment line "/*FILTRO*/"
// closes the payments' part. An invoice settlement's document is the return
// note ("(DEV-NF: n)") when it came from a goods return; its origin reads
// "Receber" for a receivable title ('LTR'), else "Pagar".
QString sqlHistoricoPagamento();
// Q_Resumo: parameters `sequencial`, `moeda_internacional1`, `moeda_internacional2`.
QString sqlResumoPagamento();

namespace msg {
inline const QString kSemDadosImprimir = QStringLiteral("Não há Dados para Imprimir! ");
} // namespace msg

// Where the printed history's totals go, from what the tab shows: the first
// foreign total hidden moves the next one up; the national one hidden moves
// the foreign ones up.
struct TotaisImpressos {
    bool nacional = true, estrangeira = true;
    double topoEstrangeira = 0.6979, topoSeguinte = 0.8646;   // report units (inches)
    QString legendaNacional, legendaEstrangeira;
};
TotaisImpressos totaisImpressos(bool estrangeiraVisivel, bool nacionalVisivel, const QString &legendaNacional,
                                const QString &legendaEstrangeira);

} // namespace valto::titulos
