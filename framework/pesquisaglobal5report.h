#pragma once
// The search dialog of report parameters: several rows may be marked, and
// inactive rows are hidden on request; returns the chosen values as texts.

#include "pesquisaglobal.h"

#include <QStringList>
#include <optional>

class QCheckBox;

namespace valto::ui {

struct TParametrosPesquisa {
    QString Sql;
    QVariant ResultField = 1;
    QVariant DefaultField = 2;
    QVariant DefaultOperator = 3;
    QString nomeCampoAtivo;
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget *parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QLineEdit *Word_Search;
    QRadioButton *RadioMaiuscula;
    QRadioButton *RadioMinuscula;
    QRadioButton *RadioIdentico;
    QFrame *pnlAtivo;
    QCheckBox *chkAtivos;
    QCheckBox *chkInativos;
    QFrame *pnlMultiplasSelecao;
    QPushButton *B_SelecionarTodos;
    QPushButton *B_DesmarcarTodos;
    QPushButton *B_InverterSelecao;
    QPushButton *B_OK;
    QPushButton *B_Cancela;
    QPushButton *B_Localiza;
    DbGrid *DBGrid1;
    db::Query *Query = nullptr;

    // The chosen values; no list when cancelled or failed.
    std::optional<QStringList> Open();
    static search::Predicate Predicado(const QString &operador, const QString &valor);
    void Pesquisa();
    // Sets the mark of every row: 1, 0, or (-1) its opposite.
    void MarcaTodos(int mark);

protected:
    void done(int r) override;

private:
    void resetParameters();
    void buildQuery();
    void buildQueryOn(db::Query &q) const;
    int markField() const;
    void setMark(int row, int value);

    std::optional<QStringList> result_;
    QString activeField_;
    bool opening_ = false;
};

extern QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;

} // namespace valto::ui
