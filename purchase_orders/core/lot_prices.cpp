/*
 * Works out the weights and amounts of a lot's price lines from values the caller passes in,
 * keeping nothing between calls. Products and percentages stay in Exato until a step's result is
 * rounded, to even for the editor's figures and away from zero where the database's figures are
 * reproduced. The grid edits change the line in place in the order net weight, total, Funrural, as
 * far as each edit reaches, because each value is derived from the one before it.
 */
#include "purchase_orders/core/lot_prices.h"

#include "platform/core/errors.h"
#include "platform/core/recusas.h"
#include "purchase_orders/core/exact.h"

#include <map>

namespace valto::compra {

using detail::Exato;

namespace {

// Values the lines and totals queries compute are rounded by the database,
// whose ROUND sends halves away from zero; the editor's own cents go to even.
constexpr Rounding kSql = Rounding::HalfAwayFromZero;
constexpr int kCasasPeso = 3;

bool ehValor(const QString &tipo) { return tipo == QLatin1String("V"); }

// The product is left undivided and unrounded so that callers can add several lines before the
// division by 15 and the single rounding.
Exato totalExato(Decimal peso_liquido, Decimal valor_unitario) {
    return Exato(peso_liquido) * valor_unitario;
}

long long divisorUnidade(UnidadeCompra u) { return u == UnidadeCompra::Arroba ? 15 : 1; }

// amount as a value, or as a percentage of `base`
Exato ajuste(const QString &tipo, Decimal valor, const Exato &base) {
    return ehValor(tipo) ? Exato(valor) : base * Exato(valor).porCento();
}

// Both additions are percentages of the bare base and do not compound: a base of 300.00 with 1.5 %
// Funrural and a "V" adjustment of 2.00 gives 300 + 4.50 + 2.00 = 306.50.
Exato valorBaseExato(const ContratoOrdem &c) {
    const Exato base(c.valor_base_macho);
    return base + base * Exato(c.percentual_acrescimo_funrural).porCento() +
           ajuste(c.tipo_ajuste_macho_prazo, c.ajuste_macho_prazo, base);
}

Decimal peso(const Exato &v) { return v.arredondado(kCasasPeso, Rounding::HalfEven); }

} // namespace

// Only an upper-case "A" means arroba; an empty or unknown unit falls to kilos, where the divisor
// is 1.
UnidadeCompra unidadeCompra(const QString &unidade_compra) {
    return unidade_compra.trimmed() == QLatin1String("A") ? UnidadeCompra::Arroba : UnidadeCompra::Quilo;
}

Decimal arredondaValor(int Digitos, Decimal Valor) {
    if (Digitos < 0 || Digitos > Decimal::kScale)
        throw Error(QStringLiteral("Número de casas decimais inválido: %1.").arg(Digitos));
    return Valor.rounded(Digitos, Rounding::HalfEven);
}

// Dividing after the product keeps the cents right: 100 kg at 200.00 per arroba is 20000 / 15 =
// 1333.33, while a unit price first rounded to 13.33 per kilo would give 1333.00.
Decimal totalLinha(Decimal peso_liquido, Decimal valor_unitario, UnidadeCompra unidade, int casas, Rounding r) {
    return totalExato(peso_liquido, valor_unitario).arredondado(casas, r, divisorUnidade(unidade));
}

// On live weight the line's own discount replaces the typing's one, they are not added: 1000 kg
// with 2 % and 5 % gives 980 kg, and a weight discount of 10 kg leaves 970 kg. On dead weight the
// percentage comes off the weighings' sum and the gross weight is not used.
Decimal AtualizaPesoLiquido(const LoteAbatePreco &l, bool peso_morto, const std::optional<Decimal> &soma_pesagens) {
    const Exato bruto(l.peso);
    Exato liquido;
    if (!peso_morto) {
        if (l.desconto_efetuado > Decimal()) liquido = bruto - bruto * Exato(l.desconto_efetuado).porCento();
        else if (l.desconto > Decimal()) liquido = bruto - bruto * Exato(l.desconto).porCento();
        else liquido = bruto;
    } else {
        // The weight discount is already out of the kept net weight.
        if (!soma_pesagens) return l.peso_liquido;
        const Exato soma(*soma_pesagens);
        liquido = l.desconto_efetuado.isZero() ? soma : soma - Exato(l.desconto_efetuado) * soma.porCento();
    }
    return peso(liquido - l.desconto_peso);
}

// The kilos come off last, after both percentages: 1000 kg less 2 % is 980, a usable share of 50 %
// makes it 490, and 10 kg of weight discount leaves 480. The typing's discount plays no part here,
// unlike in AtualizaPesoLiquido.
Decimal pesoLiquidoVivoAoGravar(const LoteAbatePreco &l) {
    const Exato bruto(l.peso);
    const Exato descontado = bruto - bruto * Exato(l.desconto_efetuado).porCento();
    return peso(descontado * Exato(l.percentual_aproveitamento).porCento() - l.desconto_peso);
}

// When the Funrural is not worked out here, the amount already on the line is handed back, so
// callers can assign the result unconditionally. A total of 1000.00 without a rate gives 23.00.
Decimal calculaFunruralLotePreco(Decimal total, Decimal valor_desconto_funrural_atual, const FunruralOrdem &f) {
    if (f.digita_funrural_ordem_compra != 1 || f.funrural_livre != 0) return valor_desconto_funrural_atual;
    // Without a rate on the order the legal 2.3 % applies.
    const Exato taxa = f.v_aliquota_funrural > Decimal() ? Exato(f.v_aliquota_funrural).porCento()
                                                          : Exato(*Decimal::parse(std::string_view("0.023")));
    return (Exato(total) * taxa).arredondado(2, Rounding::HalfEven);
}

Decimal unitarioCalculado(Decimal valor_negociado, Decimal desconto, const QString &tipo_bonus, Decimal valor_bonus,
                          Rounding r) {
    const Exato vn(valor_negociado);
    const Decimal menos = (vn * Exato(desconto).porCento()).arredondado(2, r);
    const Decimal mais = ajuste(tipo_bonus, valor_bonus, vn).arredondado(2, r);
    return valor_negociado - menos + mais;
}

Decimal valorBaseContrato(const ContratoOrdem &c) { return valorBaseExato(c).arredondado(4, kSql); }

// The line's percentages apply to the full contract base, taken unrounded and not from
// valorBaseContrato. With a base of 306.50, a 2 % bonus and a "V" surcharge of 1.00 the price is
// 306.50 + 6.13 + 1.00 = 313.63.
Decimal valorNegociado(const std::optional<ContratoOrdem> &contrato, const AjustesContratoLinha &a,
                       Decimal valor_unitario_original) {
    if (!contrato) return valor_unitario_original;
    const Exato base = valorBaseExato(*contrato);
    const Exato v = base + ajuste(a.tipo_valor, a.valor_bonus_desconto, base) +
                    ajuste(a.tp_acrescimo_habilitacao, a.acrescimo_habilitacao, base);
    return v.arredondado(2, kSql);
}

Decimal percentualDoTotal(Decimal parte, Decimal todo) {
    if (todo.isZero()) return Decimal();
    return (Exato(parte) * 100).arredondado(2, kSql, Exato(todo));
}

// Rounding comes after the sum, so the result may differ from adding the lines' rounded totals:
// three lines of 1 kg at 5.00 per arroba show 0.33 each, yet sum to 15 / 15 = 1.00.
Decimal totalGeralLinhas(const std::vector<LoteAbatePreco> &linhas, UnidadeCompra unidade) {
    Exato soma;
    for (const LoteAbatePreco &l : linhas) soma = soma + totalExato(l.peso_liquido, l.valor_unitario);
    return soma.arredondado(2, kSql, divisorUnidade(unidade));
}

Decimal valorTotalGeral(Decimal total_geral, Decimal despesas, Decimal valor_adiantamento, Decimal valor_funrural,
                        Decimal valor_irrf, Decimal valor_csll) {
    return total_geral - despesas - valor_adiantamento - valor_funrural - valor_irrf - valor_csll;
}

TotalLAPreco totalLAPreco(const std::vector<LinhaTotalLote> &linhas, const std::vector<AcertoFunrural> &acertos,
                          const BonusLote &bonus, const ParametrosTotalLote &p) {
    const long long divisor = divisorUnidade(p.unidade);
    // Lines without an invoice species share the empty key and form a group of their own, so they
    // still count in the totals.
    std::map<std::optional<qint64>, Exato> porEspecie;
    TotalLAPreco t;
    for (const LinhaTotalLote &l : linhas) {
        Exato &s = porEspecie[l.id_especie_gado_nota];
        s = s + totalExato(l.peso_liquido, l.valor_unitario);
        t.total_cabecas += l.quantidade_acerto;
    }
    // Funrural is rounded per species before it is added: two species of 100.20 at 2.3 % give 2.30
    // each, 4.60 together, where the joint total would give 4.61. A zero rate yields zero here,
    // without the 2.3 % fallback.
    Decimal funruralLinhas;
    for (const auto &[especie, soma] : porEspecie) {
        const Decimal total = soma.arredondado(4, kSql, divisor);
        t.total_geral += total;
        if (p.funrural_livre != 1)
            funruralLinhas += (Exato(total) * Exato(p.aliquota_funrural).porCento()).arredondado(2, kSql);
    }
    Exato funruralAcertos;
    if (p.imprime_inss == 1 && p.funrural_livre == 0) {
        for (const AcertoFunrural &a : acertos) {
            if (a.lotes <= 0)
                throw Error(QStringLiteral("Acerto sem lotes: não é possível ratear o Funrural entre os lotes."));
            // numeric division keeps far more digits than money needs
            funruralAcertos = funruralAcertos + Exato(a.valor_funrural).divididoPor(a.lotes, 16);
        }
    }
    // The settlements' share replaces the lines' Funrural and is never added to it; the lines'
    // figure stands when the shares sum to zero.
    const Exato funrural = funruralAcertos.sinal() != 0 ? funruralAcertos : Exato(funruralLinhas);
    t.valor_funrural = funrural.arredondado(4, kSql);

    t.perc_bonus_fidelidade = bonus.perc_bonus_fidelidade;
    t.perc_bonus_ue = bonus.perc_bonus_ue;
    t.perc_bonus_qualidade = bonus.perc_bonus_qualidade;
    // The bonuses all start from this one base, so none raises another. It uses the unrounded
    // Funrural, not the four-decimal figure stored in the result.
    const Exato base = Exato(t.total_geral) - funrural;
    auto valorBonus = [&](Decimal perc) { return (base * Exato(perc).porCento()).arredondado(2, kSql); };
    if (p.programa_bonus == 1 && p.participa_programa_bonus == 1) {
        t.bonus_fidelidade = valorBonus(t.perc_bonus_fidelidade);
        t.bonus_qualidade = valorBonus(t.perc_bonus_qualidade);
        if (p.propriedade_habilitado_ue == 1) t.bonus_ue = valorBonus(t.perc_bonus_ue);
    }
    t.valor_liquido = (base + t.bonus_fidelidade + t.bonus_ue + t.bonus_qualidade).arredondado(4, kSql);
    return t;
}

bool loteLiberadoFaturamento(const QDate &data_liberacao_fat, const QDate &data_liberacao_fat_wf) {
    return data_liberacao_fat.isValid() || data_liberacao_fat_wf.isValid();
}

// The weight must be set before the total that multiplies it. A dead-weight line keeps its net
// weight, and the Funrural discount is not touched here.
Decimal calculaLinhaAoGravar(LoteAbatePreco &linha, bool peso_morto, UnidadeCompra unidade) {
    if (!peso_morto) linha.peso_liquido = pesoLiquidoVivoAoGravar(linha);
    linha.total = totalLinha(linha.peso_liquido, linha.valor_unitario, unidade);
    return linha.total;
}

bool verificaPrecoLinhaAlterada(bool linha_alterada, int validar_cota_oc) {
    return linha_alterada && validar_cota_oc != 2;
}

std::optional<qint64> especieValorNegociado(const std::optional<qint64> &id_especie_gado_nota,
                                            const std::optional<qint64> &especie_pauta) {
    return id_especie_gado_nota ? id_especie_gado_nota : especie_pauta;
}

ReleituraValorNegociado releituraValorNegociado(const std::optional<qint64> &especie_nota_anterior,
                                                const std::optional<qint64> &especie_nota,
                                                const std::optional<qint64> &especie_pauta_anterior,
                                                const std::optional<qint64> &especie_pauta) {
    // The invoice species is tested first because it wins when both changed, and only that outcome
    // lets aplicaValorNegociado fill an empty adjusted price. Going from no species to one counts
    // as a change.
    if (especie_nota != especie_nota_anterior) return ReleituraValorNegociado::EspecieNotaAlterada;
    if (especie_pauta != especie_pauta_anterior) return ReleituraValorNegociado::EspeciePautaAlterada;
    return ReleituraValorNegociado::Nenhuma;
}

void aplicaValorNegociado(LoteAbatePreco &linha, Decimal valor_arroba, ReleituraValorNegociado releitura) {
    if (releitura == ReleituraValorNegociado::Nenhuma) return;
    linha.valor_unitario_original = valor_arroba;
    linha.unitario_calculado =
        unitarioCalculado(linha.valor_unitario_original, linha.desconto, linha.tipo_bonus, linha.valor_bonus);
    if (releitura == ReleituraValorNegociado::EspecieNotaAlterada && linha.valor_unitario.isZero())
        linha.valor_unitario = linha.unitario_calculado;
}

// A price equal to the calculated one passes; only a higher one waits for release.
bool itensAguardamLiberacaoPreco(const ParametroOrdemCompraGado &p, Decimal valor_unitario,
                                 Decimal unitario_calculado, bool possui_preco_liberado) {
    const bool controla = p.utiliza_contrato_mp > 0 ||
                          (p.validar_cota_oc == 1 &&
                           (p.utiliza_liberacao_preco == 1 || p.validar_cota_metodo == QLatin1String("F")));
    return controla && valor_unitario > unitario_calculado && !possui_preco_liberado;
}

bool quantidadeMaiorQuePermitida(Decimal quantidade_acerto, Decimal quantidade_acerto_lote,
                                 Decimal quantidade_anterior, Decimal quantidade_inicial) {
    // The line's former heads are taken out of the stored sum so they are not counted twice: 15
    // heads now, 10 before and 40 stored make 15 + 30 = 45.
    return quantidade_acerto + (quantidade_acerto_lote - quantidade_anterior) > quantidade_inicial;
}

bool exigeJustificativaValorUnitario(bool possui_contrato, bool peso_morto, int utiliza_motivo_reclassificacao,
                                     Decimal valor_unitario, Decimal valor_unitario_anterior) {
    const bool exige = possui_contrato || (peso_morto && utiliza_motivo_reclassificacao == 1);
    return exige && valor_unitario != valor_unitario_anterior;
}

void recalculaTotalFunrural(LoteAbatePreco &linha, const EdicaoPrecoLote &e) {
    linha.total = totalLinha(linha.peso_liquido, linha.valor_unitario, e.unidade);
    linha.valor_desconto_funrural = calculaFunruralLotePreco(linha.total, linha.valor_desconto_funrural, e.funrural);
}

namespace {

void atualizaPeso(LoteAbatePreco &linha, const EdicaoPrecoLote &e) {
    std::optional<Decimal> soma;
    // An unset callback leaves the sum empty, which keeps the net weight; calling an empty
    // std::function would throw.
    if (e.peso_morto && e.buscaPeso) soma = e.buscaPeso(linha);
    linha.peso_liquido = AtualizaPesoLiquido(linha, e.peso_morto, soma);
}

} // namespace

// Only heads and net weight change here; total and Funrural keep their values until
// recalculaTotalFunrural runs.
bool editaQuantidade(LoteAbatePreco &linha, Decimal valor, const EdicaoPrecoLote &e) {
    linha.quantidade = valor;
    linha.quantidade_acerto = valor;
    atualizaPeso(linha, e);
    return true;
}

bool editaPeso(LoteAbatePreco &linha, Decimal valor, const EdicaoPrecoLote &e) {
    const bool mudou = valor != linha.peso;
    if (mudou) {
        linha.peso = valor;
        // The settled heads are reset before the weight is read, since buscaPeso receives the line
        // and may depend on them.
        linha.quantidade_acerto = linha.quantidade;
        atualizaPeso(linha, e);
    }
    recalculaTotalFunrural(linha, e);
    return mudou;
}

bool editaDescontoEfetuado(LoteAbatePreco &linha, Decimal valor, const EdicaoPrecoLote &e) {
    const bool mudou = valor != linha.desconto_efetuado;
    if (mudou) {
        linha.desconto_efetuado = valor;
        linha.quantidade_acerto = linha.quantidade;
        atualizaPeso(linha, e);
    }
    recalculaTotalFunrural(linha, e);
    return mudou;
}

// The new heads reach the net weight only through buscaPeso; on live weight the formula does not
// use them.
void editaQuantidadeAcerto(LoteAbatePreco &linha, Decimal valor, const EdicaoPrecoLote &e) {
    linha.quantidade_acerto = valor;
    atualizaPeso(linha, e);
    recalculaTotalFunrural(linha, e);
}

void editaValorUnitario(LoteAbatePreco &linha, Decimal valor, const EdicaoPrecoLote &e) {
    linha.valor_unitario = valor;
    recalculaTotalFunrural(linha, e);
}

void editaClassificacao(LoteAbatePreco &linha, const EdicaoPrecoLote &e) { atualizaPeso(linha, e); }

// Zero is accepted in both fields.
std::optional<QString> recusaNegativo(const LoteAbatePreco &linha) {
    if (linha.quantidade_acerto < Decimal(0)) return recusa::negativo(QStringLiteral("Qtde"));
    if (linha.valor_unitario < Decimal(0)) return recusa::negativo(QStringLiteral("Unit. Ajustado"));
    return std::nullopt;
}

} // namespace valto::compra
