// The band layouts of the settlement statement (A, B and C, contract) and of
// the layout-H weighing list.
#include "relatorio_acerto.h"

#include "core/mascara.h"
#include "framework/core/routines.h"
#include "framework/dialogs.h"
#include "framework/preview.h"
#include "impressao_romaneio.h"
#include "platform/db/query.h"
#include "platform/db/values.h"
#include "platform/report/pdfwriter.h"

#include <QCheckBox>

#include <algorithm>

namespace valto::acerto {

namespace {

// Goes through UTF-8 so captions and column names with accents keep their letters; plain ASCII
// text uses QStringLiteral or fromLatin1 instead, which would not decode a UTF-8 narrow string
// correctly.
const QString S(const char *s) { return QString::fromUtf8(s); }

// In these masks the part after the semicolon formats negatives. Quantities carry one decimal and
// amounts two.
const QString kQtde = QStringLiteral("#,0.0;-#,0.0");
const QString kValor = QStringLiteral("#,0.00;-#,0.00");
// Same two decimals as kValor, but a negative is set in parentheses instead of taking a minus
// sign: -12.5 comes out as 12.50 in brackets.
const QString kBloco = QStringLiteral("#,0.00;(#,0.00)");

// A value that yields no decimal gives an empty string, so a missing amount prints blank and can't
// be mistaken for a zero.
QString mascarado(const QVariant &v, const QString &mascara) {
    const auto d = db::variantToDecimal(v);
    return d ? formataMascara(*d, mascara) : QString();
}

// Builds a right-aligned amount whose field is read when the element prints, not when the layout
// is built. That is what lets a stored layout serve new rows. The mask is parsed once here and
// kept by value in the lambda, which outlives this call.
report::Element valor(const QRectF &r, const QString &campo, const QString &mascara) {
    report::Element e = report::computed(r, [campo, m = Mascara(mascara)](report::Context &c) {
        const auto d = db::variantToDecimal(c.value(campo));
        return d ? m.formata(*d) : QString();
    });
    e.right();
    return e;
}

// A sum over the enclosing group (or the report) in a display mask; the engine
// keeps sums only of fields that a sum element names, so a silent one names it.
report::Element &soma(report::Band &b, const QRectF &r, const QString &campo, const QString &mascara) {
    b.add(report::sum(QRectF(), campo)).when([](report::Context &) { return false; });
    // The sum is asked for under the upper-cased name. Unlike valor, this prints whatever the
    // engine has added up without a blank case, and it hands back the element inside the band so
    // that callers can go on setting size and weight.
    report::Element e = report::computed(r, [campo = campo.toUpper(), m = Mascara(mascara)](report::Context &c) {
        return m.formata(c.sum(campo));
    });
    e.right();
    return b.add(std::move(e));
}

// One column of a table built by colunas. The width is a weight, not millimetres. If texto is set
// it supplies the cell, and colunas then reads neither campo nor mascara; otherwise an empty mask
// means left-aligned text and a filled one a right-aligned amount.
struct Coluna {
    QString titulo;
    QString campo;
    double largura;
    QString mascara;   // empty: text
    std::function<QString(report::Context &)> texto = {};
};

// Column titles into `titulos` at y and the row's fields into the detail band.
void colunas(report::Report &r, report::Band &titulos, double y, const std::vector<Coluna> &cols, double fonte) {
    // Widths in proportion to the ones given, filling the line; a column is
    // never narrower than its caption, which the others give way to.
    QFont negrito(QStringLiteral("Liberation Sans"));
    // The measuring font has to match the size and weight given to the captions below, or the
    // minimum widths would be worked out for other text than what prints.
    negrito.setPointSizeF(fonte);
    negrito.setBold(true);
    const size_t n = cols.size();
    std::vector<double> minimo(n), largura(n);
    std::vector<bool> preso(n, false);
    // A caption cell is drawn 0.5 mm narrower than its column, so the 0.8 mm allowance leaves 0.3
    // mm spare around the measured text.
    for (size_t i = 0; i < n; ++i) minimo[i] = report::textWidthMm(negrito, cols[i].titulo) + 0.8;
    const double util = r.printableWidthMm();
    // each round holds at least one more column at its caption's width
    for (size_t volta = 0; volta <= n; ++volta) {
        // Held columns count with their caption width and the rest share what is left. Take a 100
        // mm line, weights 10, 20, 20 and captions needing 24, 15, 15. The first scale is 100/50 =
        // 2, giving 20, 40, 40, so the first column is held at 24. The next scale is 76/40 = 1.9,
        // giving 24, 38, 38, and the loop ends.
        double livre = 0, fixo = 0;
        for (size_t i = 0; i < n; ++i) (preso[i] ? fixo += minimo[i] : livre += cols[i].largura);
        // With every column held there is nothing to scale, and the zero avoids a division by
        // zero. The captions together have to fit the printable width, because a held column is
        // not shrunk again.
        const double escala = livre > 0 ? (util - fixo) / livre : 0;
        bool mudou = false;
        for (size_t i = 0; i < n; ++i)
            if (!preso[i] && cols[i].largura * escala < minimo[i]) preso[i] = mudou = true;
        // Widths from a round that held a column still use the old scale, so another round must
        // replace them. At most n rounds can hold a column, and the one extra round the loop
        // allows settles the final widths.
        for (size_t i = 0; i < n; ++i) largura[i] = preso[i] ? minimo[i] : cols[i].largura * escala;
        if (!mudou) break;
    }
    double x = 0;
    // Sets the detail height and fills the detail band from x = 0, so call this once per report; a
    // second call would print its cells over the first ones.
    r.detail.height = 4;
    for (size_t i = 0; i < cols.size(); ++i) {
        const Coluna &c = cols[i];
        const double w = largura[i];
        auto &t = titulos.add(report::text(QRectF(x, y, w - 0.5, 4), c.titulo)).size(fonte).setBold();
        if (c.texto) {
            // A column with its own text function is treated as a figure: cell and caption are
            // both right-aligned, even though its mask is empty.
            r.detail.add(report::computed(QRectF(x, 0, w - 0.5, 4), c.texto)).size(fonte).right();
            t.right();
        } else if (c.mascara.isEmpty()) {
            r.detail.add(report::field(QRectF(x, 0, w - 0.5, 4), c.campo)).size(fonte);
        } else {
            r.detail.add(valor(QRectF(x, 0, w - 0.5, 4), c.campo, c.mascara)).size(fonte);
            t.right();
        }
        x += w;
    }
    // The rule lies 4.3 mm below the given y, so the band must be at least that much taller. A 10
    // mm title band with captions at 5.5 has its rule at 9.8.
    titulos.add(report::hline(0, r.printableWidthMm(), y + 4.3));
}

// Starts a sub-report over a dataset it does not own; the dataset must outlive the report. The
// orientation is set here because colunas measures the printable width, so it has to be known
// before any columns are laid out.
std::shared_ptr<report::Report> filho(db::Query *q, QPageLayout::Orientation o = QPageLayout::Portrait) {
    auto r = std::make_shared<report::Report>();
    r->orientation = o;
    r->data = q;
    return r;
}

// Fetus weighings of a lot, with their totals.
std::shared_ptr<report::Report> fetos(db::Query *q, QPageLayout::Orientation o) {
    auto r = filho(q, o);
    r->titleBand.height = 10;
    r->titleBand.add(report::text(QRectF(0, 1, 60, 4), QStringLiteral("Pesagem Feto"))).size(8).setBold();
    const QString peso = QStringLiteral("#,0.000;-#,0.000");
    std::vector<Coluna> cols = {{S("Sequência Carcaça"), QStringLiteral("SEQUENCIA_ABATE"), 20, QStringLiteral("0")},
                                {S("Peso Líquido"), QStringLiteral("PESO"), 20, peso},
                                {QStringLiteral("Tara"), QStringLiteral("TARA"), 20, peso},
                                {QStringLiteral("Peso Bruto"), QStringLiteral("PESO_BRUTO"), 20, peso}};
    // The four equal weights give each column a quarter of the line, as long as no caption needs
    // more than that. The totals rely on this: PESO is the second column, so its sum starts at one
    // quarter, and PESO_BRUTO is the fourth, so its sum starts at three quarters. A new column or
    // other weights would mean moving both sums.
    colunas(*r, r->titleBand, 5.5, cols, 7);
    const double w = r->printableWidthMm() / 4;
    r->summary.height = 5;
    soma(r->summary, QRectF(w, 0.5, w - 0.5, 4), QStringLiteral("PESO"), peso).size(7).setBold();
    soma(r->summary, QRectF(3 * w, 0.5, w - 0.5, 4), QStringLiteral("PESO_BRUTO"), peso).size(7).setBold();
    // Holds when the dataset is open and has rows. Title and totals both depend on it, so a lot
    // without fetus weighings prints no heading and no zero totals.
    auto vazio = [q](report::Context &) { return q->active() && !q->isEmpty(); };
    r->titleBand.printWhen = vazio;
    r->summary.printWhen = vazio;
    return r;
}

// An accounts block ("Banco", "Agência", ... "CNPJ/CPF") over one accounts dataset.
std::shared_ptr<report::Report> contas(db::Query *q, const QString &titulo) {
    // Has no print condition of its own: the caller decides through the sub-report entry whether
    // the block appears. The two columns headed DV are the check digits of the branch and of the
    // account, each placed right after its number.
    auto r = filho(q);
    r->titleBand.height = 10;
    r->titleBand.add(report::text(QRectF(0, 1, 100, 4), titulo)).size(8).setBold();
    colunas(*r, r->titleBand, 5.5,
            {{QStringLiteral("Banco"), QStringLiteral("DESCRICAO"), 30, {}}, {S("Agência"), QStringLiteral("AGENCIA"), 14, {}},
             {QStringLiteral("DV"), QStringLiteral("DIGITO_AGENCIA"), 6, {}}, {QStringLiteral("Conta"), QStringLiteral("CONTA"), 18, {}},
             {QStringLiteral("DV"), QStringLiteral("DIGITO_CONTA"), 6, {}}, {QStringLiteral("Tipo"), QStringLiteral("TIPO_CONTA"), 14, {}},
             {QStringLiteral("Favorecido"), QStringLiteral("FAVORECIDO"), 40, {}},
             {QStringLiteral("CNPJ/CPF"), QStringLiteral("CNPJ_CPF_FAVORECIDO"), 24, {}}},
            7);
    return r;
}

// Asks for the date and time at each call. The footers call it from computed elements, so a stored
// layout prints the time of the current run and not the time it was built.
QString rodapeData(const char *formato) {
    return DataHoraServidor().toString(QString::fromLatin1(formato));
}

} // namespace

// Runs once Q_RelatorioA is open and before relatorioA(), which reads contasCabecalho_ and the
// account count to size its header. The flags are cleared first and at most one is set: the
// checkbox wins, then the order's own accounts, then the rancher's. Leaving out the reset would
// carry the choice of the previous order into this one.
void TF_OrdemCompraDetalheRelAdiantamento::preparaRelatorioA() {
    contasCabecalho_ = contasSR2_ = contasSR5_ = false;
    // An empty statement has no current row to read, so the rancher's key stays a null variant and
    // is bound as such.
    const QVariant pecuarista = Q_RelatorioA->isEmpty() ? QVariant() : Q_RelatorioA->fieldByName(QStringLiteral("ID_PECUARISTA")).value();
    // The dataset is closed before its parameter changes and then opened again, so that the rows
    // belong to the new key and not to the previous order.
    auto abre = [&](db::Query *q, const QString &param, const QVariant &v) {
        q->close();
        q->paramByName(param).setValue(v);
        q->open();
    };
    if (ckbImprimirContasBancarias->isChecked()) {
        abre(Q_ContasBancariasEntidade, QStringLiteral("id_entidade"), pecuarista);
        // relatorioA() turns recordCount into a number of header lines and reads rows by index, so
        // the whole set has to be loaded before the layout is built.
        Q_ContasBancariasEntidade->fetchAll();
        contasCabecalho_ = true;
    } else if (!Q_Parametro_Compra->isEmpty() &&
               Q_Parametro_Compra->fieldByName(QStringLiteral("CONTA_BANCARIA_FAVORECIDO")).asInteger() == 1) {
        // The accounts recorded for the order come first. If there are none, the block falls back
        // to the set looked up by rancher, and contasSR2_ is set without checking whether that set
        // has rows.
        abre(Q_AcertoContasBancarias, QStringLiteral("id_ordem_compra_gado"), qlonglong(vORDEM_COMPRA));
        if (!Q_AcertoContasBancarias->isEmpty()) {
            contasSR5_ = true;
        } else {
            abre(Q_AllContasBancarias2, QStringLiteral("id_entidade"), pecuarista);
            contasSR2_ = true;
        }
    }
    // Layout A's fetus block has no link to the statement's rows, so its lot must be bound here,
    // from the row Q_RelatorioA stands on. relatorioB instead binds the lot through its sub-report
    // link.
    Q_PesagemFeto->close();
    Q_PesagemFeto->paramByName(QStringLiteral("id_lote_abate")).setValue(
        Q_RelatorioA->isEmpty() ? QVariant() : Q_RelatorioA->fieldByName(QStringLiteral("ID_LOTE_ABATE")).value());
    Q_PesagemFeto->open();
}

report::Report &TF_OrdemCompraDetalheRelAdiantamento::relatorioA() {
    // the age column follows the company's setting, so the layout is built for it each time
    const int contasPecuarista = contasCabecalho_ ? Q_ContasBancariasEntidade->recordCount() : -1;
    // The title doubles as the key of the stored layout: a trailing space marks the variant with
    // the age column. The account count is the second key, because the header has fixed lines for
    // each account; -1 (no block) and 0 (heading without lines) are different layouts. A rebuild
    // replaces relA_, so a reference from an earlier call must not be kept.
    if (relA_ && relA_->title == (vAGRUPAR_POR_IDADE ? QStringLiteral("Acerto ") : QStringLiteral("Acerto")) &&
        contasCabecalhoA_ == contasPecuarista)
        return *relA_;
    contasCabecalhoA_ = contasPecuarista;
    auto r = std::make_unique<report::Report>();
    r->title = vAGRUPAR_POR_IDADE ? QStringLiteral("Acerto ") : QStringLiteral("Acerto");
    r->data = Q_RelatorioA;
    const double largura = r->printableWidthMm();
    // These helpers look their values up at print time, which is why a stored layout can show
    // another order's header and parameters. They keep bare char pointers, so pass them string
    // literals and not temporary buffers.
    auto cab = [this](const char *k) { return [this, k](report::Context &) { return cabecalhoA_.value(QString::fromLatin1(k)); }; };
    auto param = [this](const char *campo) {
        return [this, campo](report::Context &) -> QVariant {
            return Q_Parametros->isEmpty() ? QVariant() : Q_Parametros->fieldByName(QString::fromLatin1(campo)).value();
        };
    };
    auto paramInt = [param](const char *campo) {
        auto p = param(campo);
        return [p](report::Context &c) { return db::variantToInt(p(c)); };
    };

    report::Band &h = r->pageHeader;
    // each of the rancher's accounts takes a line above the column heads
    const double contasAltura = 4.5 * std::max(contasPecuarista, 0);
    // With two accounts the header is 49 mm high: the account lines start at 34 and 38.5, the
    // column captions move from 35 to 44, and their rule falls at 48.3. The max turns the -1 of
    // "no block" into no extra height.
    h.height = 40 + contasAltura;
    if (auto logo = LogotipoEmpresa()) h.add(report::image(QRectF(0, 0, 30, 14), *logo));
    h.add(report::text(QRectF(34, 0, 60, 7), QStringLiteral("Acerto"))).size(13).setBold();
    struct Rot { const char *rotulo; const char *chave; double x, y; };
    // The second string is a key of cabecalhoA_, not a dataset column. Each value starts 31 mm to
    // the right of its caption, so the x positions have to leave that room.
    for (const Rot &l : {Rot{"Ordem Compra:", "ORDEM", 100, 0}, Rot{"Lote:", "LOTE", 150, 0}, Rot{"Assessor Pecuário:", "ASSESSOR", 34, 8},
                         Rot{"Pecuarista:", "PECUARISTA", 34, 13}, Rot{"Propriedade:", "PROPRIEDADE", 34, 18},
                         Rot{"Cidade:", "CIDADE", 34, 23}, Rot{"UF:", "UF", 120, 23}, Rot{"Data:", "DATA", 120, 8},
                         Rot{"Hora:", "HORA", 120, 13}}) {
        h.add(report::text(QRectF(l.x, l.y, 31, 4.5), S(l.rotulo))).size(7.5).setBold();
        h.add(report::computed(QRectF(l.x + 31, l.y, 60, 4.5), cab(l.chave))).size(7.5);
    }
    // The currency line is hidden when the setting is 55. A setting that is no number converts to
    // 0 and therefore shows the line.
    auto estrangeira = [](report::Context &) { return ParametroConfig(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() != 55; };
    h.add(report::text(QRectF(120, 18, 28, 4.5), QStringLiteral("Moneda:"))).size(7.5).setBold().when(estrangeira);
    h.add(report::computed(QRectF(148, 18, 40, 4.5), cab("MOEDA"))).size(7.5).when(estrangeira);
    std::vector<Coluna> cols = {{S("Espécie"), QStringLiteral("ESPECIE PESAGEM"), 18, {}},
                                {S("Classificação"), QStringLiteral("CLASSIFICACAO"), 26, {}},
                                {S("Tipificação"), QStringLiteral("TIPIFICACAO_NORMAL"), 22, {}},
                                {QStringLiteral("Qualidade"), QStringLiteral("DESCRICAO"), 22, {}}};
    // The age column goes in before the figures are appended, so it stands beside the other
    // descriptive columns. The choice is fixed into the layout, which is why the title key has to
    // tell the two variants apart.
    if (vAGRUPAR_POR_IDADE) cols.push_back({QStringLiteral("Idade"), QStringLiteral("ID_IDADE"), 16, {}});
    for (const Coluna &c : std::vector<Coluna>{{QStringLiteral("Qtde."), QStringLiteral("QUANTIDADE"), 10, kQtde},
                                               {QStringLiteral("Desconto(%)"), QStringLiteral("DESCONTO EFETUADO"), 17, QStringLiteral("##,###,###,##0.00")},
                                               {QStringLiteral("Bruto"), QStringLiteral("PESO"), 16, QStringLiteral("##,###,##0.00")},
                                               {S("Líquido"), QStringLiteral("PESO_LIQUIDO"), 16, QStringLiteral("##,###,###,##0.00")},
                                               {S("Unitário"), QStringLiteral("VALOR_UNITARIO"), 14, kBloco},
                                               {QStringLiteral("Total"), QStringLiteral("TOTAL"), 18, QStringLiteral(",#0.00##")}})
        cols.push_back(c);
    // Tests for zero or more, so a rancher without accounts still gets the heading, with no lines
    // under it.
    if (contasPecuarista >= 0) {
        h.add(report::text(QRectF(0, 29, 60, 4.5), S("CONTAS BANCÁRIAS"))).size(8).setBold();
        struct Conta {
            const char *rotulo, *campo;
            double x, largura, valor;
        };
        db::Query *q = Q_ContasBancariasEntidade;
        // The number of lines is fixed here but their content is read at print time. Each element
        // keeps its own row index and column name by value, since the loop variables are gone by
        // then.
        for (int i = 0; i < contasPecuarista; ++i) {
            const double y = 34 + 4.5 * i;
            for (const Conta &c : {Conta{"Banco:", "BANCO_DESCRICAO", 0, 11, 72},
                                   Conta{"Agência:", "CODIGO_DIGITO_AGENCIA", 85, 14, 24},
                                   Conta{"Conta Corrente:", "CODIGO_DIGITO_CONTA", 125, 26, 39}}) {
                h.add(report::text(QRectF(c.x, y, c.largura, 4), S(c.rotulo))).size(7.5).setBold();
                const QString campo = QString::fromLatin1(c.campo);
                h.add(report::computed(QRectF(c.x + c.largura, y, c.valor, 4), [q, i, campo](report::Context &) {
                    // Reads by row index, without moving the dataset's current row. A closed
                    // dataset, a row that no longer exists or an unknown column gives a blank cell
                    // instead of an invalid access.
                    const int coluna = q->fieldIndex(campo);
                    return q->active() && i < q->recordCount() && coluna >= 0 ? db::variantToString(q->valueAt(i, coluna))
                                                                             : QString();
                })).size(7.5);
            }
        }
    }
    colunas(*r, h, 35 + contasAltura, cols, 6.5);

    r->pageFooter.height = 6;
    r->pageFooter.add(report::hline(0, largura, 0.3));
    r->pageFooter.add(report::text(QRectF(0, 1, 40, 4), QStringLiteral("Valto"))).size(7);
    // The user name is read while the layout is built and stays with it, whereas the issue time
    // below is worked out on printing.
    r->pageFooter.add(report::text(QRectF(42, 1, 50, 4), UsuarioBanco())).size(7);
    r->pageFooter.add(report::computed(QRectF(95, 1, 60, 4), [](report::Context &) {
        return S("Emissão: ") + rodapeData("dd/MM/yyyy HH:mm:ss");
    })).size(7);
    r->pageFooter.add(report::text(QRectF(largura - 30, 1, 30, 4), QStringLiteral("Pag.: {page}"))).size(7).right();

    report::Band &s = r->summary;
    // the summary shows the last row's values
    s.beforePrint = [](report::Context &c) {
        // Elements made with valor read the current row, so the cursor is moved before the band
        // prints. The check leaves a missing or empty dataset alone.
        if (db::Query *q = c.query(); q && !q->isEmpty()) q->last();
    };
    // A provisional height; the real one is set at the end, once the position of the last line is
    // known.
    s.height = 100;
    s.add(report::hline(0, largura, 0.3));
    s.add(report::text(QRectF(0, 1, 30, 4), QStringLiteral("Totais"))).size(8).setBold();
    // The total quantity, the average price and the grand total come ready-made from the row,
    // while the two weights are added up by the report engine through soma.
    s.add(valor(QRectF(60, 1, 20, 4), QStringLiteral("QUANTIDADE_TOTAL"), kQtde)).size(7.5);
    soma(s, QRectF(85, 1, 25, 4), QStringLiteral("PESO"), QStringLiteral(",#0.00##")).size(7.5);
    soma(s, QRectF(112, 1, 25, 4), QStringLiteral("PESO_LIQUIDO"), QStringLiteral(",#0.00##")).size(7.5);
    s.add(valor(QRectF(139, 1, 22, 4), QStringLiteral("VALOR_UNITARIO_MEDIO"), kBloco)).size(7.5);
    s.add(report::computed(QRectF(162, 1, largura - 162, 4), [](report::Context &c) {
        // Trimmed and upper-cased before comparing, so "Dolar " also matches. Dollar amounts get a
        // USD prefix, guarani amounts a GS prefix and no decimals, and any other currency prints
        // without a prefix.
        const QString moeda = c.value(QStringLiteral("DESCRICAO_MOEDA")).toString().trimmed().toUpper();
        const QString mascara = moeda == QLatin1String("DOLAR")     ? QStringLiteral("\"USD \",#0.00##")
                                : moeda == QLatin1String("GUARANI") ? QStringLiteral("\"GS \",#0")
                                                                     : QStringLiteral(",#0.00##");
        return mascarado(c.value(QStringLiteral("TOTAL_GERAL")), mascara);
    })).size(7.5).right().setBold();

    // Governs the three bonus lines and also the rule above the grand total, so they show or hide
    // together with PROGRAMA_BONUS.
    auto bonusVisivel = [paramProg = std::function<bool(report::Context &)>([](report::Context &c) {
        return db::variantToInt(c.value(QStringLiteral("PROGRAMA_BONUS"))) == 1;
    })](report::Context &c) { return paramProg(c); };
    struct Bonus { const char *rotulo; const char *perc; const char *valor; double y; };
    for (const Bonus &b : {Bonus{"Bônus Fidelidade", "PERC_BONUS_FIDELIDADE", "BONUS_FIDELIDADE", 8},
                           Bonus{"Bônus U.E.", "PERC_BONUS_UE", "BONUS_UE", 12.5}, Bonus{"Bônus Qualidade", "PERC_BONUS_QUALIDADE", "BONUS_QUALIDADE", 17}}) {
        const QString perc = QString::fromLatin1(b.perc);
        s.add(report::text(QRectF(0, b.y, 32, 4), S(b.rotulo))).size(7.5).setBold().when(bonusVisivel);
        s.add(report::computed(QRectF(32, b.y, 18, 4), [perc](report::Context &c) { return mascarado(c.value(perc), kBloco) + QStringLiteral(" %"); }))
            .size(7.5).right().when(bonusVisivel);
        s.add(valor(QRectF(52, b.y, 28, 4), QString::fromLatin1(b.valor), kBloco)).size(7.5).when(bonusVisivel);
    }
    // deductions
    const double xd = 95;
    // Lets a company parameter rename a deduction. A blank parameter, or an empty parameter
    // dataset, falls back to the built-in caption, so the line is never left unnamed.
    auto rotuloParam = [param](const char *campo, const char *padrao) {
        auto p = param(campo);
        return [p, padrao](report::Context &c) {
            const QString t = p(c).toString().trimmed();
            return t.isEmpty() ? S(padrao) : t;
        };
    };
    // One deduction line: how its caption is found, the column of its amount and an optional
    // condition. An empty condition means the line prints regardless.
    struct Deducao { std::function<QString(report::Context &)> rotulo; const char *campo; std::function<bool(report::Context &)> quando; };
    const std::vector<Deducao> deducoes = {
        {[](report::Context &) { return QStringLiteral("IRRF"); }, "VALOR_IRRF", {}},
        {[](report::Context &) { return QStringLiteral("CSLL"); }, "VALOR_CSLL", {}},
        {[paramInt](report::Context &c) { return paramInt("DIGITA_FUNRURAL_ORDEM_COMPRA")(c) == 1 ? QStringLiteral("Descontos") : QStringLiteral("Despesas"); },
         "DESPESAS", {}},
        {[](report::Context &) { return QStringLiteral("Adiantamento"); }, "VALOR_ADIANTAMENTO", {}},
        {rotuloParam("DESCRICAO_FUNRURAL", "Funrural"), "VALOR_FUNRURAL",
         [](report::Context &c) { return db::variantToInt(c.value(QStringLiteral("IMPRIME_INSS"))) == 1; }},
        {[rp = rotuloParam("DESCRICAO_CAMPO_FUNDEPEC", "Fundepec")](report::Context &c) {
             // A positive VALOR_FUNDESA changes the caption alone and takes precedence over the
             // company's own wording; the amount is read from VALOR_FUNDEPEC in both cases.
             const auto f = db::variantToDecimal(c.value(QStringLiteral("VALOR_FUNDESA")));
             return f && *f > Decimal(0) ? QStringLiteral("Fundesa") : rp(c);
         },
         "VALOR_FUNDEPEC", {}},
        {rotuloParam("DESCRICAO_CAMPO_FUNDEINFRA", "Fundeinfra"), "VALOR_FUNDEINFRA", {}},
    };
    double y = 8;
    for (const Deducao &d : deducoes) {
        auto &rot = s.add(report::computed(QRectF(xd, y, 32, 4), d.rotulo)).size(7.5).setBold();
        auto &val = s.add(valor(QRectF(xd + 32, y, 28, 4), QString::fromLatin1(d.campo), kBloco)).size(7.5);
        // A std::function without a target must not be called, so the condition is attached just
        // where one was given. Caption and amount get the same one, otherwise one could print
        // without the other.
        if (d.quando) {
            rot.when(d.quando);
            val.when(d.quando);
        }
        // The position advances for hidden lines too, so a suppressed Funrural leaves a gap and
        // the lines below keep their place. Seven deductions take y from 8 to 39.5.
        y += 4.5;
    }
    // One parameter switches freight, GTA and commission together. They sit on the left under the
    // bonus lines, at 26, 30.5 and 35, and so end at 39, just above the rule at 40.
    auto frete = [paramInt](report::Context &c) { return paramInt("IMPR_FRETE_COMISS_DESPESA_GTA")(c) == 1; };
    double yf = 26;
    for (auto [rotulo, campo] : {std::pair{"Valor Frete", "VALOR_FRETE"}, std::pair{"Valor GTA", "VALOR_GTA"},
                                 std::pair{"Valor Comissão", "VALOR_COMISSAO"}}) {
        s.add(report::text(QRectF(0, yf, 32, 4), S(rotulo))).size(7.5).setBold().when(frete);
        s.add(valor(QRectF(52, yf, 28, 4), QString::fromLatin1(campo), kBloco)).size(7.5).when(frete);
        yf += 4.5;
    }
    s.add(report::hline(xd, largura, y + 0.5)).when(bonusVisivel);
    // the amount always prints, so its caption does too
    s.add(report::text(QRectF(xd, y + 1, 32, 4.5), QStringLiteral("Total Geral"))).size(8).setBold();
    s.add(valor(QRectF(xd + 32, y + 1, 28, 4.5), QStringLiteral("VALOR_TOTAL_GERAL"), kBloco)).size(8).setBold();
    y += 7;
    s.add(report::text(QRectF(0, y, 30, 4), QStringLiteral("Vencimento(s):"))).size(7.5).setBold();
    // The prefix names the pipeline registered below as Q_AcertoFormaPagamento, because the due
    // dates come from another dataset than the statement rows. Rename one and the other has to
    // follow.
    s.add(report::memo(QRectF(30, y, largura - 30, 4), QStringLiteral("Q_ACERTOFORMAPAGAMENTO.VENCIMENTO"))).size(7.5);
    y += 5;
    s.add(report::text(QRectF(0, y, 30, 4), S("Observações:"))).size(7.5).setBold();
    s.add(report::memo(QRectF(30, y, largura - 30, 4), QStringLiteral("OBSERVACOES_ACERTO"))).size(7.5);
    // Replaces the provisional 100. With seven deductions y is 39.5 after the loop, 46.5 at the
    // due dates and 51.5 at the remarks, which makes the band 57.5 mm high. A new deduction adds
    // 4.5 without further changes.
    s.height = y + 6;
    r->addPipeline(QStringLiteral("Q_AcertoFormaPagamento"), Q_AcertoFormaPagamento);
    s.subReports.push_back({fetos(Q_PesagemFeto, QPageLayout::Portrait), {}, {}});
    // The conditions read the window's flags when the report prints, so a stored layout follows
    // the latest preparaRelatorioA(). The two blocks exclude each other because that method sets
    // at most one of these flags.
    s.subReports.push_back({contas(Q_AllContasBancarias2, S("Contas Bancárias:  SR2")), {}, [this](report::Context &) { return contasSR2_; }});
    s.subReports.push_back({contas(Q_AcertoContasBancarias, S("Contas Bancárias:  SR5")), {}, [this](report::Context &) { return contasSR5_; }});
    relA_ = std::move(r);
    return *relA_;
}

// Builds two statements that share their header, footer and sub-reports: the portrait one for B
// and C, and the landscape contract one. Each has its own slot, so switching between them does not
// force a rebuild. As in relatorioA(), the trailing space in the title marks the age variant and
// triggers the rebuild when that option changes.
report::Report &TF_OrdemCompraDetalheRelAdiantamento::relatorioB(bool contrato) {
    std::unique_ptr<report::Report> &guardado = contrato ? relContrato_ : relB_;
    const QString titulo = QStringLiteral("Acerto") + (vAGRUPAR_POR_IDADE ? QStringLiteral(" ") : QString());
    if (guardado && guardado->title == titulo) return *guardado;
    auto r = std::make_unique<report::Report>();
    r->title = titulo;
    // Has to come before the printable width is read, since every position and column width below
    // is derived from it.
    r->orientation = contrato ? QPageLayout::Landscape : QPageLayout::Portrait;
    db::Query *q = contrato ? Q_RelatorioContrato : Q_RelatorioB;
    r->data = q;
    const double largura = r->printableWidthMm();
    // The contract table has eighteen columns, nineteen with age, so it takes a smaller font as
    // well as the wider page.
    const double fonte = contrato ? 5.8 : 6.5;

    r->titleBand.height = 16;
    if (auto logo = LogotipoEmpresa()) r->titleBand.add(report::image(QRectF(0, 0, 30, 14), *logo));
    r->titleBand.add(report::text(QRectF(34, 2, 60, 8), QStringLiteral("Acerto"))).size(13).setBold();

    // A group per SEQUENCIA, each starting on a new page with its own header, columns, totals and
    // deductions. gh and gf below refer to bands inside g, so all work on them must be finished
    // before g is moved into the report.
    report::Group g;
    g.field = QStringLiteral("SEQUENCIA");
    g.newPage = true;
    report::Band &gh = g.header;
    gh.height = 30;
    struct Rot { const char *rotulo; const char *campo; double x, y; };
    for (const Rot &l : {Rot{"Ordem Compra:", "ID_ORDEM_COMPRA_GADO", 0, 0}, Rot{"Lote / Sequencia:", "LOTE", 70, 0},
                         Rot{"Assessor Pecuário:", "ASSESSOR", 0, 5}, Rot{"Pecuarista:", "PECUARISTA", 0, 10},
                         Rot{"Propriedade:", "PROPRIEDADE", 0, 15}, Rot{"Cidade:", "CIDADE", 0, 20}, Rot{"UF:", "UF", 90, 20},
                         Rot{"Data:", "DATA_ABATE", 130, 0}, Rot{"Hora:", "HORA", 130, 5}}) {
        gh.add(report::text(QRectF(l.x, l.y, 31, 4.5), S(l.rotulo))).size(7.5).setBold();
        auto &f = gh.add(report::field(QRectF(l.x + 31, l.y, 60, 4.5), QString::fromLatin1(l.campo))).size(7.5);
        // The date and the order number need their own formats; the remaining fields print as
        // plain text.
        if (QLatin1String(l.campo) == QLatin1String("DATA_ABATE")) f.date();
        if (QLatin1String(l.campo) == QLatin1String("ID_ORDEM_COMPRA_GADO")) f.integer();
    }
    // Joins an amount to the unit held in a second column of the same row, so the figure can be
    // read whatever unit applies to that row. The result is text, hence these columns use the text
    // function and leave the mask empty.
    auto comUnidade = [](const char *campo, const char *unidade) {
        return [campo, unidade](report::Context &c) {
            return mascarado(c.value(QString::fromLatin1(campo)), kValor) + QLatin1Char(' ') + c.text(QString::fromLatin1(unidade));
        };
    };
    // Called between the descriptive columns and the figures in both branches, so the age column
    // takes the same place in either table.
    auto idade = [this](std::vector<Coluna> &cols) {
        if (vAGRUPAR_POR_IDADE) cols.push_back({QStringLiteral("Idade"), QStringLiteral("ID_IDADE"), 14, {}});
    };
    std::vector<Coluna> cols;
    if (!contrato) {
        cols = {{S("Espécie"), QStringLiteral("ESPECIE"), 16, {}}, {S("Classificação"), QStringLiteral("CLASSIFICACAO"), 24, {}},
                {S("Tipificação"), QStringLiteral("TIPIFICACAO"), 20, {}}, {QStringLiteral("Qualidade"), QStringLiteral("QUALIDADE"), 20, {}}};
        idade(cols);
        for (const Coluna &c : std::vector<Coluna>{
                 {QStringLiteral("Desc."), QStringLiteral("PERCENTUAL_DESCONTO"), 9, {},
                  [](report::Context &c) {
                      // A zero discount prints blank, like a missing one, so that rows with a real
                      // discount stand out.
                      const auto d = db::variantToDecimal(c.value(QStringLiteral("PERCENTUAL_DESCONTO")));
                      return d && !d->isZero() ? formataMascara(*d, QStringLiteral("0 %")) : QString();
                  }},
                 {QStringLiteral("Qtde."), QStringLiteral("QUANTIDADE"), 10, kQtde},
                 {S("Líquido"), QStringLiteral("PESO_LIQUIDO"), 15, kValor},
                 {S("Unitário"), QStringLiteral("VALOR_UNITARIO"), 14, QStringLiteral("#,0.0000;-#,0.0000")},
                 {QStringLiteral("@ Total"), QStringLiteral("ARROBA"), 13, kValor},
                 {S("@ Média"), QStringLiteral("ARROBA_MEDIA"), 11, kValor},
                 {QStringLiteral("Total"), QStringLiteral("VALOR_TOTAL"), 17, kValor}})
            cols.push_back(c);
    } else {
        cols = {{S("Espécie"), QStringLiteral("ESPECIE"), 14, {}}, {QStringLiteral("Faixa de Pesagem"), QStringLiteral("FAIXA_PESAGEM"), 18, {}},
                {QStringLiteral("Destino"), QStringLiteral("TIPIFICACAO"), 16, {}}, {QStringLiteral("Qualidade"), QStringLiteral("QUALIDADE"), 16, {}}};
        idade(cols);
        for (const Coluna &c : std::vector<Coluna>{
                 {S("Habilitação"), QStringLiteral("HABILITACAO"), 11, {}},
                 {S("Classificação"), QStringLiteral("CLASSIFICACAO"), 16, {}},
                 {QStringLiteral("Qtde."), QStringLiteral("QUANTIDADE"), 9, kQtde},
                 {S("Líquido"), QStringLiteral("PESO_LIQUIDO"), 13, kValor},
                 {QStringLiteral("@ Total"), QStringLiteral("ARROBA"), 11, kValor},
                 {S("@ Média"), QStringLiteral("ARROBA_MEDIA"), 9, kValor},
                 {QStringLiteral("Valor Base"), QStringLiteral("VALOR_BASE"), 13, QStringLiteral("#,0.0000;-#,0.0000")},
                 {S("Bônus/Desconto"), QStringLiteral("VALOR_BONUS_DESCONTO"), 16, {}, comUnidade("VALOR_BONUS_DESCONTO", "UNIDADE_BONUS_DESCONTO")},
                 {S("(+) Habilitação"), QStringLiteral("ACRESCIMO_HABILITACAO"), 14, {},
                  comUnidade("ACRESCIMO_HABILITACAO", "UNIDADE_ACRESCIMO_HABILITACAO")},
                 {QStringLiteral("Negociado"), QStringLiteral("VALOR_NEGOCIADO"), 12, kValor},
                 {QStringLiteral("(-) Faixa Peso"), QStringLiteral("DESCONTO_CLASSIFICACAO"), 14, {},
                  comUnidade("DESCONTO_CLASSIFICACAO", "UNIDADE_DESCONTO_CLASSIFICACAO")},
                 {QStringLiteral("(-) Destino"), QStringLiteral("DESCONTO_TIPIFICACAO"), 12, {},
                  comUnidade("DESCONTO_TIPIFICACAO", "UNIDADE_DESCONTO_TIPIFICACAO")},
                 {QStringLiteral("Valor Acerto"), QStringLiteral("VALOR_ACERTO"), 12, kValor},
                 {QStringLiteral("Valor Total"), QStringLiteral("VALOR_TOTAL"), 13, kValor}})
            cols.push_back(c);
    }
    // The captions go into the group header rather than the page header, so they come after the
    // identification of each sequence. The rule falls at 29.8, just inside the 30 mm band.
    colunas(*r, gh, 25.5, cols, fonte);

    // group footer: sums, averages, the deductions and the net, then the summaries
    report::Band &gf = g.footer;
    // Five deduction lines start at 12 and step by 4.5, so the last one ends at 34, within this
    // height. The sub-reports are attached to this footer and need no room here.
    gf.height = 40;
    gf.add(report::hline(0, largura, 0.3));
    double x = 0;
    // These four are sums over the group, placed at 44 mm steps. The averages further down can't
    // be added up, so they are read as finished values from the row.
    for (auto [rotulo, campo, mascara] : {std::tuple{"Qtde.", "QUANTIDADE", kQtde}, std::tuple{"Líquido", "PESO_LIQUIDO", kValor},
                                          std::tuple{"@ Total", "ARROBA", kValor}, std::tuple{"Total", "VALOR_TOTAL", kValor}}) {
        gf.add(report::text(QRectF(x, 1, 18, 4), S(rotulo))).size(7).setBold();
        soma(gf, QRectF(x + 14, 1, 26, 4), QString::fromLatin1(campo), mascara).size(7);
        x += 44;
    }
    gf.add(report::text(QRectF(0, 6, 30, 4), S("@ Média Geral:"))).size(7).setBold();
    gf.add(valor(QRectF(26, 6, 20, 4), QStringLiteral("TOTAL_ARROBA"), kValor)).size(7);
    if (!contrato) {
        gf.add(report::text(QRectF(50, 6, 30, 4), S("Unitário Médio:"))).size(7).setBold();
        gf.add(valor(QRectF(76, 6, 24, 4), QStringLiteral("MEDIA_VALOR_UNITARIO"), QStringLiteral("#,0.0000;-#,0.0000"))).size(7);
    } else {
        // The four averages step by 50 mm and the last one ends at 246 mm, which fits across the
        // landscape page and not the portrait one.
        double xm = 50;
        for (auto [rotulo, campo] : {std::pair{"Média Base:", "MEDIA_VALOR_BASE"}, std::pair{"Média Bônus:", "MEDIA_VALOR_BONUS_DESCONTO"},
                                     std::pair{"Média Habilitação:", "MEDIA_ACRESCIMO_HABILITACAO"},
                                     std::pair{"Média Negociado:", "MEDIA_VALOR_NEGOCIADO"}}) {
            gf.add(report::text(QRectF(xm, 6, 28, 4), S(rotulo))).size(7).setBold();
            gf.add(valor(QRectF(xm + 26, 6, 20, 4), QString::fromLatin1(campo), kValor)).size(7);
            xm += 50;
        }
    }
    // Caption and amount take 40 mm each, so the block ends exactly at the right edge in both
    // orientations.
    const double xd = largura - 80;
    double y = 12;
    // Chooses the caption by the same test as layout A, but here the alternative is a fixed text
    // and not the company's parameter.
    auto fundepec = [this](report::Context &c) {
        const auto f = db::variantToDecimal(c.value(QStringLiteral("VALOR_FUNDESA")));
        if (f && *f > Decimal(0)) return QStringLiteral("Fundesa");
        return QStringLiteral("FundePec:");
    };
    // The first pair spells out its type so that every caption, whether lambda or fundepec,
    // converts to the same std::function; the lambdas' own types all differ and the list could not
    // be deduced from them.
    for (auto [rotulo, campo] : {std::pair<std::function<QString(report::Context &)>, const char *>{
                                     [](report::Context &) { return QStringLiteral("Adiantamento"); }, "ADIANTAMENTO"},
                                 {[](report::Context &) { return QStringLiteral("Funrural:"); }, "FUNRURAL"},
                                 {fundepec, "VALOR_FUNDEPEC"},
                                 {[](report::Context &) { return QStringLiteral("FundeInfra"); }, "VALOR_FUNDEINFRA"},
                                 {[](report::Context &) { return S("Valor Líquido:"); }, "VALOR_LIQUIDO"}}) {
        gf.add(report::computed(QRectF(xd, y, 40, 4), rotulo)).size(7.5).setBold();
        gf.add(valor(QRectF(xd + 40, y, 40, 4), QString::fromLatin1(campo), kValor)).size(7.5);
        y += 4.5;
    }
    // producer invoices, layout C only
    auto layoutC = [this](report::Context &) { return layoutAcerto() == QLatin1String("C"); };
    auto notas = filho(Q_NotasProdutor, r->orientation);
    notas->detail.height = 14;
    for (auto [rotulo, campo, yy] : {std::tuple{"Notas Recebidas: ", "NOTAS", 0.0}, std::tuple{"Valor Notas Recebidas: ", "VALOR_NOTAS", 4.5},
                                     std::tuple{"Complemento / Devolução: ", "COMPLEMENTO", 9.0}}) {
        notas->detail.add(report::text(QRectF(0, yy, 45, 4), S(rotulo))).size(7.5).setBold();
        // valor aligns to the right; this amount is turned back to the left so that it lines up
        // with the text of the lines above and below it.
        if (QLatin1String(campo) == QLatin1String("VALOR_NOTAS"))
            notas->detail.add(valor(QRectF(45, yy, 40, 4), QString::fromLatin1(campo), QStringLiteral("#,0.00"))).size(7.5).align =
                Qt::AlignLeft | Qt::AlignVCenter;
        else if (QLatin1String(campo) == QLatin1String("COMPLEMENTO"))
            notas->detail.add(report::computed(QRectF(45, yy, largura - 130, 4), [](report::Context &c) {
                // The difference and its explanatory text share one cell. No separator is added,
                // so any space between them has to come from the text itself.
                return mascarado(c.value(QStringLiteral("DIFERENCA")), QStringLiteral("#,0.00")) + c.text(QStringLiteral("COMPLEMENTO"));
            })).size(7.5);
        else
            notas->detail.add(report::field(QRectF(45, yy, largura - 130, 4), QString::fromLatin1(campo))).size(7.5);
    }
    // Each link pairs a parameter of the sub-report's dataset with a column of the statement row.
    // The gross total is passed along with the order, as valor_acerto.
    gf.subReports.push_back({notas,
                             {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), QStringLiteral("ID_ORDEM_COMPRA_GADO")},
                              {QStringLiteral("valor_acerto"), QStringLiteral("VALOR_TOTAL_BRUTO")}},
                             layoutC});
    // The lot of the current group is bound through the link, so each sequence shows its own fetus
    // weighings.
    gf.subReports.push_back({fetos(Q_PesagemFeto, r->orientation), {{QStringLiteral("id_lote_abate"), QStringLiteral("ID_LOTE_ABATE")}}, {}});
    auto qualidade = filho(Q_ResumoQualidadeB, r->orientation);
    qualidade->titleBand.height = 10;
    qualidade->titleBand.add(report::text(QRectF(0, 1, 100, 4), S("Resumo por Acabamento de Carcaça"))).size(8).setBold();
    colunas(*qualidade, qualidade->titleBand, 5.5,
            {{QStringLiteral("Qualidade"), QStringLiteral("QUALIDADE"), 40, {}}, {QStringLiteral("Qtde."), QStringLiteral("QUANTIDADE"), 14, kQtde},
             {S("Líquido"), QStringLiteral("PESO_LIQUIDO"), 18, kValor}, {QStringLiteral("%"), QStringLiteral("PERCENTUAL"), 10, QStringLiteral("0")},
             {S("Média kg"), QStringLiteral("MEDIA_PESO"), 16, kValor}, {S("Média @"), QStringLiteral("MEDIA_ARROBA"), 16, kValor}},
            7);
    // Linked by order and sequence together; with the order alone every group would repeat the
    // summary of the whole order.
    gf.subReports.push_back({qualidade,
                             {{QStringLiteral("ordem_compra"), QStringLiteral("ID_ORDEM_COMPRA_GADO")},
                              {QStringLiteral("sequencia"), QStringLiteral("SEQUENCIA")}},
                             {}});
    auto idades = filho(Q_ResumoIdadeB, r->orientation);
    idades->titleBand.height = 10;
    idades->titleBand.add(report::text(QRectF(0, 1, 100, 4), QStringLiteral("Resumo por Idade do Animal"))).size(8).setBold();
    colunas(*idades, idades->titleBand, 5.5,
            {{QStringLiteral("Idade"), QStringLiteral("IDADE"), 40, {}}, {QStringLiteral("Qtde."), QStringLiteral("QUANTIDADE"), 14, kQtde},
             {S("Líquido"), QStringLiteral("PESO_LIQUIDO"), 18, kValor}, {S("Média kg"), QStringLiteral("MEDIA_PESO"), 16, kValor},
             {S("Média @"), QStringLiteral("MEDIA_ARROBA"), 16, kValor}},
            7);
    // Has no print condition, so this summary is attached whether or not the settlement is grouped
    // by age.
    gf.subReports.push_back({idades,
                             {{QStringLiteral("ordem_compra"), QStringLiteral("ID_ORDEM_COMPRA_GADO")},
                              {QStringLiteral("sequencia"), QStringLiteral("SEQUENCIA")}},
                             {}});
    // Moving g ends the use of gh and gf. The sub-reports go along, as the footer holds them by
    // shared pointer.
    r->groups.push_back(std::move(g));

