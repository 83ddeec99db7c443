/*
 * Works out, for one paying bank, bank-file layout and payment mode, which sheets and panels of
 * the payment window are shown, enabled, captioned or read-only and which row columns take new
 * values. No widget is touched here: the two layout functions return a Leiaute of decisions.
 * Montagem gathers them and keeps working copies of the row and of the visibility, so a later rule
 * sees what an earlier one decided. leiauteModalidade runs the bank's own rules first and
 * padroesDoTitulo last, because the payee defaults depend on which panels ended up visible.
 * leiauteAoMostrar is a separate pass for the older Bradesco layout and HSBC, and
 * limpaFavorecidoOculto edits a row directly.
 */
#include "payment_instructions/core/leiaute_modalidade.h"

#include "payment_instructions/core/chave_pix.h"
#include "payment_instructions/core/folhas_banco.h"

#include <initializer_list>
#include <set>

namespace valto::modalidades {

namespace {

// Literals are decoded as UTF-8 because the captions carry accented letters, as in "Exercício";
// column and control names pass through the same helper.
QString S(const char *s) { return QString::fromUtf8(s); }

// Exact, case-sensitive match without trimming, so "1" does not match "01". Callers pass the mode
// that Montagem has already trimmed. The list entries are compared as Latin-1, which is enough for
// plain ASCII codes.
bool em(const QString &v, std::initializer_list<const char *> lista) {
    for (const char *x : lista)
        if (v == QLatin1String(x)) return true;
    return false;
}

// Null and empty text count as missing, but a numeric 0 does not, since its text is "0". Where a
// bank code of 0 must also mean missing, the caller tests the number as well.
bool vazio(const QVariant &v) { return v.isNull() || v.toString().isEmpty(); }

// Ambos shows the payee panel and the data panel, SoNome shows the first alone, Nenhum hides the
// two. The choice also decides which payee columns padroesDoTitulo blanks on an inserted row.
enum class Favorecido { Ambos, SoNome, Nenhum };

// The tax panels a mode shows.
enum Painel { Ano, Parcela, Receita, Outras, IE, Divida, Honorario, Codigo, Servico, Referencia };

// Scratch state of one layout pass. Rules go through its methods rather than writing to the result
// directly wherever a later rule reads the value back, that is for visibility and for row columns.
// It keeps a reference to the input, which must outlive it.
class Montagem {
public:
    // The row and the visibility map are copied, so the input stays as it was. The mode is trimmed
    // once here, and the FGTS flag counts as set only when the column converts to exactly 1; null
    // gives false.
    explicit Montagem(const EntradaLeiaute &e) : e_(e), linha_(e.linha), vis_(e.visivel) {
        modo = e.linha.value(S("modalidade_pagamento")).toString().trimmed();
        fgts = e.linha.value(S("pagamento_fgts")).toInt() == 1;
    }

    // Fixed for the whole pass: writing modalidade_pagamento later would not change it. Codes are
    // text, since banks differ in form: "01", "071" at Citibank, "TED" at Safra.
    QString modo;
    bool fgts = false;
    // The result under construction. Its maps hold just the names some rule decided on; a name
    // that is absent was not decided, which is different from one set to false.
    Leiaute l;

    // True in every state except Consulta, so both inserting and editing count. Rules that must
    // not disturb a stored row test insere instead.
    bool edita() const { return e_.estado != EstadoLinha::Consulta; }
    bool insere() const { return e_.estado == EstadoLinha::Insercao; }
    const EntradaLeiaute &entrada() const { return e_; }
    // Reads the working copy, so a value set by escreve earlier in the same pass is what comes
    // back, not the one the row arrived with.
    QVariant valor(const char *c) const { return linha_.value(S(c)); }

