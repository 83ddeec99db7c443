/*
 * Builds the page of an advance from a filled data record: a title band, a summary band with the
 * order's parties, the advance and the payee's box, and a footer. The text fields arrive already
 * formatted and are placed as they are, so nothing is queried here. Positions run down the summary
 * band through one moving height, and the band's own height is taken from it at the end.
 */
#include "relatorio_adiantamento.h"

#include "platform/db/values.h"

namespace valto::ordens {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// The dash is added without looking at either part: "12" and "Silva" give "12 - Silva", and two
// empty texts still print " - ".
QString par(const QString &a, const QString &b) { return a + S(" - ") + b; }

// A caption and its value on one line.
void linha(report::Band &b, double x, double y, double largura, const char *rotulo, const QString &valor,
           double larguraRotulo = 38) {
    // With the default caption width of 38 and a line of 190, the caption ends at 38 and the value
    // starts at 40 with 150 left.
    b.add(report::text(QRectF(x, y, larguraRotulo, 5), S(rotulo))).setBold().right();
    b.add(report::text(QRectF(x + larguraRotulo + 2, y, largura - larguraRotulo - 2, 5), valor));
}

} // namespace

QString textoTipoConta(const QVariant &tipoConta) {
    // Null, text that is no number and codes other than 1 and 2 all end as an empty text; blanks
    // around the number are trimmed first, so " 2 " still counts as 2.
    if (db::isNullValue(tipoConta)) return {};
    bool ok = false;
    const int t = tipoConta.toString().trimmed().toInt(&ok);
    if (!ok) return {};
    return t == 1 ? S("Conta Corrente") : t == 2 ? S("Conta Poupança") : QString();
}

report::Report relatorioAdiantamento(const DadosRelatorioAdiantamento &d) {
    report::Report r;
    r.title = S("Adiantamento Ordem Compra Matéria-Prima");
    const double largura = 190;

    report::Band &t = r.titleBand;
    t.height = 26;
    if (!d.logotipo.isNull()) t.add(report::image(QRectF(0, 0, 35, 22), d.logotipo));
    t.add(report::text(QRectF(38, 4, largura - 38, 8), S("Adiantamento Ordem Compra Matéria-Prima")))
        .size(14).setBold().center();
    t.add(report::text(QRectF(20, 14, 90, 6), S("Adiantamento da Ordem de Compra:"))).size(10).setBold().right();
    t.add(report::text(QRectF(113, 14, 40, 6), QString::number(d.ordem))).size(10).setBold();
    t.add(report::hline(0, largura, 24));

    report::Band &b = r.summary;
    double y = 2;
    // Hands out the current line's top and then moves down 6: the first call gives 2, the second
    // 8. Each call uses up a line, so call it once per printed line.
    const auto proxima = [&y] { const double a = y; y += 6; return a; };
    linha(b, 0, proxima(), largura, "Assessor Pecuário:", par(d.codigoAssessor, d.assessor));
    linha(b, 0, proxima(), largura, "Pecuarista:", par(d.codigoPecuarista, d.pecuarista));
    linha(b, 0, proxima(), largura, "Propriedade:", par(d.idPropriedade, d.propriedade));
    linha(b, 0, proxima(), largura, "Data Pagamentoto:", d.dataPagamento);
    linha(b, 0, proxima(), largura, "Local:", par(d.codigoEmpresaLocal, d.empresaLocal));
    linha(b, 0, proxima(), largura, "Tipo:", d.tipo);
    linha(b, 0, proxima(), largura, "Valor:", d.valor);
    linha(b, 0, proxima(), largura, "Espécie Título:", d.especieTitulo);
    linha(b, 0, proxima(), largura, "Conta Contábil:", par(d.codigoEmpenho, d.empenho));

    // the payee's box
    y += 3;
    const double topo = y;
    b.add(report::text(QRectF(4, topo + 1, 40, 5), S("Favorecido"))).setBold();
    y = topo + 7;
    linha(b, 0, proxima(), largura - 4, "Nome:", d.favorecido);
    linha(b, 0, proxima(), largura - 4, "Banco:", par(d.codigoBanco, d.banco));
    // The top is kept in a variable because two captions share this line; a second call would put
    // the check digit one line lower.
    const double agencia = proxima();
    linha(b, 0, agencia, 95, "Agência:", d.agencia);
    linha(b, 95, agencia, 90, "Dígito:", d.digitoAgencia, 20);
    const double conta = proxima();
    linha(b, 0, conta, 95, "Conta:", d.conta);
    linha(b, 95, conta, 90, "Dígito:", d.digitoConta, 20);
    linha(b, 0, proxima(), largura - 4, "Tipo:", d.tipoConta);
    linha(b, 0, proxima(), largura - 4, "CNPJ/CPF:", d.cnpjCpf);
    // The frame comes last because its height depends on the lines above. Nine lines from 2 leave
    // the height at 56, the box starts at 59, its six lines end at 102, so the frame is 44 high
    // and the band 105.
    b.add(report::rect(QRectF(0, topo, largura, y - topo + 1)));
    b.height = y + 3;

    r.pageFooter.height = 6;
    r.pageFooter.add(report::hline(0, largura, 0.5));
    r.pageFooter.add(report::text(QRectF(0, 1, 40, 4), S("Valto"))).size(7);
    r.pageFooter.add(report::text(QRectF(42, 1, 50, 4), d.usuario)).size(7);
    r.pageFooter.add(report::text(QRectF(95, 1, 60, 4), S("Emissão: {date}"))).size(7);
    r.pageFooter.add(report::text(QRectF(largura - 30, 1, 30, 4), S("Página: {page}"))).size(7).right();
    return r;
}

} // namespace valto::ordens