    r->pageFooter.height = 6;
    r->pageFooter.add(report::hline(0, largura, 0.3));
    r->pageFooter.add(report::text(QRectF(0, 1, 40, 4), QStringLiteral("Valto"))).size(7);
    r->pageFooter.add(report::field(QRectF(42, 1, 50, 4), QStringLiteral("USER"))).size(7);
    r->pageFooter.add(report::computed(QRectF(95, 1, 60, 4), [](report::Context &) { return rodapeData("dd/MM/yyyy HH:mm"); })).size(7);
    r->pageFooter.add(report::text(QRectF(largura - 30, 1, 30, 4), QStringLiteral("{page}/{pages}"))).size(7).right();

    // Printed once at the end of the report, after the last group, so the due date and the remarks
    // are not repeated per sequence.
    r->summary.height = 12;
    r->summary.add(report::text(QRectF(0, 1, 25, 4), QStringLiteral("Vencimento:"))).size(7.5).setBold();
    r->summary.add(report::field(QRectF(25, 1, 40, 4), QStringLiteral("VENCIMENTO"))).size(7.5).date();
    r->summary.add(report::text(QRectF(0, 6, 25, 4), S("Observações:"))).size(7.5).setBold();
    r->summary.add(report::memo(QRectF(25, 6, largura - 25, 4), QStringLiteral("OBSERVACAO"))).size(7.5);
    // guardado refers to the member slot picked at the top, so this stores the layout in
    // relContrato_ or relB_.
    guardado = std::move(r);
    return *guardado;
}

