/*
 * Builds two printable reports by placing texts, fields and sums on page bands at fixed
 * coordinates. The title list borrows a dataset and header data prepared by its caller and returns
 * the report by value, while the cheque request runs its own query for the chosen keys and keeps
 * both query and report as members. In each, one column table drives heading, detail field and
 * total, so the three stay aligned. Marking titles as requested is a separate call on the same
 * keys, so building the request report writes nothing to them.
 */
#include "relatorios_titulos.h"

#include "platform/db/transaction.h"

namespace valto::titulos {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Writes the keys as an array literal that travels as one text parameter and is cast to numeric[]
// in the SQL: 12 and 40 become {12,40}. No keys give {}, which = ANY matches with no row.
QString arranjo(const QList<qlonglong> &chaves) {
    QStringList l;
    for (qlonglong k : chaves) l << QString::number(k);
    return QLatin1Char('{') + l.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString marca(bool on) { return on ? S("[X]") : S("[  ]"); }

} // namespace

report::Report relatorioListaTitulos(db::Query &lista, const CabecalhoLista &c) {
    report::Report r;
    r.title = S("Listagem de Títulos a Pagar");
    // The report keeps the address of the caller's query, so that query must outlive the returned
    // report.
    r.data = &lista;
    r.marginLeft = r.marginRight = 8;
    report::Band &h = r.pageHeader;
    h.height = 30;
    if (!c.logotipo.isNull()) h.add(report::image(QRectF(0, 0, 28, 14), c.logotipo));
    h.add(report::text(QRectF(30, 0, 134, 6), S("Listagem de Títulos a Pagar"))).size(12).setBold().center();
    h.add(report::text(QRectF(30, 7, 134, 5), c.empresa)).center();
    h.add(report::text(QRectF(0, 15, 194, 5),
                       marca(c.abertos) + S(" Abertos   ") + marca(c.liquidados) + S(" Liquidados   ") +
                           marca(c.vencidos) + S(" Vencidos   ") + marca(c.pagFor) + S(" PagFor")))
        .size(8);
    struct Coluna {
        const char *titulo, *campo;
        double x, w;
        bool numero;
    };
    // Each x is the previous x plus the previous width, ending at 176 + 18 = 194, where the
    // horizontal rules end too. Widening one column means shifting every column after it.
    static const Coluna colunas[] = {
        {"Emp.", "CODIGO_EMPRESA", 0, 9, false},       {"Chave", "SEQUENCIAL_TITULO_PAGAR", 9, 13, false},
        {"Esp.", "CODIGO_ESPECIE", 22, 10, false},     {"Número", "NUMERO_TITULO", 32, 20, false},
        {"Favorecido", "RAZAO_SOCIAL_FORNECEDOR", 52, 38, false},
        {"Emissão", "DATA_EMISSAO", 90, 16, false},    {"Vencimento", "DATA_VENCIMENTO", 106, 16, false},
        {"Vr. Original", "VALOR", 122, 18, true},      {"Vr. Aberto", "VALOR_ABERTO", 140, 18, true},
        {"Vr. Atualizado", "VALOR_ATUALIZADO", 158, 18, true}, {"Vr.Pago", "VALOR_PAGO", 176, 18, true}};
    for (const Coluna &k : colunas) {
        auto &t = h.add(report::text(QRectF(k.x, 24, k.w, 5), S(k.titulo))).size(7).setBold();
        if (k.numero) t.right();
        auto &f = r.detail.add(report::field(QRectF(k.x, 0, k.w, 4.2), S(k.campo))).size(7);
        // Dates are recognised by the DATA_ prefix of the field name, so a date column named
        // otherwise would get no date format.
        if (k.numero) f.number(2).right();
        else if (QByteArray(k.campo).startsWith("DATA_")) f.date();
        // a title in another currency adds its amounts in reais (the updated
        // value is in reais already)
        const QByteArray campo(k.campo);
        // The field summed can differ from the field printed: VALOR totals VALOR_TITULO,
        // VALOR_ATUALIZADO totals itself, and the rest take the suffix, so VALOR_PAGO totals
        // VALOR_PAGO_REAIS. The dataset must supply these extra fields although no column shows
        // them, and a new numeric column falls into the suffix case.
        const QString somado = campo == "VALOR"              ? S("VALOR_TITULO")
                               : campo == "VALOR_ATUALIZADO" ? S(k.campo)
                                                             : S(k.campo) + S("_REAIS");
        if (k.numero) r.summary.add(report::sum(QRectF(k.x, 1, k.w, 5), somado)).size(7).setBold().number(2).right();
    }
    h.add(report::hline(0, 194, 29.5));
    r.detail.height = 4.2;
    r.summary.height = 7;
    // Starts at 122, the left edge of the first amount column, so only the totals are ruled off.
    r.summary.add(report::hline(122, 194, 0.5));
    r.summary.add(report::text(QRectF(90, 1, 30, 5), S("Totais"))).size(7).setBold();
    report::Band &p = r.pageFooter;
    p.height = 8;
    p.add(report::hline(0, 194, 0.5));
    p.add(report::text(QRectF(0, 2, 60, 5), S("Emissão: {date} {time}"))).size(7);
    p.add(report::text(QRectF(60, 2, 74, 5), S("Usuário: ") + c.usuario)).size(7).center();
    p.add(report::text(QRectF(134, 2, 60, 5), S("Página {page} de {pages}"))).size(7).right();
    return r;
}

// Runs the query and lays out the report at once, so both accessors are usable as soon as the
// object exists. Late interest is the daily rate times the days past due, floored at zero: 2.00 a
// day gives 10.00 at five days late and 0, not -6.00, three days before the due date. The discount
// is the stored amount for type 'V'; any other type, null included, takes it as a percentage, so 5
// on 300.00 gives 15.00. A null rate or discount counts as zero.
SolicitacaoCheque::SolicitacaoCheque(db::Database &d, const QList<qlonglong> &chaves) : d_(d), chaves_(chaves) {
    query_ = std::make_unique<db::Query>(&d_);
    // The inner join drops titles whose company is not in EMPRESAS_PERMITIDAS, while the left join
    // keeps a title without a matching supplier, with an empty name.
    query_->setSql(S(
        "SELECT V.*, F.RAZAO_SOCIAL AS RAZAO_SOCIAL_FORNECEDOR,\n"
        "  greatest(coalesce(V.MORA_DIARIA, 0) * (sysdate()::date - V.DATA_VENCIMENTO::date), 0) AS VALOR_MORA,\n"
        "  CASE WHEN V.TIPO_DESCONTO = 'V' THEN coalesce(V.DESCONTO, 0)\n"
        "       ELSE round(V.VALOR * coalesce(V.DESCONTO, 0) / 100, 2) END AS VALOR_DESCONTO\n"
        "FROM VALTO_FIN.V_TITULO_PAGAR V\n"
        "JOIN VALTO.EMPRESAS_PERMITIDAS EP ON EP.CODIGO_EMPRESA = V.CODIGO_EMPRESA\n"
        "LEFT JOIN VALTO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = V.CODIGO_FORNECEDOR\n"
        "WHERE V.SEQUENCIAL_TITULO_PAGAR = ANY(:CHAVES::numeric[])\n"
        "ORDER BY V.DATA_VENCIMENTO, V.SEQUENCIAL_TITULO_PAGAR"));
    query_->paramByName(S("CHAVES")).setValue(arranjo(chaves_));
    query_->open();
    query_->fetchAll();

    report_ = std::make_unique<report::Report>();
    report::Report &r = *report_;
    r.title = S("Solicitação de Cheque");
    // The report points into the query this object owns. query_ is declared before report_, so the
    // report is destroyed first and never outlives its data.
    r.data = query_.get();
    report::Band &h = r.pageHeader;
    h.height = 16;
    h.add(report::text(QRectF(0, 0, 190, 7), S("Solicitação de Cheque"))).size(12).setBold().center();
    struct Coluna {
        const char *titulo, *campo;
        double x, w;
        int tipo; // 0 text, 1 number, 2 date
    };
    static const Coluna colunas[] = {{"Chave", "SEQUENCIAL_TITULO_PAGAR", 0, 14, 0},
                                     {"Número", "NUMERO_TITULO", 14, 22, 0},
                                     {"Fornecedor", "RAZAO_SOCIAL_FORNECEDOR", 36, 54, 0},
                                     {"Vencimento", "DATA_VENCIMENTO", 90, 20, 2},
                                     {"Valor", "VALOR", 110, 20, 1},
                                     {"Mora", "VALOR_MORA", 130, 20, 1},
                                     {"Desconto", "VALOR_DESCONTO", 150, 20, 1}};
    for (const Coluna &k : colunas) {
        auto &t = h.add(report::text(QRectF(k.x, 10, k.w, 5), S(k.titulo))).size(8).setBold();
        auto &f = r.detail.add(report::field(QRectF(k.x, 0, k.w, 4.5), S(k.campo))).size(8);
        if (k.tipo == 1) {
            t.right();
            f.number(2).right();
            r.summary.add(report::sum(QRectF(k.x, 1, k.w, 5), S(k.campo))).size(8).setBold().number(2).right();
        } else if (k.tipo == 2) {
            f.date();
        }
    }
    h.add(report::hline(0, 190, 15.5));
    r.detail.height = 4.5;
    r.summary.height = 7;
    r.summary.add(report::hline(110, 170, 0.5));
}

SolicitacaoCheque::~SolicitacaoCheque() = default;

// One UPDATE covers every key, and an exception from it leaves the method before the commit.
// Nothing here checks that the report was printed, so the caller decides when to call it.
void SolicitacaoCheque::marcaPedido() {
    db::Transaction tx(d_);
    d_.exec(S("UPDATE VALTO_FIN.TITULO_PAGAR SET PEDIDO_CHEQUE = 1 WHERE SEQUENCIAL_TITULO_PAGAR = ANY(:CHAVES::numeric[])"),
            {{S("CHAVES"), arranjo(chaves_)}});
    tx.commit();
}

} // namespace valto::titulos