    // The result and the working copy must change together: visivel answers from the copy, and
    // padroesDoTitulo would otherwise judge the panels as they were before this mode. The last
    // call for a name wins, so exceptions to a general rule are written after it.
    void mostra(const QString &nome, bool sim) {
        l.visivel[nome] = sim;
        vis_[nome] = sim;
    }
    // A name that neither came in nor was decided counts as hidden. The flag is the control's own:
    // a panel marked visible on a hidden sheet still answers true.
    bool visivel(const QString &nome) const {
        const auto it = vis_.find(nome);
        return it != vis_.end() && it->second;
    }
    // Goes to the result alone, as no rule here reads an enabled flag back. The last call wins,
    // which lets limpaDoBanco override a choice made by configuraDoBanco.
    void habilita(const QString &nome, bool sim) { l.habilitado[nome] = sim; }
    // A PIX sheet's purpose: its default when the row holds none of the
    // sheet's purposes; one chosen from the list stays through every pass.
    void finalidadePix(int banco) {
        const QString atual = valor("finalidade_doc").toString();
        for (const ItemEscolha &i : finalidadesPix(banco))
            if (i.valor == atual) return;
        escreve("finalidade_doc", finalidadePixPadrao(banco));
    }
    // Does nothing while the row is merely being viewed, so rules may call it without checking the
    // state. A null value is a real write that clears the column, unlike not calling it. The
    // working row is updated too, because later rules copy from it, such as the drawer's name
    // taken from the payee's.
    void escreve(const char *campo, const QVariant &v) {
        if (!edita()) return;
        l.escritas[S(campo)] = v;
        linha_[S(campo)] = v;
    }
    // The sheet becomes current and the only one shown; `manter` keeps its own flag.
    void folha(const QString &sheet, const QString &manter = {}) {
        // Goes through the bank's full sheet list and writes a flag for each sheet except
        // `manter`, so the sheet of the previous mode is switched off without naming it. A sheet
        // shown in addition must be turned on after this call, or it is hidden again here.
        for (const QString &f : folhasBanco(e_.banco, e_.leiaute))
            if (f != manter) mostra(f, f == sheet);
        // Appended, not replaced: activation requests keep their order, so an outer tab pushed
        // earlier comes before the sheet inside it.
        l.ativar.push_back(sheet);
    }
    // Both flags are written each time, so a change from Ambos to Nenhum leaves nothing of the
    // previous mode on screen.
    void favorecido(const QString &suf, Favorecido f) {
        mostra(S("pnlFavorecido") + suf, f != Favorecido::Nenhum);
        mostra(S("pnlDadosFavorecido") + suf, f == Favorecido::Ambos);
    }
    // Tax panels of a tax sheet; fees, payment code and reference exist on
    // the Itaú and Bradesco sheets only.
    void tributos(const QString &suf, std::set<Painel> mostrar, const QString &legendaAno = {}) {
        // Each panel gets an explicit true or false, so an empty set hides them all. For suffixes
        // other than these two, Honorario, Codigo and Referencia are ignored even if they are in
        // the set.
        const bool completo = suf == S("Itau") || suf == S("Bradesco");
        // The Real controls carry no suffix here: "Real" gives pnlDataExercicio while "BB" gives
        // pnlDataExercicioBB. The caption's key below follows the same exception.
        const QString ano = suf == S("Real") ? S("pnlDataExercicio") : S("pnlDataExercicio") + suf;
        mostra(ano, mostrar.count(Ano));
        mostra(S("pnlParcelaTributo") + suf, mostrar.count(Parcela));
        mostra(S("pnlReceitaTributo") + suf, mostrar.count(Receita));
        mostra(S("pnlValorOutrasEntidades") + suf, mostrar.count(Outras));
        mostra(S("pnlIeTributo") + suf, mostrar.count(IE));
        mostra(S("pnlDividaAtivaTributo") + suf, mostrar.count(Divida));
        mostra(S("pnlTipoServicoTributo") + suf, mostrar.count(Servico));
        if (completo) {
            mostra(S("pnlHonorario") + suf, mostrar.count(Honorario));
            mostra(suf == S("Itau") ? S("pnlCodigoPagamento") : S("pnlCodigoPagamento") + suf, mostrar.count(Codigo));
            mostra(S("pnlNumReferencia") + suf, mostrar.count(Referencia));
        }
        // Without a caption the label is left undecided rather than blanked.
        if (!legendaAno.isEmpty()) l.legenda[suf == S("Real") ? S("lblExercicio") : S("lblExercicio") + suf] = legendaAno;
    }
    void itens(const QString &escolha, const QString &valorItem, std::initializer_list<const char *> modos) {
        // The key is the group's name, a slash and the item's value. In mode "16" the call for
        // value 22 sets "rgTipoServicoItau/22" to true, while in "01" the same key becomes false.
        l.itens[escolha + S("/") + valorItem] = em(modo, modos);
    }

private:
    // Held by reference for the state, bank and title data, while the row and the visibility next
    // to it are private copies that change during the pass.
    const EntradaLeiaute &e_;
    Linha linha_;
    std::map<QString, bool> vis_;
};

// The branches choose the sheet; a mode in none of them, such as "06", selects no sheet, yet the
// enabling and visibility rules at the end still run for it.
void bancoDoBrasil(Montagem &m) {
    const QString &modo = m.modo;
    const QString suf = S("BB");
    if (em(modo, {"01", "02", "03", "04", "05", "10"})) {
        m.folha(S("TabCreditoCCBB"));
        m.favorecido(suf, Favorecido::Ambos);
    } else if (modo == S("11")) {
        m.folha(S("TabDupBancariaBB"));
        // Must follow folha, which has just hidden this sheet. An FGTS payment needs the bar-code
        // sheet and the tax sheet together.
        if (m.fgts) m.mostra(S("TabTributoBB"), true);
        m.favorecido(suf, Favorecido::SoNome);
        // The empty set switches off all ordinary tax panels, so an FGTS payment finds only its
        // own panel on the tax sheet.
        m.tributos(suf, {});
        m.mostra(S("pnlFGTSBB"), m.fgts);
        // Written on each pass in this mode while the row is editable, replacing an earlier
        // purpose; an FGTS payment keeps what the row holds.
        if (!m.fgts) m.escreve("finalidade_doc", S("98"));
        m.l.grade = true;
    } else if (em(modo, {"16", "17", "18", "21", "22", "23", "24"})) {
        m.folha(S("TabTributoBB"));
        m.favorecido(suf, Favorecido::Nenhum);
        m.mostra(S("pnlFGTSBB"), false);
        // The caption tells the user the date form to type: mode 16 needs the day (DDMMAAAA), the
        // others month and year. Modes 22, 23 and 24 share the last line.
        if (modo == S("16")) m.tributos(suf, {Ano, Outras}, S("Exercício (DDMMAAAA)"));
        else if (modo == S("17")) m.tributos(suf, {Ano, Outras}, S("Exercício (MMAAAA)"));
        else if (modo == S("18")) m.tributos(suf, {Ano, Receita, Outras}, S("Exercício (MMAAAA)"));
        else if (modo == S("21")) m.tributos(suf, {Ano, IE}, S("Exercício (MMAAAA) / N° Parcela"));
        else m.tributos(suf, {Ano, Parcela, Outras, IE, Divida}, S("Exercício (MMAAAA)"));
    } else if (em(modo, {"30", "31"})) {
        m.folha(S("TabDupBancariaBB"));
        m.favorecido(suf, Favorecido::Ambos);
        m.l.grade = true;
    }
    m.habilita(S("dbeCodBancoForn"), modo != S("10"));
    // Modes 02 and 10 take no branch or account, so the four fields are locked there and opened
    // again for the rest.
    for (const char *c : {"dbAgFornBB", "dbDigAgFornBB", "dbCcFornBB", "dbDigCcFornBB"})
        m.habilita(S(c), !em(modo, {"02", "10"}));
    m.l.itens[S("rgTipoServicoBB/#0")] = modo != S("05");
    m.habilita(S("rgTipoServicoDupBB"), !em(modo, {"30", "31"}));
    m.mostra(S("pnlTipoServPagBB"), modo != S("04"));
    m.mostra(S("ckPagFGTSBB"), modo == S("11"));
    // the tax sheet's own service type is never shown
    m.mostra(S("pnlTipoServicoTributoBB"), false);
}

// The Santander sheets sit under one outer tab. Besides choosing the sheet, this captions it with
// the mode's description, so the caption follows the list the user picked from.
void santander(Montagem &m) {
    const QString &modo = m.modo;
    const QString suf = S("Santander");
    // Requested before the inner sheet, so that the outer tab comes first in the activation order.
    m.l.ativar.push_back(S("TabSantander"));
    // The text currently shown in the mode list wins; the description stored in the row serves
    // when that list gives none.
    const QString c = !m.entrada().textoListaModos.isEmpty() ? m.entrada().textoListaModos
                                                            : m.valor("descricao_modalidade").toString();
    const QString credito = S("TabCreditoCCSantander");
    const QString tributo = S("Tributos e Impostos SEM código de barras - ") + c;
    // The account-type and clearing-house panels go together and are shown for mode 03 alone among
    // the credit modes; the service type is shown for all of them.
    const auto paineisCredito = [&](bool contaECamara) {
        m.mostra(S("pnlTipoContaSantander"), contaECamara);
        m.mostra(S("pnlCamaraCompensacaoSantander"), contaECamara);
        m.mostra(S("pnlTipoServicoSantander"), true);
    };
    if (em(modo, {"01", "05", "10", "03", "20", "35"})) {
        m.folha(credito);
        m.l.legenda[credito] = c;
        m.favorecido(suf, Favorecido::Ambos);
        paineisCredito(modo == S("03"));
        // Modes 20 and 35 leave the FGTS panel undecided, so it keeps its present state.
        if (!em(modo, {"20", "35"})) m.mostra(S("pnlFGTSSantander"), false);
    } else if (modo == S("11")) {
        m.folha(S("TabContasTributosComCodigoBarrasSantander"));
        m.l.legenda[S("TabContasTributosComCodigoBarrasSantander")] = c;
        m.favorecido(suf, Favorecido::Ambos);
        m.l.entradaCodigoBarra = true;
        m.escreve("finalidade_doc", S("98"));
        m.l.grade = true;
    } else if (em(modo, {"16", "17", "18", "22", "23", "24"})) {
        m.folha(S("TabTributoSantander"));
        m.l.legenda[S("TabTributoSantander")] = tributo;
        // Hiding the payee panels has an effect on data: padroesDoTitulo later blanks the payee's
        // name and document of a row being inserted, because their holders are no longer visible.
        m.favorecido(suf, Favorecido::Nenhum);
        m.mostra(S("pnlFGTSSantander"), false);
        if (modo == S("16") || modo == S("17")) {
            m.tributos(suf, {Ano, Outras, Servico},
                       modo == S("16") ? S("Exercício (\"DDMMAAAA\")") : S("Exercício (\"MMAAAA\")"));
            // The reference is enabled for mode 16 and locked for 17. It is handled here by
            // enabling, since tributos decides the reference panel's visibility for Itaú and
            // Bradesco alone.
            m.habilita(S("lblReferenciaTributoSantander"), modo == S("16"));
            m.habilita(S("pnlNumReferenciaSantander"), modo == S("16"));
        } else if (modo == S("18")) {
            m.tributos(suf, {Ano, Receita, Outras, Servico}, S("Exercício (\"DDMMAAAA\")"));
        } else {
            m.tributos(suf, {Ano, Parcela, IE, Divida, Servico}, S("Exercício (\"MMAAAA\")"));
        }
    } else if (em(modo, {"25", "26", "27"})) {
        m.folha(S("TabIpvaSantander"));
        m.l.legenda[S("TabIpvaSantander")] = tributo;
        m.favorecido(suf, Favorecido::Nenhum);
    } else if (em(modo, {"30", "31"})) {
        m.folha(S("TabDupBancariaSantander"));
        m.l.legenda[S("TabDupBancariaSantander")] = c;
        m.favorecido(suf, Favorecido::Ambos);
        m.l.grade = true;
    }
    // The payee's bank may be typed only when the mode is not 01 and the title has no registered
    // payee. With mode "03" and payee code 0 the field opens; with payee code 12 it is locked, as
    // the bank then comes from the registration.
    const bool bancoLivre = modo != S("01") && m.entrada().titulo.codigoFavorecido == 0;
    m.habilita(S("dbeCodBancoFornSantander"), bancoLivre);
    m.habilita(S("psqBancoSantander1"), bancoLivre);
    // Turns back on the panel that leiauteModalidade hid before calling the bank's rules; for the
    // remaining modes it stays hidden.
    m.mostra(S("pnlObservacao"), em(modo, {"01", "03", "05", "10", "20"}));
}

// Itaú chooses the sheet first, then decides which service types are offered. The item tables at
// the end run for every mode, including those that select no sheet, so a previous mode's offers do
// not linger.
void itau(Montagem &m) {
    const QString &modo = m.modo;
    const QString suf = S("Itau");
    const QString credito = S("TabCreditoCCItau");
    if (em(modo, {"01", "02", "03", "05", "06", "07", "10", "41", "43", "60"})) {
        m.folha(credito);
        m.favorecido(suf, Favorecido::Ambos);
    } else if (em(modo, {"13", "19", "28", "30", "31"})) {
        m.folha(S("TabDupBancariaItau"));
        m.favorecido(suf, Favorecido::Ambos);
        // The payer panel belongs to modes 30 and 31; the other modes on this sheet hide it
        // explicitly, because the previous mode may have left it open.
        m.mostra(S("pnlPagadorItau"), em(modo, {"30", "31"}));
        m.l.grade = true;
    } else if (em(modo, {"16", "17", "18", "22"})) {
        // The credit sheet is passed as the one to leave alone: it keeps the flag it had, shown or
        // hidden, while the other sheets are hidden.
        m.folha(S("TabTributoItau"), credito);
        m.favorecido(suf, Favorecido::SoNome);
        if (modo == S("16"))
            m.tributos(suf, {Ano, Outras, Codigo, Servico, Referencia}, S("Exercício (DDMMAAAA)"));
        else if (modo == S("17"))
            m.tributos(suf, {Ano, Outras, Servico}, S("Exercício (MMAAAA)"));
        else if (modo == S("18"))
            m.tributos(suf, {Ano, Receita, Outras, Servico}, S("Exercício (DDMMAAAA)"));
        else
            m.tributos(suf, {Ano, Parcela, IE, Divida, Honorario, Servico}, S("Exercício (MMAAAA)"));
    } else if (em(modo, {"25", "27"})) {
        m.folha(S("TabIpvaItau"));
        m.favorecido(suf, Favorecido::SoNome);
    } else if (em(modo, {"45", "47"})) {
        // PIX does not go through folha: the three sheets below are hidden by name, the credit
        // sheet's flag is not decided, and no activation is requested.
        m.mostra(S("tbPIX"), true);
        for (const char *f : {"TabDupBancariaItau", "TabTributoItau", "TabIpvaItau"}) m.mostra(S(f), false);
        // Mode 45 pays to a PIX key and mode 47 by QR code, so exactly one of the two inputs is
        // open.
        const bool chave = modo == S("45");
        m.habilita(S("cxTipoChave"), chave);
        m.habilita(S("memoChave"), chave);
        m.habilita(S("memoQRCode"), !chave);
        // Called after the sheet is set up, but it matters for the data: a purpose left from a
        // non-PIX mode is replaced by the PIX default, and a valid one is kept.
        m.finalidadePix(341);
    }
    for (const char *c : {"dbAgFornItau", "dbDigAgFornItau", "dbCcFornItau", "dbDigCcFornItau", "lblAgFornItau",
                          "lblDigAgFornItau", "lblContaFornItau", "lblDigContaFornItau"})
        m.habilita(S(c), !em(modo, {"02", "10"}));
    // Each call lists the modes in which one service type is offered. Read down for a mode: "06"
    // appears under 20 and 90 only, so these two remain; "16" leaves just 22. A new mode has to be
    // added to each type it may use.
    const QString s = S("rgTipoServicoItau");
    m.itens(s, S("10"), {"01", "02", "03", "05", "10", "41"});
    m.itens(s, S("15"), {"01", "02", "03", "10", "41"});
    m.itens(s, S("20"), {"01", "02", "03", "05", "06", "07", "10", "13", "30", "31", "41", "43"});
    m.itens(s, S("22"), {"16", "17", "18", "19", "21", "22", "25", "27", "28", "29"});
    m.itens(s, S("30"), {"01", "02", "03", "10", "41", "60"});
    m.itens(s, S("40"), {"01", "02", "03", "05", "10", "41"});
    m.itens(s, S("50"), {"01", "02", "03", "10", "41"});
    m.itens(s, S("60"), {"01", "02", "03", "10", "41"});
    m.itens(s, S("80"), {"01", "02", "03", "05", "10", "41"});
    m.itens(s, S("90"), {"01", "02", "03", "05", "06", "07", "10", "13", "30", "31", "41", "43"});
    // The bill sheet has its own service group: modes 13, 30 and 31 offer 20 and 98, modes 19 and
    // 28 offer 22.
    const QString d = S("rgTipoServicoDupItau");
    m.itens(d, S("20"), {"13", "30", "31"});
    m.itens(d, S("98"), {"13", "30", "31"});
    m.itens(d, S("22"), {"19", "28"});
}

// Real resembles Banco do Brasil, including the two-sheet FGTS case in mode 11, but several of its
// controls have no bank suffix and must be named in full.
void real(Montagem &m) {
    const QString &modo = m.modo;
    const QString suf = S("Real");
    if (em(modo, {"01", "02", "03", "10", "20", "41", "43"})) {
        m.folha(S("TabCreditoCCReal"));
        m.favorecido(suf, Favorecido::Ambos);
        // Modes 20, 41 and 43 use the same sheet but leave these two panels undecided.
        if (em(modo, {"01", "02", "03", "10"})) {
            m.mostra(S("pnlDataExercicio"), false);
            m.mostra(S("pnlFGTSReal"), false);
        }
    } else if (modo == S("11")) {
        m.folha(S("TabDupBancariaReal"));
        // After folha, for the same reason as at Banco do Brasil: FGTS adds the tax sheet to the
        // bar-code sheet that folha left as the only one.
        if (m.fgts) m.mostra(S("TabTributoReal"), true);
        m.favorecido(suf, Favorecido::SoNome);
        m.tributos(suf, {});
        m.mostra(S("pnlFGTSReal"), m.fgts);
        if (!m.fgts) m.escreve("finalidade_doc", S("98"));
        m.l.grade = true;
    } else if (em(modo, {"16", "17", "18", "19", "22", "23", "24"})) {
        m.folha(S("TabTributoReal"));
        m.favorecido(suf, Favorecido::Nenhum);
        m.mostra(S("pnlFGTSReal"), false);
        if (modo == S("16") || modo == S("17")) {
            m.tributos(suf, {Ano, Outras, Servico},
                       modo == S("16") ? S("Exercício (\"DDMMAAAA\")") : S("Exercício (\"MMAAAA\")"));
            m.habilita(S("lblReferenciaTributo"), modo == S("16"));
            m.habilita(S("dbeReferenciaTributo"), modo == S("16"));
        } else if (modo == S("18")) {
            m.tributos(suf, {Ano, Receita, Outras, Servico}, S("Exercício (\"DDMMAAAA\")"));
        } else if (modo == S("19")) {
            // Mode 19 keeps the service type and hides the rest of the tax panels; with no caption
            // passed, the exercise label keeps its text.
            m.tributos(suf, {Servico});
        } else {
            m.tributos(suf, {Ano, Parcela, IE, Divida, Servico}, S("Exercício (\"MMAAAA\")"));
        }
    } else if (em(modo, {"25", "26", "27"})) {
        m.folha(S("TabIpvaReal"));
        m.favorecido(suf, Favorecido::Nenhum);
    } else if (em(modo, {"30", "31"})) {
        m.folha(S("TabDupBancariaReal"));
        m.favorecido(suf, Favorecido::Ambos);
        m.l.grade = true;
    }
    // Hidden for mode 27 and shown for all others, whether or not the IPVA sheet itself is
    // visible.
    m.mostra(S("pnlParcelaIpvaReal"), modo != S("27"));
    m.habilita(S("dbeCodBancoFornReal"), modo != S("01"));
    m.habilita(S("psqBancoReal1"), modo != S("01"));
    m.habilita(S("dbCcFornReal"), !em(modo, {"02", "10"}));
    m.habilita(S("dbDigCcFornReal"), !em(modo, {"02", "10"}));
    m.habilita(S("rgTipoServicoDupReal"), !em(modo, {"30", "31"}));
    m.mostra(S("ckPagFGTSReal"), modo == S("11"));
}

// At Unibanco the codes 05, 06 and 07 are tax modes, although 05 is a credit mode at several other
// banks. Mode codes have a meaning only together with the bank, so lists must not be shared
// between these functions.
void unibanco(Montagem &m) {
    const QString &modo = m.modo;
    const QString suf = S("Unb");
    if (em(modo, {"01", "02", "03", "04"})) {
        m.folha(S("TabCreditoCCUnb"));
        m.favorecido(suf, Favorecido::Ambos);
    } else if (em(modo, {"30", "31"})) {
        m.folha(S("TabDupBancariaUnb"));
        m.favorecido(suf, Favorecido::Ambos);
        m.l.grade = true;
    } else if (em(modo, {"05", "06", "07"})) {
        m.folha(S("TabTributoUnb"));
        m.favorecido(suf, Favorecido::SoNome);
        m.mostra(S("pnlFGTSUnb"), false);
        if (modo == S("05"))
            m.tributos(suf, {Ano, Receita, Outras, Servico}, S("Exercício (AAAAMMDD)"));
        else
            m.tributos(suf, {Ano, Outras, Servico},
                       modo == S("06") ? S("Exercício (AAAAMMDD)") : S("Exercício (AAAAMM)"));
        // Modes 06 and 07 both take a reference, while mode 05 takes a revenue code instead; the
        // document type belongs to 07 alone.
        m.mostra(S("pnlTipoDocumentoTribUnb"), modo == S("07"));
        m.habilita(S("lblReferenciaTributoUnb"), modo != S("05"));
        m.habilita(S("pnlNumReferenciaUnb"), modo != S("05"));
    }
    // tributos already decides this panel for the tax modes; repeating it outside the branches
    // also hides it when the mode is a credit or a bill.
    m.mostra(S("pnlReceitaTributoUnb"), modo == S("05"));
    m.mostra(S("psqCodPagGPSUnb"), modo == S("07"));
    m.l.itens[S("rgCamaraCompensacaoUnb/8")] = modo == S("01");
    // Modes 01 and 02 offer types 1 to 4 and mode 04 offers 7 and 8, so in mode 03 all six of
    // these items are off.
    for (const char *v : {"1", "2", "3", "4"}) m.l.itens[S("rgTipoServicoUnb/") + S(v)] = em(modo, {"01", "02"});
    for (const char *v : {"7", "8"}) m.l.itens[S("rgTipoServicoUnb/") + S(v)] = em(modo, {"04", ""});
}

// The layout without CNAB 240 uses other sheets and control names than bradescoCnab240, and the
// two share no rules. The defaults written here apply to a row being inserted, so opening a stored
// instruction for editing keeps its values.
void bradescoAntigo(Montagem &m) {
    const QString &modo = m.modo;
    // A null caption leaves the sheet's title undecided, as for the payment-order sheet.
    const auto folha = [&](const char *nome, const char *legenda) {
        m.folha(S(nome));
        if (legenda) m.l.legenda[S(nome)] = S(legenda);
    };
    if (modo == S("01")) {
        folha("TabSheet_cc", "Crédito em Conta Corrente");
        if (m.insere()) m.escreve("tipo_documento", S("05"));
    } else if (modo == S("02")) {
        folha("TabSheet_ChequeOp", nullptr);
    } else if (modo == S("03")) {
        folha("TabSheet_doc", "DOC - Documento de Ordem de Crédito");
    } else if (modo == S("05")) {
        folha("TabSheet_cc", "Crédito em Conta Corrente Real Time");
    } else if (modo == S("07")) {
        folha("TabSheet_doc", "TED CIP");
        if (m.insere()) m.escreve("campo_livre", S("C"));
    } else if (modo == S("08")) {
        folha("TabSheet_doc", "TED STR");
    } else if (modo == S("31")) {
        // The three other sheets are hidden by name instead of through folha, so no activation is
        // requested here.
        m.mostra(S("TabSheet_terceiro"), true);
        for (const char *f : {"TabSheet_cc", "TabSheet_doc", "TabSheet_ChequeOp"}) m.mostra(S(f), false);
    } else if (modo == S("30")) {
        folha("TabDDA", "Rastreamento de Titulos (DDA)");
        const QVariant banco = m.valor("codigo_banco_fornecedor");
        // Shown when the title belongs to another bank: 341 shows the panel, while 237 or a
        // missing code hides it.
        m.mostra(S("Panel14"), !vazio(banco) && banco.toLongLong() != 237);
    }
    if (em(modo, {"02", "03", "05", "07", "08", "31", "30"})) m.mostra(S("PageControl2"), true);
}

// Covers Bradesco when the layout is exactly "CNAB 240". As at Itaú, the sheet is chosen first and
// the service-type tables then run for every mode.
void bradescoCnab240(Montagem &m) {
    const QString &modo = m.modo;
    const QString suf = S("Bradesco");
    if (em(modo, {"01", "02", "03", "04", "05", "10", "41", "43"})) {
        m.folha(S("TabCreditoCCBradesco"));
        m.favorecido(suf, Favorecido::Ambos);
    } else if (modo == S("11")) {
        m.folha(S("TabContasTributosComCodigoBarras"));
        m.favorecido(suf, Favorecido::Ambos);
        // Asks for the bar-code entry, not for the bill grid that the branch below requests; the
        // two flags serve different sheets.
        m.l.entradaCodigoBarra = true;
    } else if (em(modo, {"19", "30", "31"})) {
        m.folha(S("TabDupBancariaBradesco"));
        m.favorecido(suf, Favorecido::Ambos);
        m.l.grade = true;
    } else if (em(modo, {"16", "17", "18", "22"})) {
        m.folha(S("TabTributoBradesco"));
        m.favorecido(suf, Favorecido::SoNome);
        if (modo == S("16"))
            m.tributos(suf, {Ano, Outras, Codigo, Servico, Referencia}, S("Exercício (DDMMAAAA)"));
        else if (modo == S("17"))
            m.tributos(suf, {Ano, Outras, Servico}, S("Exercício (MMAAAA)"));
        else if (modo == S("18"))
            m.tributos(suf, {Ano, Receita, Outras, Servico}, S("Exercício (DDMMAAAA)"));
        else
            m.tributos(suf, {Ano, Parcela, IE, Divida, Honorario, Servico}, S("Exercício (MMAAAA)"));
    } else if (em(modo, {"25", "27"})) {
        m.folha(S("TabIpvaBradeco"));
        m.favorecido(suf, Favorecido::SoNome);
    } else if (em(modo, {"45", "47"})) {
        // Sets the flags of the whole sheet list without requesting an activation. TabPix was
        // hidden at the start of leiauteModalidade, so this has to run after that.
        for (const QString &f : folhasBanco(237, S("CNAB 240"))) m.mostra(f, f == S("TabPix"));
        const bool chave = modo == S("45");
        m.habilita(S("cxDBRG_tipo_chave_pix"), chave);
        m.habilita(S("DBM_chave_pix"), chave);
        m.habilita(S("DBM_pix_qrcode"), !chave);
        m.finalidadePix(237);
    }
    for (const char *c : {"dbAgFornBradesco", "dbDigAgFornBradesco", "dbCcFornBradesco", "dbDigCcFornBradesco",
                          "lblAgFornBradesco", "lblDigAgFornBradesco", "lblContaFornBradesco",
                          "lblDigContaFornBradesco"})
        m.habilita(S(c), !em(modo, {"02", "10"}));
    // Same reading as Itaú's table. For mode "05" the types 01, 03, 06, 09 and 10 remain on offer,
    // and 02, 04, 05, 07 and 08 are switched off.
    const QString s = S("rgTipoServicoBradesco");
    m.itens(s, S("01"), {"01", "02", "03", "05", "10", "41"});
    m.itens(s, S("02"), {"01", "02", "03", "10", "41"});
    m.itens(s, S("03"), {"01", "02", "03", "05", "10", "30", "31", "41", "43"});
    // the dividends item is offered in the tax modes, as the bank files expect
    m.itens(s, S("04"), {"16", "17", "18", "19", "21", "22", "25", "27"});
    m.itens(s, S("05"), {"01", "02", "03", "04", "10", "41"});
    m.itens(s, S("06"), {"01", "02", "03", "05", "10", "41"});
    m.itens(s, S("07"), {"01", "02", "03", "10", "41"});
    m.itens(s, S("08"), {"01", "02", "03", "10", "41"});
    m.itens(s, S("09"), {"01", "02", "03", "05", "10", "41"});
    m.itens(s, S("10"), {"01", "02", "03", "05", "06", "10", "30", "31", "41", "43"});
    const QString d = S("rgTipoServicoDupBradesco");
    m.itens(d, S("20"), {"30", "31"});
    m.itens(d, S("98"), {"13", "30", "31"});
    m.itens(d, S("22"), {"19", "28"});
}

// Citibank's codes have three digits, so the two-digit lists of the other banks do not match them.
// A mode outside both lists leaves the sheets as they were.
void citibank(Montagem &m) {
    const QString &modo = m.modo;
    if (em(modo, {"071", "072", "073", "083"})) {
        m.folha(S("TabCreditoCCCtb"));
        m.favorecido(S("Ctb"), Favorecido::Ambos);
    } else if (modo == S("081")) {
        m.folha(S("TabDupBancariaCtb"));
        m.favorecido(S("Ctb"), Favorecido::Ambos);
        m.l.grade = true;
    }
    m.mostra(S("pnlFilialCCCtb"), modo == S("073"));
    // Reads the flag after folha has run. With an unlisted mode it therefore reflects the sheet's
    // state on entry.
    m.l.filialCitibank = m.visivel(S("TabCreditoCCCtb"));
}

// The name and document holders of each paying bank.
QString portadorNome(int banco, const QString &leiaute) {
    switch (banco) {
    case 341: return S("pnlFavorecidoItau");
    // In CNAB 240 the holder is a panel; in the older layout the whole bank tab serves, as HSBC's
    // does below.
    case 237: return leiaute == S("CNAB 240") ? S("pnlDadosFavorecidoBradesco") : S("TabBradesco");
    case 1: return S("pnlFavorecidoBB");
    case 33: return S("pnlFavorecidoSantander");
    case 356: return S("pnlFavorecidoReal");
    case 409: return S("pnlFavorecidoUnb");
    case 745: return S("pnlFavorecidoCtb");
    case 41: return S("PnlBanrisulFavorecido");
    case 422: return S("PnlSafraFavorecido");
    case 399: return S("TabHSBC");
    case 637: return S("pnlSofisaFavorecido");
    case 756: return S("PnlFavorecidoCPF_CNPJSicoob");
    // An empty name means that no holder is known for the bank; the callers test for it before
    // judging visibility, so nothing is cleared there.
    default: return {};
    }
}
// Six banks keep the document on a data panel of its own, which can be hidden while the name
// stays. The others fall back to the name's holder, so name and document are shown or blanked
// together.
QString portadorDocumento(int banco, const QString &leiaute) {
    switch (banco) {
    case 1: return S("pnlDadosFavorecidoBB");
    case 33: return S("pnlDadosFavorecidoSantander");
    case 356: return S("pnlDadosFavorecidoReal");
    case 409: return S("pnlDadosFavorecidoUnb");
    case 341: return S("pnlDadosFavorecidoItau");
    case 745: return S("pnlDadosFavorecidoCtb");
    default: return portadorNome(banco, leiaute);
    }
}

// Fills payee, drawer and payer from the title, then takes back what the mode does not show. The
// order matters: supplier defaults fill gaps, the registered payee overrides them, and the
// clearing comes last so that a value just filled in cannot stay behind a hidden panel. It must
// run after the bank's rules have settled the visibility.
void padroesDoTitulo(Montagem &m) {
    const TituloLeiaute &t = m.entrada().titulo;
    const auto algum = [&](std::initializer_list<const char *> nomes) {
        for (const char *n : nomes)
            if (m.visivel(S(n))) return true;
        return false;
    };
    // Three conditions protect the user's entry: the row is being inserted, the name is still
    // missing, and a listed payee holder is visible.
    if (m.insere() && vazio(m.valor("razao_social_favorecido")) &&
        algum({"pnlFavorecidoBradesco", "pnlFavorecidoBB", "pnlFavorecidoReal", "pnlFavorecidoSantander",
               "pnlFavorecidoUnb", "pnlFavorecidoCtb", "TabBradesco", "TabBradescoCNAB240", "TabHSBC",
               "PnlFavorecidoSicoob"}))
        m.escreve("razao_social_favorecido", t.razaoSocialFornecedor);
    // Unlike the payee defaults, the Itaú fills are not limited to insertion: they also complete a
    // row being edited. Each is guarded by an emptiness test, and escreve ignores them while the
    // row is only viewed.
    const bool itau = m.visivel(S("pnlFavorecidoItau"));
    if (itau) {
        if (vazio(m.valor("razao_social_sacador"))) m.escreve("razao_social_sacador", m.valor("razao_social_favorecido"));
        // The name alone decides: when it is missing, the payer's type and document are written
        // with it, replacing what they held. Without a local company the payer is left as it is.
        if (t.empresaLocal && vazio(m.valor("razao_social_pagador"))) {
            m.escreve("razao_social_pagador", t.empresaLocal->razaoSocial);
            m.escreve("tipo_pessoa_pagador", t.empresaLocal->tipoPessoa);
            m.escreve("cnpj_cpf_pagador", t.empresaLocal->cgc);
        }
    }
    // The document decides for the pair, so the person type is replaced together with it and the
    // two come from the same supplier.
    if (m.insere() && vazio(m.valor("cnpj_cpf_favorecido")) &&
        algum({"TabHSBC", "TabBradesco", "pnlDadosFavorecidoBB", "pnlDadosFavorecidoReal", "pnlDadosFavorecidoUnb",
               "pnlDadosFavorecidoCtb", "pnlFavorecidoSantander", "pnlFavorecidoBradesco", "PnlFavorecidoSicoob"})) {
        m.escreve("tipo_pessoa_favorecido", t.tipoPessoaFornecedor);
        m.escreve("cnpj_cpf_favorecido", t.cgcFornecedor);
    }
    // Copies from the working row, so it takes the payee document as it stands after the supplier
    // default above.
    if (itau && vazio(m.valor("cnpj_cpf_sacador"))) {
        m.escreve("tipo_pessoa_sacador", m.valor("tipo_pessoa_favorecido"));
        m.escreve("cnpj_cpf_sacador", m.valor("cnpj_cpf_favorecido"));
    }
    // A registered payee is not a default but the destination itself: its bank, branch, account,
    // document and name replace existing values with no emptiness test, on each pass of an
    // insertion.
    if (m.insere() && t.codigoFavorecido != 0) {
        m.escreve("tipo_pessoa_favorecido", t.tipoPessoaFornecedor);
        m.escreve("cnpj_cpf_favorecido", t.cgcFavorecido);
        m.escreve("codigo_banco_fornecedor", t.codigoBancoFavorecido);
        m.escreve("codigo_agencia_fornecedor", t.agenciaFavorecido);
        m.escreve("conta_corrente_fornecedor", t.contaFavorecido);
        m.escreve("digito_agencia_fornecedor", t.digitoAgenciaFavorecido);
        m.escreve("digito_conta_fornecedor", t.digitoContaFavorecido);
        m.escreve("razao_social_favorecido", t.razaoFavorecido);
    }
    const int banco = m.entrada().banco;
    const QString nome = portadorNome(banco, m.entrada().leiaute);
    // Santander's mode 16 shows the effect: it hides pnlFavorecidoSantander, so the name is
    // cleared here even if the registered payee was written a moment ago. The null test avoids
    // recording a write that changes nothing.
    if (m.insere() && !nome.isEmpty() && !m.valor("razao_social_favorecido").isNull() && !m.visivel(nome))
        m.escreve("razao_social_favorecido", QVariant());
    const QString doc = portadorDocumento(banco, m.entrada().leiaute);
    // Judged apart from the name. In Banco do Brasil's mode 11 the name panel is visible but the
    // data panel is not, so the name stays while type and document are cleared.
    if (m.insere() && !doc.isEmpty() && !m.valor("cnpj_cpf_favorecido").isNull() && !m.visivel(doc)) {
        m.escreve("tipo_pessoa_favorecido", QVariant());
        m.escreve("cnpj_cpf_favorecido", QVariant());
    }
    const QString foraDoPortador = nomeForaDoPortador(banco, m.entrada().leiaute);
    // Where the name field lies outside its holder, hiding the holder does not hide the field, so
    // it is made read-only for as long as the holder is hidden.
    if (!foraDoPortador.isEmpty()) m.l.somenteLeitura[foraDoPortador] = !m.visivel(nome);
}


// The banks whose modes come from the database: a set-up that shows the
// mode's sheet, then a reset of a row being inserted for its mode.
struct DoBanco {
    // Control names of one bank. A null name means the bank has no such sheet, and the matching
    // set of modes must then be empty, because the name is used as soon as a mode is found in the
    // set.
    const char *suf, *pc, *credito, *boleto, *contas, *tributo, *folhaPix, *favorecido, *camara;
    // credSetup lists the modes that show the credit sheet and credReset those whose inserted row
    // is cleaned for credit. They are separate lists: Sofisa's 04 and Banrisul's 05 are in the
    // first but not in the second. anteriorCredito holds the previous modes after which
    // id_tipo_codbar is kept.
    std::set<QString> credSetup, credReset, docTed, boletos, contasModos, tributos, pix, anteriorCredito;
};

// Columns that belong to one kind of payment. limpaDoBanco clears the groups foreign to the new
// mode, so a new column of a kind must be added to its group or it survives a change of mode.
// valor_documento is in this group but is spared when the new mode is itself a bill.
const std::vector<const char *> kColunasBoleto = {"codigo_barra_boleto", "linha_digitavel_bloco1",
    "linha_digitavel_bloco2", "linha_digitavel_bloco3", "linha_digitavel_bloco4", "data_vencimento_boleto",
    "data_pagamento_boleto", "valor_documento"};
const std::vector<const char *> kColunasFgts = {"id_fgts", "numero_lacre_conect_social", "digito_lacre_conect_social"};
const std::vector<const char *> kColunasTributo = {"codigo_receita_tributo", "numero_referencia_tributo",
    "tipo_contribuinte", "id_contribuinte", "nome_contribuinte", "exercicio", "valor_outras_entidades",
    "codigo_parametro_pag_inss", "descricao_parametro_pag_inss", "id_parametro_pagamento_inss"};
// The payee's account, cleared where a PIX payment takes the place of bank details.
const std::vector<const char *> kColunasConta = {"codigo_banco_fornecedor", "banco_credito",
    "codigo_agencia_fornecedor", "digito_agencia_fornecedor", "conta_corrente_fornecedor", "digito_conta_fornecedor"};

std::set<QString> codigos(std::initializer_list<const char *> l) {
    std::set<QString> r;
    for (const char *c : l) r.insert(S(c));
    return r;
}

// The tables are built once, on first use, and returned by reference. Their values are positional,
// so they must follow the field order of DoBanco. Codes other than 756, 637 and 41 get Safra's
// table, so callers pass one of the four banks that leiauteModalidade marks with rotinaBanco.
const DoBanco &doBanco(int banco) {
    static const DoBanco sicoob{"Sicoob", "PgCSicoob", "TbSCreditoCCSicoob", "TbSDupBancariaSicoob",
        "TbSContasTributosComCodigoBarrasSicoob", "TbSTributoSicoob", nullptr, "PnlFavorecidoCPF_CNPJSicoob",
        "cxDBRadioGroup28", codigos({"01", "03", "05", "41", "43"}), codigos({"01", "03", "05", "41", "43"}),
        codigos({"03", "41", "43"}), codigos({"30", "31"}), codigos({"11"}), codigos({"16", "17", "18"}), {},
        codigos({"01", "03", "05", "41", "43"})};
    static const DoBanco sofisa{"Sofisa", "pgcSofisaTipoDocumentos", "tabSofisaContaCorrente", "tabSofisaTT",
        "tabSofisaContasTributosComCodigoBarras", "tabSofisaTributo", "tabSofisaPIX", "pnlSofisaFavorecido",
        "rgpSofisaCamaraCompensacao", codigos({"01", "03", "04", "05", "41", "43", "44", "50", "70"}),
        codigos({"01", "03", "05", "41", "43", "44", "50", "70"}), codigos({"03", "41", "43", "44"}),
        codigos({"30", "31"}), codigos({"11"}),
        codigos({"16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27"}), codigos({"45", "47"}),
        codigos({"01", "03", "05", "41", "43", "44"})};
    static const DoBanco banrisul{"Banrisul", "pgcBanrisulTipoDocumentos", "tabBanrisulContaCorrente",
        "tabBanrisulTT", "tabBanrisulContasTributosComCodigoBarras", "tabBanrisulTributo", nullptr,
        "PnlBanrisulFavorecido", "rgpBanrisulCamaraCompensacao", codigos({"01", "03", "05", "10", "41", "43", "45"}),
        codigos({"01", "03", "10", "41", "43", "45"}), codigos({"03", "05", "41", "43", "45"}),
        codigos({"20", "30", "31"}), codigos({"11"}), codigos({"16", "17", "18"}), {},
        codigos({"01", "10", "03", "41", "43", "45"})};
    static const DoBanco safra{"Safra", "pgcSafraTipoDocumentos", "tabSafraContaCorrente", "tabSafraTitulo",
        nullptr, nullptr, nullptr, "PnlSafraFavorecido", "rgpSafraCamaraCompensacao",
        codigos({"CC", "DOC", "TED", "CHQ"}), codigos({"CC", "DOC", "TED", "CHQ"}), {}, codigos({"CAB", "COB"}), {},
        {}, {}, {}};
    switch (banco) {
    case 756: return sicoob;
    case 637: return sofisa;
    case 41: return banrisul;
    default: return safra;
    }
}

// Shows one sheet of the bank's page control and the control itself.
void folhaDoBanco(Montagem &m, const DoBanco &b, const char *folha) {
    // configuraDoBanco hides the page control at its start, so it has to be shown again along with
    // the sheet.
    m.mostra(S(b.pc), true);
    m.folha(S(folha));
}

// Modes 16 and 18 take a full date and the rest month and year, and caption and maximum length
// must agree on it: mode 18 gives DDMMAAAA with 8 characters, mode 17 gives MMAAAA with 6.
// Reference and payment code are shown for mode 16 alone.
void tributosDoBanco(Montagem &m, const DoBanco &b) {
    const QString suf = S(b.suf);
    const bool dezesseis = m.modo == S("16");
    const bool dia = m.modo == S("16") || m.modo == S("18");
    folhaDoBanco(m, b, b.tributo);
    m.mostra(S("pnlNumReferencia") + suf, dezesseis);
    m.mostra(S("pnlCodigoPagamento") + suf, dezesseis);
    // Reverses the panel shown by configuraDoBanco. This panel is also the holder of name and
    // document for these banks, so padroesDoTitulo clears both on an inserted row.
    m.mostra(S(b.favorecido), false);
    m.l.legenda[S("LblExercicio") + suf] = dia ? S("Exercício (DDMMAAAA)") : S("Exercício (MMAAAA)");
    // Sicoob's field does not follow the naming pattern of the others, so it is spelled out.
    const QString exercicio = suf == S("Sicoob") ? S("DBEditExercicioSicoob") : S("edtExercicio") + suf;
    m.l.tamanhoMaximo[exercicio] = dia ? 8 : 6;
}

// Starts from a clean state, with page control and sheets hidden and the payee panel shown, and
// then lets at most one branch act. A mode in none of the sets therefore leaves the page control
// hidden. It runs in every row state; the column writes take effect only while the row is
// editable.
void configuraDoBanco(Montagem &m, int banco) {
    const DoBanco &b = doBanco(banco);
    const QString &modo = m.modo;
    m.mostra(S(b.pc), false);
    for (const QString &f : folhasBanco(banco, QString())) m.mostra(f, false);
    m.mostra(S(b.favorecido), true);
    // Done before the branches, which then write the code the mode requires; cleared afterwards,
    // that code would be lost.
    if ((banco == 41 || banco == 422) && m.insere()) {
        m.escreve("codigo_compensacao", QVariant());
        m.escreve("tipo_chave", QVariant());
    }
    const bool cc = banco == 422 ? b.credSetup.count(modo) > 0 : b.credSetup.count(modo) > 0;
    if (cc) {
        folhaDoBanco(m, b, b.credito);
        // A null or unreadable bank code converts to 0, so the flag is set only for a real,
        // positive code.
        m.l.saidaBancoCredito = m.valor("codigo_banco_fornecedor").toLongLong() > 0;
        if (banco == 422) {
            const bool cheque = modo == S("CHQ");
            m.l.legenda[S(b.credito)] = cheque ? S("Cheque Administrativo") : S("DOC / TED / Crédito em Conta");
            m.mostra(S("pnlSafraCamaraCompensacao"), !cheque);
            if (!cheque) {
                // The list position and the stored code have to match: DOC is 0 and "01", TED is 1
                // and "02", an account credit is 2 and "03". The mode fixes the choice, so the
                // group is locked.
                m.l.itemEscolhido[S(b.camara)] = modo == S("DOC") ? 0 : modo == S("TED") ? 1 : 2;
                m.escreve("codigo_compensacao", modo == S("DOC") ? S("01") : modo == S("TED") ? S("02") : S("03"));
                m.habilita(S(b.camara), false);
            }
            m.escreve("tipo_documento", S("OUT"));
            m.escreve("indicativo_forma_pagamento", S("01"));
        } else if (banco == 41) {
            // Free in modes 01 and 10. For the others the code follows from the mode: 03 and 05
            // give 700, 41 and 43 give 018, 45 gives 009.
            m.habilita(S(b.camara), modo == S("01") || modo == S("10"));
            const bool pix = modo == S("45");
            for (const char *c : {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta_pix",
                                  "edt_Banrisul_chave_pix"})
                m.habilita(S(c), pix);
            if (modo == S("03") || modo == S("05")) m.escreve("codigo_compensacao", S("700"));
            if (modo == S("41") || modo == S("43")) m.escreve("codigo_compensacao", S("018"));
            if (pix) m.escreve("codigo_compensacao", S("009"));
        } else {
            // At Sicoob and Sofisa these modes lock the clearing house: 03 gives 700 and the rest
            // of the set 018. Outside the set the choice opens and the code is emptied, also on a
            // row being edited.
            const bool docTed = b.docTed.count(modo) > 0;
            m.habilita(S(b.camara), !docTed);
            if (docTed) m.escreve("codigo_compensacao", modo == S("03") ? S("700") : S("018"));
            else m.escreve("codigo_compensacao", QVariant());
        }
    } else if (b.boletos.count(modo)) {
        folhaDoBanco(m, b, b.boleto);
        if (banco == 422) m.l.legenda[S(b.boleto)] = S("Liquidação de cobrança");
        m.l.grade = true;
        m.l.saidaBancoBoleto = true;
        if (banco == 422) {
            // Here the two columns are filled only when missing, whereas Safra's credit modes
            // write them on each pass.
            if (vazio(m.valor("tipo_documento"))) m.escreve("tipo_documento", S("OUT"));
            if (vazio(m.valor("indicativo_forma_pagamento"))) m.escreve("indicativo_forma_pagamento", S("01"));
        }
    } else if (b.contasModos.count(modo)) {
        folhaDoBanco(m, b, b.contas);
        // Tells which input to open for bills with a bar code: L for the typed digit line, B for
        // the bar code itself.
        m.l.alternaEntrada = m.entrada().contasPorLinhaDigitavel ? S("L") : S("B");
    } else if (b.tributos.count(modo)) {
        tributosDoBanco(m, b);
    } else if (b.pix.count(modo)) {
        // Sofisa is the one bank whose table has PIX modes, which is why its control names and
        // bank number can be written out below.
        folhaDoBanco(m, b, b.folhaPix);
        const bool chave = modo == S("45");
        m.habilita(S("ckb_Sofisa_tipo_chave_pix"), chave);
        m.habilita(S("edt_Sofisa_chave_pix"), chave);
        m.habilita(S("edt_sofisa_pix_qrcode"), !chave);
        // only a row being edited or inserted takes the purpose
        m.finalidadePix(637);
    }
}

// Resets a row being inserted when its mode is set: it clears the columns of other payment kinds
// and writes the defaults of the new one. Stored rows are left alone by the first test. It runs
// after configuraDoBanco and may replace the clearing-house code and lock decided there.
void limpaDoBanco(Montagem &m, int banco) {
    if (!m.insere()) return;
    const DoBanco &b = doBanco(banco);
    const QString &modo = m.modo;
    // Clears a group of columns, optionally sparing one by name; the bill modes use this to keep
    // the document amount.
    const auto limpa = [&](const std::vector<const char *> &colunas, const char *exceto = nullptr) {
        for (const char *c : colunas)
            if (!exceto || QLatin1String(c) != QLatin1String(exceto)) m.escreve(c, QVariant());
    };
    // Banrisul keeps a value that is already there, while Sicoob and Sofisa are set back to the
    // default on each reset.
    const auto padrao = [&](const char *c, const char *v) {
        if (banco != 41 || vazio(m.valor(c))) m.escreve(c, S(v));
    };
    m.escreve("tipo_pessoa_favorecido", S("F"));
    m.escreve("tipo_contribuinte", S("2"));
    const QVariant bancoForn = m.valor("codigo_banco_fornecedor");
    // Turns a bank code of 0 into null, so that later tests see one form of "no bank".
    if (vazio(bancoForn) || bancoForn.toLongLong() == 0) m.escreve("codigo_banco_fornecedor", QVariant());
    const QString anterior = m.entrada().modoAnterior;
    // Safra has defaults of its own and leaves before the common part below, whose clearing-house
    // codes such as 700 and 018 do not apply to it.
    if (banco == 422) {
        m.escreve("indicativo_forma_pagamento", S("01"));
        m.escreve("tipo_documento", S("OUT"));
        if (b.credReset.count(modo)) {
            limpa(kColunasBoleto);
            limpa(kColunasFgts);
            limpa(kColunasTributo);
            m.escreve("finalidade_doc", QVariant());
            m.l.limpaEntradaBoleto = true;
            // Hands back the mode this reset was made for, so that the caller can supply it as the
            // previous mode on the next change.
            m.l.modoAnterior = modo;
        } else if (b.boletos.count(modo)) {
            for (const char *c : {"codigo_compensacao", "comp_tipo_servico", "finalidade_ted", "finalidade_doc",
                                  "id_tipo_codbar"})
                m.escreve(c, QVariant());
            limpa(kColunasFgts);
            limpa(kColunasTributo);
            limpa(kColunasBoleto, "valor_documento");
            m.l.limpaEntradaBoleto = true;
            m.l.modoAnterior = modo;
        }
        return;
    }
    if (b.credReset.count(modo)) {
        m.habilita(S(b.camara), true);
        limpa(kColunasBoleto);
        limpa(kColunasFgts);
        // Cleared first so that the default further down always applies: even for Banrisul, where
        // padrao spares filled columns, this one ends as "01".
        m.escreve("indicativo_forma_pagamento", QVariant());
        limpa(kColunasTributo);
        m.l.limpaEntradaBoleto = true;
        // The bar-code type is dropped only when the row comes from a known mode outside the
        // credit ones; with no previous mode, or a credit one, it is kept.
        if (!anterior.isEmpty() && !b.anteriorCredito.count(anterior)) m.escreve("id_tipo_codbar", QVariant());
        padrao("finalidade_ted", "5");
        padrao("finalidade_doc", "20");
        padrao("comp_tipo_servico", "01");
        padrao("indicativo_forma_pagamento", "01");
        // Banrisul uses a list of its own here instead of docTed: 10 is included, 05 and 45 are
        // not. Mode 10 thus ends an insertion with code 018 and the group locked, although
        // configuraDoBanco had opened it.
        const bool docTed = banco == 41 ? codigos({"03", "41", "43", "10"}).count(modo) > 0 : b.docTed.count(modo) > 0;
        m.habilita(S(b.camara), !docTed);
        if (docTed) m.escreve("codigo_compensacao", modo == S("03") ? S("700") : S("018"));
        else m.escreve("codigo_compensacao", QVariant());
        if (banco == 41 && modo == S("45")) {
            // Has to come after the general rule above, which has just emptied the code because 45
            // is not in its list.
            m.escreve("codigo_compensacao", S("009"));
            // Unless the key type stands for bank details, the account and the old key are wiped
            // first, so that the supplier's own key can fill the gap below. With bank details the
            // account columns are needed and stay.
            if (!m.entrada().tipoChaveDadosBancarios) {
                limpa(kColunasConta);
                m.escreve("tipo_chave", QVariant());
                m.escreve("chave_pix", QVariant());
            }
            for (const char *c : {"pix_qrcode", "linha_digitavel_bloco1", "linha_digitavel_bloco2",
                                  "linha_digitavel_bloco3", "linha_digitavel_bloco4", "data_vencimento_boleto",
                                  "data_pagamento_boleto"})
                m.escreve(c, QVariant());
            // Runs after the wipe and respects a key still present. If the supplier has no key,
            // the column is written as null, not as empty text.
            if (vazio(m.valor("chave_pix")))
                m.escreve("chave_pix", m.entrada().chavePixFornecedor.isNull()
                                           ? QVariant() : QVariant(m.entrada().chavePixFornecedor.toString()));
            if (vazio(m.valor("tipo_chave")))
                m.escreve("tipo_chave", m.entrada().tipoChaveFornecedor.isNull()
                                            ? QVariant() : QVariant(m.entrada().tipoChaveFornecedor.toString()));
        }
        m.l.modoAnterior = modo;
    } else if (b.boletos.count(modo)) {
        for (const char *c : {"codigo_compensacao", "comp_tipo_servico", "finalidade_ted", "indicativo_forma_pagamento"})
            m.escreve(c, QVariant());
        limpa(kColunasFgts);
        limpa(kColunasTributo);
        // The amount is spared because the new mode is a bill as well and still needs it.
        limpa(kColunasBoleto, "valor_documento");
        m.escreve("finalidade_doc", S("3"));
        m.l.modoAnterior = modo;
    } else if (b.tributos.count(modo)) {
        for (const char *c : {"codigo_compensacao", "comp_tipo_servico", "finalidade_ted", "indicativo_forma_pagamento",
                              "id_tipo_codbar"})
            m.escreve(c, QVariant());
        limpa(kColunasBoleto);
        m.l.limpaEntradaBoleto = true;
        // Matches tributosDoBanco, which shows reference and payment code for mode 16 alone;
        // elsewhere these values could not be seen by the user and must not stay in the row.
        if (modo != S("16"))
            for (const char *c : {"numero_referencia_tributo", "codigo_parametro_pag_inss",
                                  "id_parametro_pagamento_inss", "descricao_parametro_pag_inss"})
                m.escreve(c, QVariant());
        m.escreve("finalidade_doc", S("3"));
        m.l.modoAnterior = modo;
    } else if (b.pix.count(modo)) {
        // Key, QR code and account all start empty in a PIX mode. finalidade_doc is not in the
        // list, so the purpose configuraDoBanco has just chosen through finalidadePix survives.
        limpa(kColunasConta);
        for (const char *c : {"tipo_chave", "chave_pix", "pix_qrcode", "linha_digitavel_bloco1",
                              "linha_digitavel_bloco2", "linha_digitavel_bloco3", "linha_digitavel_bloco4",
                              "data_vencimento_boleto", "data_pagamento_boleto"})
            m.escreve(c, QVariant());
    }
}

} // namespace

// Sheet names of the bank's tab in the order of abasBanco, computed once. The map is keyed by the
// address of each tab, so abaBanco must return pointers to the very objects that abasBanco lists;
// a copy would not be found. A tab that is not found yields a shared empty list, which makes
// folha's loop do nothing.
const std::vector<QString> &folhasBanco(int banco, const QString &leiaute) {
    static const std::map<const AbaBanco *, std::vector<QString>> folhas = [] {
        std::map<const AbaBanco *, std::vector<QString>> r;
        for (const AbaBanco &a : abasBanco())
            for (const Folha &f : a.folhas) r[&a].push_back(f.nome);
        return r;
    }();
    static const std::vector<QString> nenhuma;
    const auto it = folhas.find(abaBanco(banco, leiaute));
    return it == folhas.end() ? nenhuma : it->second;
}

// Layout for the moment the window shows a row, needed for HSBC and for Bradesco outside CNAB 240.
// The bank's tab must already be visible on entry; otherwise, as for other banks, the result comes
// back without decisions. Payee defaults are not applied here.
Leiaute leiauteAoMostrar(const EntradaLeiaute &e) {
    Montagem m(e);
    const QString &modo = m.modo;
    const QVariant bancoFavorecido = m.valor("codigo_banco_fornecedor");
    // A null, zero or negative code counts as no bank. The flag later requests the bank lookup for
    // modes that pay through the payee's bank.
    const bool temBancoFavorecido = !vazio(bancoFavorecido) && bancoFavorecido.toLongLong() > 0;
    // The count test comes first because at() throws when the name is not in the map.
    if (e.banco == 237 && e.leiaute != S("CNAB 240") && e.visivel.count(S("TabBradesco")) &&
        e.visivel.at(S("TabBradesco"))) {
        const auto folha = [&](const char *nome, const char *legenda) {
            for (const char *f : {"TabSheet_cc", "TabSheet_doc", "TabSheet_terceiro", "TabSheet_ChequeOp"})
                m.mostra(S(f), S(f) == S(nome));
            m.l.ativar.push_back(S(nome));
            if (legenda) m.l.legenda[S(nome)] = S(legenda);
            m.mostra(S("PageControl2"), true);
        };
        // Shared by modes 03, 07 and 08, which differ in two switches: 07 locks the value field
        // and shows the time, 08 shows the time with the value open, and 03 does neither.
        const auto doc = [&](bool valorSoLeitura, bool hora, const char *legenda) {
            folha("TabSheet_doc", legenda);
            for (const char *c : {"AdrockRadioGroup2", "AdrockRadioGroup3", "AdrockRadioGroup4"}) m.habilita(S(c), true);
            m.l.somenteLeitura[S("DBEdit1")] = valorSoLeitura;
            m.mostra(S("Label2"), hora);
            m.mostra(S("AdrockDBDateTimeEdit4"), hora);
        };
        if (modo == S("01")) {
            folha("TabSheet_cc", "Crédito em Conta Corrente");
            // Requested for mode 01 alone. The lines below and those of mode 05 mirror each other:
            // each shows its own pair of controls and hides the other's, so switching between the
            // two modes leaves no remains.
            m.l.limpaInstrucao = true;
            m.mostra(S("Label45"), true);
            m.mostra(S("AdrockRadioGroup5"), true);
            m.l.somenteLeitura[S("DBEdit1")] = false;
            m.mostra(S("Label3"), false);
            m.mostra(S("AdrockDBDateTimeEdit1"), false);
            if (m.insere()) m.escreve("tipo_documento", S("05"));
        } else if (modo == S("02")) {
            folha("TabSheet_ChequeOp", nullptr);
            m.l.somenteLeitura[S("DBEdit1")] = true;
        } else if (modo == S("03")) {
            doc(false, false, "DOC - Documento de Ordem de Crédito");
        } else if (modo == S("05")) {
            folha("TabSheet_cc", "Crédito em Conta Corrente Real Time");
            m.mostra(S("Label45"), false);
            m.mostra(S("AdrockRadioGroup5"), false);
            m.l.somenteLeitura[S("DBEdit1")] = false;
            m.mostra(S("Label3"), true);
            m.mostra(S("AdrockDBDateTimeEdit1"), true);
        } else if (modo == S("07")) {
            doc(true, true, "TED CIP");
        } else if (modo == S("08")) {
            doc(false, true, "TED STR");
        } else if (modo == S("31")) {
            folha("TabSheet_terceiro", nullptr);
            m.l.saidaBancoFavorecido = temBancoFavorecido;
            m.l.somenteLeitura[S("DBEdit1")] = true;
        }
    } else if (e.banco == 399 && e.visivel.count(S("TabHSBC")) && e.visivel.at(S("TabHSBC"))) {
        // One HSBC mode per entry. The flags say that the fields are open for typing, so they are
        // negated when turned into read-only settings; inss instead controls visibility.
        struct Linha399 { const char *modo, *legenda; bool agencia, conta, finalidade, inss, valor; };
        static const Linha399 credito[] = {
            {"01", "Crédito em Conta Corrente", true, true, true, false, true},
            {"02", "Crédito Administrativo", true, false, true, false, true},
            {"03", "DOC - Documento de Ordem de Crédito", true, true, true, false, true},
            {"05", "Crédito em Conta Poupança", false, true, true, false, true},
            {"07", "Emissão de Cheque Salário", false, false, true, false, false},
            {"34", "Arrecadação de Tributos Federeais", false, false, false, true, false}};
        const auto folha = [&](const char *nome, const char *legenda) {
            m.mostra(S("TabSheet1"), S(nome) == S("TabSheet1"));
            m.mostra(S("TabSheet2"), S(nome) == S("TabSheet2"));
            m.l.ativar.push_back(S(nome));
            m.l.legenda[S(nome)] = S(legenda);
            m.mostra(S("PageControl3"), true);
        };
        for (const Linha399 &c : credito) {
            // The codes in the table are distinct, so at most one entry applies; 30 and 31 are not
            // in it and are handled after the loop.
            if (modo != S(c.modo)) continue;
            folha("TabSheet1", c.legenda);
            // Mode "05" shows the pairing: agencia is false, so DBEdit7 and DBEdit9 become
            // read-only, while conta is true and DBEdit8 and DBEdit10 stay open.
            m.l.somenteLeitura[S("DBEdit7")] = m.l.somenteLeitura[S("DBEdit9")] = !c.agencia;
            m.l.somenteLeitura[S("DBEdit8")] = m.l.somenteLeitura[S("DBEdit10")] = !c.conta;
            m.l.somenteLeitura[S("AdrockDBRadioGroup12")] = !c.finalidade;
            for (const char *g : {"Label17", "DBEdit11", "DBText4", "SpeedButton9"}) m.mostra(S(g), c.inss);
            // This only unlocks the value. For modes 07 and 34 the field is left undecided rather
            // than locked.
            if (c.valor) m.l.somenteLeitura[S("DBEdit3")] = false;
        }
        if (modo == S("30") || modo == S("31")) {
            folha("TabSheet2", modo == S("30") ? "Liquidação de Títulos em Carteira de Cobrança no HSBC"
                                               : "Liquidação de Títulos em Carteira em outros Bancos");
            m.l.saidaBancoFavorecido = temBancoFavorecido;
        }
    }
    return m.l;
}

// Entry point when a mode is chosen. Bank rules come first, the reset of the four database-driven
// banks second, the title's defaults last; each step reads what the previous ones left in
// Montagem. A bank without a case, such as 399, still gets the title's defaults.
Leiaute leiauteModalidade(const EntradaLeiaute &e) {
    Montagem m(e);
    // These two are hidden before the bank's rules so that the few modes that need them can turn
    // them on again.
    m.mostra(S("TabPix"), false);
    m.mostra(S("pnlObservacao"), false);
    const bool cnab240 = e.leiaute == S("CNAB 240");
    switch (e.banco) {
    case 1: bancoDoBrasil(m); break;
    case 33: santander(m); break;
    case 341: itau(m); break;
    case 356: real(m); break;
    case 409: unibanco(m); break;
    case 237: cnab240 ? bradescoCnab240(m) : bradescoAntigo(m); break;
    case 41: m.l.rotinaBanco = S("Banrisul"); break;
    case 422: m.l.rotinaBanco = S("Safra"); break;
    case 637: m.l.rotinaBanco = S("Sofisa"); break;
    case 745: citibank(m); break;
    case 756: m.l.rotinaBanco = S("Sicoob"); break;
    default: break;
    }
    // Set for Banrisul, Safra, Sofisa and Sicoob, the banks doBanco has a table for. The set-up
    // runs before the reset, because the reset has the last word on the clearing-house code of an
    // inserted row.
    if (!m.l.rotinaBanco.isEmpty()) {
        configuraDoBanco(m, e.banco);
        limpaDoBanco(m, e.banco);
        // Banrisul's clearing-house choice follows the row's code
        if (e.banco == 41) {
            // Taken from the working row after both steps, so a code just written is reflected,
            // and in a viewed row the stored one: 700 selects 0, 018 selects 1, 009 selects 2, and
            // anything else selects nothing (-1).
            const QString c = m.valor("codigo_compensacao").toString();
            m.l.itemEscolhido[S("rgpBanrisulCamaraCompensacao")] =
                c == S("700") ? 0 : c == S("018") ? 1 : c == S("009") ? 2 : -1;
        }
    }
    padroesDoTitulo(m);
    return m.l;
}

// Changes the caller's row directly and knows no row state, so calling it at the right moment is
// up to the caller. It judges by the visibility passed in, not by a layout computed here.
void limpaFavorecidoOculto(Linha &l, int banco, const QString &leiaute, const std::map<QString, bool> &visivel) {
    const auto oculto = [&](const QString &n) {
        // A holder missing from the map counts as hidden, but an empty name does not, so a bank
        // without a known holder loses no data.
        const auto it = visivel.find(n);
        return !n.isEmpty() && (it == visivel.end() || !it->second);
    };
    const auto limpa = [&](const char *c) {
        if (!l.value(S(c)).isNull()) l[S(c)] = QVariant();
    };
    // only where the name sits outside its holder: elsewhere a hidden holder hides the name too
    if (nomeForaDoPortador(banco, leiaute).isEmpty()) return;
    // For the two banks that get this far, name and document share one holder, so the three
    // columns are in practice cleared together.
    if (oculto(portadorNome(banco, leiaute))) limpa("razao_social_favorecido");
    if (oculto(portadorDocumento(banco, leiaute))) {
        limpa("tipo_pessoa_favorecido");
        limpa("cnpj_cpf_favorecido");
    }
}

// Names the field that stays on screen when the payee's holder is hidden. padroesDoTitulo makes it
// read-only and limpaFavorecidoOculto uses it to decide whether to act; an empty result means the
// bank has no such field.
QString nomeForaDoPortador(int banco, const QString &leiaute) {
    if (banco == 237 && leiaute == S("CNAB 240")) return S("dbFavorecidoBradesco");
    if (banco == 756) return S("DBEditFavorecidoSicoob");
    return {};
}

} // namespace valto::modalidades

