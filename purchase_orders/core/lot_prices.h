#pragma once
// Arithmetic of the slaughter-lot price lines: net weight, line total,
// Funrural discount, negotiated and calculated unit prices, the lot's totals
// with Funrural and bonuses, the checks of a line before it is saved and the
// recalculation while the price grid is edited. Weights are kilograms (three
// decimals); a price per arroba is divided by 15 kg.

#include "framework/core/bonus_lote.h"
#include "platform/core/decimal.h"
#include "purchase_orders/core/pricing.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace valto::compra {

// The company's purchase unit (`unidade_compra`).
enum class UnidadeCompra { Arroba, Quilo };
UnidadeCompra unidadeCompra(const QString &unidade_compra); // "A" = per arroba ("@"), otherwise per kg

// Rounds to `Digitos` decimals (0 to 4), halves to the even neighbour.
Decimal arredondaValor(int Digitos, Decimal Valor);

// A price line (VALTO_PEC.LOTE_ABATE_PRECO) as the editor holds it; nulls read as 0.
struct LoteAbatePreco {
    Decimal quantidade;                // heads of the line
    Decimal quantidade_acerto;         // heads settled
    Decimal peso;                      // gross weight, kg
    Decimal peso_liquido;              // net weight, kg
    Decimal desconto_peso;             // weight discount, kg
    Decimal percentual_aproveitamento; // usable share of a live weight, percent
    Decimal desconto;                  // the typing's discount, percent
    Decimal desconto_efetuado;         // the line's own discount, percent ("DESCONTO EFETUADO")
    Decimal valor_unitario;            // adjusted unit price
    Decimal valor_unitario_original;   // negotiated unit price of the species
    Decimal unitario_calculado;
    Decimal total;
    Decimal valor_desconto_funrural;
    QString tipo_bonus;                // "V" a value, otherwise a percentage
    Decimal valor_bonus;
};

// What the line's Funrural discount depends on.
struct FunruralOrdem {
    Decimal v_aliquota_funrural;          // the order's rate, percent
    int digita_funrural_ordem_compra = 0; // company setting: Funrural typed on the order
    int funrural_livre = 0;               // the order is free of Funrural
};

// Line total: net weight x unit price (/ 15 per arroba), rounded once. The
// editor keeps cents, halves to even; the lines query shows 4 decimals
// rounded by the database (Rounding::HalfAwayFromZero).
Decimal totalLinha(Decimal peso_liquido, Decimal valor_unitario, UnidadeCompra unidade, int casas = 2,
                   Rounding r = Rounding::HalfEven);

// Net weight of the current line. For an order by dead weight the sum of the
// line's carcass weighings is given only while the line is edited (0 when it
// has none); without it the net weight is kept as it is.
Decimal AtualizaPesoLiquido(const LoteAbatePreco &linha, bool peso_morto,
                            const std::optional<Decimal> &soma_pesagens);

// Net weight of a line of a live-weight order when it is saved: the line's
// discount, then the usable share, less the weight discount.
Decimal pesoLiquidoVivoAoGravar(const LoteAbatePreco &linha);

// The line's Funrural discount: total x rate (2.3 % when the order has no
// rate), in cents; unchanged unless the company types the Funrural on the
// order and the order is not free of it.
Decimal calculaFunruralLotePreco(Decimal total, Decimal valor_desconto_funrural_atual, const FunruralOrdem &f);

// Negotiated price less the typing's discount plus the bonus, each rounded
// to cents. The editor rounds halves to even; the lines query computes the
// same in SQL with Rounding::HalfAwayFromZero.
Decimal unitarioCalculado(Decimal valor_negociado, Decimal desconto, const QString &tipo_bonus, Decimal valor_bonus,
                          Rounding r = Rounding::HalfEven);

// The order's supply-contract prices, as stored on the order row (nulls as 0).
struct ContratoOrdem {
    Decimal valor_base_macho;
    Decimal percentual_acrescimo_funrural;
    Decimal ajuste_macho_prazo;
    QString tipo_ajuste_macho_prazo; // "V" a value, otherwise a percentage
};

