#pragma once
// The older filter: a criterion composed with buttons (every value bound) and
// a sort order, producing a statement that wraps the list's initial one.

#include "framework/core/filtersql.h"
#include "platform/db/query.h"

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace valto::ui {

class TF_FiltroGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QListWidget *ListFieldWhere;
    QPlainTextEdit *MemoWhere;
    QPushButton *B_Limpar;
    QPushButton *B_Restaurar;
    QListWidget *ListFieldOrder;
    QListWidget *ListFieldOrderSelect;
    QPushButton *B_Adiciona;
    QPushButton *B_Remove;
    QCheckBox *ckDesc;
    QPushButton *B_OK;
    QPushButton *B_Cancela;

    QString SQL_MAINTABLE;
    QString CONDICAO_EXTRA;
    db::Params ParametersValues;
    int ParametersCount = 0;
    filter::Criterion StrWhere;
    QString ResultCommand;
    // The values ResultCommand binds: the list's own parameters and the criterion's.
    db::Params ResultParams;

    // The criterion being composed; the caller sets the last one before Filtro.
    const filter::Criterion &Criterio() const { return criterio_; }
    void setCriterio(const filter::Criterion &c);
    // The chosen sort columns (each optionally followed by " desc").
    QStringList OrderSelect() const;
    void setOrderSelect(const QStringList &entries);

    QString Filtro(db::Query &MainTable, bool Oculto);
    // Comparison buttons: asks the value and appends the comparison.
    void Expressao(const QString &titulo, const QString &operador);
    // "Iniciado por" (1), "Contendo" (2), "Finalizado por" (3).
    void ExpressaoLike(int opcao);
    void Periodo();
    // The OK step; false when the test statement does not open.
    bool ExecutaOK();

private:
    const filter::FieldInfo *selectedField() const;
    void showCriterio();
    void adiciona();
    void remove();

    filter::Criterion criterio_;
    std::vector<filter::FieldInfo> fields_;
    db::Database *database_ = nullptr;
};

} // namespace valto::ui
