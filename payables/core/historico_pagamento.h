#pragma once
// The payment history of a title: its statement (payments, approved invoice
// settlements, invoice settlements awaiting approval in the workflow, and
// each reversed payment as the movement reversed and the movement the
// reversal generated), the liquidated totals by currency, and which totals
// the printed history shows.

#include <QString>
#include <vector>

namespace valto::db {
class Database;
}

namespace valto::titulos {

// The symbol (`CIFRA`) of a currency; empty when there is none.
QString RetornaCifra(db::Database &database, qlonglong moeda);

// Q_Baixa: parameters `sequencial` and `HOJE`. Its rows are the movements of
// VALTO_FIN.V_BAIXA_TITULO_PAGAR, the rows the title's total paid
// (VALTO_FIN.PKG_TITULO_PAGAR__VALOR_LIQUIDADO) walks. An invoice
// settlement's document is the return note ("(DEV-NF: n)") when it came from
// a goods return; its origin reads "Receber" for a receivable title ('LTR'),
// else "Pagar".
QString sqlHistoricoPagamento();
// Whether the title has rows in that history (an invoice settlement, approved
// or awaiting approval, counts as much as a payment): an SQL condition with
// the history's parameters `sequencial` and `HOJE`.
QString sqlPossuiHistoricoPagamento();
// Q_Resumo: parameters `sequencial`, `moeda_internacional1`, `moeda_internacional2`.
QString sqlResumoPagamento();

// Q_ConfigValto: parameter `sequencial`. The setting `conta_moeda_internacional`,
// the national and first foreign currencies of the settings, the first and
// second foreign currencies the title's payments used (by movement order) and
// the title's own currency, each with its symbol.
QString sqlConfigValto();

struct MoedasResumo {
    qlonglong moedaTitulo = 0, moedaNacional = 0, moedaEstrangeira1 = 0;
    QString cifraTitulo, cifraNacional, cifraEstrangeira1;
    int contaMoedaInternacional = 0;
    qlonglong moedaPagamento1 = 0, moedaPagamento2 = 0;   // 0: none
    QString cifraPagamento1, cifraPagamento2;
};

// A foreign "Liquidado" row of the summary: its currency and caption.
struct LinhaLiquidado {
    qlonglong moeda = 0;
    QString rotulo;
};

// How the payment-history summary is laid out and captioned.
struct ResumoHistorico {
    QString rotuloNacional;           // "Moeda Nacional (R$) "
    bool estrangeira = false;         // rate and foreign-currency panels shown
    int larguraNacional = 608;
    int esquerdaNacional = 185, esquerdaCotacao = 602, esquerdaEstrangeira = 680;
    QString rotuloEstrangeira;        // the foreign column's caption
    std::vector<LinhaLiquidado> linhas;   // at most two, in the order of Q_Resumo's columns
    // Q_Resumo's `moeda_internacional1` and `moeda_internacional2`: the rows' currencies
    qlonglong moedaResumo1() const { return linhas.size() > 0 ? linhas[0].moeda : 0; }
    qlonglong moedaResumo2() const { return linhas.size() > 1 ? linhas[1].moeda : 0; }
};
ResumoHistorico resumoHistorico(const MoedasResumo &m);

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