namespace valto::modalidades {

// Picks the field that receives a scanned code. Mode 11 first asks for the bank's own field for
// bills and taxes; if the bank has none, it falls through to the general field below. A bank not
// listed gives an empty name, which the caller has to expect.
QString campoDoLeitor(int banco, const QString &leiaute, const QString &modo) {
    // bills and taxes are read into their own sheet's code, where the bank has that sheet
    if (modo.trimmed() == QLatin1String("11"))
        if (const MembroContas *c = membroContas(banco, leiaute)) return c->codigo;
    switch (banco) {
    case 1: return QStringLiteral("edtCodBarBB");
    case 33: return QStringLiteral("edtCodBarSantander");
    case 41: return QStringLiteral("edtBanrisulCodBarraTT");
    // Bradesco is the one bank here whose field depends on the layout, since its two layouts use
    // different sheets.
    case 237: return leiaute != QLatin1String("CNAB 240") ? QStringLiteral("ed_Codigo_Barra") : QStringLiteral("edtCodBarBradesco");
    case 341: return QStringLiteral("edtCodBarItau");
    case 356: return QStringLiteral("edtCodBarReal");
    case 399: return QStringLiteral("edtCodBarHSBC");
    case 409: return QStringLiteral("edtCodBarUnb");
    case 422: return QStringLiteral("edtSafraCodBarraTT");
    case 637: return QStringLiteral("edtSofisaCodBarraTT");
    case 745: return QStringLiteral("edtCodBarCtb");
    case 756: return QStringLiteral("EdtCodBarraSicoob");
    default: return {};
    }
}

} // namespace valto::modalidades