// Built once and kept without a key, since no option of the window changes its shape. Another
// order or lot is shown by reopening the datasets, which is why abreRomaneioH() loads them before
// asking for this layout.
report::Report &TF_OrdemCompraDetalheRelAdiantamento::relatorioRomaneioH() {
    if (relH_) return *relH_;
    auto r = std::make_unique<report::Report>();
    r->title = QStringLiteral("Romaneo de Faena");
    r->data = Q_RomaneioAbate;
    const double largura = r->printableWidthMm();
    const QString peso = QStringLiteral("##,###,##0.00");
    report::Band &h = r->pageHeader;
    h.height = 42;
    if (auto logo = LogotipoEmpresa()) h.add(report::image(QRectF(0, 0, 30, 14), *logo));
    h.add(report::text(QRectF(34, 0, 80, 7), QStringLiteral("Romaneo de Faena"))).size(13).setBold();
    struct Rot { const char *rotulo; const char *campo; double x, y; };
    for (const Rot &l : {Rot{"Pecuarista:", "PECUARISTA", 0, 15}, Rot{"Propriedade:", "PROPRIEDADE", 0, 20},
                         Rot{"Curral:", "CURRAL", 120, 20}, Rot{"Endereço:", "ENDERECO", 0, 25}, Rot{"OC:", "ID_ORDEM_COMPRA_GADO", 120, 15},
                         Rot{"Cidade:", "CIDADE", 0, 30}, Rot{"Moeda:", "MOEDA", 120, 25},
                         Rot{"Quantidade:", "QUANTIDADE_CABECA", 120, 30}, Rot{"Data de Abate:", "DATA_ABATE", 120, 8},
                         Rot{"Lote:", "NUMERO_LOTE", 120, 0}, Rot{"Estabelecimento:", "ESTABELECIMENTO", 0, 8}}) {
        h.add(report::text(QRectF(l.x, l.y, 26, 4.5), S(l.rotulo))).size(7.5).setBold();
        auto &f = h.add(report::field(QRectF(l.x + 26, l.y, 60, 4.5), QString::fromLatin1(l.campo))).size(7.5);
        if (QLatin1String(l.campo) == QLatin1String("DATA_ABATE")) f.date();
        // Order number and head count are printed as whole numbers; the other fields keep the
        // default text format.
        if (QLatin1String(l.campo) == QLatin1String("ID_ORDEM_COMPRA_GADO") || QLatin1String(l.campo) == QLatin1String("QUANTIDADE_CABECA"))
            f.integer();
    }
    // The CG column reads a field whose name itself carries accents, so it is converted with S and
    // not written as a plain literal. In the mask of the last column the third section stands for
    // zero, so a range whose upper limit is zero shows a dash instead of 0.00.
    colunas(*r, h, 37,
            {{QStringLiteral("Categoria"), QStringLiteral("DESCRICAO_ESPECIE"), 26, {}}, {QStringLiteral("CG"), S("TIPIFICAÇÃO"), 26, {}},
             {QStringLiteral("Banda Um"), QStringLiteral("SEQBANDA1"), 14, {}}, {QStringLiteral("Kilos"), QStringLiteral("PESO"), 16, peso},
             {QStringLiteral("Banda Dois"), QStringLiteral("SEQBANDA2"), 14, {}}, {QStringLiteral("Kilos"), QStringLiteral("PESO2"), 16, peso},
             {QStringLiteral("Total"), QStringLiteral("TOTAL"), 18, peso}, {QStringLiteral("Desde"), QStringLiteral("PESO_INICIAL"), 14, QStringLiteral("#0.00")},
             {S("Até"), QStringLiteral("PESO_FINAL"), 14, QStringLiteral("#0.00;;  -    ")}},
            7);
    r->pageFooter.height = 6;
    r->pageFooter.add(report::hline(0, largura, 0.3));
    r->pageFooter.add(report::text(QRectF(0, 1, 30, 4), QStringLiteral("Valto"))).size(7);
    r->pageFooter.add(report::text(QRectF(32, 1, 60, 4), S("Usuário: ") + UsuarioBanco())).size(7);
    r->pageFooter.add(report::computed(QRectF(95, 1, 60, 4), [](report::Context &) {
        return S("Emissão:") + QLatin1Char(' ') + rodapeData("dd/MM/yyyy") + QLatin1Char(' ') + rodapeData("HH:mm");
    })).size(7);
    r->pageFooter.add(report::text(QRectF(largura - 30, 1, 30, 4), QStringLiteral("{page}/{pages}"))).size(7).right();

    report::Band &s = r->summary;
    s.height = 6;
    s.add(report::hline(0, largura, 0.3));
    s.add(report::text(QRectF(0, 1, 30, 4), QStringLiteral("TOTAL"))).size(8).setBold();
    const double w = largura / 154.0;
    s.add(valor(QRectF(66 * w, 1, 16 * w, 4), QStringLiteral("PESO_TOTAL1"), peso)).size(7.5).setBold();
    s.add(valor(QRectF(96 * w, 1, 16 * w, 4), QStringLiteral("PESO_TOTAL2"), peso)).size(7.5).setBold();
    s.add(valor(QRectF(112 * w, 1, 18 * w, 4), QStringLiteral("TOTAL_GERAL"), peso)).size(7.5).setBold();

    const QString q1 = QStringLiteral("#,0.0;-#,0.0"), p2 = QStringLiteral("#,0.00;-#,0.00");
    // The two summaries carry no links: abreRomaneioH() opens their datasets with the same order,
    // filter and lot as the list, so the three agree without binding anything while printing.
    auto geral = filho(Q_ResumoRomaneioAbate);
    geral->titleBand.height = 10;
    geral->titleBand.add(report::text(QRectF(0, 1, 60, 4), QStringLiteral("Total Geral"))).size(8).setBold();
    colunas(*geral, geral->titleBand, 5.5,
            {{S("Espécie"), QStringLiteral("DESCRICAO_ESPECIE"), 30, {}}, {S("Classificação Kg"), QStringLiteral("CLASSIFICACAO"), 30, {}},
             {QStringLiteral("CG"), QStringLiteral("TIPIFICACAO"), 26, {}}, {QStringLiteral("Quantidade"), QStringLiteral("QUANTIDADE"), 16, q1},
             {QStringLiteral("Peso"), QStringLiteral("PESO"), 18, p2}, {S("Média"), QStringLiteral("MEDIA"), 16, p2}},
            7);
    // A footer closes each run of equal DESCRICAO_ESPECIE, so the rows have to arrive ordered by
    // species, or one species would get several footers.
    report::Group porEspecie;
    porEspecie.field = QStringLiteral("DESCRICAO_ESPECIE");
    porEspecie.footer.height = 5;
    // The column weights above add up to 136, so gw is the width of one unit. Quantity starts
    // after 30 + 30 + 26 = 86, weight at 102 and average at 120, which puts the totals under their
    // columns. Changing a weight means changing these numbers too.
    const double gw = geral->printableWidthMm() / 136.0;
    porEspecie.footer.add(report::field(QRectF(0, 0.5, 60 * gw, 4), QStringLiteral("DESCRICAO_ESPECIE"))).size(7).setBold();
    porEspecie.footer.add(valor(QRectF(86 * gw, 0.5, 16 * gw - 0.5, 4), QStringLiteral("QUANTIDADE_ESPECIE"), q1)).size(7).setBold();
    porEspecie.footer.add(valor(QRectF(102 * gw, 0.5, 18 * gw - 0.5, 4), QStringLiteral("PESO_ESPECIE"), p2)).size(7).setBold();
    porEspecie.footer.add(valor(QRectF(120 * gw, 0.5, 16 * gw - 0.5, 4), QStringLiteral("MEDIA_ESPECIE"), p2)).size(7).setBold();
    geral->groups.push_back(std::move(porEspecie));
    s.subReports.push_back({geral, {}, {}});

    auto especies = filho(Q_ResumoRomaneioAbate2);
    especies->titleBand.height = 10;
    colunas(*especies, especies->titleBand, 4,
            {{S("Espécie"), QStringLiteral("DESCRICAO_ESPECIE"), 40, {}}, {QStringLiteral("Quantidade"), QStringLiteral("QUANTIDADE"), 20, q1},
             {QStringLiteral("Peso"), QStringLiteral("PESO"), 20, p2}, {S("Média"), QStringLiteral("MEDIA"), 20, p2}},
            7);
    // The three closing figures are ready-made columns of the dataset, not sums by the report
    // engine; the average in particular could not be had by adding up the rows.
    especies->summary.height = 14;
    const double ew = especies->printableWidthMm();
    especies->summary.add(report::text(QRectF(0, 1, 50, 4), QStringLiteral("Quantidade de Animais"))).size(7.5).setBold();
    especies->summary.add(valor(QRectF(50, 1, 30, 4), QStringLiteral("QUANTIDADE_TOTAL"), q1)).size(7.5);
    especies->summary.add(report::text(QRectF(0, 5, 50, 4), QStringLiteral("Total"))).size(7.5).setBold();
    especies->summary.add(valor(QRectF(50, 5, 30, 4), QStringLiteral("PESO_TOTAL"), p2)).size(7.5);
    especies->summary.add(report::text(QRectF(81, 5, 10, 4), QStringLiteral("Kg"))).size(7.5);
    especies->summary.add(report::text(QRectF(0, 9, 50, 4), S("Média"))).size(7.5).setBold();
    especies->summary.add(valor(QRectF(50, 9, 30, 4), QStringLiteral("MEDIA_TOTAL"), p2)).size(7.5);
    especies->summary.add(report::text(QRectF(81, 9, 10, 4), QStringLiteral("Kg"))).size(7.5);
    (void)ew;
    s.subReports.push_back({especies, {}, {}});
    relH_ = std::move(r);
    return *relH_;
}

