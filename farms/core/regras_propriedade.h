#pragma once
// Small rules of the farm list and the farm editor that hold no widget: the
// list's text colour, the registration caption, a new farm's values, and the
// editor's postal-code, closing and saving rules.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

namespace valto::propriedades {

// ---- Farm list ------------------------------------------------------------

enum class CorTexto { SemAlteracao, Branco, Vermelho, Preto };

// Text colour of a grid cell: nothing changes without a current row; the
// selected cell of the focused grid is white; other cells red for a blocked
// farm ("B"), black otherwise.
CorTexto corTextoCelula(bool temLinhaAtual, bool celulaSelecionada, bool gradeComFoco,
                        const QString &situacaoBloqueio);

// Caption of the registration column (list) and label (editor). A null
// `nomenclatura` counts as missing.
QString rotuloInscricao(int codigoPaisEmpresa, const QString &nomenclatura, const QString &tipoEntidade,
                        int possuiCnpj);

// Field values a new farm starts with (after its key and rancher).
QList<QPair<QString, QVariant>> valoresNovaPropriedade();

// ---- Farm editor ----------------------------------------------------------

enum class EstadoLinha { Consulta, Edicao, Insercao };

// Messages of the postal-code lookups.
inline constexpr const char16_t *kCepInvalido = u"CEP Inválido!!";             // local register, warning
inline constexpr const char16_t *kCepNaoEncontrado = u"CEP não encontrado!";
inline constexpr const char16_t *kFalhaComunicacao = u"Falha na Comunicação!"; // service, error

// A postal code with nothing typed: blank, or only the mask's "-".
bool cepVazio(const QString &cep);

// Whether leaving the postal code looks it up: a new row with a code typed, or
// an edited row whose code was changed.
bool consultaCepAoSair(EstadoLinha estado, const QString &cep, const QString &cepAnterior);

// "Número ADEPARA" belongs to farms of Pará.
bool exibeNumeroAdepara(const QString &uf);

// The description of another destination of dead animals shows for "O" only.
bool exibeDestinoMortoOutros(const QString &destino);

// "Número ADEPARA" takes digits and backspace only.
bool teclaAceitaNumeroAdepara(QChar tecla);

// The editor may close unless its postal code is missing from the local
// register (`resultadoConsultaLocal` -1): then "CEP não encontrado!".
std::optional<QString> recusaFechamento(const QString &cep, int resultadoConsultaLocal);

// What saving from the editor does before the base save, once a distance row
// still in edit or insert has been posted.
struct EstadoEditor {
    EstadoLinha linha = EstadoLinha::Consulta;
    int distancias = 0;               // the farm's distance rows
};

struct PlanoGravacao {
    std::optional<QString> recusa;    // warning; nothing is saved
    bool editaLinha = false;          // put the farm row in edit first
};

PlanoGravacao planoGravacao(const EstadoEditor &estado);

// ---- Farm distances -------------------------------------------------------

inline constexpr const char16_t *kDistanciaIncorreta = u"Informe a distância corretamente! ";

// Posting a distance row: with neither distance the row is dropped without a
// word; with only one, "Informe a distância corretamente! ".
enum class PostDistancia { Grava, Descarta, Recusa };
PostDistancia postDistancia(bool asfaltoVazio, bool terraVazio);

} // namespace valto::propriedades
