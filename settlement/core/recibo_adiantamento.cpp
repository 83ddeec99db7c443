/*
 * Lays out the advance receipt as a two-band report: copia draws one complete receipt into a band,
 * and reciboAdiantamento calls it for the title band and again for the summary band. The data are
 * only placed and formatted; the one derived text is the amount in words.
 */
#include "recibo_adiantamento.h"

#include "platform/core/extenso.h"

namespace valto::acerto {

namespace {

// The literals contain accented letters, so they are decoded as UTF-8 here.
QString S(const char *s) { return QString::fromUtf8(s); }

// One copy, from the band's top; `segunda` adds the copy's marks.
void copia(report::Band &b, const DadosRecibo &d, bool segunda) {
    const QString valor = d.valor.toBr(2);
    const QString extenso = QLatin1Char('(') + valorPorExtenso(d.valor).toUpper() + QLatin1Char(')');
    // The lowest text, "Cópia", ends at 132 + 5 = 137, inside the band's 138; anything moved lower
    // needs a taller band.
    b.height = 138;
    // Without a logo the texts keep their left edge at 36, so the layout doesn't shift.
    if (!d.logotipo.isNull()) b.add(report::image(QRectF(0, 0, 32, 20), d.logotipo));
    b.add(report::text(QRectF(36, 0, 150, 5), S("Empresa: ") + d.razaoSocial)).setBold();
    b.add(report::text(QRectF(36, 5, 150, 5), S("Filial: ") + d.filial));
    b.add(report::text(QRectF(36, 10, 150, 5), d.endereco));
    b.add(report::text(QRectF(36, 15, 75, 5), S("Inscr. Est. ") + d.inscricaoEstadual));
    b.add(report::text(QRectF(111, 15, 79, 5), S("Fone/Fax ") + d.fone));
    b.add(report::text(QRectF(36, 20, 150, 5), S("CNPJ ") + d.cnpj));
    b.add(report::text(QRectF(0, 29, 130, 9), S("Recibo"))).size(16).setBold().center();
    // The frame spans 27 to 41 and encloses both the caption and the amount, which ends at 40.
    b.add(report::rect(QRectF(140, 27, 50, 14)));
    b.add(report::text(QRectF(142, 28, 46, 5), S("Valor Recebido"))).size(8);
    b.add(report::text(QRectF(142, 34, 46, 6), S("R$ ") + valor)).setBold().right();
    b.add(report::text(QRectF(0, 47, 190, 5),
                       S("DECLARO, para os devidos fins de direito, ter recebido da firma ") + d.razaoSocial));
    b.add(report::text(QRectF(0, 53, 190, 5), S("a importância líquida de R$ ") + valor));
    b.add(report::text(QRectF(0, 59, 190, 5), extenso)).size(8).setBold();
    b.add(report::text(QRectF(0, 65, 190, 5), S("referente ao pagamento de: adiantamento para compras futuras")));
    b.add(report::text(QRectF(0, 71, 190, 5), S("relativo ao negócio de compra de gado de ") + d.pecuarista +
                                                   S(", I.E. Nº ") + d.inscricao + S(", UF ") + d.uf));
    b.add(report::text(QRectF(0, 77, 190, 5),
                       S("Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, nada "
                         "mais tendo a receber."))).size(8);
    // Place and date use the company's city and the order's issue date; the rancher's block
    // further down uses cidadeOrdem.
    b.add(report::text(QRectF(0, 87, 190, 5), d.cidade + S(", ") + d.emissao.toString(S("dd/MM/yyyy"))));
    b.add(report::hline(50, 140, 104));
    b.add(report::text(QRectF(50, 105, 90, 5), S("Assinatura"))).center();
    b.add(report::text(QRectF(0, 112, 190, 5), S("Nome: ") + d.pecuarista));
    b.add(report::text(QRectF(0, 117, 190, 5), S("Endereço: ") + d.propriedade));
    b.add(report::text(QRectF(0, 122, 190, 5), S("Cidade: ") + d.cidadeOrdem));
    b.add(report::text(QRectF(0, 127, 190, 5), S("CPF/CNPJ: ") + d.cpfCnpj));
    if (segunda) {
        b.add(report::text(QRectF(150, 127, 40, 5), S("2ª Via"))).setBold().right();
        b.add(report::text(QRectF(150, 132, 40, 5), S("Cópia"))).right();
    } else {
        b.add(report::text(QRectF(150, 127, 40, 5), S("1ª Via"))).setBold().right();
    }
}

} // namespace

report::Report reciboAdiantamento(const DadosRecibo &d) {
    report::Report r;
    r.title = S("Recibo");
    // Both copies get the same data in the same layout; just the flag differs, which marks the
    // second one.
    copia(r.titleBand, d, false);
    copia(r.summary, d, true);
    return r;
}

} // namespace valto::acerto