// Loads the list and its two summaries with one set of parameters, so that the totals describe the
// same lots as the rows. The report returned belongs to this window and reads these datasets when
// laid out, so a further call changes what an earlier reference prints.
report::Report &TF_OrdemCompraDetalheRelAdiantamento::abreRomaneioH(qlonglong idOrdem, double filtraLote, qlonglong idLote) {
    for (db::Query *q : {Q_RomaneioAbate, Q_ResumoRomaneioAbate, Q_ResumoRomaneioAbate2}) {
        q->close();
        q->paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(idOrdem);
        q->paramByName(QStringLiteral("FILTRA_LOTE_ABATE")).setValue(qlonglong(filtraLote));
        // Bound even when it is 0, meaning no single lot, so that a lot from an earlier call does
        // not linger in the parameter.
        q->paramByName(QStringLiteral("ID_LOTE_ABATE")).setValue(idLote);
        q->open();
    }
    return relatorioRomaneioH();
}

report::Document TF_OrdemCompraDetalheRelAdiantamento::documentoRomaneioH(qlonglong idOrdem, double filtraLote) {
    // Laid out straight away, while the datasets still hold this order; a later call reopens them
    // for another one.
    return abreRomaneioH(idOrdem, filtraLote).layout();
}

} // namespace valto::acerto

