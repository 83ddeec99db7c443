#pragma once
// Payment receipts of the selected payable titles (key list 0): the receipt
// rows per payee, company and settled flag, what was paid for their titles,
// the payment lines and the six layouts on the band engine. Each receipt
// states its own titles' amounts, and its amount in words is that of the
// amount in figures it prints.

#include "platform/core/decimal.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <memory>
#include <optional>

namespace valto::titulos {

// The layouts by the setting IMPRIME_RECIBO_PAGAR; anything else is layout A.
enum class LayoutRecibo { A, B, C, D, E, F };
LayoutRecibo layoutRecibo(const QString &configuracao);
// Layouts C and D ask for the payment date.
bool pedeData(LayoutRecibo l);
// The setting as stored.
QString configuracaoRecibo(db::Database &d);

// The latest payment date of a title among its payments and invoice payments of
// a payable settlement type ("B", "C" or "D"); none when there is none.
std::optional<QDate> ultimaDataPagamento(db::Database &d, qlonglong chave);
inline const QString kSemPagamentoNaData = QStringLiteral("Não existe Pagamento nesta data!");

// The date the receipts take: kept when between 1970-01-01 and today plus
// 3650 days, else none.
std::optional<QDate> dataDoRecibo(const QDate &informada, const QDate &hoje);

// The night fine, interest and discounts of a title in layout A.
struct EncargosTitulo {
    Decimal multa, mora, desconto, descontoDiario, acrescimos, descontos;
};
struct DadosEncargos {
    Decimal valor, valorLiquido, multa, moraDiaria, desconto, descontoDiario, abatimento, juros;
    QString tipoDesconto;      // "P" percent of the value, "V" value
    QDate vencimento, vencimentoOriginal, baixa;
};
// The fine once when the title is late, the daily interest per day past the
// original due date, the discount once (by its type), the daily discount per
// day before the original due date.
EncargosTitulo encargos(const DadosEncargos &t, const QDate &hoje);

// The statements the receipts read (key list 0 holds the titles): the receipt
// rows, every payment line, the titles, the company and layout A's rows.
QString sqlRecibo();
QString sqlLinhas();
QString sqlTitulos();
QString sqlEmpresa();
QString sqlLayoutA();

class RecibosPagar {
public:
    RecibosPagar(db::Database &d, LayoutRecibo layout, std::optional<QDate> data, qlonglong empresa);
    ~RecibosPagar();

    // Opens the datasets; for every layout but A a receipt row whose paid value
    // is 0 or less gives its refusal ("Não existe pagamento para o título ...!").
    std::optional<QString> abre();
    report::Report &relatorio() { return *report_; }
    db::Query &recibos() { return *recibo_; }
    QImage logotipo;

private:
    struct Dados;
    void monta();
    db::Database &d_;
    LayoutRecibo layout_;
    std::optional<QDate> data_;
    qlonglong empresa_;
    std::unique_ptr<Dados> dados_;
    std::unique_ptr<db::Query> recibo_;
    std::unique_ptr<report::Report> report_;
};

} // namespace valto::titulos