// A line's contract bonus or discount and its destination's qualification surcharge.
struct AjustesContratoLinha {
    Decimal valor_bonus_desconto;
    QString tipo_valor;               // "V" a value, otherwise a percentage of the base
    Decimal acrescimo_habilitacao;
    QString tp_acrescimo_habilitacao; // "V" a value, otherwise a percentage of the base
};

// VALOR_BASE, computed by the lines query (four decimals shown here).
Decimal valorBaseContrato(const ContratoOrdem &c);
// VALOR_NEGOCIADO: with a contract the base plus the line's adjustments,
// rounded to cents by the database; without one the negotiated unit price.
Decimal valorNegociado(const std::optional<ContratoOrdem> &contrato, const AjustesContratoLinha &ajustes,
                       Decimal valor_unitario_original);

// Share of a total in percent with two decimals, as the lines query computes
// it (0 when the whole is 0).
Decimal percentualDoTotal(Decimal parte, Decimal todo);

// TOTAL_GERAL of the lines query: the lines' totals summed, to cents.
Decimal totalGeralLinhas(const std::vector<LoteAbatePreco> &linhas, UnidadeCompra unidade);

// VALOR_TOTAL_GERAL: what is left of the lines' total after expenses,
// advances, Funrural and the withheld taxes.
Decimal valorTotalGeral(Decimal total_geral, Decimal despesas, Decimal valor_adiantamento, Decimal valor_funrural,
                        Decimal valor_irrf, Decimal valor_csll);

// --- The lot's totals with Funrural and bonuses -------------------------

struct LinhaTotalLote {
    std::optional<qint64> id_especie_gado_nota; // species on the producer invoice
    Decimal peso_liquido;
    Decimal valor_unitario;
    Decimal quantidade_acerto;
};

// A non-cancelled settlement of the lot: its Funrural is shared by its lots.
struct AcertoFunrural {
    Decimal valor_funrural;
    int lotes = 0;
};

// Bonus percentages the lot earned (its bonus row and the rancher's loyalty row).
using BonusLote = bonus::PercentuaisBonus;

struct ParametrosTotalLote {
    UnidadeCompra unidade = UnidadeCompra::Arroba;
    Decimal aliquota_funrural;         // the order's rate, percent
    int funrural_livre = 0;
    int imprime_inss = 0;              // company: the settlements' Funrural counts
    int programa_bonus = 0;            // company runs the bonus programme
    int participa_programa_bonus = 0;  // the order takes part
    int propriedade_habilitado_ue = 0; // the lot's farm is qualified for the EU
};

struct TotalLAPreco {
    Decimal total_geral;
    Decimal total_cabecas;
    Decimal valor_funrural;
    Decimal perc_bonus_fidelidade;
    Decimal perc_bonus_ue;
    Decimal perc_bonus_qualidade;
    Decimal bonus_fidelidade;
    Decimal bonus_ue;
    Decimal bonus_qualidade;
    Decimal valor_liquido;
};

// The lot's totals as the totals query computes them: per invoice species
// the total to 4 decimals and its Funrural to cents, both rounded by the
// database. A settlement without lots is refused.
TotalLAPreco totalLAPreco(const std::vector<LinhaTotalLote> &linhas, const std::vector<AcertoFunrural> &acertos,
                          const BonusLote &bonus, const ParametrosTotalLote &p);

// --- Checks of a line before it is saved --------------------------------

inline const QString kMsgLoteLiberadoFaturamento = QStringLiteral(
    "Atenção! Não é possivel alterar as informações pois o lote ja foi liberado para o Faturamento. Por favor, verifique.");
inline const QString kMsgQuantidadeMaiorPermitida = QStringLiteral("Quantidade maior que a permitida! ");
inline const QString kMsgJustificativaValorUnitario =
    QStringLiteral("Para alterar o Valor unitário, é necessário informar a Justificativa! ");

// A lot released for billing (either release date set) takes no more changes.
bool loteLiberadoFaturamento(const QDate &data_liberacao_fat, const QDate &data_liberacao_fat_wf);

