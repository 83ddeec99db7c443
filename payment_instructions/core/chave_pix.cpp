/*
 * Keeps a PIX key valid while it is typed and when its field is left, and supplies the choice
 * lists of the PIX sheets. Each key press goes through teclaChavePix, which builds the new text
 * and measures it with limiteChavePix; saidaChavePix then judges the finished key and normalises
 * it in place. The lists are local statics, built on first use and returned by reference, so
 * callers share them and the references stay good until the program ends.
 */
#include "payment_instructions/core/chave_pix.h"

namespace valto::modalidades {

int limiteChavePix(const QString &tipo) {
    // 14 holds "+55" plus eleven digits for a phone, and the fourteen digits of a CNPJ.
    if (tipo == kChaveTelefone || tipo == kChaveCpfCnpj) return 14;
    if (tipo == kChaveEmail) return 77;
    return 40;
}

std::optional<QString> teclaChavePix(const QString &tipo, const QString &texto, QChar tecla) {
    // Backspace is handled before the digit test, which would otherwise drop it for phone and
    // CPF/CNPJ keys. On an empty text it chops nothing.
    if (tecla == QChar(8)) return texto.chopped(texto.isEmpty() ? 0 : 1);
    const bool digito = tecla >= u'0' && tecla <= u'9';
    if ((tipo == kChaveTelefone || tipo == kChaveCpfCnpj) && !digito) return std::nullopt;
    QString r = texto;
    // The prefix waits for the second key: "5" alone stays "5", and a following "1" makes it
    // "+5551".
    if (tipo == kChaveTelefone && r.size() == 1 && r.at(0) >= u'0' && r.at(0) <= u'9') r = QStringLiteral("+55") + r;
    r += tecla;
    if (r.size() > limiteChavePix(tipo)) return std::nullopt;
    return r;
}

// An empty key passes for both checked types. The assignment comes after the tests, so a refused
// key stays exactly as typed.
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

namespace {
std::vector<ItemEscolha> itens(std::initializer_list<std::pair<const char *, const char *>> l) {
    std::vector<ItemEscolha> r;
    for (const auto &[v, t] : l) r.push_back({QString::fromUtf8(v), QString::fromUtf8(t)});
    return r;
}
} // namespace

const std::vector<ItemEscolha> &finalidadesPix(int banco) {
    static const std::vector<ItemEscolha> itau =
        itens({{"10", "Dividendos"}, {"15", "Debêntures "}, {"20", "Fornecedores"}, {"22", "Tributos"},
               {"30", "Salários"}, {"40", "Fundos De Investimentos"}, {"50", "Sinistros De Seguros"},
               {"60", "Despesas Viajante Em Trânsito"}, {"80", "Representantes Autorizados"}, {"90", "Benefícios"},
               {"98", "Diversos"}});
    // Bradesco's CNAB 240 list, which Sofisa's PIX sheet repeats
    static const std::vector<ItemEscolha> cnab240 =
        itens({{"01", " Crédito em Conta"}, {"02", "Pagamento de Aluguel/Condomínio"},
               {"03", "Pagamento de Duplicata/Títulos"}, {"04", "Pagamento de Dividendos"},
               {"05", "Pagamento de Mensalidade Escolar"}, {"06", "Pagamento de Salários"},
               {"07", "Pagamento a Fornecedores"}, {"08", "Operações de Câmbios/Fundos/Bolsa de Valores"},
               {"09", "Repasse de Arrecadação/Pagamento de Tributos"}, {"10", "Transferência Internacional em Real"},
               {"11", "DOC para Poupança"}, {"12", "DOC para Depósito Judicial"}, {"13", "Outros"},
               {"16", "Pagamento de bolsa auxílio"}, {"17", "Remuneração à cooperado"},
               {"18", "Pagamento de honorários"},
               {"19", "Pagamento de prebenda (Remuneração a padres e sacerdotes)"}});
    // Static like the others, because the function returns a reference to it.
    static const std::vector<ItemEscolha> nenhum;
    switch (banco) {
    case 341: return itau;
    case 237: case 637: return cnab240;
    default: return nenhum;
    }
}

QString finalidadePixPadrao(int banco) {
    if (banco == 341) return QStringLiteral("20");
    // Banks 237 and 637 start with "01". The empty test must stay, since front() on an empty list
    // is undefined.
    const auto &l = finalidadesPix(banco);
    return l.empty() ? QString() : l.front().valor;
}

const std::vector<ItemEscolha> &tiposContaPix() {
    static const std::vector<ItemEscolha> tipos =
        itens({{"01", "Conta Corrente"}, {"02", "Conta Pagamento"}, {"03", "Conta Poupança"}});
    return tipos;
}

} // namespace valto::modalidades
