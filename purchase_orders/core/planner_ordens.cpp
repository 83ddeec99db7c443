/*
 * Works out how a purchase order looks in the planner and whether it may be dragged to another
 * slaughter day. The plain text and the HTML note are built from the same body lines and the same
 * status mapping, so both show the same data. No state is kept between calls. For a drag, the
 * inputs are turned into an order snapshot and judged by checaGravacaoOrdem, so the rules
 * themselves do not live here.
 */
#include "planner_ordens.h"

#include "checagem_gravacao.h"
#include "situacao.h"

namespace valto::ordens {

// Both ends are 14 days away: a base of 15 March gives 1 to 29 March. An invalid base date gives
// invalid ends.
PeriodoPlanner periodoDoPlanner(const QDate &dataBase) { return {dataBase.addDays(-14), dataBase.addDays(14)}; }

quint32 corDaSituacaoNoPlanner(const QString &situacao) {
    switch (situacaoDoCodigo(situacao)) {
    case Situacao::Pendente: return 0x000000;
    case Situacao::Fechada: return 0xFF0000;
    case Situacao::Recebida: return 0x008000;
    case Situacao::Aprovada: return 0x0000FF;
    case Situacao::Calculada: return 0x800080;
    case Situacao::Cancelada: return 0xFF00FF;
    // Listed instead of a default branch, so the compiler can warn when a new situation has no
    // colour here.
    case Situacao::Desconhecida: break;
    }
    return 0x000000;
}

std::optional<quint32> fundoDoItemNoPlanner(bool utilizaFechamentoPrevisao, const QString &situacaoEscalaOc) {
    if (utilizaFechamentoPrevisao && situacaoEscalaOc == QLatin1String("F")) return kCorFundoPrevisaoFechada;
    return std::nullopt;
}

StatusNoPlanner statusDoItemNoPlanner(const QString &statusMonitoramento) {
    // Trimmed first, so padding does not turn a known status into "Não Solicitado"; the
    // comparisons stay case-sensitive.
    const QString s = statusMonitoramento.trimmed();
    if (s == QStringLiteral("Liberado")) return {s, 0x008000};
    if (s == QStringLiteral("Bloqueado")) return {s, 0xFF0000};
    if (s == QStringLiteral("Em Análise")) return {s, 0x0000FF};
    return {QStringLiteral("Não Solicitado"), 0xFFFF00};
}

quint32 fundoMercadoFuturoNoPlanner(const QString &situacaoMercadoFuturo) {
    if (situacaoMercadoFuturo == QLatin1String("A")) return 0x9EBD79;
    if (situacaoMercadoFuturo == QLatin1String("R")) return 0xBD7176;
    return 0xFFF493;
}

namespace {
// A labelled line cut to 25 characters in all.
QString linhaCortada(const QString &rotulo, const QString &valor) { return (rotulo + valor).left(25); }

// The label counts towards the cut: "Pec: " takes five characters and leaves 20 for the name.
QStringList linhasDoCorpo(const DadosTextoPlanner &d) {
    return {QStringLiteral("O.C: Nº %1").arg(d.idOrdem), linhaCortada(QStringLiteral("Pec: "), d.pecuarista),
            linhaCortada(QStringLiteral("Ass: "), d.assessor), QStringLiteral("Cabeças: %1").arg(d.cabecas)};
}

// Zero padding keeps the leading digits: 0x008000 must give "#008000", not "#8000".
QString corHtml(quint32 rgb) { return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper(); }

QString linhaCentrada(const QString &texto, quint32 fundo, quint32 cor) {
    // The three values go in through one arg() call, so a "%1" inside the text is not taken for a
    // placeholder.
    return QStringLiteral("<p align=\"center\" style=\"background-color:%1\"><b><font color=\"%2\">%3</font></b></p>")
        .arg(corHtml(fundo), corHtml(cor), texto.toHtmlEscaped());
}
} // namespace

QString textoDoItemNoPlanner(const DadosTextoPlanner &d) {
    QStringList linhas;
    linhas << statusDoItemNoPlanner(d.statusMonitoramento).texto << linhasDoCorpo(d);
    if (d.mercadoFuturo) linhas << QStringLiteral("Mercado Futuro");
    return linhas.join(QLatin1Char('\n'));
}

QString notaDoItemNoPlanner(const DadosTextoPlanner &d) {
    const StatusNoPlanner status = statusDoItemNoPlanner(d.statusMonitoramento);
    QStringList linhas;
    linhas << linhaCentrada(status.texto, kCorFundoStatus, status.cor);
    // Escaping comes after the cut to 25 characters, so the cut cannot split an entity such as
    // "&amp;".
    for (const QString &l : linhasDoCorpo(d))
        linhas << QStringLiteral("<p align=\"left\">%1</p>").arg(l.toHtmlEscaped());
    if (d.mercadoFuturo)
        linhas << linhaCentrada(QStringLiteral("Mercado Futuro"), fundoMercadoFuturoNoPlanner(d.situacaoMercadoFuturo),
                                0x000000);
    return linhas.join(QStringLiteral("\r\n"));
}

std::optional<RecusaMudanca> recusaMudancaDataAbate(const EntradasMudancaDataAbate &e, const QDate &novaData) {
    // A drag is an edit of the slaughter date alone, with no editor on screen.
    InstantaneoOrdem o;
    // Copies only the part the snapshot shares with the inputs; its other fields keep their
    // defaults.
    static_cast<EntradasMudancaDataAbate &>(o) = e;
    // Previous rancher and farm are set equal to the current ones, so the check sees no change in
    // either.
    o.codigoPecuaristaAnterior = e.codigoPecuarista;
    o.idPropriedadeAnterior = e.idPropriedade;
    o.dataAbate = novaData;
    ResultadoGravacao r = checaGravacaoOrdem(o, {}, {});
    if (!r.recusa) return std::nullopt;
    return RecusaMudanca{r.recusa->texto, r.recusa->caixa};
}

} // namespace valto::ordens
