#pragma once
// Small data-aware editors: each shows one field of a dataset's current row and
// writes every change the user makes back into it, putting the dataset into
// edit first. A change the dataset refuses (rights, view-only window) is
// reported and the editor shows the field again.

#include "core/textroutines.h"
#include "platform/core/decimal.h"
#include "platform/db/query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <functional>
#include <optional>
#include <utility>

class QFocusEvent;

namespace valto::ui {

// The tie between one editor and one field.
class FieldLink : public QObject {
    Q_OBJECT
public:
    FieldLink(QWidget *editor, std::function<void()> read);

    void bind(db::Query *dataSet, const QString &fieldName);
    db::Query *dataSet() const { return q_; }
    const QString &fieldName() const { return name_; }
    // Invalid when the dataset is closed, has no row or lacks the field.
    db::Field field() const;
    bool reading() const { return reading_; }
    // The declared length of the field's column; 0 when it has none.
    int columnLength() const;
    // Writes a value typed by the user; false when the dataset refused it.
    bool write(const QVariant &v);
    void refresh();
    // The field's last exit check refused what it holds; cleared when the
    // check passes or the dataset moves to another row.
    bool exitRefused = false;

private:
    QPointer<db::Query> q_;
    QString name_;
    std::function<void()> read_;
    bool reading_ = false;
    bool writing_ = false;
};

// What every data-aware editor shares: its link and its leave handler (run
// when the focus leaves it, and once by the detail form before a save).
// A refusal (the text on screen is no value for the field, or the handler
// throws) keeps the user in the field: the focus goes back to it, unless the
// handler itself sent it to another control.
class DataAware {
public:
    virtual ~DataAware() = default;
    FieldLink *link() const { return link_; }
    void bind(db::Query *dataSet, const QString &fieldName) { link_->bind(dataSet, fieldName); }
    // Makes sure the text on screen has reached the field (e.g. a number
    // still being typed); throws when it cannot.
    virtual void commitEdit() {}
    std::function<void(QWidget *)> OnExit;
    // The last leaving of the field was refused and nothing has passed since.
    bool exitRefused() const { return link_ && link_->exitRefused; }
    // Leaves the field as the user would, without moving the focus: its own
    // checks, then its exit handler; throws on a refusal.
    void checkExit(QWidget *self);
    // The field's name for messages: its label's text, else the field's.
    QString caption(const QWidget *self) const;

protected:
    void runOnExit(QWidget *self, const QFocusEvent *e = nullptr);
    FieldLink *link_ = nullptr;
};

// The number typed into a plain edit (one that feeds a stored value without a
// dataset field) under the rule of its meaning: a refusal names the field by
// `rotulo`, gives it the focus back and throws.
Decimal numeroDigitado(QLineEdit *edit, db::FieldMeaning sentido, const QString &rotulo);

// True while a field's exit check runs or a refused field takes the focus
// back: the focus moves that causes are nobody leaving a control.
bool exitCheckRunning();

// Makes a control that sits on a hidden page (a tab, a stacked page) visible
// and gives it the focus, when it can take it.
void focusControl(QWidget *w);

// Single-line editor. Numbers are read in the Brazilian form only ("1.234,56");
// with an edit mask, a text missing a required position is refused. A refused
// text never reaches the field: leaving or saving shows why, naming the field.
class DBEdit : public QLineEdit, public DataAware {
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);
    void commitEdit() override;
    // An edit mask in the registers' form ("99.999.999/9999-99;1;_"); a text
    // with nothing typed is stored as empty.
    void setEditMask(const QString &mascara);
    // The values a numeric field accepts, both ends included; replaces the
    // defaults below.
    void setRange(const Decimal &minimo, const Decimal &maximo);
    // A numeric field refuses a negative value unless declared signed, and
    // holds 0 to 100 when a percentage: declared here, else told by its
    // caption or column (see regranumero.h). These override the dataset's.
    void setNegativoPermitido(bool on) { negativo_ = on; }
    void setPercentual(bool on) { percentual_ = on; }
    // A limit set on the field holds over every refresh of its row: the
    // field takes the smaller of it and its column's length. One set through
    // QLineEdit::setMaxLength is taken as such at the next refresh.
    void setMaxLength(int n);
    // A time of day in a text column: hours and minutes typed over "__:__",
    // stored as "HH:MM"; a time that does not exist is refused.
    void setHora();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void read();
    void typed(const QString &text);
    bool pendingInvalid() const { return !recusa_.isEmpty(); }
    QString recusa_;   // why the text on screen did not reach the field
    MascaraEdicao mascara_;
    std::optional<std::pair<Decimal, Decimal>> faixa_;
    std::optional<bool> negativo_, percentual_;
    bool hora_ = false;
    int limite_ = 0;              // the limit set on the field; 0 for none
    int limiteAplicado_ = 32767;  // the length this field itself last put
    void aplicaLimite(const QString &guardado);
};

// The module's one date field, bound to a dataset's field or plain (a
// dialog's question). The empty field shows as a blank (the minimum date);
// from empty it takes a date typed with or without its slashes, today's
// included, and a bound field's row gets what the field shows whatever state
// its dataset is in.
class DBDateEdit : public QDateEdit, public DataAware {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget *parent = nullptr);
    // The date shown; invalid while the field is blank.
    QDate data() const { return date() == minimumDate() ? QDate() : date(); }
    // Shows `d` (blank when invalid), as if typed: a bound field's row takes it.
    void setData(const QDate &d);

protected:
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void read();
    // Writes the date shown into the bound field when the field holds another.
    void escreveMostrada();
    bool preparando_ = false;   // the empty field is given a date to type over
    bool avancou_ = false;      // the last digit filled a part and moved to the next
};

class DBCheckBox : public QCheckBox, public DataAware {
    Q_OBJECT
public:
    explicit DBCheckBox(const QString &caption = QString(), QWidget *parent = nullptr);
    QString ValueChecked = QStringLiteral("1");
    QString ValueUnchecked = QStringLiteral("0");

protected:
    void focusOutEvent(QFocusEvent *e) override;

private:
    void read();
};

// Combo box with fixed items; each item stores its value in the field (the
// item's text when no value was given).
class DBComboBox : public QComboBox, public DataAware {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget *parent = nullptr);
    void addValue(const QString &text, const QString &value) { addItem(text, value); }
    void setReadOnly(bool on);
    bool isReadOnly() const { return readOnly_; }
    void showPopup() override;

protected:
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void read();
    bool readOnly_ = false;
};

// Lookup box: items from a list dataset (key and shown column); the chosen
// key goes into the bound field, when there is one, and the list dataset
// moves to the chosen row.
class DBLookupComboBox : public DBComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget *parent = nullptr);
    void setListSource(db::Query *list, const QString &keyField, const QString &listField);
    QVariant keyValue() const { return currentIndex() < 0 ? QVariant() : currentData(); }
    void setKeyValue(const QVariant &key);

private:
    void fill();
    void chosen(int index);
    QPointer<db::Query> list_;
    QString keyField_, listField_;
};

// Memo; takes at most maxLength() characters: the window's own limit, or the
// column's length when that is shorter (or the window sets none).
class DBMemo : public QPlainTextEdit, public DataAware {
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);
    void setMaxLength(int n) { maxLength_ = n; }
    int maxLength() const;

protected:
    void focusOutEvent(QFocusEvent *e) override;

private:
    void read();
    void typed();
    int maxLength_ = 0;
    int storedLength_ = 0;   // of the text last read from the field
};

} // namespace valto::ui
