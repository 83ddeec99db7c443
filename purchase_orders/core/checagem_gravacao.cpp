#include "checagem_gravacao.h"

namespace valto::ordens {

namespace {
RecusaGravacao aviso(const QString &t, CampoRecusa campo = CampoRecusa::Nenhum) {
    return {t, CaixaRecusa::Aviso, campo};
}
QString bloqueada(const QString &motivo) { return QStringLiteral("Atenção! Propriedade Rural Bloqueada!\rMotivo: ") + motivo; }
} // namespace

ResultadoGravacao checaGravacaoOrdem(const InstantaneoOrdem &o, const ConsultaCnpj &consultaCnpj,
                                     const ConfirmaPropagacao &confirma) {
    ResultadoGravacao res;
    if (o.atualizandoSituacao) return res;
    auto recusa = [&](RecusaGravacao r) {
        res.recusa = std::move(r);
        res.propagarRecebimentos = false;
        return res;
    };
    const bool edicao = !o.insercao;
    const bool pecuaristaMudou = o.codigoPecuarista != o.codigoPecuaristaAnterior;
    const bool propriedadeMudou = o.idPropriedade != o.idPropriedadeAnterior;

    if (o.escalaFechada && (pecuaristaMudou || propriedadeMudou))
        return recusa(aviso(QStringLiteral("ATENÇÃO! Operação não Permitida!. Escala de Abate já fechada para essa Ordem "
                                           "de Compra, não será possivel alterar Pecuarista e Propriedade Rural.")));
    if (edicao && o.situacaoLida != o.situacaoAtual)
        return recusa(aviso(QStringLiteral("ATENÇÃO! Operação Cancelada, a situação desta Ordem de Compra foi "
                                           "atualizada por Outro processo!")));
    if (o.codigoPecuarista == 0)
        return recusa(aviso(QStringLiteral("ATENÇÃO! É necessário informar o Pecuarista!"), CampoRecusa::CodigoPecuarista));
    if (o.idPropriedade == 0)
        return recusa(aviso(QStringLiteral("ATENÇÃO! É necessário informar a Propriedade Rural!"), CampoRecusa::Propriedade));
    if (edicao && o.recebimentoPecuaristaPrincipal)
        return recusa({QStringLiteral("Já existe Recebimento para essa Ordem de Compra !\r\nPara alterar o Pecuarista "
                                      "e/ou Propriedade da Ordem de Compra, desmarque primeiro o flag de Fornecedor "
                                      "diferente no Recebimento!"),
                       CaixaRecusa::AvisoAtencao, CampoRecusa::Nenhum});

    bool consultou = false;
    int resposta = 0;
    if ((o.insercao || propriedadeMudou) && o.consultaSefaz && o.tipoEntidade == QLatin1String("J") && consultaCnpj) {
        consultou = true;
        resposta = consultaCnpj();
        if (resposta == 1)
            return recusa(aviso(QStringLiteral("ATENÇÃO! O CNPJ do Pecuarista não está ativo. Por favor, verifique e "
                                               "tente novamente."),
                                CampoRecusa::CodigoPecuarista));
        if (resposta == -1)
            return recusa(aviso(QStringLiteral("ATENÇÃO! Não foi possível verificar o status do CNPJ. Algum problema de "
                                               "conexão ocorreu. Por favor, tente novamente mais tarde.")));
    }
    if ((!consultou || resposta == 0) && edicao && (pecuaristaMudou || propriedadeMudou) && !o.temAcerto &&
        (o.precisaAtualizarRecebimento || o.precisaAtualizarNotaFiscal)) {
        if (!confirma || !confirma(kPerguntaPropagacao)) return recusa(aviso(QString())); // No: a silent abort
        res.propagarRecebimentos = true;
    }
    if (o.idProprietario != 0 && o.idPropriedade != 0 && !o.propriedadeDoProprietario)
        return recusa(aviso(QStringLiteral("ATENÇÃO! A proriedade rural informada não pertence a este produtor.")));
    if (o.faturada) return recusa(aviso(QStringLiteral("Operação não Permitida!\r\nOrdem de Compra Faturada!")));
    if (o.utilizaValidadeOc && edicao && o.editorNaTela && o.dataAbate.isValid() &&
        (!o.dataValidade.isValid() || o.dataAbate > o.dataValidade))
        return recusa(aviso(QStringLiteral("Operação não Permitida!\r\nA Data do Abate não poderá ser maior que a Data de "
                                           "Validade da Ordem de Compra!")));
    if (o.bloqueioPropriedade) return recusa({bloqueada(*o.bloqueioPropriedade), CaixaRecusa::AvisoAtencao});
    if (o.idPropriedadeReceb != 0 && o.bloqueioPropriedadeReceb)
        return recusa({bloqueada(*o.bloqueioPropriedadeReceb), CaixaRecusa::AvisoAtencao});
    {
        QString de, ate;
        bool dentro = false;
        if (o.diasLimiteAbate && o.dataServidor.isValid()) {
            const QDate lo = o.dataServidor.addDays(-*o.diasLimiteAbate);
            const QDate hi = o.dataServidor.addDays(*o.diasLimiteAbate);
            de = lo.toString(QStringLiteral("dd/MM/yyyy"));
            ate = hi.toString(QStringLiteral("dd/MM/yyyy"));
            dentro = o.dataAbate.isValid() && o.dataAbate >= lo && o.dataAbate <= hi;
        }
        if (!dentro)
            return recusa(aviso(QStringLiteral("A Data do Abate deve estar entre: ") + de + QStringLiteral(" A ") + ate,
                                CampoRecusa::DataAbate));
    }
    if (o.numeroCar.trimmed().isEmpty() && o.validaCadastroAmbiental)
        return recusa(aviso(QStringLiteral("Não é possivel efetuar a compra para este pecuarista! \r\nA propriedade "
                                           "rural não possui o Cadastro Ambiental.")));
    if (!o.temComprador && o.informarComprador)
        return recusa(aviso(QStringLiteral("Não é possivel efetuar a compra para este pecuarista! \r\nA propriedade "
                                           "rural não possui o Comprador Informado.")));
    if (!o.temParametroOrdemCompra)
        return recusa(aviso(QStringLiteral("Não existe parametros de Ordem de Compra de Gado configurado para a empresa ") +
                            QString::number(o.codigoEmpresa) + QLatin1Char('.')));
    if (!o.temParametros)
        return recusa(aviso(QStringLiteral("Não existe parametros de Compra de Gado configurado para a empresa ") +
                            QString::number(o.codigoEmpresa) + QLatin1Char('.')));
    if (!o.terceiroValido)
        return recusa(aviso(QStringLiteral("É Necessário Cadastrar um Almoxarifado do tipo \"Estoque de Terceiro\" para o "
                                           "Pecuarista ") +
                                QString::number(o.codigoPecuarista) + QStringLiteral(" - ") + o.nomePecuarista,
                            CampoRecusa::CodigoPecuarista));
    if ((o.rastreado || o.utilizaRastreabilidade) && o.siglaDestino.trimmed().isEmpty())
        return recusa(aviso(QStringLiteral("Atenção! O sistema está configurado para \"Utilizar Rastreabilidade\", "
                                           "portanto é obrigatório informar a procedência para todas as compras "
                                           "efetuadas, mesmo não sendo animais Rastreados!"),
                            CampoRecusa::Procedencia));
    if (o.habilitadoUe && o.siglaDestino.trimmed().isEmpty())
        return recusa(aviso(QStringLiteral("A empresa da Ordem de Compra está com o parâmetro \"Habilitado Exportação "
                                           "para União Européia\" marcado.\rÉ obrigatório informar a PROCEDÊNCIA "
                                           "neste caso."),
                            CampoRecusa::Procedencia));
    if (o.idAssessor != 0 && !o.assessorAtivo)
        return recusa({QStringLiteral("Atenção! Esse Assessor Pecuário encontra-se inativado no Sistema. Verificar o "
                                      "Cadastro de Entidades! "),
                       CaixaRecusa::Erro});
    if (o.codigoPecuarista != 0 && !o.pecuaristaAtivo)
        return recusa({QStringLiteral("Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro "
                                      "de Entidades! "),
                       CaixaRecusa::Erro});
    if (o.recusaProcedencia) return recusa(aviso(*o.recusaProcedencia));
    if (o.idPropriedadeReceb == o.idPropriedade)
        return recusa({QStringLiteral("Atenção! A Propriedade Rural do Recebimento não pode ser igual a da Negociação. "
                                      "Por favor verifique!"),
                       CaixaRecusa::Erro});
    return res;
}

} // namespace valto::ordens

