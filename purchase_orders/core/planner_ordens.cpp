#include "planner_ordens.h"

#include "situacao.h"

namespace valto::ordens {

PeriodoPlanner periodoDoPlanner(const QDate &dataBase) { return {dataBase.addDays(-14), dataBase.addDays(14)}; }

quint32 corDaSituacaoNoPlanner(const QString &situacao) {
    switch (situacaoDoCodigo(situacao)) {
    case Situacao::Pendente: return 0x000000;
    case Situacao::Fechada: return 0xFF0000;
    case Situacao::Recebida: return 0x008000;
    case Situacao::Aprovada: return 0x0000FF;
    case Situacao::Calculada: return 0x800080;
    case Situacao::Cancelada: return 0xFF00FF;
    case Situacao::Desconhecida: break;
    }
    return 0x000000;
}

std::optional<quint32> fundoDoItemNoPlanner(bool utilizaFechamentoPrevisao, const QString &situacaoEscalaOc) {
    if (utilizaFechamentoPrevisao && situacaoEscalaOc == QLatin1String("F")) return kCorFundoPrevisaoFechada;
    return std::nullopt;
}

StatusNoPlanner statusDoItemNoPlanner(const QString &statusMonitoramento) {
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

QStringList linhasDoCorpo(const DadosTextoPlanner &d) {
    return {QStringLiteral("O.C: Nº %1").arg(d.idOrdem), linhaCortada(QStringLiteral("Pec: "), d.pecuarista),
            linhaCortada(QStringLiteral("Ass: "), d.assessor), QStringLiteral("Cabeças: %1").arg(d.cabecas)};
}

QString corHtml(quint32 rgb) { return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper(); }

QString linhaCentrada(const QString &texto, quint32 fundo, quint32 cor) {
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
    for (const QString &l : linhasDoCorpo(d))
        linhas << QStringLiteral("<p align=\"left\">%1</p>").arg(l.toHtmlEscaped());
    if (d.mercadoFuturo)
        linhas << linhaCentrada(QStringLiteral("Mercado Futuro"), fundoMercadoFuturoNoPlanner(d.situacaoMercadoFuturo),
                                0x000000);
    return linhas.join(QStringLiteral("\r\n"));
}

std::optional<RecusaMudanca> recusaMudancaDataAbate(const EntradasMudancaDataAbate &e, const QDate &novaData) {
    if (e.situacaoLida != e.situacaoAtual)
        return RecusaMudanca{QStringLiteral("ATENÇÃO! Operação Cancelada, a situação desta Ordem de Compra foi "
                                            "atualizada por Outro processo!")};
    if (e.codigoPecuarista == 0) return RecusaMudanca{QStringLiteral("ATENÇÃO! É necessário informar o Pecuarista!")};
    if (e.idPropriedade == 0)
        return RecusaMudanca{QStringLiteral("ATENÇÃO! É necessário informar a Propriedade Rural!")};
    if (e.idProprietario != 0 && e.idPropriedade != 0 && !e.propriedadeDoProprietario)
        return RecusaMudanca{QStringLiteral("ATENÇÃO! A proriedade rural informada não pertence a este produtor.")};
    if (e.faturada) return RecusaMudanca{QStringLiteral("Operação não Permitida!\r\nOrdem de Compra Faturada!")};
    if (e.bloqueioPropriedade)
        return RecusaMudanca{QStringLiteral("Atenção! Propriedade Rural Bloqueada!\rMotivo: ") + *e.bloqueioPropriedade,
                             CaixaRecusa::AvisoAtencao};
    if (e.idPropriedadeReceb != 0 && e.bloqueioPropriedadeReceb)
        return RecusaMudanca{QStringLiteral("Atenção! Propriedade Rural Bloqueada!\rMotivo: ") +
                                 *e.bloqueioPropriedadeReceb,
                             CaixaRecusa::AvisoAtencao};
    {
        QString de, ate;
        bool dentro = false;
        if (e.diasLimiteAbate && e.dataServidor.isValid()) {
            QDate lo = e.dataServidor.addDays(-*e.diasLimiteAbate);
            QDate hi = e.dataServidor.addDays(*e.diasLimiteAbate);
            de = lo.toString(QStringLiteral("dd/MM/yyyy"));
            ate = hi.toString(QStringLiteral("dd/MM/yyyy"));
            dentro = novaData.isValid() && novaData >= lo && novaData <= hi;
        }
        if (!dentro) return RecusaMudanca{QStringLiteral("A Data do Abate deve estar entre: ") + de + QStringLiteral(" A ") + ate};
    }
    if (e.numeroCar.trimmed().isEmpty() && e.validaCadastroAmbiental)
        return RecusaMudanca{QStringLiteral("Não é possivel efetuar a compra para este pecuarista! \r\nA propriedade "
                                            "rural não possui o Cadastro Ambiental.")};
    if (!e.temComprador && e.informarComprador)
        return RecusaMudanca{QStringLiteral("Não é possivel efetuar a compra para este pecuarista! \r\nA propriedade "
                                            "rural não possui o Comprador Informado.")};
    if (!e.temParametroOrdemCompra)
        return RecusaMudanca{QStringLiteral("Não existe parametros de Ordem de Compra de Gado configurado para a empresa ") +
                             QString::number(e.codigoEmpresa) + QLatin1Char('.')};
    if (!e.temParametros)
        return RecusaMudanca{QStringLiteral("Não existe parametros de Compra de Gado configurado para a empresa ") +
                             QString::number(e.codigoEmpresa) + QLatin1Char('.')};
    if ((e.rastreado || e.utilizaRastreabilidade) && e.siglaDestino.trimmed().isEmpty())
        return RecusaMudanca{QStringLiteral("Atenção! O sistema está configurado para \"Utilizar Rastreabilidade\", "
                                            "portanto é obrigatório informar a procedência para todas as compras "
                                            "efetuadas, mesmo não sendo animais Rastreados!")};
    if (e.habilitadoUe && e.siglaDestino.trimmed().isEmpty())
        return RecusaMudanca{QStringLiteral("A empresa da Ordem de Compra está com o parâmetro \"Habilitado Exportação "
                                            "para União Européia\" marcado.\rÉ obrigatório informar a PROCEDÊNCIA "
                                            "neste caso.")};
    if (e.idAssessor != 0 && !e.assessorAtivo)
        return RecusaMudanca{QStringLiteral("Atenção! Esse Assessor Pecuário encontra-se inativado no Sistema. "
                                            "Verificar o Cadastro de Entidades! "),
                             CaixaRecusa::Erro};
    if (e.codigoPecuarista != 0 && !e.pecuaristaAtivo)
        return RecusaMudanca{QStringLiteral("Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o "
                                            "Cadastro de Entidades! "),
                             CaixaRecusa::Erro};
    if (e.idPropriedadeReceb == e.idPropriedade)
        return RecusaMudanca{QStringLiteral("Atenção! A Propriedade Rural do Recebimento não pode ser igual a da "
                                            "Negociação. Por favor verifique!"),
                             CaixaRecusa::Erro};
    return std::nullopt;
}

} // namespace valto::ordens
