#pragma once
// Rules of a day's slaughter schedule, free of widgets: the list statement
// with its forecast start, the heads-per-hour setting, the button rules, the
// day's next sequence, moving a lot, the checks before a lot is saved, and
// the closing, its undo and the export to the other system.

#include "platform/db/database.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace valto::escala {

// A day's schedule: company and line 0 mean all.
struct Selecao {
    QDate data;
    qlonglong empresa = 0;
    qlonglong linha = 0;
};

// The schedule list, one row per lot, with totals, forecast start and release time.
QString sqlListaEscala();
// The same lots and totals, without monitoring and forecast.
QString sqlValidaQuantidade();
// The columns of sqlValidaQuantidade, in upper case.
QStringList colunasEscala();
// The stored place of a lot being written (fields DATA, ID_ORDEM_COMPRA_GADO):
// the next of its day, company and line (all lines for a company that
// schedules by company), under the day's lock.
QString sqlProximaSequenciaDoLote();

// Heads per hour so that the day's heads fit into 23 hours of slaughter.
qlonglong cabecasPorHora(qlonglong totalCabecas);
// Raises the company's setting when the day needs more; never lowers it.
// True when it was written.
bool atualizaCabecasPorHora(db::Database &d, const Selecao &s);

// The company's own name for where its animals wait (LOCAL_RECEBIMENTO_ANIMAIS),
// the title of every corral column; empty when the company has none.
QString localRecebimentoAnimais(db::Database &d, const QVariant &empresa);

// Carcass weighings of the day's lots.
qlonglong abatidos(db::Database &d, const Selecao &s);
// Whether the day was exported to the other system, and whether the export is offered at all.
bool vavoExiste(db::Database &d);
bool exportada(db::Database &d, const Selecao &s);

struct EntradaBotoes {
    bool listaVazia = true;
    bool fechamentoEscala = false; // the company closes its schedules
    qlonglong abatidos = 0;
    bool fechada = false;          // the current lot carries a closing stamp
    bool vavo = false;             // the export is offered
    bool exportada = false;
    bool podeIncluir = true, podeAlterar = true, podeExcluir = true;
};
struct EstadoBotoes {
    bool novo = false, altera = false, exclui = false;
    bool adianta = false, retarda = false;
    bool exportar = false, exportarVisivel = false;
    bool fechar = false, fecharVisivel = false;
};
// Which of the schedule window's buttons may be used; the session's rights
// always have the last word.
EstadoBotoes regrasBotoes(const EntradaBotoes &e);

// The day's next place, taken under the day's lock inside the caller's
// transaction (so two planners never get the same one). A failed read throws.
qlonglong proximaSequencia(db::Database &d, const Selecao &s);

// Moves the lot one place earlier or later, committed at once.
void moveLote(db::Database &d, qlonglong idLote, const Selecao &s, bool adianta);

// The row the checks before a save read.
struct LoteEmEdicao {
    QVariant idOrdem;
    QString sigla;
    QVariant idDestino;
    QVariant numeroLote;
    bool inserindo = false;
};
enum class Tipo { Erro, Aviso, Informacao };
struct Recusa {
    QString mensagem;
    Tipo tipo = Tipo::Erro;
    QString campo;              // the field to focus
    QString titulo;             // a message box's own title, if any
};
// The checks before a lot is saved, in their order; the destination check
// fills the destination's id and description into `destino` when found.
struct DestinoEncontrado {
    QVariant id;
    QString descricao;
};
std::optional<Recusa> validaLote(db::Database &d, const Selecao &s, const LoteEmEdicao &l,
                                 std::optional<DestinoEncontrado> *destino);

// Deletes a lot with its price lines, in one transaction.
void excluiLote(db::Database &d, qlonglong idLote);

// Closing a day ------------------------------------------------------------------

// Lot numbers shared by lots that are not next to each other: the refusal, or nothing.
std::optional<QString> verificaNumerosAdjacentes(db::Database &d, const Selecao &s);

// What the closing calls outside the database; each throws to refuse.
struct Publicacao {
    std::function<void(const QDate &)> enviaBackEnd;     // publish the day
    std::function<void(const QDate &)> retiraBackEnd;    // withdraw it
    std::function<bool()> rastreabilidadeAtiva;
    std::function<void()> enviaRastreabilidade;          // throws on failure
};

enum class Resultado { Fechada, Cancelada };
// The whole closing after the question, in one transaction under the day lock:
// the weighed count and the adjacency check on the lots stored then, the
// renumbering, the closing, the forecast and the publishing. `avisoAbatidos`
// runs after the commit when carcasses were weighed (no renumbering). When the
// traceability service fails after the back end took the day, the back end's
// copy is withdrawn before the rollback.
void fechaEscala(db::Database &d, const Selecao &s, const Publicacao &p, const std::function<void()> &avisoAbatidos);
// Reopens the day: refused when any lot of it came from the integration API.
void desfazFechamento(db::Database &d, const Selecao &s, const Publicacao &p);
// The day's lots as the traceability service takes them (parameters
// DATA_ABATE, CODIGO_EMPRESA, ID_LINHA_PRODUCAO), and their producer invoices
// (a detail by ID_ORDEM_COMPRA_GADO).
QString sqlEscalaAbateEcotrace();
QString sqlDetalheNF();

// Exports the day to the other system (no undo).
void exportaEscala(db::Database &d, const Selecao &s);

inline const QString kMsgAdjacencia =
    QStringLiteral("ATENÇÃO: É necessário que os lotes de mesmo número fiquem na sequência! ");
inline const QString kMsgAbatidos = QStringLiteral(
    "ATENÇAO: A Escala será fechada, mas a sequencia de número de lotes não será refeita porque já possui cabeças "
    "abatidas!");
inline const QString kMsgOrigemApi = QStringLiteral(
    "Atenção! Não é possível reabrir a Escala de Abate pois a mesma foi originada da API de Integração.");
inline const QString kMsgFalhaRastreabilidade = QStringLiteral(
    "Não foi possível fechar a Escala de Abate porque houve falha na comunicação! Por favor, contacte o Setor de TI!");

} // namespace valto::escala
