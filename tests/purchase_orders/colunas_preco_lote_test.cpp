#include "purchase_orders/core/colunas_preco_lote.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace valto::compra;

namespace {

// Switches of a case, one letter each when present: M order by dead weight,
// m dead-weight line, X condemned line, P weighed at receiving, S segmented
// live settlement, L lot released, E entering edit mode, R right to change
// lot prices, A already allowed when entering, D discount control on.
EntradasColunasPrecoLote entradas(int cota, int liberacao, int contrato, const char *chaves) {
    const QString k = QString::fromLatin1(chaves);
    EntradasColunasPrecoLote e;
    e.preco.validar_cota_oc = cota;
    e.preco.utiliza_liberacao_preco = liberacao;
    e.preco.utiliza_contrato_mp = contrato;
    e.ordemPesoMorto = k.contains('M');
    e.linhaMorto = k.contains('m');
    e.condenacao = k.contains('X');
    e.pesagemItemRecebimento = k.contains('P');
    e.segmentarAcertoVivoDestino = k.contains('S');
    e.loteLiberado = k.contains('L');
    e.entrando = k.contains('E');
    e.direitoAlterarPrecos = k.contains('R');
    e.permiteAlterarPrecosLote = k.contains('A');
    e.semDesconto = !k.contains('D');
    return e;
}

QString texto(const ColunasPrecoLote &c) {
    QStringList l(c.editaveis.begin(), c.editaveis.end());
    l.sort();
    return l.join(' ') + (c.permiteAlterarPrecosLote ? QStringLiteral(" +") : QString());
}

} // namespace

