#pragma once
// Occurrences of a payable title: the history dataset with its defaults and
// checks, what the complement field offers for each occurrence type, who may
// use and delete occurrences, the delete rules, and the reload of the title
// after the database applied an occurrence to it.

#include "titulo_pagar.h"

#include <QObject>

namespace valto::titulos {

namespace msg {
inline const QString kInformeComplemento = QStringLiteral("Por Favor informe o Complemento!");
inline const QString kSemPermissaoExcluirOcorrencia =
    QStringLiteral("Usuário não possui permissão para excluir a Ocorrência !");
inline const QString kOcorrenciaAutomatica = QStringLiteral(
    "Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra de Vencimento em dias Fixo. "
    "Por favor verifique.");
inline const QString kOrdemExclusaoOcorrencia = QStringLiteral(
    "Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo devem ser "
    "excluídas de acordo com a ordem de criação das mesmas, a última criada deverá ser a primeira a ser excluída.");
// The type's refusal when it is entered, and when an occurrence of it is deleted.
QString semPermissaoTipo(const QString &usuario, const QString &tipo);
QString semPermissaoExcluirTipo(const QString &usuario);
QString ocorrenciaDeLogistica(qlonglong id);
} // namespace msg

// An occurrence type as the dialog reads it by its code.
struct TipoOcorrencia {
    bool existe = false;
    QString descricao;
    bool complemento = false;          // a complement is typed
    QString tipoComplemento;           // "D" date, "C" text, "V" none, others free
    QString campoModificacao;          // "U" number, "R" bank number, "G" none, "A" rebate
    bool atualizaTitulo = false;
    bool permitido = false;            // the database user may use it
};
TipoOcorrencia leTipoOcorrencia(db::Database &database, const QVariant &codigo);

// How the complement edit looks for a type.
enum class CorComplemento { Janela, FaceBotao, Menu, Inalterada };
struct Complemento {
    bool habilitado = true;
    CorComplemento cor = CorComplemento::Inalterada;
    QString mascara;                   // empty: none
    std::optional<QString> texto;      // put into the edit (and so into COMPLEMENTO)
    std::optional<QString> valor;      // put straight into COMPLEMENTO
};
Complemento complementoDoTipo(const TipoOcorrencia &tipo, const QString &numeroTitulo, const QString &numeroBanco);

// The title's occurrence history, cached, written by the dialog's save.
class HistoricoOcorrencias : public QObject {
    Q_OBJECT
public:
    HistoricoOcorrencias(TituloPagarDados &dados, QObject *parent = nullptr);

    db::Query *Q_HistoricoOcorrencia;
    db::UpdateSql Upd_HistoricoOcorrencia;

    void abre();
    // The delete's permission checks and the rules of the current row, in
    // their order, before the question; raises the first refusal.
    void verificaExclusao();
    // Whether the user's employee row allows deleting occurrences.
    bool permiteExcluir();

private:
    void regrasAntesDeExcluir(db::Query &q);
    TituloPagarDados &dados_;
};

// RecarregaTitulo: takes the title's row as the database now holds it (an
// occurrence may have changed it) without writing anything; the row goes back
// to edit when it was being edited, with what was typed and not yet saved
// put back over it. False when the title is gone (the edit is kept as it was).
bool recarregaTitulo(TituloPagarDados &dados);

} // namespace valto::titulos
