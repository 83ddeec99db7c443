#include "payment_instructions/core/chave_pix.h"

namespace valto::modalidades {

int limiteChavePix(const QString &tipo) {
    if (tipo == kChaveTelefone || tipo == kChaveCpfCnpj) return 14;
    if (tipo == kChaveEmail) return 77;
    return 40;
}

std::optional<QString> teclaChavePix(const QString &tipo, const QString &texto, QChar tecla) {
    if (tecla == QChar(8)) return texto.chopped(texto.isEmpty() ? 0 : 1);
    const bool digito = tecla >= u'0' && tecla <= u'9';
    if ((tipo == kChaveTelefone || tipo == kChaveCpfCnpj) && !digito) return std::nullopt;
    QString r = texto;
    if (tipo == kChaveTelefone && r.size() == 1 && r.at(0) >= u'0' && r.at(0) <= u'9') r = QStringLiteral("+55") + r;
    r += tecla;
    if (r.size() > limiteChavePix(tipo)) return std::nullopt;
    return r;
}

std::optional<Recusa> saidaChavePix(const QString &tipo, QString &chave) {
    const QString t = chave.trimmed();
    if (tipo == kChaveEmail && !t.isEmpty() && !t.contains(QLatin1Char('@')))
        return Recusa{QStringLiteral("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar."), Aviso::Erro, {}};
    if (tipo == kChaveCpfCnpj && !t.isEmpty() && t.size() != 14 && t.size() != 11)
        return Recusa{QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar."),
                      Aviso::Erro, {}};
    chave = t.toUpper();
    return std::nullopt;
}

bool contaFavorecidoLiberadaBanrisul(bool escolhaHabilitada, int item) {
    return !escolhaHabilitada || item < 0 || item == 4;
}

} // namespace valto::modalidades
