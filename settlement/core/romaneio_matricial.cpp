/*
 * Writes a lot's weighing list as fixed-pitch text, placing each piece at a line and column of a
 * text page. Each list type holds its own line cursor, and its compoe loads the header, fails with
 * an Error when the lot does not exist, prints the weighings and then the totals. Pages are broken
 * by hand: the cursor has to be checked after it moves, because printing at a position does not
 * start a new page. There are two kinds of entry points: some compose on a page whose job the
 * caller controls, while those taking a file name go through dirige, which opens, finishes and
 * closes the job itself.
 */
#include "romaneio_matricial.h"

#include "framework/core/textroutines.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/values.h"
#include "platform/textprint/formato.h"
#include "platform/textprint/pagina_texto.h"
#include "romaneio_dados.h"

namespace valto::romaneio {

using texto::Comprimido;
using texto::Expandido;
using texto::Negrito;
using texto::PaginaTexto;

namespace {

// Both patterns give two decimals and at least one digit before them; this one also groups
// thousands. The ungrouped form is a character shorter from 1000 upwards, which matters in fixed
// columns.
const QString kMilhar = QStringLiteral("#,##0.00");
const QString kSemMilhar = QStringLiteral("########0.00");

QString fmt(const Decimal &v, const QString &padrao) { return texto::formataNumero(v, padrao); }
QString fmt(qlonglong v, const QString &padrao) { return texto::formataNumero(v, padrao); }
// An invalid date gives an empty text, so the caption stays with nothing after it.
QString data(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
// L and R set text to the left or right of a field n characters wide. Headings and rows use the
// same widths so that they line up: 15 + 8 + 15 after column 1 puts the next field at column 39.
QString L(const QString &t, int n) { return AlinhaEsquerda(t, n); }
QString R(const QString &t, int n) { return AlinhaDireita(t, n); }

// A carcass number typed as digits takes the pattern; anything else prints as stored.
QString numeroCarcaca(const QString &t) {
    // "12" becomes "0012", while a text that does not parse, such as "A12", is returned untouched.
    // The test for blanks keeps an empty number from being formatted as if it were a value.
    if (auto d = Decimal::parse(t.trimmed()); d && !t.trimmed().isEmpty()) return fmt(*d, QStringLiteral("0000"));
    return t;
}

void geometria(PaginaTexto &p, int colunas, texto::Caracteres tamanho) {
    p.geometria.linhas = 66;
    p.geometria.colunas = colunas;
    p.geometria.linhasPorPolegada = 6;
    p.geometria.usaGerenciador = true;
    p.geometria.tamanho = tamanho;
}

// Opens the job, composes, then offers the print dialog or writes the file, and
// closes; a failed composition is discarded, never printed.
template <typename F>
void dirige(PaginaTexto &p, bool paraImpressora, const QString &arquivo, QWidget *parent, F compoe) {
    // Opening stays outside the try block, so a job that failed to open is neither discarded nor
    // closed here.
    p.abrir();
    try {
        compoe();
        if (paraImpressora) p.setup(parent);
        else p.gerarTxt(arquivo);
    } catch (...) {
        // Discarding must come before closing, because closing is also how a finished job ends.
        // The exception then goes on, so the caller still learns why there is no list.
        p.descartar();
        p.fechar(parent);
        throw;
    }
    // Reached only after success, as the catch block closes the job itself. Standing outside the
    // try block, a failure here does not cause a second close.
    p.fechar(parent);
}

// ------------------------------------------------------------- default list

enum class Variante { Padrao, K, Arquivo };

// The default list in three variants, each combined with the configured sub-layout. Entry points
// fill the first members by position, so sub and empresa, or idLote and ultimaCabeca, could be
// swapped without a compile error if their order changed. The variant decides number patterns and
// header lines; the sub-layout decides the columns and which total tables appear.
struct ListaPadrao {
    db::Database &d;
    PaginaTexto &p;
    Variante v;
    QString sub;            // layout_pesagem_carcaca
    QString empresa;
    qlonglong idLote = 0;
    // Zero means no limit. Another value replaces the end of the range used for the totals; the
    // listing itself is loaded by lot and does not use it.
    qlonglong ultimaCabeca = 0;

    // linha is the line to be written next, offset shifts a weighing to the right half in layout
    // A, and unicas numbers the single weighings.
    int linha = 1, offset = 0, unicas = 0;
    // True while the current line holds a left weighing and its right half is still free. Used in
    // layout A only.
    bool direita = false;
    Faixa faixa{};

    // The comparison is exact, and layoutPesagem returns the setting as stored, so different case
    // or stray blanks select none of these layouts.
    bool A() const { return sub == QLatin1String("LAYOUT_A"); }
    bool B() const { return sub == QLatin1String("LAYOUT_B"); }
    bool D() const { return sub == QLatin1String("LAYOUT_D"); }
    // Layout D needs the longer rule because its table is 78 characters wide.
    QString regra() const { return Replica(u'-', D() ? 80 : 74); }
    bool arquivo() const { return v == Variante::Arquivo; }
    QString pesoTabela() const { return v == Variante::Padrao ? kMilhar : kSemMilhar; }
    // Must agree with contagem() below: whole carcasses go with a pattern without decimals, halves
    // with one decimal. Otherwise a count such as 12.5 could not be shown correctly.
    QString qtdTabela() const { return arquivo() ? QStringLiteral("0000") : QStringLiteral("0000.0"); }
    Contagem contagem() const { return arquivo() ? Contagem::Inteiras : Contagem::Meias; }

    void vnp() {
        if (linha >= 64) {
            p.novaPagina();
            p.imp(1, 1, QString());
            linha = 2;
        }
    }

    // Prints the lot header from the line after the cursor and leaves linha on the first free line
    // below the rule. No page check is needed, as it runs at the top of the first page.
    void cabecalho(const CabecalhoLote &c) {
        // The recorded start date is text and is printed as stored; when it is blank, the
        // slaughter date is formatted instead.
        const QString dataLista = !c.dataInicio.trimmed().isEmpty() ? c.dataInicio : data(c.dataAbate);
        const QString hora = !c.horaInicio.trimmed().isEmpty() ? c.horaInicio : QStringLiteral("00:00");
        // Moves down before printing, whereas direitaCab prints on the line already reached. Each
        // right-hand pair must therefore follow the left-hand one it shares a line with.
        auto linhaCab = [&](const char *rotulo, const QString &valor) {
            ++linha;
            p.imp(linha, 1, QString::fromUtf8(rotulo));
            p.imp(linha, 14, valor);
        };
        auto direitaCab = [&](int col, const char *rotulo, const QString &valor) {
            p.imp(linha, col, QString::fromUtf8(rotulo));
            p.imp(linha, 70, valor);
        };
        linhaCab("PECUARISTA:", c.pecuarista);
        direitaCab(65, "LOTE:", c.numeroLote);
        if (v == Variante::Padrao) {
            linhaCab("PROPRIEDADE:", c.propriedadeRural);
            direitaCab(60, "SEQUENCIA:", c.sequencia);
            linhaCab("CIDADE:", c.cidade);
            direitaCab(65, "OC:", QString::number(c.ordemCompra));
            linhaCab("QUANTIDADE:", c.cabecas);
            direitaCab(65, "UF:", c.uf);
            linhaCab("ESPECIE:", c.especie);
            direitaCab(65, "DATA:", dataLista);
            linhaCab("DESTINO:", c.descricaoDestino);
            direitaCab(65, "HORA:", hora);
        } else {
            // Variants K and Arquivo have no sequence and place the date beside the quantity, so
            // their header is shorter. The destination line is then added for Arquivo alone.
            linhaCab("PROPRIEDADE:", c.propriedadeRural);
            direitaCab(65, "OC:", QString::number(c.ordemCompra));
            linhaCab("CIDADE:", c.cidade);
            direitaCab(65, "UF:", c.uf);
            linhaCab("QUANTIDADE:", c.cabecas);
            p.imp(linha, 35, QStringLiteral("DATA:"));
            p.imp(linha, 41, dataLista);
            direitaCab(65, "HORA:", hora);
            linhaCab("ESPECIE:", c.especie);
            if (v == Variante::Arquivo) linhaCab("DESTINO:", c.descricaoDestino);
        }
        linhaCab("OBS:", c.observacoes.left(75));
        // Observations take 75 characters on the first line and up to 150 on a second one, so text
        // after character 225 is not printed.
        if (c.observacoes.size() > 75) {
            ++linha;
            p.imp(linha, 14, c.observacoes.mid(75, 150));
        }
        ++linha;
        p.imp(linha, 1, regra());
        ++linha;
    }

    // Prints one weighing at the current line and half. Most positions come in pairs, the first
    // for layout A with two weighings per line, the second for the other layouts with one.
    void pesagem(const Pesagem &r) {
        const bool a = A();
        const bool unica = r.pesagemUnica == QLatin1String("U");
        const int o = offset;
        // A weighing marked "U" has one weight only. It shows its own running number in place of a
        // carcass number, and the second number and weight are left out.
        if (unica) p.imp(linha, o + 1, fmt(qlonglong(++unicas), QStringLiteral("0000")));
        else p.imp(linha, o + 1, numeroCarcaca(r.carcaca1));
        p.imp(linha, o + (a ? 6 : 9), fmt(r.peso1, QStringLiteral("000.00")));
        if (!unica) {
            p.imp(linha, o + (a ? 13 : 32), numeroCarcaca(r.carcaca2));
            p.imp(linha, o + (a ? 18 : 40), fmt(r.peso2, QStringLiteral("000.00")));
        }
        // In layout A the offset of 39 moves everything for the right half: the number goes to
        // column 40 and the total to 39 + 27 = 66.
        p.imp(linha, o + (a ? 25 : 47), QStringLiteral("="));
        p.imp(linha, o + (a ? 27 : 49), fmt(r.total, QStringLiteral("000.00")));
        p.imp(linha, o + (a ? 34 : 58), r.especie.left(a ? 2 : 10));
        // "N" is treated like an empty code and prints nothing.
        if (!r.sigla.isEmpty() && r.sigla != QLatin1String("N"))
            p.imp(linha, o + (a ? 37 : (v == Variante::Padrao ? 68 : 69)), a ? r.sigla : r.sigla.left(10));
        // Column 71 is absolute, which works because offset stays 0 outside layout A. A missing
        // sequence prints as 0000.
        if (!a && v == Variante::Padrao)
            p.imp(linha, 71, fmt(r.sequenciaAbateRegistro.value_or(0), QStringLiteral("0000")));
        if (!a) { ++linha; return; }
        // The left weighing keeps the line and the right one moves on. As linha does not change
        // between them, the page check before the right one cannot separate a pair.
        if (!direita) { offset = 39; direita = true; }
        else { offset = 0; direita = false; ++linha; }
    }

    // Writes on the current line without moving the cursor, so each caller does its own advance
    // and page check. Figures are right-aligned in fixed fields; the total, for example, fills
    // columns 35 to 44.
    void linhaTotais(const Totalizacao &t, const QString &padraoTotal) {
        p.imp(linha, 1, QStringLiteral("QUANT. DE ANIMAIS:"));
        p.imp(linha, 20, R(fmt(t.qtdeCabecas, arquivo() ? QStringLiteral("00000") : QStringLiteral("00000.0")), 7));
        p.imp(linha, 29, QStringLiteral("TOTAL:"));
        p.imp(linha, 35, R(fmt(t.totalFinal, padraoTotal), 10));
        p.imp(linha, 47, QStringLiteral("Kg"));
        p.imp(linha, 51, QStringLiteral("MEDIA:"));
        p.imp(linha, 57, R(fmt(t.media, kSemMilhar), 10));
        p.imp(linha, 69, QStringLiteral("Kg"));
    }

    // Prints the heading and the rule below it, and leaves linha on the line for the first row,
    // already checked for the page end.
    void cabecalhoTabela(const QString &titulo) {
        p.imp(linha, 1, titulo);
        ++linha;
        vnp();
        p.imp(linha, 1, regra());
        ++linha;
        vnp();
    }

    // Prints one species: its totals line, then its tables by class, typing and quality. Layout B
    // has wider columns and stops after the typing table.
    void blocoEspecie(const Especie &e) {
        const Totalizacao t = totalizacao(d, faixa, e.id);
        linha += 2;
        vnp();
        p.imp(linha, 1, e.descricao);
        vnp();
        ++linha;
        p.imp(linha, 1, regra());
        ++linha;
        vnp();
        // Thousands are grouped here only in the default variant outside layout B.
        linhaTotais(t, B() || arquivo() ? kSemMilhar : pesoTabela());
        linha += 2;
        vnp();
        const QString qtd = qtdTabela();
        const auto classes = totaisClassificacao(d, faixa, e.id);
        if (B()) {
            // The class heading is dropped when there are no classes, while the typing heading
            // below is printed even without rows.
            if (!classes.empty())
                cabecalhoTabela(L(QStringLiteral("CLASSIFICACAO"), 15) + R(QStringLiteral("QTD."), 12) +
                                R(QStringLiteral("PESO"), 18) + R(QStringLiteral("MEDIA"), 21));
            // Class heads have a decimal only in the default variant. The typing table further
            // down uses qtd, which keeps the decimal in variant K as well.
            const QString qtdB = v == Variante::Padrao ? QStringLiteral("0000.0") : QStringLiteral("0000");
            for (const LinhaTotal &l : classes) {
                p.imp(linha, 1, L(l.descricao, 15));
                p.imp(linha, 16, R(fmt(l.quantidade, qtdB), 12));
                p.imp(linha, 28, R(fmt(l.peso, kSemMilhar), 18));
                p.imp(linha, 46, R(fmt(l.media, kSemMilhar), 21));
                ++linha;
                vnp();
            }
            ++linha;
            vnp();
            cabecalhoTabela(L(QStringLiteral("TIPIFICACAO"), 15) + R(QStringLiteral("QTD."), 12) + R(QStringLiteral("PESO"), 18));
            for (const LinhaTotal &l : totaisTipificacao(d, faixa, e.id, contagem())) {
                p.imp(linha, 1, L(l.descricao, 15));
                p.imp(linha, 16, R(fmt(l.quantidade, qtd), 12));
                p.imp(linha, 28, R(fmt(l.peso, kSemMilhar), 18));
                ++linha;
                vnp();
            }
            return;
        }
        // Shared by the three tables of the other layouts. The start columns 16, 24 and 39 follow
        // from the heading widths 15, 8 and 15, so a change in one needs the other; the flag drops
        // the mean for the typing table.
        auto tabela = [&](const std::vector<LinhaTotal> &linhas, bool media) {
            for (const LinhaTotal &l : linhas) {
                p.imp(linha, 1, L(l.descricao, 15));
                p.imp(linha, 16, R(fmt(l.quantidade, qtd), 8));
                p.imp(linha, 24, R(fmt(l.peso, pesoTabela()), 15));
                if (media) p.imp(linha, 39, R(fmt(l.media, kSemMilhar), 15));
                ++linha;
                vnp();
            }
        };
        if (!classes.empty())
            cabecalhoTabela(L(QStringLiteral("CLASSIFICACAO"), 15) + R(QStringLiteral("QTD."), 8) + R(QStringLiteral("PESO"), 15) +
                            R(QStringLiteral("MEDIA"), 15));
        tabela(classes, true);
        ++linha;
        vnp();
        cabecalhoTabela(L(QStringLiteral("TIPIFICACAO"), 15) + R(QStringLiteral("QTD."), 8) + R(QStringLiteral("PESO"), 15));
        tabela(totaisTipificacao(d, faixa, e.id, contagem()), false);
        ++linha;
        vnp();
        cabecalhoTabela(L(QStringLiteral("QUALIDADE"), 15) + R(QStringLiteral("QTD."), 8) + R(QStringLiteral("PESO"), 15) +
                        R(QStringLiteral("MEDIA"), 15));
        tabela(totaisQualidade(d, faixa, e.id, contagem()), true);
    }

    // One flat table replaces the species blocks. Its widths 15, 15, 12, 10, 6, 10 and 10 give the
    // start columns 1, 16, 31, 43, 53, 59 and 69 used by the rows.
    void tabelaD() {
        p.imp(linha, 1, L(QStringLiteral("ESPECIE"), 15) + L(QStringLiteral("CLASSIFICACAO"), 15) + L(QStringLiteral("TIPIFICACAO"), 12) +
                            L(QStringLiteral("QUALIDADE"), 10) + R(QStringLiteral("QTD."), 6) + R(QStringLiteral("PESO"), 10) +
                            R(QStringLiteral("MEDIA"), 10));
        ++linha;
        vnp();
        p.imp(linha, 1, Replica(u'-', 80));
        ++linha;
        vnp();
        for (const LinhaLayoutD &l : totaisLayoutD(d, faixa, contagem())) {
            p.imp(linha, 1, L(l.especie, 15));
            p.imp(linha, 16, L(l.classificacao, 15));
            p.imp(linha, 31, L(l.tipificacao, 12));
            p.imp(linha, 43, L(l.qualidade, 10));
            p.imp(linha, 53, R(fmt(l.quantidade, qtdTabela()), 6));
            p.imp(linha, 59, R(fmt(l.peso, kSemMilhar), 10));
            p.imp(linha, 69, R(fmt(l.media, kSemMilhar), 10));
            ++linha;
            vnp();
        }
    }

    void compoe() {
        const auto cab = cabecalhoLote(d, idLote);
        // Thrown before the first line is written. Under dirige it leads to the job being
        // discarded.
        if (!cab) throw Error(QStringLiteral("Lote de abate %1 não encontrado.").arg(idLote));
        linha = 1;
        unicas = 0;
        if (A()) {
            p.imp(1, 1, Centraliza(empresa, 80));
            ++linha;
        }
        cabecalho(*cab);
        const std::vector<Pesagem> rows = pesagens(d, idLote);
        faixa.lote = idLote;
        // The first and last rows supply the ends of the range, so this relies on pesagens
        // returning them in id order. Without rows only the lot is set and the default ends
        // remain.
        if (!rows.empty()) {
            faixa.primeira = rows.front().idCarcacaPesagem;
            // A given last head closes the range, except in the Arquivo variant, which takes the
            // last row of the lot.
            faixa.ultima = ultimaCabeca != 0 && !arquivo() ? ultimaCabeca : rows.back().idCarcacaPesagem;
        }
        direita = false;
        offset = 0;
        for (const Pesagem &r : rows) {
            vnp();
            pesagem(r);
        }
        // An odd count in layout A leaves the last line half filled and the cursor still on it.
        // Five weighings use three lines, and without this step the rule would overwrite the
        // third.
        if (direita) {
            ++linha;
            direita = false;
            offset = 0;
        }
        vnp();
        p.imp(linha, 1, regra());
        vnp();
        if (B() || sub == QLatin1String("LAYOUT_C") || D()) {
            ++linha;
            const Totalizacao t = totalizacao(d, faixa, 0);
            // Each head counts as two pieces, hence the quantity added to itself: 10 heads give 20
            // pieces.
            p.imp(linha, 1, QStringLiteral("Total Pecas: ") +
                                fmt(t.qtdeCabecasItens + t.qtdeCabecasItens, arquivo() ? QStringLiteral("00000") : QStringLiteral("00000.0")));
            p.imp(linha, 20, R(fmt(t.totalFinalItens, kSemMilhar), 15) + QStringLiteral("  Kg"));
            p.imp(linha, 42, QStringLiteral("Media Arroba: ") + R(fmt(t.mediaArrobaItem, kSemMilhar), 8));
        }
        ++linha;
        vnp();
        ++linha;
        p.imp(linha, 1, Centraliza(QStringLiteral("TOTAL GERAL"), 80));
        ++linha;
        vnp();
        // Layout D prints its single table; the others print one block for each species found in
        // the range.
        if (D()) {
            ++linha;
            tabelaD();
        } else {
            for (const Especie &e : especies(d, faixa)) blocoEspecie(e);
        }
        linha += 2;
        vnp();
        // The closing summary needs at least one species in the range. Its figures come from
        // totalizacao with 0 in place of a species id, the same call that feeds the pieces line
        // above.
        if (quantidadeEspecies(d, faixa) > 0) {
            const Totalizacao t = totalizacao(d, faixa, 0);
            p.imp(linha, 1, QStringLiteral("RESUMO"));
            ++linha;
            vnp();
            p.imp(linha, 1, regra());
            vnp();
            ++linha;
            vnp();
            linhaTotais(t, v == Variante::Padrao ? kMilhar : kSemMilhar);
        }
    }
};

// ------------------------------------------------------------------ layout L

struct ListaL {
    db::Database &d;
    PaginaTexto &p;
    QString empresa;
    // As in the default list, zero for ultimaCabeca means that the totals run to the last
    // weighing.
    qlonglong idLote = 0, ultimaCabeca = 0;
    int linha = 1, unicas = 0;
    Faixa faixa{};
    QString regra() const { return Replica(u'-', 74); }

    void vnp() {
        if (linha >= 64) {
            p.novaPagina();
            p.imp(1, 1, QString());
            linha = 2;
        }
    }
    // Moves one line and checks the page end at once, so the next print is on a valid line.
    void avanca() { ++linha; vnp(); }

    // Always ungrouped and with one decimal for the heads, as this list has no variants. The
    // cursor stays on the line.
    void linhaTotais(const Totalizacao &t) {
        p.imp(linha, 1, QStringLiteral("QUANT. DE ANIMAIS:"));
        p.imp(linha, 20, R(fmt(t.qtdeCabecas, QStringLiteral("00000.0")), 7));
        p.imp(linha, 29, QStringLiteral("TOTAL:"));
        p.imp(linha, 35, R(fmt(t.totalFinal, kSemMilhar), 10));
        p.imp(linha, 47, QStringLiteral("Kg"));
        p.imp(linha, 51, QStringLiteral("MEDIA:"));
        p.imp(linha, 57, R(fmt(t.media, kSemMilhar), 10));
        p.imp(linha, 69, QStringLiteral("Kg"));
    }
    void cabecalhoTabela(const QString &t) {
        p.imp(linha, 1, t);
        avanca();
        p.imp(linha, 1, regra());
        avanca();
    }

    void compoe() {
        const auto c = cabecalhoLote(d, idLote);
        if (!c) throw Error(QStringLiteral("Lote de abate %1 não encontrado.").arg(idLote));
        unicas = 0;
        p.imp(1, 1, Centraliza(empresa, 80));
        const QString dataLista = !c->dataInicio.trimmed().isEmpty() ? c->dataInicio : data(c->dataAbate);
        const QString hora = !c->horaInicio.trimmed().isEmpty() ? c->horaInicio : QStringLiteral("00:00");
        auto cab = [&](int l, const char *rot, const QString &val) {
            p.imp(l, 1, QString::fromUtf8(rot));
            p.imp(l, 14, val);
        };
        cab(3, "PECUARISTA:", c->pecuarista);
        p.imp(3, 65, QStringLiteral("LOTE:"));
        p.imp(3, 70, c->numeroLote);
        cab(4, "PROPRIEDADE:", c->propriedadeRural);
        p.imp(4, 65, QStringLiteral("OC:"));
        p.imp(4, 70, QString::number(c->ordemCompra));
        cab(5, "CIDADE:", c->cidade);
        p.imp(5, 65, QStringLiteral("UF:"));
        p.imp(5, 70, c->uf);
        cab(6, "QUANTIDADE:", c->cabecas);
        p.imp(6, 35, QStringLiteral("DATA:"));
        p.imp(6, 41, dataLista);
        p.imp(6, 65, QStringLiteral("HORA:"));
        p.imp(6, 70, hora);
        cab(7, "ESPECIE:", c->especie);
        cab(8, "DESTINO:", c->descricaoDestino);
        cab(9, "OBS:", c->observacoes.left(75));
        linha = 9;
        if (c->observacoes.size() > 75) p.imp(++linha, 14, c->observacoes.mid(75, 150));
        p.imp(++linha, 1, regra());
        const std::vector<Pesagem> rows = pesagens(d, idLote);
        faixa.lote = idLote;
        if (!rows.empty()) {
            faixa.primeira = rows.front().idCarcacaPesagem;
            // The listing below still shows each row that was loaded; only the totals follow this
            // limit.
            faixa.ultima = ultimaCabeca != 0 ? ultimaCabeca : rows.back().idCarcacaPesagem;
        }
        ++linha;
        p.imp(linha, 1, QStringLiteral("Seq."));
        p.imp(linha, 7, QStringLiteral("Especie"));
        p.imp(linha, 20, QStringLiteral("Banda A"));
        p.imp(linha, 29, QStringLiteral("Peso A"));
        p.imp(linha, 38, QStringLiteral("Banda B"));
        p.imp(linha, 46, QStringLiteral("Peso B"));
        p.imp(linha, 53, QStringLiteral("="));
        p.imp(linha, 56, QStringLiteral("Total(KG)"));
        p.imp(linha, 68, QStringLiteral("Peso @"));
        p.imp(++linha, 1, regra());
        ++linha;
        for (const Pesagem &r : rows) {
            vnp();
            if (r.pesagemUnica != QLatin1String("U")) {
                // Ordinary weighings print the item number that came with the row, padded to five
                // characters to fill the column before the species.
                p.imp(linha, 1, CompletaDireita(fmt(qlonglong(r.item), QStringLiteral("0")), 5));
                p.imp(linha, 7, r.especie.left(10));
                p.imp(linha, 20, numeroCarcaca(r.carcaca1));
                p.imp(linha, 29, fmt(r.peso1, QStringLiteral("000.00")));
                p.imp(linha, 38, numeroCarcaca(r.carcaca2));
                p.imp(linha, 46, fmt(r.peso2, QStringLiteral("000.00")));
            } else {
                // Single weighings are counted separately, from 1 in each list, and have no
                // species or side columns.
                p.imp(linha, 1, fmt(qlonglong(++unicas), QStringLiteral("0000")));
                p.imp(linha, 6, fmt(r.peso1, QStringLiteral("000.00")));
            }
            p.imp(linha, 53, QStringLiteral("="));
            p.imp(linha, 56, fmt(r.total, QStringLiteral("000.00")));
            p.imp(linha, 68, fmt(r.pesoArroba, QStringLiteral("00.00")) + QStringLiteral(" @"));
            ++linha;
        }
        vnp();
        p.imp(linha, 1, regra());
        linha += 2;
        vnp();
        p.imp(linha, 1, Centraliza(QStringLiteral("TOTAL GERAL"), 80));
        avanca();
        for (const Especie &e : especies(d, faixa)) {
            const Totalizacao t = totalizacao(d, faixa, e.id);
            linha += 2;
            vnp();
            p.imp(linha, 1, e.descricao);
            avanca();
            p.imp(linha, 1, regra());
            avanca();
            linhaTotais(t);
            avanca();
            // Second line of the totals, now in arrobas. The sign is joined to the mean before
            // alignment, so it counts as one of the ten characters.
            p.imp(linha, 29, QStringLiteral("TOTAL@:"));
            p.imp(linha, 35, R(fmt(t.totalArroba, kSemMilhar), 10));
            p.imp(linha, 47, QStringLiteral("@"));
            p.imp(linha, 51, QStringLiteral("MÉDIA POR CAB.:"));
            p.imp(linha, 63, R(fmt(t.mediaArroba, kSemMilhar) + QStringLiteral("@"), 10));
            linha += 2;
            vnp();
            // Widths of 15, 8 and four times 12 give the start columns 16, 24, 36, 48 and 60 of
            // the rows below, ending at column 71 within the 74 character rule.
            const auto classes = classesComPreco(d, faixa, e.id);
            if (!classes.empty())
                cabecalhoTabela(L(QStringLiteral("CLASSIFICACAO"), 15) + R(QStringLiteral("QTD."), 8) + R(QStringLiteral("PESO"), 12) +
                                R(QStringLiteral("MEDIA"), 12) + R(QStringLiteral("MEDIA@"), 12) + R(QStringLiteral("VALOR@"), 12));
            for (const LinhaClassePreco &l : classes) {
                p.imp(linha, 1, L(l.descricao, 15));
                // Class heads are printed whole, whereas the typing and quality tables count
                // halves and need the decimal.
                p.imp(linha, 16, R(fmt(l.quantidade, QStringLiteral("0000")), 8));
                p.imp(linha, 24, R(fmt(l.peso, kSemMilhar), 12));
                p.imp(linha, 36, R(fmt(l.media, kSemMilhar), 12));
                p.imp(linha, 48, R(fmt(l.mediaArroba, kSemMilhar), 12));
                p.imp(linha, 60, R(fmt(l.valorArroba, kSemMilhar), 12));
                avanca();
            }
            avanca();
            cabecalhoTabela(L(QStringLiteral("TIPIFICACAO"), 15) + R(QStringLiteral("QTD."), 8) + R(QStringLiteral("PESO"), 15));
            for (const LinhaTotal &l : totaisTipificacao(d, faixa, e.id, Contagem::Meias)) {
                p.imp(linha, 1, L(l.descricao, 15));
                p.imp(linha, 16, R(fmt(l.quantidade, QStringLiteral("0000.0")), 8));
                p.imp(linha, 24, R(fmt(l.peso, kSemMilhar), 15));
                avanca();
            }
            avanca();
            cabecalhoTabela(L(QStringLiteral("QUALIDADE"), 15) + R(QStringLiteral("QTD."), 8) + R(QStringLiteral("PESO"), 15) +
                            R(QStringLiteral("MEDIA"), 15));
            for (const LinhaTotal &l : totaisQualidade(d, faixa, e.id, Contagem::Meias)) {
                p.imp(linha, 1, L(l.descricao, 15));
                p.imp(linha, 16, R(fmt(l.quantidade, QStringLiteral("0000.0")), 8));
                p.imp(linha, 24, R(fmt(l.peso, kSemMilhar), 15));
                p.imp(linha, 39, R(fmt(l.media, kSemMilhar), 15));
                avanca();
            }
        }
        linha += 2;
        vnp();
        if (quantidadeEspecies(d, faixa) > 0) {
            p.imp(linha, 1, QStringLiteral("RESUMO"));
            avanca();
            p.imp(linha, 1, regra());
            avanca();
            linhaTotais(totalizacao(d, faixa, 0));
        }
    }
};

// ------------------------------------------------------------------ layout G

struct ListaG {
    db::Database &d;
    PaginaTexto &p;
    // True for a text file. It moves the right column further out and prints whole quantities
    // without a decimal.
    bool arquivo = false;
    qlonglong idLote = 0;
    CabecalhoG cab;
    int linha = 1;

    static constexpr int kUltimaLinha = 64;   // the last line a page fills
    static constexpr int kPorColuna = 56;     // lines 9 to 64

    void cabecalho() {
        linha = 1;
        p.impF(1, 20, QStringLiteral("RELATORIO DE PESAGENS"), Expandido);
        p.imp(3, 1, QStringLiteral("DATA......:"));
        p.imp(3, 14, data(cab.dataAbate));
        p.imp(3, 60, QStringLiteral("LOTE...:"));
        // A numeric lot is padded to four digits, so "42" prints as "0042"; other lot codes are
        // printed as they are.
        if (auto n = Decimal::parse(cab.lote)) p.imp(3, 70, fmt(*n, QStringLiteral("0000")));
        else p.imp(3, 70, cab.lote);
        p.imp(4, 1, QStringLiteral("FORNECEDOR:"));
        p.imp(4, 14, cab.assessor);
        p.imp(4, 60, QStringLiteral("INICIO.:"));
        p.imp(4, 70, cab.horaInicio.trimmed().isEmpty() ? QStringLiteral("00:00") : cab.horaInicio);
        p.imp(5, 1, QStringLiteral("PECUARISTA:"));
        p.imp(5, 14, cab.pecuarista);
        if (!cab.horaFim.trimmed().isEmpty()) {
            p.imp(5, 60, QStringLiteral("TERMINO:"));
            p.imp(5, 70, cab.horaFim);
        }
        linha = 6;
    }
    // Unlike the default list, this one repeats its header on every page.
    void quebra() {
        p.novaPagina();
        p.imp(1, 1, QString());
        cabecalho();
    }
    // Starts a page when the next `n` lines do not fit on this one.
    void cabe(int n) {
        // With linha at 62, three lines end exactly on 64 and stay, while four would reach 65 and
        // start a new page.
        if (linha + n - 1 > kUltimaLinha) quebra();
    }
    QString qtd() const { return arquivo ? QStringLiteral("0000") : QStringLiteral("0000.0"); }

    void compoe() {
        const auto c = cabecalhoG(d, idLote);
        if (!c) throw Error(QStringLiteral("Lote de abate %1 não encontrado.").arg(idLote));
        cab = *c;
        cabecalho();
        // Weighings: two columns of 56 per page; the last page splits what is left,
        // the larger half on the left. In a text file the right column starts after
        // the left column's text, which is wider than its printed half.
        const std::vector<PesagemG> rows = pesagensG(d, idLote);
        const int n = int(rows.size());
        // A row takes up to 3 + 2 + 20 + 5 + 3 + 5 + 3 + 5 = 46 characters. In a file the right
        // column therefore starts at 48, leaving one blank; in print the compressed type fits the
        // 40 column half.
        const int direita = arquivo ? 47 : 40;
        int fundo = 6, i = 0;
        while (i < n) {
            // The first page already has its header, so only later rounds start a new one.
            if (i > 0) quebra();
            const int resto = n - i;
            // More than 112 rows left fill both columns with 56. Otherwise they are split with the
            // odd one on the left: 101 rows give 51 and 50, and a single row gives 1 and 0.
            const int esquerda = resto > 2 * kPorColuna ? kPorColuna : (resto + 1) / 2;
            const int naDireita = resto > 2 * kPorColuna ? kPorColuna : resto - esquerda;
            for (int col = 0; col < 2; ++col) {
                const int quantos = col == 0 ? esquerda : naDireita;
                // With a single row left the right side is empty, and its headings are left out
                // too.
                if (quantos == 0) continue;
                const int off = col == 0 ? 0 : direita;
                p.imp(6, off + 1, Replica(u'=', 40));
                p.impF(7, off + 1, QStringLiteral("SEQ  PRODUTO             PESO KGS"), Comprimido);
                p.imp(8, off + 1, Replica(u'=', 40));
                // i runs on through both columns and over the pages, so the right column continues
                // where the left one ended.
                for (int k = 0; k < quantos; ++k, ++i) {
                    const PesagemG &r = rows[size_t(i)];
                    p.impF(9 + k, off + 1,
                           fmt(qlonglong(r.numeroCarcaca), QStringLiteral("000")) + QStringLiteral("  ") + r.produto.left(20) +
                               fmt(r.peso, QStringLiteral("000.0")) + QStringLiteral(" + ") + fmt(r.peso2, QStringLiteral("000.0")) +
                               QStringLiteral(" = ") + fmt(r.total, QStringLiteral("000.0")),
                           Comprimido);
                }
            }
            // The left column is never shorter than the right, so it sets the bottom. A full one
            // gives 9 + 56 = 65 for the rule and 66 for the cursor, which makes the first summary
            // row open a new page.
            fundo = 9 + esquerda;
        }
        p.imp(fundo, 1, Replica(u'=', 80));
        linha = fundo + 1;

        // Summary: a group's title stays with its first row and its totals with its last.
        const std::vector<ResumoG> resumo = resumoG(d, idLote);
        // The start value -1 differs from the group codes tested below, so the first row opens a
        // group with its title.
        int grupoAnterior = -1, contador = 0;
        for (size_t k = 0; k < resumo.size(); ++k) {
            const ResumoG &r = resumo[k];
            if (r.condenado != grupoAnterior) contador = 0;
            ++contador;
            const bool titulo = r.condenado != grupoAnterior;
            // The group ends when the rows counted so far reach the group size carried on the row
            // itself. This needs the rows of a group to arrive together.
            const bool fimGrupo = contador == r.totalLinha;
            const bool ultima = int(k) + 1 == r.ultimaLinha;
            // Counts all lines this row will need: four for title, rules and headings, one for the
            // row, three for the group totals and two for the grand total. A lone row of a single
            // group thus reserves 4 + 1 + 3 + 2 = 10 lines, and nothing below has to check the
            // page end.
            cabe((titulo ? 4 : 0) + 1 + (fimGrupo ? 3 : 0) + (ultima ? 2 : 0));
            if (titulo) {
                if (r.condenado == 0) p.impF(linha, 20, QStringLiteral("RESUMO DE PESAGENS"), Expandido);
                else p.impF(linha, 10, QStringLiteral("RESUMO DE ANIMAIS SEQUESTRADOS"), Expandido);
                p.imp(++linha, 1, Replica(u'=', 80));
                ++linha;
                p.impF(linha, 1, QStringLiteral("TIPO"), Comprimido);
                p.impF(linha, 21, QStringLiteral("QTD.ANIMAIS"), Comprimido);
                p.impF(linha, 41, QStringLiteral("PESO KGS"), Comprimido);
                p.impF(linha, 60, QStringLiteral(" MEDIA"), Comprimido);
                p.imp(++linha, 1, Replica(u'=', 80));
                ++linha;
                // Set only after the title is printed, because the tests above compare with the
                // group of the previous row.
                grupoAnterior = r.condenado;
            }
            p.impF(linha, 1, r.especie, Comprimido);
            p.impF(linha, 25, fmt(r.quantidade, qtd()), Comprimido);
            p.impF(linha, 41, fmt(r.peso, QStringLiteral("00000.0")), Comprimido);
            p.impF(linha, 60, fmt(r.media, QStringLiteral("0000.0")), Comprimido);
            if (fimGrupo) {
                // Each part moves to its own line before printing, so linha always ends on the
                // last line written. The single increment at the end of the loop then works for
                // every kind of row.
                p.imp(++linha, 1, Replica(u'-', 80));
                ++linha;
                p.impF(linha, 1, QStringLiteral("TOTAIS:"), Comprimido);
                p.impF(linha, 25, fmt(r.quantidadeGrupo, qtd()), Comprimido);
                p.impF(linha, 41, fmt(r.pesoGrupo, QStringLiteral("00000.0")), Comprimido);
                p.impF(linha, 60, fmt(r.mediaGrupo, QStringLiteral("0000.0")), Comprimido);
                p.imp(++linha, 1, Replica(u'=', 80));
            }
            if (ultima) {
                ++linha;
                p.impF(linha, 1, QStringLiteral("TOTAL GERAL:"), Comprimido);
                p.impF(linha, 25, fmt(r.quantidadeTotal, qtd()), Comprimido);
                p.impF(linha, 41, fmt(r.pesoTotal, QStringLiteral("00000.0")), Comprimido);
                p.impF(linha, 60, fmt(r.mediaTotal, QStringLiteral("0000.0")), Comprimido);
                p.imp(++linha, 1, Replica(u'*', 80));
            }
            ++linha;
        }
    }
};

// ------------------------------------------------------------ layouts J and I

struct ListaJ {
    db::Database &d;
    PaginaTexto &p;
    // True for layout I, which leaves out the discounted weights, the break and the destination,
    // and shows the summary weight in arrobas instead.
    bool I = false;
    qlonglong idLote = 0;
    CabecalhoJ cab;
    int linha = 1;

    QString regra() const { return Replica(u'-', 90); }

    void cabecalho() {
        linha = 1;
        p.impF(1, 2, cab.razaoEmpresa, Expandido);
        p.impF(2, 25, QStringLiteral("ROMANEIO DE ABATE"), Expandido);
        p.imp(3, 1, QStringLiteral("LOTE......:"));
        if (auto n = Decimal::parse(cab.lote)) p.imp(3, 13, fmt(*n, QStringLiteral("00000")));
        else p.imp(3, 13, cab.lote);
        p.imp(3, 20, QStringLiteral("DATA:"));
        p.imp(3, 27, data(cab.dataAbate));
        p.imp(3, 50, QStringLiteral("IMPRESSO EM:"));
        p.imp(3, 63, data(cab.dataImpressa));
        p.imp(4, 1, QStringLiteral("PECUARISTA:"));
        // Cut to 36 characters so that the text ends at column 48, before the right-hand captions
        // at 50.
        p.imp(4, 13, cab.pecuarista.left(36));
        p.imp(4, 50, QStringLiteral("USUARIO....:"));
        p.imp(4, 63, cab.usuario);
        p.imp(5, 1, QStringLiteral("FAZENDA...:"));
        p.imp(5, 13, cab.fazenda.left(36));
        p.imp(5, 50, QStringLiteral("CIDADE.....:"));
        p.imp(5, 63, cab.cidade.left(24));
        p.imp(6, 1, QStringLiteral("COMPRADOR.:"));
        p.imp(6, 13, cab.assessor.left(36));
        p.imp(6, 50, QStringLiteral("CONTRATO...:"));
        p.imp(6, 63, cab.contrato);
        p.imp(7, 1, regra());
        linha = 8;
    }
    void quebra() {
        if (linha >= 64) {
            p.novaPagina();
            p.imp(1, 1, QString());
            cabecalho();
        }
    }

    void compoe() {
        const auto c = cabecalhoJ(d, idLote);
        if (!c) throw Error(QStringLiteral("Lote de abate %1 não encontrado.").arg(idLote));
        cab = *c;
        // Taken from the lot's own header and replacing what cabecalhoJ returned. Both fall back
        // to empty text when that header is not found.
        if (I) {
            // the farm and city of the lot being printed
            const auto lote = cabecalhoLote(d, idLote);
            cab.fazenda = lote ? lote->propriedadeRural : QString();
            cab.cidade = lote ? lote->cidade : QString();
        }
        cabecalho();
        const QString p2 = QStringLiteral("000.00");
        if (!I) {
            p.imp(8, 1, QStringLiteral("SEQ"));
            p.imp(8, 5, QStringLiteral("DESCRICAO"));
            p.imp(8, 15, QStringLiteral("BANDA1"));
            p.imp(8, 22, QStringLiteral("BANDA2"));
            p.imp(8, 29, QStringLiteral("PESO"));
            p.impF(8, 36, QStringLiteral("BANDA1"), Negrito);
            p.impF(8, 43, QStringLiteral("BANDA2"), Negrito);
            p.impF(8, 50, QStringLiteral("PESO"), Negrito);
            p.imp(8, 57, QStringLiteral("@/CAB"));
            p.imp(8, 63, QStringLiteral("DESTINO"));
            p.imp(8, 73, QStringLiteral("CLASSIFICACAO"));
        } else {
            p.imp(8, 1, QStringLiteral("SEQ"));
            p.imp(8, 5, QStringLiteral("DESCRICAO"));
            p.imp(8, 15, QStringLiteral("BANDA1"));
            p.imp(8, 22, QStringLiteral("BANDA2"));
            p.imp(8, 29, QStringLiteral("PESO"));
            p.imp(8, 36, QStringLiteral("@/CAB"));
            p.imp(8, 44, QStringLiteral("CLASSIFICACAO"));
        }
        p.imp(9, 1, regra());
        linha = 10;
        for (const PesagemJ &r : pesagensJ(d, idLote)) {
            // A weighing without a slaughter sequence prints as 000.
            p.imp(linha, 1, fmt(r.sequenciaAbate.value_or(0), QStringLiteral("000")));
            p.imp(linha, 5, r.especie.left(10));
            p.imp(linha, 15, fmt(r.peso1, p2));
            p.imp(linha, 22, fmt(r.peso2, p2));
            p.imp(linha, 29, fmt(r.pesoTotal, p2));
            if (!I) {
                p.impF(linha, 36, fmt(r.peso1Descontado, p2), Negrito);
                p.impF(linha, 43, fmt(r.peso2Descontado, p2), Negrito);
                p.impF(linha, 50, fmt(r.pesoTotalDescontado, p2), Negrito);
                p.imp(linha, 57, fmt(r.pesoArroba, QStringLiteral("00.00")));
                p.imp(linha, 63, r.classificacao.left(9));
                // faixaPeso fills the CLASSIFICACAO column in both layouts. Cut to 17 characters
                // from column 73, it ends exactly at column 90, the page width.
                p.imp(linha, 73, r.faixaPeso.left(17));
            } else {
                p.imp(linha, 36, fmt(r.pesoArroba, QStringLiteral("00.00")));
                p.imp(linha, 44, r.faixaPeso.left(17));
            }
            ++linha;
            quebra();
        }
        p.imp(linha, 1, regra());
        ++linha;

        const std::vector<ResumoJ> resumo = resumoJ(d, idLote);
        // Checked before the summary title is placed; the loop below then checks again ahead of
        // each summary row.
        quebra();
        ++linha;
        p.impF(linha, 36, QStringLiteral("RESUMO DO ROMANEIO"), Negrito);
        ++linha;
        if (!I) {
            p.imp(linha, 1, QStringLiteral("ESPECIE"));
            p.imp(linha, 9, QStringLiteral("DESTINO"));
            p.imp(linha, 19, QStringLiteral("CLASSIFICACAO"));
            p.imp(linha, 37, QStringLiteral("CBCS"));
            p.imp(linha, 42, QStringLiteral("PESO BRUTO"));
            p.imp(linha, 54, QStringLiteral("QUEBRA"));
            p.imp(linha, 62, QStringLiteral("PESO LIQUIDO"));
            p.imp(linha, 76, QStringLiteral("MED. KG"));
            p.imp(linha, 84, QStringLiteral("MED. @"));
        } else {
            p.imp(linha, 1, QStringLiteral("ESPECIE"));
            p.imp(linha, 9, QStringLiteral("CLASSIFICACAO"));
            p.imp(linha, 27, QStringLiteral("CBCS"));
            p.imp(linha, 32, QStringLiteral("PESO BRUTO"));
            p.imp(linha, 46, QStringLiteral("@"));
            p.imp(linha, 54, QStringLiteral("MED. KG"));
            p.imp(linha, 62, QStringLiteral("MED. @"));
        }
        ++linha;
        // One arroba is 15 kg. It is kept as a Decimal so that the divisions below stay in decimal
        // arithmetic.
        const Decimal quinze(15);
        for (const ResumoJ &r : resumo) {
            quebra();
            p.imp(linha, 1, r.especie.left(8));
            if (!I) {
                p.imp(linha, 9, r.destino.left(9));
                p.imp(linha, 19, r.classificacao.left(17));
                p.imp(linha, 37, fmt(r.qtdeCabecas, QStringLiteral("0000")));
                p.imp(linha, 42, fmt(r.pesoBruto, QStringLiteral("0000.00")));
                p.imp(linha, 54, fmt(r.quebraPeso, p2));
                p.imp(linha, 62, fmt(r.pesoLiquido, QStringLiteral("0000.00")));
                p.imp(linha, 76, fmt(r.mediaKg, p2));
                p.imp(linha, 84, fmt(r.mediaKgArroba, QStringLiteral("00.00")));
            } else {
                p.imp(linha, 9, r.classificacao.left(17));
                p.imp(linha, 27, fmt(r.qtdeCabecas, QStringLiteral("0000")));
                p.imp(linha, 32, fmt(r.pesoBruto, QStringLiteral("0000.00")));
                // The arrobas are worked out here from the gross weight: 300 kg give 300 / 15 =
                // 20.00.
                p.imp(linha, 46, fmt(r.pesoBruto / quinze, QStringLiteral("00.00")));
                p.imp(linha, 54, fmt(r.mediaKg, p2));
                p.imp(linha, 62, fmt(r.mediaKgArroba, QStringLiteral("00.00")));
            }
            ++linha;
        }
        p.imp(linha, 1, regra());
        ++linha;
        quebra();
        // The overall totals come with the summary rows, so the first row is enough. Without rows
        // a default ResumoJ takes its place, because front() must not be called on an empty
        // vector.
        const ResumoJ t = resumo.empty() ? ResumoJ{} : resumo.front();
        if (!I) {
            p.impF(linha, 19, QStringLiteral("TOTAL:"), Negrito);
            p.imp(linha, 37, fmt(t.qtdeCabecasTotal, QStringLiteral("0000")));
            p.imp(linha, 42, fmt(t.pesoBrutoTotal, QStringLiteral("0000.00")));
            p.imp(linha, 54, fmt(t.quebraPesoTotal, p2));
            p.imp(linha, 62, fmt(t.pesoLiquidoTotal, QStringLiteral("0000.00")));
            p.imp(linha, 76, fmt(t.mediaKgTotal, p2));
        } else {
            p.impF(linha, 9, QStringLiteral("TOTAL:"), Negrito);
            p.imp(linha, 27, fmt(t.qtdeCabecasTotal, QStringLiteral("0000")));
            p.imp(linha, 32, fmt(t.pesoBrutoTotal, QStringLiteral("0000.00")));
            p.imp(linha, 46, fmt(t.pesoBrutoTotal / quinze, QStringLiteral("00.00")));
            p.imp(linha, 54, fmt(t.mediaKgTotal, p2));
            p.imp(linha, 62, fmt(t.mediaKgTotal / quinze, QStringLiteral("00.00")));
        }
    }
};

// A column name cannot be a bound parameter, so it is put into the SQL text; pass only fixed
// names, as both callers do. Null becomes an empty text. The function shares its name with the
// text namespace, but texto:: still finds the namespace, since a lookup before :: ignores
// functions.
QString texto(db::Database &d, const char *coluna) {
    const QVariant v = d.scalar(QStringLiteral("SELECT %1 FROM valto.config_valto LIMIT 1").arg(QString::fromLatin1(coluna)));
    return db::isNullValue(v) ? QString() : v.toString();
}

} // namespace

// Trimmed and upper-cased, so callers can compare it without regard to how it was typed. The
// weighing layout below is returned exactly as stored.
QString layoutRomaneio(db::Database &d) { return texto(d, "layout_romaneio_ordem_compra").trimmed().toUpper(); }
QString layoutPesagem(db::Database &d) { return texto(d, "layout_pesagem_carcaca"); }

// Composes on a page that the caller opens and closes; only the character size is set here. An
// Error from compoe goes straight to the caller, who has to discard the job.
void imprimeRomaneioPadrao(db::Database &d, PaginaTexto &p, const ContextoRomaneio &c) {
    p.geometria.tamanho = texto::Caracteres::Cpp10;
    ListaPadrao l{d, p, Variante::Padrao, layoutPesagem(d), nomeEmpresa(d, c.codigoEmpresa), c.idLoteAbate, c.ultimaCabeca};
    l.compoe();
}

// The default list in variant K: shorter header, no destination, no sequence on the weighings and
// ungrouped weights. The sub-layout setting still applies.
void imprimeRomaneioLayoutK(db::Database &d, PaginaTexto &p, const ContextoRomaneio &c) {
    p.geometria.tamanho = texto::Caracteres::Cpp10;
    ListaPadrao l{d, p, Variante::K, layoutPesagem(d), nomeEmpresa(d, c.codigoEmpresa), c.idLoteAbate, c.ultimaCabeca};
    l.compoe();
}

// This list has one fixed shape, so the sub-layout setting is not read.
void imprimeRomaneioLayoutL(db::Database &d, PaginaTexto &p, const ContextoRomaneio &c) {
    p.geometria.tamanho = texto::Caracteres::Cpp10;
    ListaL l{d, p, nomeEmpresa(d, c.codigoEmpresa), c.idLoteAbate, c.ultimaCabeca};
    l.compoe();
}

// Uses the printed form, with the right column at 41 and quantities with a decimal. The empty
// header is filled by compoe.
void imprimeRomaneioLayoutG(db::Database &d, PaginaTexto &p, qlonglong idLoteAbate) {
    p.geometria.tamanho = texto::Caracteres::Cpp10;
    ListaG l{d, p, false, idLoteAbate, {}};
    l.compoe();
}

// Sets the 90 column geometry first, as dirige opens the job. The list is composed inside the
// callback, so an Error for an unknown lot discards the job.
void imprimeRomaneioLayoutJ(db::Database &d, PaginaTexto &p, bool paraImpressora, const QString &arquivo,
                            qlonglong idLoteAbate, QWidget *parent) {
    geometria(p, 90, texto::Caracteres::Cpp12);
    dirige(p, paraImpressora, arquivo, parent, [&] { ListaJ{d, p, false, idLoteAbate, {}}.compoe(); });
}

// Same path as layout J, with the flag that selects the reduced columns.
void imprimeRomaneioLayoutI(db::Database &d, PaginaTexto &p, bool paraImpressora, const QString &arquivo,
                            qlonglong idLoteAbate, QWidget *parent) {
    geometria(p, 90, texto::Caracteres::Cpp12);
    dirige(p, paraImpressora, arquivo, parent, [&] { ListaJ{d, p, true, idLoteAbate, {}}.compoe(); });
}

// Uses the Arquivo variant even when it goes to the printer, so heads are whole numbers in both
// cases. The final 0 means that the totals cover the whole lot.
void imprimeRomaneioPadraoArquivo(db::Database &d, PaginaTexto &p, bool paraImpressora, const QString &arquivo,
                                  int codigoEmpresa, qlonglong idLoteAbate, QWidget *parent) {
    geometria(p, 90, texto::Caracteres::Cpp10);
    dirige(p, paraImpressora, arquivo, parent, [&] {
        // The settings are read inside the callback, so a failing query there also ends in the job
        // being discarded and closed.
        ListaPadrao l{d, p, Variante::Arquivo, layoutPesagem(d), nomeEmpresa(d, codigoEmpresa), idLoteAbate, 0};
        l.compoe();
    });
}

void imprimeRomaneioLayoutGArquivo(db::Database &d, PaginaTexto &p, bool paraImpressora, const QString &arquivo,
                                   qlonglong idLoteAbate, QWidget *parent) {
    // the file's right column starts after the left column's text, so its lines are wider than the paper
    geometria(p, paraImpressora ? 80 : 94, texto::Caracteres::Cpp10);
    // The flag is inverted because the list asks whether it writes a file. It has to agree with
    // the geometry above: in a file the right column ends at 47 + 46 = 93, within the 94 columns.
    dirige(p, paraImpressora, arquivo, parent, [&] { ListaG{d, p, !paraImpressora, idLoteAbate, {}}.compoe(); });
}

} // namespace valto::romaneio
