#pragma once
// The title service: the one road by which a caller (an advance of a purchase
// order, a settlement) creates or changes a payable title. It works on the
// title dataset without any window of its own; the caller injects how the
// editor is opened, so the rules stay here and the window stays thin.

#include "titulo_pagar.h"

#include <QList>
#include <QPair>
#include <functional>
#include <optional>

namespace valto::titulos {

// What the editor must keep the user from changing.
struct TravasEditor {
    bool origem = false;       // the origin group
    bool fornecedor = false;   // supplier code and its search
    bool novo = false;         // "Novo" button and menu item
    bool valor = false;        // the value field
};

enum class ModoEditor { Insercao, Edicao, Consulta };

// Shows the editor modally over the dataset's current row; returns when it closes.
using AbreEditor = std::function<void(TituloPagarDados &, ModoEditor, const TravasEditor &)>;

// The caller's values written over the new-title defaults, by column.
using ValoresTitulo = QList<QPair<QString, QVariant>>;

// What ties a new title to the row it is made for (an advance): that row is
// locked inside the title's own save and `grava` runs there once the title row
// is written, on the row as stored (`origem`, as lockParents gives it). It
// refuses, by throwing, a row that changed since the caller read it, and
// writes the link, so the title and its link commit together or not at all.
struct VinculoTitulo {
    std::vector<db::ParentRow> origem;
    std::function<void(const std::vector<db::Result> &origem, qlonglong chave)> grava;
};

class ServicoTituloPagar {
public:
    ServicoTituloPagar(db::Database &database, AbreEditor abreEditor);

    // Inserts a title with the defaults, writes `valores` over them, opens the
    // editor and returns the title's key when the editor stored it.
    std::optional<qlonglong> geraTitulo(const ValoresTitulo &valores, const TravasEditor &travas,
                                        const VinculoTitulo *vinculo = nullptr);

    enum class Resultado { SemAcesso, Edicao, Consulta };
    // Opens a stored title through the change path: in edit, or view-only when
    // it was stamped or approved and its company forbids changing it. A title
    // the user may not see opens nothing.
    Resultado modificaTitulo(qlonglong chave, const TravasEditor &travas = {});

    // The list's own "Novo": a title with the defaults alone, in the editor
    // in insert; its key when the editor stored it.
    std::optional<qlonglong> novoTitulo();
    // The list's "Exclui": the title's delete rules on the row as stored now,
    // then the delete in one transaction. False when the title is not among
    // those the user may see.
    bool excluiTitulo(qlonglong chave);

    // Company selected in the list (0: the session's).
    qlonglong empresaSelecionada = 0;
    // "T" when the list window itself is on screen (its origin rules apply).
    QString v_origem = QStringLiteral("O");
    // The editor last opened generated instalments.
    bool gerouParcelas = false;

private:
    std::optional<qlonglong> insere(const ValoresTitulo &valores, const TravasEditor &travas, bool adiantamento,
                                    const VinculoTitulo *vinculo);

    db::Database &database_;
    AbreEditor abreEditor_;
};

inline const QString kSemDireitoAlterar = QStringLiteral("Usuário não possui direitos para alterar este vencimento !");

} // namespace valto::titulos