// Line totals of a line being saved: for a live-weight order the net weight
// with the usable share, then the total in cents. Returns the new total.
Decimal calculaLinhaAoGravar(LoteAbatePreco &linha, bool peso_morto, UnidadeCompra unidade);

// The price checks of a changed line run unless prices come from the price table.
bool verificaPrecoLinhaAlterada(bool linha_alterada, int validar_cota_oc);

// Species whose negotiated price a line takes: the invoice species, else the price-list species.
std::optional<qint64> especieValorNegociado(const std::optional<qint64> &id_especie_gado_nota,
                                            const std::optional<qint64> &especie_pauta);

enum class ReleituraValorNegociado { Nenhuma, EspeciePautaAlterada, EspecieNotaAlterada };
ReleituraValorNegociado releituraValorNegociado(const std::optional<qint64> &especie_nota_anterior,
                                                const std::optional<qint64> &especie_nota,
                                                const std::optional<qint64> &especie_pauta_anterior,
                                                const std::optional<qint64> &especie_pauta);

// Takes the price of the order's item of that species (when the order has
// one) as the line's negotiated price and works out the calculated price; a line whose invoice species changed and that has
// no adjusted price yet takes the calculated one.
void aplicaValorNegociado(LoteAbatePreco &linha, Decimal valor_arroba, ReleituraValorNegociado releitura);

// Whether a line priced above its calculated price, without a price release
// of its own, sends every item of the order to "A".
bool itensAguardamLiberacaoPreco(const ParametroOrdemCompraGado &p, Decimal valor_unitario,
                                 Decimal unitario_calculado, bool possui_preco_liberado);

// The settled heads of the line with the other lines' may not pass the heads
// of the lot. `quantidade_acerto_lote` is the lot's sum of settled heads as
// stored, `quantidade_anterior` the line's settled heads before the edit.
bool quantidadeMaiorQuePermitida(Decimal quantidade_acerto, Decimal quantidade_acerto_lote,
                                 Decimal quantidade_anterior, Decimal quantidade_inicial);

// A changed unit price needs a justification on contract orders and on
// dead-weight orders of companies that record reclassification reasons.
bool exigeJustificativaValorUnitario(bool possui_contrato, bool peso_morto, int utiliza_motivo_reclassificacao,
                                     Decimal valor_unitario, Decimal valor_unitario_anterior);

// --- Recalculation while the price grid is edited -----------------------

// Sum of the line's carcass weighings (dead-weight orders), asked for after
// the line's settled heads are set; none when the line is not being edited.
using BuscaPeso = std::function<std::optional<Decimal>(const LoteAbatePreco &)>;

struct EdicaoPrecoLote {
    UnidadeCompra unidade = UnidadeCompra::Arroba;
    bool peso_morto = false;
    FunruralOrdem funrural;
    BuscaPeso buscaPeso;
};

// Total and Funrural after a value is accepted in the grid.
void recalculaTotalFunrural(LoteAbatePreco &linha, const EdicaoPrecoLote &e);

// Each returns true when the caller must re-read the lot's heads (the
// permitted quantity) because the line's heads or weights were reset.
bool editaQuantidade(LoteAbatePreco &linha, Decimal valor, const EdicaoPrecoLote &e);
bool editaPeso(LoteAbatePreco &linha, Decimal valor, const EdicaoPrecoLote &e);
bool editaDescontoEfetuado(LoteAbatePreco &linha, Decimal valor, const EdicaoPrecoLote &e);
void editaQuantidadeAcerto(LoteAbatePreco &linha, Decimal valor, const EdicaoPrecoLote &e);
void editaValorUnitario(LoteAbatePreco &linha, Decimal valor, const EdicaoPrecoLote &e);
// Species, class, typing or quality changed: only the net weight follows.
void editaClassificacao(LoteAbatePreco &linha, const EdicaoPrecoLote &e);

// A line's settled heads ("Qtde") and adjusted unit price ("Unit. Ajustado")
// are never negative: the refusal of the first that is, or none.
std::optional<QString> recusaNegativo(const LoteAbatePreco &linha);

} // namespace valto::compra
