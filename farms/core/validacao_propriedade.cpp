/*
 * Decides whether a farm row may be written. carregaConfiguracao reads the settings once, and the
 * caller passes them with the row's values to validaGravacao, which runs the checks of
 * validaPropriedade first and then looks for a repeated registration in the database. A check
 * answers with a Recusa holding the text, icon and focus target, or with nullopt to let the row
 * pass. No state is kept between calls and nothing here shows a message, so the caller must
 * display the refusal and stop the post.
 */
#include "validacao_propriedade.h"

#include "framework/core/textroutines.h"
#include "platform/checkdigits/checkdigits.h"
#include "platform/db/database.h"
#include "platform/db/values.h"

namespace valto::propriedades {

namespace {

// Both limits are inclusive: an address of 60 characters passes and one of 61 is refused.
constexpr int kTamanhoEndereco = 60;
constexpr int kTamanhoInscricao = 14;

// The registration as the length rule counts it: without its punctuation and
// the "P" of São Paulo producers.
QString inscricaoSemPontuacao(const QString &inscricao) {
    // Only a capital P is removed, wherever it stands. "P-01100424.3/002" becomes "011004243002",
    // which counts as 12 against the limit of 14.
    QString s = inscricao.trimmed();
    for (QChar c : {QChar(u'/'), QChar(u'-'), QChar(u' '), QChar(u'P'), QChar(u'.')}) s.remove(c);
    return s;
}

// A masked edit left untouched holds only its literals.
bool semDigitos(const QString &texto) {
    // Letters count as content too, despite the function's name. An empty text has none, so it is
    // reported as untouched.
    for (QChar c : texto)
        if (c.isLetterOrNumber()) return false;
    return true;
}

} // namespace

bool cnpjCpfValido(const QString &numero) {
    int digitos = 0;
    for (QChar c : numero)
        if (c.isLetterOrNumber()) ++digitos;
    // Any count other than 11 goes to the CNPJ check, so a number that is too short is judged
    // there. "123.456.789-09" counts 11 and is judged as a CPF.
    return digitos == 11 ? checkdigits::cpfValido(numero) : checkdigits::cnpjValido(numero);
}

ConfiguracaoValidacao carregaConfiguracao(db::Database &database) {
    db::Result r = database.exec(QStringLiteral(
        "SELECT codigo_pais_empresa, validar_cnpj_cpf FROM valto.config_valto"));
    ConfiguracaoValidacao c;
    // Without a configuration row the defaults stand: country 0 and no company number check, which
    // switches both groups of rules off.
    if (r.rowCount() == 0) return c;
    c.codigoPaisEmpresa = int(db::variantToInt(r.value(0, 0)));
    c.validarCnpjCpf = !r.isNull(0, 1) && db::variantToInt(r.value(0, 1)) == 1;
    return c;
}

std::optional<Recusa> validaPropriedade(const DadosPropriedade &d, const ConfiguracaoValidacao &config,
                                        bool editorVisivel) {
    // Blanks at either end count towards the address length, because the text is not trimmed here.
    if (editorVisivel && d.endereco.size() > kTamanhoEndereco)
        return Recusa{QStringLiteral("É necessário informar o Endereço com no máximo 60 caracteres !"), {},
                      Aviso::Erro, Foco::Endereco};

    if (config.codigoPaisEmpresa == 55) {
        // An edit that leaves the registration as it was skips this check, so a stored
        // registration does not block changes to other fields. The length rule below has no such
        // exception.
        const bool verificaEstado = d.novo || d.inscricao != d.inscricaoAnterior;
        if (verificaEstado && ValidaInscricaoEstadual(d.inscricao, d.uf) == 1)
            return Recusa{QStringLiteral("Inscrição Estadual Inválida!"), QStringLiteral("Atenção"), Aviso::Erro,
                          Foco::Inscricao};
        if (inscricaoSemPontuacao(d.inscricao).size() > kTamanhoInscricao)
            return Recusa{QStringLiteral("É necessário informar a Inscição Estadual com no máximo 14 números !"), {},
                          Aviso::Erro, Foco::Inscricao};
    }

    const QString cnpj = d.cnpjPropriedade.trimmed();
    // An empty number or a bare mask is accepted; the farm's number is optional even when checking
    // is on. The information icon does not soften the refusal: the row is still stopped.
    if (config.validarCnpjCpf && !semDigitos(cnpj) &&
        (cnpj == QLatin1String("99.999.999/9999-99") || !cnpjCpfValido(cnpj)))
        return Recusa{QStringLiteral("CNPJ inválido! "), {}, Aviso::Informacao, Foco::Nenhum};

    if (d.bairro.trimmed().isEmpty())
        return Recusa{QStringLiteral("É necessário informar o bairro da propriedade Rural! Caso não tenha, "
                                     "preencha como \"Sem Bairro\"!"),
                      {}, Aviso::Erro, Foco::Nenhum};

    // A missing rate and a rate of zero get different messages. This test must come first, since
    // the next one dereferences the optional.
    if (!d.aliquotaFunrural)
        return Recusa{QStringLiteral("É necessário informar o campo Alíquota DESCONTO da propriedade rural na aba "
                                     "\"Dados Gerais\"!"),
                      {}, Aviso::Erro, Foco::Nenhum};
    // A rate of 0.00 or below is refused, while 0.01 passes.
    if (*d.aliquotaFunrural <= Decimal())
        return Recusa{QStringLiteral("O campo Alíquota DESCONTO da propriedade rural deve ser maior que 0. Aba "
                                     "\"Dados Gerais\"!"),
                      {}, Aviso::Erro, Foco::Nenhum};
    return std::nullopt;
}

bool inscricaoEmUso(db::Database &database, qlonglong idEntidade, const QString &inscricao) {
    // The search is limited to one rancher, so the same registration under another rancher does
    // not count.
    const QVariant n = database.scalar(
        QStringLiteral("SELECT count(*) FROM valto_pec.propriedade_rural"
                       " WHERE id_entidade = :entidade AND trim(inscricao_produtor) = trim(:inscricao::text)"),
        {{QStringLiteral("entidade"), idEntidade}, {QStringLiteral("inscricao"), inscricao}});
    return db::variantToInt(n) > 0;
}

std::optional<Recusa> validaGravacao(db::Database &database, const DadosPropriedade &d,
                                     const ConfiguracaoValidacao &config, bool editorVisivel) {
    if (auto r = validaPropriedade(d, config, editorVisivel)) return r;
    // Edited rows are left out because their own stored row would match the query. "ISENTO", in
    // capitals, may be repeated, so a rancher can have several exempt farms.
    if (d.novo && d.inscricao.trimmed() != QLatin1String("ISENTO") &&
        inscricaoEmUso(database, d.idEntidade, d.inscricao))
        return Recusa{QStringLiteral("Não é permitido inserir a Propriedade Rural ") + d.nome +
                          QStringLiteral(" Inscrição Produtor ") + d.inscricao + QStringLiteral(" já esta em uso!"),
                      {}, Aviso::Erro, Foco::Nenhum};
    return std::nullopt;
}

} // namespace valto::propriedades