TEST(ColunasPrecoLote, PorPesoLinhaParametrosEDireito) {
    struct {
        int cota, liberacao, contrato;
        const char *chaves;
        const char *esperado;
    } casos[] = {
        // live-weight order, live line: weighing columns and unit price by rule U
        {0, 0, 0, "E", "DESCONTO ESPECIE_PAUTA ID_ESPECIE_GADO_NOTA PESO QUANTIDADE QUANTIDADE_ACERTO "
                      "VALOR_DESCONTO_FUNRURAL VALOR_UNITARIO"},
        // weighed at receiving, discount control on: the gross weight, discount and price
        // closed; entering keeps the heads open
        {0, 0, 0, "EPD", "ESPECIE_PAUTA ID_ESPECIE_GADO_NOTA QUANTIDADE QUANTIDADE_ACERTO VALOR_DESCONTO_FUNRURAL"},
        {0, 0, 0, "EP", "DESCONTO ESPECIE_PAUTA ID_ESPECIE_GADO_NOTA QUANTIDADE QUANTIDADE_ACERTO "
                       "VALOR_DESCONTO_FUNRURAL VALOR_UNITARIO"},
        // moving to a live line: the gross weight stays closed; weighed at receiving,
        // the heads close too; a released lot keeps both species open
        {0, 0, 0, "", "DESCONTO ESPECIE_PAUTA ID_ESPECIE_GADO_NOTA QUANTIDADE QUANTIDADE_ACERTO "
                     "VALOR_DESCONTO_FUNRURAL VALOR_UNITARIO"},
        {0, 0, 0, "P", "DESCONTO ESPECIE_PAUTA ID_ESPECIE_GADO_NOTA QUANTIDADE_ACERTO VALOR_DESCONTO_FUNRURAL "
                      "VALOR_UNITARIO"},
        {0, 0, 0, "L", "DESCONTO ESPECIE_PAUTA ID_ESPECIE_GADO_NOTA QUANTIDADE QUANTIDADE_ACERTO "
                      "VALOR_DESCONTO_FUNRURAL VALOR_UNITARIO"},
        {0, 0, 0, "X", "ESPECIE_PAUTA ID_ESPECIE_GADO_NOTA VALOR_DESCONTO_FUNRURAL VALOR_UNITARIO"},
        // condemned line: quantity, discount and settled quantity closed
        {0, 0, 0, "EX", "ESPECIE_PAUTA ID_ESPECIE_GADO_NOTA PESO VALOR_DESCONTO_FUNRURAL VALOR_UNITARIO"},
        // dead-weight line of a live order: no weighing columns
        {0, 0, 0, "Em", "DESCONTO ESPECIE_PAUTA ID_ESPECIE_GADO_NOTA QUANTIDADE_ACERTO VALOR_DESCONTO_FUNRURAL "
                       "VALOR_UNITARIO"},
        // rule U: quota without releases or contracts locks the price
        {1, 0, 0, "Em", "DESCONTO ESPECIE_PAUTA ID_ESPECIE_GADO_NOTA QUANTIDADE_ACERTO VALOR_DESCONTO_FUNRURAL"},
        {1, 1, 0, "Em", "DESCONTO ESPECIE_PAUTA ID_ESPECIE_GADO_NOTA QUANTIDADE_ACERTO VALOR_DESCONTO_FUNRURAL "
                       "VALOR_UNITARIO"},
        // rule U with the price table: only on entering, only with the right
        {2, 0, 0, "EmR", "DESCONTO ESPECIE_PAUTA ID_ESPECIE_GADO_NOTA QUANTIDADE_ACERTO VALOR_DESCONTO_FUNRURAL "
                        "VALOR_UNITARIO"},
        {2, 0, 0, "Em", "DESCONTO ESPECIE_PAUTA ID_ESPECIE_GADO_NOTA QUANTIDADE_ACERTO VALOR_DESCONTO_FUNRURAL"},
        {2, 0, 0, "mR", "DESCONTO ESPECIE_PAUTA ID_ESPECIE_GADO_NOTA QUANTIDADE_ACERTO VALOR_DESCONTO_FUNRURAL"},
        // moving to a dead-weight line of a released lot: the price-list species closes,
        // the invoice species stays open
        {0, 0, 0, "mL", "DESCONTO ID_ESPECIE_GADO_NOTA QUANTIDADE_ACERTO VALOR_DESCONTO_FUNRURAL VALOR_UNITARIO"},
        // an order by dead weight moving on a released lot: both species close
        {0, 0, 0, "ML", "DESCONTO QUANTIDADE_ACERTO VALOR_DESCONTO_FUNRURAL"},
        // segmented live settlement: quantity and gross weight closed
        {0, 0, 0, "ES", "DESCONTO ESPECIE_PAUTA ID_ESPECIE_GADO_NOTA QUANTIDADE_ACERTO VALOR_DESCONTO_FUNRURAL "
                       "VALOR_UNITARIO"},
        // dead-weight order: the price by the right decided on entering, kept while moving
        {0, 0, 0, "MER", "DESCONTO ESPECIE_PAUTA ID_ESPECIE_GADO_NOTA QUANTIDADE_ACERTO VALOR_DESCONTO_FUNRURAL "
                        "VALOR_UNITARIO +"},
        {0, 0, 0, "ME", "DESCONTO ESPECIE_PAUTA ID_ESPECIE_GADO_NOTA QUANTIDADE_ACERTO VALOR_DESCONTO_FUNRURAL"},
        {0, 0, 0, "MA", "DESCONTO ESPECIE_PAUTA ID_ESPECIE_GADO_NOTA QUANTIDADE_ACERTO VALOR_DESCONTO_FUNRURAL "
                       "VALOR_UNITARIO +"},
        {2, 0, 0, "MA", "DESCONTO ESPECIE_PAUTA ID_ESPECIE_GADO_NOTA QUANTIDADE_ACERTO VALOR_DESCONTO_FUNRURAL +"},
        {1, 0, 0, "MER", "DESCONTO ESPECIE_PAUTA ID_ESPECIE_GADO_NOTA QUANTIDADE_ACERTO VALOR_DESCONTO_FUNRURAL +"},
        {0, 0, 0, "MERD", "ESPECIE_PAUTA ID_ESPECIE_GADO_NOTA QUANTIDADE_ACERTO VALOR_DESCONTO_FUNRURAL"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(texto(colunasPrecoLote(entradas(c.cota, c.liberacao, c.contrato, c.chaves))).toStdString(),
                  c.esperado)
            << c.cota << c.liberacao << c.contrato << " " << c.chaves;
}

TEST(ColunasPrecoLote, PesquisasDaLinha) {
    struct {
        const char *chaves;
        const char *esperado;
    } casos[] = {
        {"E", "CLASSIFICACAO QUALIDADE TIPIFICACAO"},  // live line of a live order
        {"", "CLASSIFICACAO QUALIDADE TIPIFICACAO"},   // and so while moving
        {"EP", "CLASSIFICACAO QUALIDADE TIPIFICACAO"}, // weighed at receiving: the weight closes, not the look-ups
        {"ES", "CLASSIFICACAO QUALIDADE"},             // segmented live settlement keeps the typing
        {"EX", ""},                                    // condemned carcasses
        {"Em", ""},                                    // dead-weight line
        {"MER", ""},                                   // order by dead weight
    };
    for (const auto &c : casos) {
        const QSet<QString> s = pesquisasAbertas(entradas(0, 0, 0, c.chaves));
        QStringList l(s.begin(), s.end());
        l.sort();
        EXPECT_EQ(l.join(' ').toStdString(), c.esperado) << c.chaves;
    }
}
