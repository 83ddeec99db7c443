#pragma once
// Generated carcass weighings for a lot without scale data: the side weights
// drawn around an average, the half-kilo rounding, the numbering of each mode,
// the quality pass over the lightest 30 %, and writing and undoing a
// generation as a whole.

#include "platform/db/database.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace valto::escala {

// A uniform integer from 0 to n - 1.
using Sorteio = std::function<qlonglong(qlonglong n)>;
Sorteio sorteioSemeado(quint64 semente);

inline constexpr int kQualidadePadrao = 24;
inline constexpr int kTipificacaoPadrao = 54;

struct FaixaPeso {
    double media = 0, minimo = 0, maximo = 0;
};
// 20 % either side of the average.
FaixaPeso faixaPeso(double media);
// Whole kilograms stay, above half goes to the next kilogram, the rest to the half.
double arredondaMeioQuilo(double v);

struct PesoCabeca {
    double peso1 = 0, peso2 = 0;
    double total() const { return peso1 + peso2; }
};
// Both sides of one head, rounded; a single head weighs the average on each side.
PesoCabeca sorteiaCabeca(const FaixaPeso &f, int cabecas, const Sorteio &sorteio);

// Weighings requalified after a generation of that many heads.
int quantidadeRequalificada(int cabecas);

enum class ModoGeracao { Novo, Sobrepor, Acrescentar };
// Whether the heads fit into the lot's expected heads in that mode.
bool cabecasExcedem(ModoGeracao modo, int cabecas, int existentes, qlonglong prevista);

struct ClassePeso {
    qlonglong id = 0;
    double inicial = 0, final_ = 0;
};
// The first class whose range holds the total.
std::optional<qlonglong> classeDoPeso(const std::vector<ClassePeso> &classes, double total);

inline const QString kMsgParametros = QStringLiteral("É necessário informar os parâmetros!");
inline const QString kMsgExcedeLote = QStringLiteral("Valor ultrapassa a Quantidade de Cabeças existente no Lote!");
inline const QString kMsgConcluido = QStringLiteral("Processamento Concluído com Sucesso! ");
// The lot's weighings are no longer what the questions were asked on.
inline const QString kMsgPesagensAlteradas = QStringLiteral(
    "As Pesagens do Lote selecionado foram alteradas por outro usuário! Nada foi gerado; execute novamente.");
// The class message of the reclassification, for a total outside every class.
QString msgClasseNaoLocalizada(const QString &especie, double total, qlonglong empresa);

struct ParametrosGeracao {
    qlonglong idLote = 0;
    int cabecas = 0;
    double media = 0;
    qlonglong especie = 0;
    qlonglong empresa = 0;     // for the class message
    QDateTime inicioAbate;     // written when the lot has no start yet
};
std::optional<QString> validaParametros(const ParametrosGeracao &p);

// A lot expects the heads its order bought: the sum of the order's item
// quantities. The SQL takes the alias of the lot row it is read beside.
QString sqlCabecasPrevistas(const QString &lote);
qlonglong cabecasPrevistas(db::Database &d, qlonglong idLote);

struct PesagensExistentes {
    int quantidade = 0;
    qlonglong maiorCarcaca1 = 0, maiorCarcaca2 = 0;
    qlonglong primeiraCarcaca = 0; // larger number of the first weighing in id order
};
PesagensExistentes lePesagensExistentes(db::Database &d, qlonglong idLote);

// What a generation changed, for its undo.
struct Desfazer {
    qlonglong idLote = 0;
    std::vector<qlonglong> inseridas;
    struct Anterior {
        qlonglong id = 0;
        QVariant classe, carcaca1, carcaca2, peso1, peso2, qualidade, tipificacao, especie, modificado;
    };
    std::vector<Anterior> alteradas;
    // each written weighing's row version as the generation left it
    std::map<qlonglong, QString> versoes;
};

// Writes a generation in one transaction with the lot locked, the mode checked
// again on the weighings stored then: a new generation over weighings, or an
// overwrite of none, is refused with kMsgPesagensAlteradas. Throws
// valto::Error with the class or limit message before writing anything it refuses.
Desfazer geraPesagens(db::Database &d, const ParametrosGeracao &p, ModoGeracao modo, const Sorteio &sorteio);
// Removes the weighings the generation inserted and restores those it changed,
// all or nothing with the lot locked; refused with db::kRegistroAlterado when
// another session changed or removed any of them since.
void desfazGeracao(db::Database &d, const Desfazer &u);

} // namespace valto::escala