namespace valto::romaneio {

// Borrows the statement window for its datasets and its layout without ever showing it. The window
// is a local object, so everything it owns goes away when this function returns.
void visualizaLayoutH(db::Database &d, qlonglong idLoteAbate, QWidget *parent) {
    acerto::TF_OrdemCompraDetalheRelAdiantamento f(d, parent);
    db::Result r = d.exec(QStringLiteral("SELECT id_ordem_compra_gado FROM valto_pec.lote_abate WHERE id_lote_abate = :id"),
                          {{QStringLiteral("id"), idLoteAbate}});
    // The lot is all the caller gives, so its order is looked up first. An unknown lot leaves the
    // order at 0, and the list is still opened with that key.
    const qlonglong ordem = r.rowCount() > 0 ? r.value(0, 0).toLongLong() : 0;
    report::Report &rel = f.abreRomaneioH(ordem, 0, idLoteAbate);
    // Checked after opening and before the preview, so the user gets a message instead of an empty
    // report.
    if (f.Q_RomaneioAbate->isEmpty()) {
        ui::information(QStringLiteral("Não há dados para impressão do relatório!"));
        return;
    }
    ui::TF_Preview viewer(parent);
    // rel is owned by f and reads f's datasets, so f has to stay alive for as long as the viewer
    // uses the report.
    viewer.Execute(rel);
}

} // namespace valto::romaneio
