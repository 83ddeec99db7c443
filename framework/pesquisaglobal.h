#pragma once
// The shared search dialogs: the user picks one row of a query and the dialog
// returns a value of that row (Null, an invalid QVariant, when cancelled).

#include "dbgrid.h"
#include "framework/core/searchsql.h"
#include "framework/waitcursor.h"
#include "platform/db/query.h"

#include <QDialog>
#include <QPointer>

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;

class QComboBox;
class QFrame;
class QLineEdit;
class QRadioButton;

namespace valto::ui {

// The word-search panel every search dialog shows: field, operator, the word
// and how to compare letter case.
struct WordSearchPanel {
    QFrame *frame;
    QComboBox *campo, *operador;
    QLineEdit *palavra;
    QRadioButton *maiuscula, *minuscula, *identico;
};
WordSearchPanel buildWordSearchPanel(QWidget *parent, const QStringList &operadores);


enum pgStyle { pgSingle, pgWordSearch };

// Class form and behaviour shared by the two word-search dialogs: the caller's
// statement wrapped with the marker lines, narrowed by a column, an operator
// and a text bound as a parameter.
class PesquisaPorPalavra : public QDialog {
    Q_OBJECT
public:
    QFrame *Panel1;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QLineEdit *Word_Search;
    QRadioButton *RadioMaiuscula;
    QRadioButton *RadioMinuscula;
    QRadioButton *RadioIdentico;
    QPushButton *B_OK;
    QPushButton *B_Cancela;
    QPushButton *B_Busca;   // B_Localiza or B_Pesquisa
    QPushButton *B_Tabela;
    QAction *Localizar1;
    QAction *OK1;
    QAction *Cancela1;
    DbGrid *DBGrid1;
    db::Query *Query;

    int ResultField = 1;
    bool WordSearch = false;

    // The comparison for the search line, with the value it binds.
    static search::Predicate Predicado(const QString &operador, const QString &valor);
    // The search of the search button, Enter and F3.
    void Pesquisa();
    // Title click: sort by the column, the search condition staying.
    void CliqueTitulo(const QString &fieldName);

protected:
    PesquisaPorPalavra(const QStringList &operadores, const QString &buscaName, const QString &buscaCaption,
                       bool acceptSingle, QWidget *parent);
    QVariant run(const QString &sql, int resultField, int defaultField, int defaultOperator, pgStyle style,
                 const QString &orderField, const db::Params &parametros = {});
    void showEvent(QShowEvent *e) override;

private:
    bool acceptSingle_;
    pgStyle style_ = pgSingle;
};

class TF_PesquisaGlobal5 : public PesquisaPorPalavra {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);
    QPushButton *B_Localiza() const { return B_Busca; }
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField = QString());
    // The same for a statement with :params of its own, bound to `Parametros`.
    QVariant Open(const QString &SQL, const db::Params &Parametros, int ResultField, int DefaultField,
                  int DefaultOperator, pgStyle Style);
};

class TF_PesquisaGlobal2 : public PesquisaPorPalavra {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr);
    QPushButton *B_Pesquisa() const { return B_Busca; }
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);
    // The same for a statement with :params of its own, bound to `Parametros`.
    QVariant Open(const QString &SQL, const db::Params &Parametros, int ResultField, int DefaultField,
                  int DefaultOperator, pgStyle Style);
};

// The oldest search: the caller puts into Query a statement comparing an
// upper-cased column with :WordSearch by LIKE.
class TF_PesquisaGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget *parent = nullptr);

    QFrame *Panel1;
    QLineEdit *Word_Search;
    QRadioButton *RadioConteudo;
    QRadioButton *RadioIniciado;
    QRadioButton *RadioFinalizado;
    QPushButton *B_OK;
    QPushButton *B_Cancela;
    QPushButton *B_Pesquisa;
    QPushButton *B_Tabela;
    QAction *Localizar1;
    QAction *OK1;
    QAction *Cancela1;
    DbGrid *DBGrid1;
    db::Query *Query;

    int ResultField = 1;
    bool WordSearch = false;
    QVariantList Results;

    QVariant Open();
    QVariant GetResults(int index) const;
    void Pesquisa();
    void CliqueTitulo(const QString &fieldName);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void bindWordSearch();
};

extern QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;
extern QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;
extern QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;

} // namespace valto::ui
