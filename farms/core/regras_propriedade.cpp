/*
 * Holds the farm list's and editor's decisions as plain functions of their arguments: no widget,
 * database or stored state is involved. The caller gathers the current values, asks, and carries
 * out the answer itself, be it a colour, a caption, a message or a plan.
 */
#include "regras_propriedade.h"

namespace valto::propriedades {

CorTexto corTextoCelula(bool temLinhaAtual, bool celulaSelecionada, bool gradeComFoco,
                        const QString &situacaoBloqueio) {
    if (!temLinhaAtual) return CorTexto::SemAlteracao;
    // Tested before the blocked state: a blocked farm's selected cell is white while the grid has
    // the focus and turns red when the focus leaves.
    if (celulaSelecionada && gradeComFoco) return CorTexto::Branco;
    return situacaoBloqueio == QLatin1String("B") ? CorTexto::Vermelho : CorTexto::Preto;
}

QString rotuloInscricao(int codigoPaisEmpresa, const QString &nomenclatura, const QString &tipoEntidade,
                        int possuiCnpj) {
    // Only a null string counts as missing; an empty one that is not null is returned as the
    // caption.
    if (codigoPaisEmpresa != 55 && !nomenclatura.isNull()) return nomenclatura;
    if (tipoEntidade == QLatin1String("F") && possuiCnpj == 1) return QStringLiteral("Inscrição Estadual");
    return QStringLiteral("Inscrição Produtor");
}

QList<QPair<QString, QVariant>> valoresNovaPropriedade() {
    // The report prints these starting letters as Criação, Intensivo, Manual and Cremação.
    QList<QPair<QString, QVariant>> v{
        {QStringLiteral("HABILITADO_UE"), 0},
        {QStringLiteral("TIPO_ESTABELECIMENTO"), QStringLiteral("C")},
        {QStringLiteral("CRIACAO_ALIMENTACAO"), QStringLiteral("I")},
        {QStringLiteral("TIPOS_ROCADA"), QStringLiteral("M")},
        {QStringLiteral("DESTINO_ANIMAL_MORTO"), QStringLiteral("C")},
    };
    // The same twenty columns are printed as Sim or Não by relatorioPropriedadesSql, so a flag
    // added here usually belongs in that list too.
    for (const char *flag : {"CURRAL_APARTACAO", "EMBARCADOURO", "CONCHOS", "INSUMOS", "SILOS",
                             "MAQUINAS_EQUIPAMENTO", "DEJETOS", "SUINOCULTURA", "BRETE_CONTENTACAO",
                             "INSTALACAO_CONFINAMENTO", "BALANCA", "FARMACIA_VETERINARIA", "FABRICA_RACAO",
                             "ESCRITORIO", "COLETORES_LIXO", "AVICULTURA", "PECUARIA_CRIA", "PECUARIA_RECRIA",
                             "PECUARIA_ENGORDA", "PECUARIA_LEITE"})
        v.append({QString::fromLatin1(flag), 0});
    return v;
}

// Both "     -   " and "_____-___" are empty, as is a string of no characters; a single digit,
// even 0, is not.
bool cepVazio(const QString &cep) {
    for (QChar c : cep)
        if (c != u' ' && c != u'-' && c != u'_') return false;
    return true;
}

bool consultaCepAoSair(EstadoLinha estado, const QString &cep, const QString &cepAnterior) {
    if (cepVazio(cep)) return false;
    // A new row is looked up even when the code equals the previous one; the comparison below
    // applies to edited rows only, and a row merely being viewed is never looked up.
    if (estado == EstadoLinha::Insercao) return true;
    return estado == EstadoLinha::Edicao && cep != cepAnterior;
}

bool exibeNumeroAdepara(const QString &uf) { return uf == QLatin1String("PA"); }

bool exibeDestinoMortoOutros(const QString &destino) { return destino == QLatin1String("O"); }

bool teclaAceitaNumeroAdepara(QChar tecla) {
    return (tecla >= u'0' && tecla <= u'9') || tecla == u'\b';
}

std::optional<QString> recusaFechamento(const QString &cep, int resultadoConsultaLocal) {
    if (!cepVazio(cep) && resultadoConsultaLocal == -1) return QString::fromUtf16(kCepNaoEncontrado);
    return std::nullopt;
}

PlanoGravacao planoGravacao(const EstadoEditor &estado) {
    PlanoGravacao p;
    // Checked first, so a refused plan keeps editaLinha false and the row's state is not touched.
    if (estado.distancias <= 0) {
        p.recusa = QStringLiteral("É necessário informar a distância da propriedade rural");
        return p;
    }
    p.editaLinha = estado.linha == EstadoLinha::Consulta;
    return p;
}

PostDistancia postDistancia(bool asfaltoVazio, bool terraVazio) {
    // Must come before the next test, which would also match two empty distances and refuse a row
    // that is to be dropped.
    if (asfaltoVazio && terraVazio) return PostDistancia::Descarta;
    if (asfaltoVazio || terraVazio) return PostDistancia::Recusa;
    return PostDistancia::Grava;
}

} // namespace valto::propriedades
