/*
 * Works out which controls of the order editor are on or off from the order's situation, approval
 * setting, lots and settlement. leEntradasAcerto reads the settlement inputs from the database;
 * the rules themselves work on EntradasRegrasEditor alone. regrasBotoes, travaAprovacaoAoMostrar
 * and reabilitaAposAprovacao each start from an empty state and share the helpers that lock items,
 * parties and terms. Inside a call the rules are applied in layers, and a control that no rule
 * writes gets no value, so each result may be partial.
 */
#include "regras_editor.h"

#include "platform/db/database.h"
#include "platform/db/values.h"

#include <initializer_list>

namespace valto::ordens {

namespace {

using C = Controle;

// A later write replaces an earlier one, so the order in which the rules run decides a control's
// final value.
void define(EstadoControles &m, std::initializer_list<Controle> cs, bool v) {
    for (Controle c : cs) m[c] = v;
}

bool umaDe(const QString &s, std::initializer_list<const char *> codigos) {
    for (const char *c : codigos)
        if (s == QLatin1String(c)) return true;
    return false;
}

void descontoPeloDireito(EstadoControles &m, const EntradasRegrasEditor &e) {
    define(m, {C::btnIncluirTabelaDesconto, C::btnAlterarTabelaDesconto}, e.alteraTabDesconto);
}

// The array behind a namespace-scope initializer_list lives as long as the list itself, so these
// groups can be handed to define at any later call. Locking and reopening use the same groups, so
// a control added to one follows both.
const std::initializer_list<Controle> kPartesEBuscas = {C::DBEdit1, C::SpeedButton12, C::DBEdit2, C::SpeedButton9,
                                                        C::DBEdit3, C::SpeedButton10, C::DBEDT_ResponsavelAbate,
                                                        C::BTN_ResponsavelAbate};
const std::initializer_list<Controle> kNegociacao = {C::cxDBRadioGroup1, C::DBCheckBox2, C::cxDBRadioGroupNegociacao,
                                                     C::DBEdit4, C::b_moeda};
const std::initializer_list<Controle> kTermos = {C::SpeedButton15, C::SpeedButton16, C::view_FormaPagamento};
const std::initializer_list<Controle> kDatas = {C::AdrockDBDateTimeEdit1, C::AdrockDBDateTimeEdit2};

// Items and parties of an approved order are locked; new items only as the quota allows.
void travaItensEPartes(EstadoControles &m, const EntradasRegrasEditor &e) {
    m[C::SpeedButton6] = e.habilitaBotaoInclui;
    define(m, {C::cxGridDBTableView1ValorNegociado, C::cxButtonAlteraPrecoNegociado, C::SpeedButton11,
               C::SpeedButton13},
           false);
    define(m, kPartesEBuscas, false);
}

// The payment terms are locked on a received order with a settled lot, or else on an approved one.
void travaTermosPeloAcerto(EstadoControles &m, const EntradasRegrasEditor &e) {
    if ((e.loteExisteAcerto && e.situacao == QLatin1String("RE")) || e.situacao == QLatin1String("AP"))
        define(m, kTermos, false);
}

// Base state by situation, where the first matching branch applies. FE splits on idModificaOc:
// absent, only the discount buttons and the futures box are written; above 0, the item and term
// buttons open as well; present but not above 0, nothing is written, as for an unlisted situation.
void situacao(EstadoControles &m, const EntradasRegrasEditor &e) {
    const QString &s = e.situacao;
    const bool modificacao = e.idModificaOc.has_value() && *e.idModificaOc > 0;
    if (s == QLatin1String("PE")) {
        define(m, {C::btnIncluirTabelaDesconto, C::btnAlterarTabelaDesconto, C::ckbNegociacaoMercadoFuturo,
                   C::SpeedButton15, C::SpeedButton16, C::SpeedButton6, C::cxButtonAlteraPrecoNegociado,
                   C::SpeedButton11, C::SpeedButton13, C::view_FormaPagamento, C::cxGridDBTableView1ValorNegociado},
               true);
    } else if (s == QLatin1String("FE") && !e.idModificaOc.has_value()) {
        descontoPeloDireito(m, e);
        m[C::ckbNegociacaoMercadoFuturo] = false;
    } else if (s == QLatin1String("CA") || s == QLatin1String("AC")) {
        // The discount buttons open here without regard to alteraTabDesconto, which decides them
        // for FE, AP and RE.
        define(m, {C::btnIncluirTabelaDesconto, C::btnAlterarTabelaDesconto}, true);
        m[C::ckbNegociacaoMercadoFuturo] = false;
    } else if (s == QLatin1String("FE") && modificacao) {
        // Unlike under PE, view_FormaPagamento is not in this list, so the term buttons open
        // without it.
        define(m, {C::SpeedButton6, C::cxButtonAlteraPrecoNegociado, C::SpeedButton11, C::SpeedButton13,
                   C::SpeedButton15, C::SpeedButton16, C::cxGridDBTableView1ValorNegociado},
               true);
        descontoPeloDireito(m, e);
        m[C::ckbNegociacaoMercadoFuturo] = false;
    } else if (s == QLatin1String("AP")) {
        descontoPeloDireito(m, e);
        m[C::ckbNegociacaoMercadoFuturo] = false;
    } else if (s == QLatin1String("RE")) {
        m[C::SpeedButton6] = e.habilitaBotaoInclui;
        define(m, {C::cxGridDBTableView1ValorNegociado, C::cxButtonAlteraPrecoNegociado}, false);
        define(m, {C::SpeedButton11, C::SpeedButton13}, true);
        descontoPeloDireito(m, e);
        m[C::ckbNegociacaoMercadoFuturo] = false;
    }
}

// Steps 1 to 3 of the approval tail; `termos` decides the payment-terms part.
template <typename Termos> void caudaAprovacao(EstadoControles &m, const EntradasRegrasEditor &e, Termos termos) {
    travaItensEPartes(m, e);
    // Must run before the last line, which sets view_FormaPagamento to false whatever termos gave
    // it.
    termos();
    define(m, kDatas, false);
    m[C::view_FormaPagamento] = false;
}

void acerto(EstadoControles &m, const EntradasRegrasEditor &e) {
    if (e.geraFaturamentoOrdemCompra != 1) return;
    // One complete price line and one settlement are the minimum; lacking either, the button is
    // off in any situation.
    if (e.linhasPrecoCompletas == 0 || !e.primeiroAcerto) {
        m[C::btnAcerto] = false;
        return;
    }
    if (e.situacao != QLatin1String("AC")) return;
    // With an invoice and encerrado 0 nothing is written, so this rule leaves the button undecided
    // instead of turning it off.
    if (!e.primeiroAcerto->temNota || e.primeiroAcerto->encerrado == 1) m[C::btnAcerto] = true;
}

} // namespace

// There is no default case, so a compiler that checks enum switches can report a new control that
// lacks a name here. A value outside the enum gives an empty string.
QString nomeControle(Controle c) {
    switch (c) {
    case C::SpeedButton6: return QStringLiteral("SpeedButton6");
    case C::SpeedButton11: return QStringLiteral("SpeedButton11");
    case C::SpeedButton13: return QStringLiteral("SpeedButton13");
    case C::SpeedButton15: return QStringLiteral("SpeedButton15");
    case C::SpeedButton16: return QStringLiteral("SpeedButton16");
    case C::view_FormaPagamento: return QStringLiteral("view_FormaPagamento");
    case C::btnIncluirTabelaDesconto: return QStringLiteral("btnIncluirTabelaDesconto");
    case C::btnAlterarTabelaDesconto: return QStringLiteral("btnAlterarTabelaDesconto");
    case C::cxGridDBTableView1ValorNegociado: return QStringLiteral("cxGridDBTableView1ValorNegociado");
    case C::cxButtonAlteraPrecoNegociado: return QStringLiteral("cxButtonAlteraPrecoNegociado");
    case C::ckbNegociacaoMercadoFuturo: return QStringLiteral("ckbNegociacaoMercadoFuturo");
    case C::DBEdit1: return QStringLiteral("DBEdit1");
    case C::SpeedButton12: return QStringLiteral("SpeedButton12");
    case C::DBEdit2: return QStringLiteral("DBEdit2");
    case C::SpeedButton9: return QStringLiteral("SpeedButton9");
    case C::DBEdit3: return QStringLiteral("DBEdit3");
    case C::SpeedButton10: return QStringLiteral("SpeedButton10");
    case C::DBEDT_ResponsavelAbate: return QStringLiteral("DBEDT_ResponsavelAbate");
    case C::BTN_ResponsavelAbate: return QStringLiteral("BTN_ResponsavelAbate");
    case C::AdrockDBDateTimeEdit1: return QStringLiteral("AdrockDBDateTimeEdit1");
    case C::AdrockDBDateTimeEdit2: return QStringLiteral("AdrockDBDateTimeEdit2");
    case C::cxDBRadioGroup1: return QStringLiteral("cxDBRadioGroup1");
    case C::DBCheckBox2: return QStringLiteral("DBCheckBox2");
    case C::cxDBRadioGroupNegociacao: return QStringLiteral("cxDBRadioGroupNegociacao");
    case C::DBEdit4: return QStringLiteral("DBEdit4");
    case C::b_moeda: return QStringLiteral("b_moeda");
    case C::AdrockDBRadioGroup1: return QStringLiteral("AdrockDBRadioGroup1");
    case C::DBEdit6: return QStringLiteral("DBEdit6");
    case C::b_transportadora: return QStringLiteral("b_transportadora");
    case C::btnAcerto: return QStringLiteral("btnAcerto");
    }
    return {};
}

// Fills just the two settlement inputs and leaves the rest of e as it came. It has to run before
// regrasBotoes, whose acerto step reads both.
void leEntradasAcerto(db::Database &database, qlonglong idOrdem, EntradasRegrasEditor &e) {
    const db::Params id{{QStringLiteral("id_ordem_compra_gado"), idOrdem}};
    // A line counts only with all five columns filled, but acerto merely asks for a count above 0,
    // so incomplete lines beside a complete one do not matter.
    e.linhasPrecoCompletas = int(db::variantToInt(database.scalar(
        QStringLiteral("SELECT count(*) FROM VALTO_PEC.LOTE_ABATE_PRECO p\n"
                       "  JOIN VALTO_PEC.LOTE_ABATE l ON l.id_lote_abate = p.id_lote_abate\n"
                       " WHERE l.id_ordem_compra_gado = :id_ordem_compra_gado\n"
                       "   AND p.valor_unitario IS NOT NULL AND p.id_especie_gado_nota IS NOT NULL\n"
                       "   AND p.especie_pauta IS NOT NULL AND p.desconto IS NOT NULL AND p.peso_liquido IS NOT NULL"),
        id)));
    // one row per closing state with its latest invoice; a settlement without
    // an invoice sorts after the invoiced ones
    const db::Result r = database.exec(
        QStringLiteral("SELECT a.encerrado, max(n.id_nota_entrada) AS nota\n"
                       "  FROM VALTO_PEC.ACERTO a\n"
                       "  LEFT JOIN VALTO_PEC.ACERTO_NOTA_FISCAL n ON n.id_acerto = a.id_acerto\n"
                       " WHERE a.id_ordem_compra_gado = :id_ordem_compra_gado\n"
                       " GROUP BY a.encerrado\n"
                       " ORDER BY 2 NULLS LAST, 1 NULLS LAST\n"
                       " LIMIT 1"),
        id);
    // Cleared before the early return, so an order without settlements does not keep a value
    // already in e.
    e.primeiroAcerto.reset();
    if (r.rowCount() == 0) return;
    const QVariant encerrado = r.value(0, QStringLiteral("encerrado"));
    EntradasRegrasEditor::Acerto a;
    // Invoices sort ascending with nulls last, so no invoice in this row means that no settlement
    // of the order has one. If the latest invoice is 50 for encerrado 0 and 80 for encerrado 1,
    // the row with 50 is the one read.
    a.temNota = !db::isNullValue(r.value(0, QStringLiteral("nota")));
    a.encerrado = db::isNullValue(encerrado) ? 0 : int(db::variantToInt(encerrado));
    e.primeiroAcerto = a;
}

// Layers the rules from general to specific: situation, approval, released lots, settlement. The
// approval and lot layers overwrite values of the situation layer, so they have to stay after it.
EstadoControles regrasBotoes(const EntradasRegrasEditor &e) {
    EstadoControles m;
    situacao(m, e);
    if (e.aprovacaoOrdemCompra && umaDe(e.situacao, {"AP", "RE", "FE"})) {
        caudaAprovacao(m, e, [&] {
            if (umaDe(e.situacao, {"RE", "AP"})) define(m, kTermos, false);
        });
        // Has the last word on negotiation and terms: with the block both close and the dates
        // reopen, without it both open and the dates stay closed. kTermos includes
        // view_FormaPagamento, so without the block that control ends true although caudaAprovacao
        // has just set it to false.
        if (e.bloqNegociacaoOcAprovada) {
            define(m, kNegociacao, false);
            define(m, kTermos, false);
            define(m, kDatas, true);
        } else {
            define(m, kNegociacao, true);
            define(m, kTermos, true);
        }
    }
    // Released lots close the discount buttons even where the situation or the user's right opened
    // them.
    if (e.temLotes && e.loteLiberadoFaturamento)
        define(m, {C::btnIncluirTabelaDesconto, C::btnAlterarTabelaDesconto}, false);
    acerto(m, e);
    return m;
}

// Covers CA as well as the situations regrasBotoes treats as approved, and does not apply the base
// state by situation. With approval off, or in another situation, the result is empty.
EstadoControles travaAprovacaoAoMostrar(const EntradasRegrasEditor &e) {
    EstadoControles m;
    if (!e.aprovacaoOrdemCompra || !umaDe(e.situacao, {"AP", "RE", "FE", "CA"})) return m;
    travaItensEPartes(m, e);
    define(m, {C::AdrockDBRadioGroup1, C::b_transportadora, C::DBEdit6}, false);
    travaTermosPeloAcerto(m, e);
    define(m, kDatas, false);
    m[C::view_FormaPagamento] = false;
    if (e.bloqNegociacaoOcAprovada) {
        define(m, kNegociacao, false);
        define(m, kTermos, false);
        define(m, kDatas, true);
    } else {
        // The terms are not reopened here, unlike in regrasBotoes, so the lock set by
        // travaTermosPeloAcerto stands: an AP order keeps SpeedButton15 and SpeedButton16 off.
        define(m, kNegociacao, true);
    }
    return m;
}

EstadoControles reabilitaAposAprovacao(const EntradasRegrasEditor &e) {
    EstadoControles m;
    if (!e.aprovacaoOrdemCompra) return m;
    if (!umaDe(e.situacao, {"AP", "RE", "FE"})) {
        // SpeedButton6 opens here whatever habilitaBotaoInclui says; that flag counts only in the
        // other branch, through travaItensEPartes.
        define(m, {C::SpeedButton6, C::cxButtonAlteraPrecoNegociado, C::SpeedButton11, C::SpeedButton13,
                   C::cxGridDBTableView1ValorNegociado},
               true);
        define(m, kPartesEBuscas, true);
        travaTermosPeloAcerto(m, e);
        define(m, kDatas, true);
        m[C::view_FormaPagamento] = false;
    } else {
        // The settlement decides the terms here: an RE order without a settled lot gets no value
        // for SpeedButton15 and SpeedButton16, and only view_FormaPagamento is closed.
        caudaAprovacao(m, e, [&] { travaTermosPeloAcerto(m, e); });
    }
    return m;
}

} // namespace valto::ordens
