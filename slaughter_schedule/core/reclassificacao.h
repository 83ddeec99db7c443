#pragma once
// Review of a weighed lot: the weighings' list statement, the required values
// of a row, the reclassification written as one transaction, and the closing
// of the lot with its dead-animal counts.

#include "platform/db/database.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace valto::escala {

// The lot's weighings as the review grid lists them (parameter ID_LOTE_ABATE).
QString sqlPesagensLote();

// Whether the company types and qualifies each side of the carcass.
bool classificaPorLado(db::Database &d, qlonglong empresa);
// The company's switch for the dead counts at closing.
bool informaAnimaisMortos(db::Database &d, qlonglong empresa);

enum class ColunaObrigatoria { Especie, TipificacaoA, QualidadeA, TipificacaoB, QualidadeB, Classificacao };
// The refusal of an empty value in that column.
QString msgObrigatorio(ColunaObrigatoria c);

// One weighing as the user left it.
struct PesagemRevista {
    qlonglong id = 0;
    QVariant versao;              // the row version as read
    QVariant especie;
    QString descricaoEspecie;     // "id-description", for the class message
    QVariant tipificacaoA, qualidadeA, tipificacaoB, qualidadeB;
    double pesoTotal = 0;
};
// The first empty required value of a row (side B only per side).
std::optional<ColunaObrigatoria> faltaObrigatorio(const PesagemRevista &p, bool porLado);

inline const QString kMsgCarcacasAtualizadas = QStringLiteral("Carcaças Abatidas atualizadas com Sucesso!");

// Writes the weighings and their register rows, reclassified by weight, then
// reprices, releases and closes the lot's weighing; all or nothing. Side B is
// written null unless per side. `antesDoBloco` runs before the repricing (the
// window paints its waiting panel there). Throws valto::Error with the class
// message when a total has no class, before anything is written.
void reclassificaPesagens(db::Database &d, qlonglong idLote, qlonglong empresa,
                          const std::vector<PesagemRevista> &pesagens, bool porLado,
                          const std::function<void()> &antesDoBloco = {});

// Dead-animal counts -------------------------------------------------------

struct DadosMortos {
    QVariant tipificacaoMortos, tipificacaoSequestro;
    qlonglong pesagensMortosViagem = 0, pesagensMortosSequestro = 0;
    qlonglong quantidadeRecebida = 0;
};
DadosMortos leDadosMortos(db::Database &d, qlonglong idLote, qlonglong empresa);

struct ContagemMortos {
    qlonglong viagem = 0, sequestro = 0, pesadas = 0;
};
// The first refusal of the counts, in the order they are checked.
std::optional<QString> recusaMortos(const DadosMortos &dados, const ContagemMortos &c);

inline const QString kMsgLoteEncerrado = QStringLiteral("Atenção!\rEste Lote já foi encerrado.");
inline const QString kMsgAcertoLiberado = QStringLiteral("Atenção! Acerto liberado!");

bool loteEncerrado(db::Database &d, qlonglong idLote);
// Reprices and closes the lot's weighing: inside the caller's transaction when
// one is open (the dead counts' save), else in one of its own. A lot already
// closed is refused with kMsgLoteEncerrado. With `mortos`, the dead counts
// typed are compared (recusaMortos) with what is stored under the lot's lock,
// and a mismatch refuses the closing with its message.
void encerraLote(db::Database &d, qlonglong idLote, qlonglong empresa,
                 const std::optional<ContagemMortos> &mortos = std::nullopt);

} // namespace valto::escala
