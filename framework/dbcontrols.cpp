#include "dbcontrols.h"

#include "platform/core/clock.h"

#include "core/columnsize.h"
#include "core/regranumero.h"
#include "guard.h"
#include "platform/core/brformat.h"
#include "platform/core/clock.h"
#include "platform/db/values.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextCursor>
#include <QTime>
#include <algorithm>

namespace valto::ui {

namespace {

int g_checando = 0;

struct Checando {
    Checando() { ++g_checando; }
    ~Checando() { --g_checando; }
    Checando(const Checando &) = delete;
    Checando &operator=(const Checando &) = delete;
};

} // namespace

bool exitCheckRunning() { return g_checando > 0; }

void focusControl(QWidget *w) {
    if (!w) return;
    // from the outermost page inwards, so each page shown reveals the next
    std::vector<std::pair<QWidget *, QWidget *>> paginas;
    for (QWidget *filho = w, *p = w->parentWidget(); p; filho = p, p = p->parentWidget())
        if (qobject_cast<QStackedWidget *>(p)) paginas.emplace_back(p, filho);
    for (auto it = paginas.rbegin(); it != paginas.rend(); ++it) {
        auto *pilha = static_cast<QStackedWidget *>(it->first);
        if (auto *abas = qobject_cast<QTabWidget *>(pilha->parentWidget())) {
            const int i = abas->indexOf(it->second);
            if (i >= 0 && abas->isTabVisible(i) && abas->isTabEnabled(i)) abas->setCurrentIndex(i);
        } else {
            pilha->setCurrentWidget(it->second);
        }
    }
    if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) w->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- FieldLink

FieldLink::FieldLink(QWidget *editor, std::function<void()> read) : QObject(editor), read_(std::move(read)) {}

void FieldLink::bind(db::Query *dataSet, const QString &fieldName) {
    if (q_) disconnect(q_, nullptr, this, nullptr);
    q_ = dataSet;
    name_ = fieldName;
    exitRefused = false;
    if (q_) {
        auto again = [this] { if (!writing_) refresh(); };
        auto outraLinha = [this] {
            exitRefused = false;
            if (!writing_) refresh();
        };
        connect(q_, &db::Query::reset, this, outraLinha);
        connect(q_, &db::Query::currentChanged, this, outraLinha);
        connect(q_, &db::Query::stateChanged, this, again);
        connect(q_, &db::Query::rowChanged, this, [this](int row) {
            if (!writing_ && q_ && row == q_->recNo()) refresh();
        });
    }
    refresh();
}

db::Field FieldLink::field() const {
    if (!q_ || !q_->active() || q_->recNo() < 0) return {};
    return q_->findField(name_);
}

int FieldLink::columnLength() const {
    const db::Field f = field();
    if (!f.isValid() || (f.dataType() != db::FieldType::String && f.dataType() != db::FieldType::Unknown)) return 0;
    return columnMaxLength(*q_, f.fieldName());
}

bool FieldLink::write(const QVariant &v) {
    if (!q_ || !q_->active()) return false;
    writing_ = true;
    const bool ok = guard([&] {
        if (q_->state() != db::DataSetState::Edit && q_->state() != db::DataSetState::Insert) q_->edit();
        q_->fieldByName(name_).setValue(v);
    });
    writing_ = false;
    if (!ok) refresh();
    return ok;
}

void FieldLink::refresh() {
    if (!read_ || reading_) return;
    reading_ = true;
    try { read_(); } catch (...) {}
    reading_ = false;
}

void DataAware::runOnExit(QWidget *self, const QFocusEvent *e) {
    // The focus a running check moves, or a refused field takes back, is
    // nobody leaving this control.
    if (exitCheckRunning()) return;
    // Another window taking the focus (a message, a dialog, a pop-up list) is
    // not leaving the field: its exit check waits for a move to another control.
    const bool saiDoCampo = !e || (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason);
    // nor is a refused text told about again for it: the text waits on screen
    if (!saiDoCampo) return;
    QWidget *janela = self->window();
    QPointer<QWidget> destino = janela->focusWidget();
    bool recusou = false;
    {
        Checando c;
        recusou = !guard([&] {
            commitEdit();
            if (OnExit) OnExit(self);
        });
    }
    if (link_) link_->exitRefused = recusou;
    // A refused exit does not happen: the user stays in the field, unless the
    // check itself sent the focus somewhere. A field whose page is being turned
    // away is not fought for: the refusal stays and the save checks it again.
    if (recusou && janela->focusWidget() == destino && !self->hasFocus() && self->isVisible() &&
        self->isEnabled() && self->focusPolicy() != Qt::NoFocus) {
        Checando c;
        self->setFocus(Qt::OtherFocusReason);
    }
}

void DataAware::checkExit(QWidget *self) {
    Checando c;
    try {
        commitEdit();
        if (OnExit) OnExit(self);
    } catch (...) {
        if (link_) link_->exitRefused = true;
        throw;
    }
    if (link_) link_->exitRefused = false;
}

namespace {

// The label laid out just before item `i` of a layout: the cell to its left
// in a grid (else the one above), the item before it in a row, a form's
// label. `primeiro` when the item leads its row (its label then belongs to
// the row).
const QLabel *rotuloDoItem(QLayout *lay, int i, bool &primeiro) {
    if (auto *f = qobject_cast<QFormLayout *>(lay)) {
        int linha = -1;
        QFormLayout::ItemRole papel;
        f->getItemPosition(i, &linha, &papel);
        if (linha < 0 || papel != QFormLayout::FieldRole) return nullptr;
        QLayoutItem *it = f->itemAt(linha, QFormLayout::LabelRole);
        return it ? qobject_cast<QLabel *>(it->widget()) : nullptr;
    }
    if (auto *g = qobject_cast<QGridLayout *>(lay)) {
        int r, c, rs, cs;
        g->getItemPosition(i, &r, &c, &rs, &cs);
        for (int k = c - 1; k >= 0; --k)
            if (QLayoutItem *it = g->itemAtPosition(r, k); it && it->widget()) return qobject_cast<QLabel *>(it->widget());
        if (QLayoutItem *it = r > 0 ? g->itemAtPosition(r - 1, c) : nullptr; it && it->widget())
            return qobject_cast<QLabel *>(it->widget());
        return nullptr;
    }
    if (qobject_cast<QBoxLayout *>(lay)) {
        for (int k = i - 1; k >= 0; --k)
            if (QWidget *x = lay->itemAt(k)->widget()) return qobject_cast<QLabel *>(x);
        primeiro = true;
    }
    return nullptr;
}

// The label of the field `w` in the layout tree `lay`; `achou` once the
// layout holding the field was met, label or not. A field leading a nested
// row (code, search button, name) takes the label of that row.
const QLabel *rotuloNoLayout(QLayout *lay, const QWidget *w, bool &achou, bool &primeiro) {
    if (!lay) return nullptr;
    const int i = lay->indexOf(const_cast<QWidget *>(w));
    if (i >= 0) {
        achou = true;
        return rotuloDoItem(lay, i, primeiro);
    }
    for (int k = 0; k < lay->count(); ++k) {
        QLayout *sub = lay->itemAt(k)->layout();
        if (!sub) continue;
        const QLabel *l = rotuloNoLayout(sub, w, achou, primeiro);
        if (!achou) continue;
        if (l || !primeiro) return l;
        primeiro = false;
        return rotuloDoItem(lay, k, primeiro);
    }
    return nullptr;
}

// A field placed by hand: the nearest label on its left, on its line.
const QLabel *rotuloAEsquerda(const QWidget *w) {
    const QWidget *pai = w->parentWidget();
    if (!pai) return nullptr;
    const QRect g = w->geometry();
    const QLabel *melhor = nullptr;
    for (const QLabel *l : pai->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        const QRect r = l->geometry();
        if (r.right() > g.left() || r.center().y() < g.top() || r.center().y() > g.bottom()) continue;
        if (!melhor || r.right() > melhor->geometry().right()) melhor = l;
    }
    return melhor;
}

} // namespace

QString DataAware::caption(const QWidget *self) const {
    auto limpa = [](QString t) {
        t.remove(u'&');
        t = t.trimmed();
        while (t.endsWith(u':')) t.chop(1);
        return t.trimmed();
    };
    // its label's: the label tied to it, else the one the user reads beside
    // it; a field leading a row (value and unit, code and search button) is
    // named by the row's label
    const QWidget *janela = self->window();
    const QList<QLabel *> rotulos = janela ? janela->findChildren<QLabel *>() : QList<QLabel *>();
    for (const QWidget *w = self; w && w != janela;) {
        for (const QLabel *l : rotulos)
            if (l->buddy() == w && !limpa(l->text()).isEmpty()) return limpa(l->text());
        const QWidget *pai = w->parentWidget();
        if (!pai) break;
        bool achou = false, primeiro = false;
        const QLabel *l = rotuloNoLayout(pai->layout(), w, achou, primeiro);
        if (!achou) l = rotuloAEsquerda(w);
        if (l && (!l->buddy() || l->buddy() == w) && !limpa(l->text()).isEmpty()) return limpa(l->text());
        if (!primeiro || l) break;
        w = pai;
    }
    const db::Field f = link_ ? link_->field() : db::Field();
    if (f.isValid()) return f.displayLabel();
    if (link_ && !link_->fieldName().isEmpty()) return link_->fieldName();
    return self->objectName();
}

// ---------------------------------------------------------------- DBEdit

DBEdit::DBEdit(QWidget *parent) : QLineEdit(parent) {
    link_ = new FieldLink(this, [this] { read(); });
    connect(this, &QLineEdit::textEdited, this, [this](const QString &t) { typed(t); });
}

void DBEdit::read() {
    recusa_.clear();
    const db::Field f = link_->field();
    QString t;
    if (f.isValid() && !f.isNull()) {
        switch (f.dataType()) {
        case db::FieldType::Date: t = br::formatDate(f.asDate()); break;
        case db::FieldType::Integer: case db::FieldType::Decimal: case db::FieldType::Float:
            // the display format ("2.450,500") unless the user is typing, who
            // gets the plain number in the form it is typed in ("2450,5")
            t = !hasFocus() ? f.displayText() : f.dataType() == db::FieldType::Integer ? f.asString()
                                                                                      : f.asDecimal().toBr(4, false);
            if (hasFocus() && t.contains(u',')) {
                while (t.endsWith(u'0')) t.chop(1);
                if (t.endsWith(u',')) t.chop(1);
            }
            break;
        default: t = f.asString();
        }
    }
    if (mascara_.inputMask.isEmpty() && f.isValid()) aplicaLimite(t);
    // a dataset tells its controls of every change of state: laying out the same text again is wasted
    if (t != text() || isModified()) setText(t);
}

void DBEdit::setMaxLength(int n) {
    limite_ = n > 0 && n < 32767 ? n : 0;
    if (mascara_.inputMask.isEmpty()) aplicaLimite(text());
}

void DBEdit::aplicaLimite(const QString &guardado) {
    // a limit put straight on the line edit (through a QLineEdit pointer) is
    // a limit set on the field all the same
    if (maxLength() != limiteAplicado_) limite_ = maxLength() < 32767 ? maxLength() : 0;
    // the column's length, so the database never refuses what was typed
    const int coluna = link_->columnLength();
    int n = limite_ > 0 && coluna > 0 ? std::min(limite_, coluna) : std::max(limite_, coluna);
    // a stored text already longer is never cut on screen: it may be edited
    // down from its own length
    if (n > 0 && guardado.size() > n) n = int(guardado.size());
    limiteAplicado_ = n > 0 ? n : 32767;
    QLineEdit::setMaxLength(limiteAplicado_);
}

static bool isNumber(const db::Field &f) {
    return f.isValid() && (f.dataType() == db::FieldType::Integer || f.dataType() == db::FieldType::Decimal ||
                           f.dataType() == db::FieldType::Float);
}

void DBEdit::focusInEvent(QFocusEvent *e) {
    QLineEdit::focusInEvent(e);
    if (!pendingInvalid() && isNumber(link_->field())) {
        link_->refresh();
        if (e->reason() != Qt::MouseFocusReason) selectAll();
    }
}

void DBEdit::setEditMask(const QString &mascara) {
    mascara_ = converteMascaraEdicao(mascara);
    setInputMask(mascara_.inputMask);
    read();
}

void DBEdit::setHora() {
    hora_ = true;
    setEditMask(QStringLiteral("99:99;1;_"));
}

void DBEdit::setRange(const Decimal &minimo, const Decimal &maximo) { faixa_ = std::make_pair(minimo, maximo); }

void DBEdit::typed(const QString &typedText) {
    const db::Field f = link_->field();
    const QString text = mascara_.inputMask.isEmpty() ? typedText : mascara_.valor(typedText);
    const QString t = text.trimmed();
    QVariant v;
    QString recusa;
    const db::FieldType type = f.isValid() ? f.dataType() : db::FieldType::String;
    if (t.isEmpty() && type != db::FieldType::String && type != db::FieldType::Unknown) {
        v = QVariant();
    } else if (!mascara_.inputMask.isEmpty() && !text.isEmpty() && !hasAcceptableInput()) {
        // "6864-" is no postal code: what a mask asks for is typed whole or not at all
        recusa = QStringLiteral("O campo \"%1\" está incompleto (\"%2\"). Preencha-o por inteiro ou deixe-o em branco.")
                     .arg(caption(this), t);
    } else {
        switch (type) {
        case db::FieldType::Integer: case db::FieldType::Decimal: case db::FieldType::Float: {
            const QString rotulo = caption(this);
            RegraNumero regra = regraDoCampo(f.def(), rotulo);
            if (negativo_) regra.negativoPermitido = *negativo_;
            if (percentual_) regra.percentual = *percentual_;
            regra.faixa = faixa_;
            Decimal d;
            recusa = recusaValorNumerico(t, regra, rotulo, &d);
            if (!recusa.isEmpty()) break;
            if (type == db::FieldType::Integer) v = qlonglong(d.toInt64());
            else v = QVariant::fromValue(d);
            break;
        }
        case db::FieldType::Date: case db::FieldType::DateTime: {
            auto d = br::parseDate(t);
            if (d) v = *d;
            else recusa = QStringLiteral("'%1' não é uma data válida para o campo \"%2\".").arg(t, caption(this));
            break;
        }
        default:
            if (text.isEmpty() && !mascara_.inputMask.isEmpty()) {
                v = QVariant();
            } else {
                // a pasted line break has no place in a one-line value (a
                // remittance line, a name on a document): it becomes a blank
                const QString linha = umaLinha(text);
                if (linha != text) {
                    const int pos = cursorPosition();
                    setText(linha);
                    setCursorPosition(pos);
                }
                if (f.isValid() && f.def().meaning == db::FieldMeaning::Digits)
                    recusa = recusaAlgarismos(linha, caption(this));
                if (hora_ && !QTime::fromString(linha, QStringLiteral("HH:mm")).isValid())
                    recusa = QStringLiteral("'%1' não é uma hora válida para o campo \"%2\".").arg(linha, caption(this));
                v = linha;
            }
        }
    }
    recusa_ = recusa;
    if (recusa.isEmpty()) link_->write(v);
}

void DBEdit::commitEdit() {
    if (pendingInvalid()) throw Error(recusa_);
}

void DBEdit::focusOutEvent(QFocusEvent *e) {
    QLineEdit::focusOutEvent(e);
    runOnExit(this, e);
    if (!pendingInvalid() && !hasFocus() && isNumber(link_->field())) link_->refresh();
}

Decimal numeroDigitado(QLineEdit *edit, db::FieldMeaning sentido, const QString &rotulo) {
    Decimal d;
    const QString recusa = recusaValorNumerico(edit->text(), regraDoSentido(sentido), rotulo, &d);
    if (recusa.isEmpty()) return d;
    // told as a bound field's refusal is
    focusControl(edit);
    edit->selectAll();
    throw Error(recusa);
}

// ---------------------------------------------------------------- DBDateEdit

DBDateEdit::DBDateEdit(QWidget *parent) : QDateEdit(parent) {
    link_ = new FieldLink(this, [this] { read(); });
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    setMinimumDate(QDate(1900, 1, 1));
    setSpecialValueText(QStringLiteral(" "));
    setDate(minimumDate());
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (link_->reading() || preparando_) return;
        link_->write(d == minimumDate() ? QVariant() : QVariant(d));
    });
}

void DBDateEdit::setData(const QDate &d) {
    setDate(d.isValid() ? d : minimumDate());
    escreveMostrada();
}

void DBDateEdit::escreveMostrada() {
    if (!link_->dataSet() || link_->reading()) return;
    const db::Field f = link_->field();
    const QDate d = data();
    if (!f.isValid() || (d.isValid() ? !f.isNull() && f.asDate() == d : f.isNull())) return;
    link_->write(d.isValid() ? QVariant(d) : QVariant());
}

void DBDateEdit::read() {
    const db::Field f = link_->field();
    const QDate d = !f.isValid() || f.isNull() ? minimumDate() : f.asDate();
    if (d != date()) setDate(d);
}

void DBDateEdit::focusOutEvent(QFocusEvent *e) {
    QDateEdit::focusOutEvent(e);
    runOnExit(this, e);
}

void DBDateEdit::keyPressEvent(QKeyEvent *e) {
    const QString t = e->text();
    const bool digito = t.size() == 1 && t.at(0).isDigit();
    // An empty field shows a blank, which the typed digits cannot fill: it is
    // given today's date, unstored, and the typing starts over its day.
    if (digito && date() == minimumDate() && !isReadOnly()) {
        preparando_ = true;
        setDate(Clock::currentDate());
        preparando_ = false;
        setSelectedSection(QDateTimeEdit::DaySection);
    }
    // A part filled by its digits moves on by itself: the slash typed after
    // it must not move on again.
    if (t == QLatin1String("/") && avancou_) {
        avancou_ = false;
        e->accept();
        return;
    }
    const QDateTimeEdit::Section antes = currentSection();
    QDateEdit::keyPressEvent(e);
    avancou_ = digito && currentSection() != antes;
    // What the typing shows is the field's value, also when it is the very
    // date the blank was given (today's): no change of date tells of it then.
    if (digito) escreveMostrada();
}

// ---------------------------------------------------------------- DBCheckBox

DBCheckBox::DBCheckBox(const QString &caption, QWidget *parent) : QCheckBox(caption, parent) {
    link_ = new FieldLink(this, [this] { read(); });
    connect(this, &QCheckBox::clicked, this, [this](bool on) { link_->write(on ? ValueChecked : ValueUnchecked); });
}

void DBCheckBox::read() {
    const db::Field f = link_->field();
    setChecked(f.isValid() && f.asString().compare(ValueChecked, Qt::CaseInsensitive) == 0);
}

void DBCheckBox::focusOutEvent(QFocusEvent *e) {
    QCheckBox::focusOutEvent(e);
    runOnExit(this, e);
}

// ---------------------------------------------------------------- DBComboBox

DBComboBox::DBComboBox(QWidget *parent) : QComboBox(parent) {
    link_ = new FieldLink(this, [this] { read(); });
    connect(this, &QComboBox::activated, this, [this](int i) {
        if (i < 0) return;
        const QVariant data = itemData(i);
        link_->write(data.isValid() ? data : QVariant(itemText(i)));
    });
}

void DBComboBox::read() {
    const db::Field f = link_->field();
    if (!f.isValid() || f.isNull()) { setCurrentIndex(-1); return; }
    const QString v = f.asString();
    int found = -1;
    for (int i = 0; i < count() && found < 0; ++i) {
        const QVariant data = itemData(i);
        if ((data.isValid() ? db::variantToString(data) : itemText(i)) == v) found = i;
    }
    setCurrentIndex(found);
}

void DBComboBox::setReadOnly(bool on) {
    if (readOnly_ == on) return;
    readOnly_ = on;
    // as Qt's own edits announce it, so the read-only look follows
    QEvent e(QEvent::ReadOnlyChange);
    QCoreApplication::sendEvent(this, &e);
}

void DBComboBox::showPopup() {
    if (!readOnly_) QComboBox::showPopup();
}

void DBComboBox::keyPressEvent(QKeyEvent *e) {
    if (readOnly_ && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab) { e->ignore(); return; }
    QComboBox::keyPressEvent(e);
}

void DBComboBox::wheelEvent(QWheelEvent *e) {
    if (readOnly_) { e->ignore(); return; }
    QComboBox::wheelEvent(e);
}

void DBComboBox::focusOutEvent(QFocusEvent *e) {
    QComboBox::focusOutEvent(e);
    runOnExit(this, e);
}

// ---------------------------------------------------------------- DBLookupComboBox

DBLookupComboBox::DBLookupComboBox(QWidget *parent) : DBComboBox(parent) {
    // the base writes the item's data, which here is the key
    connect(this, &QComboBox::activated, this, [this](int i) { chosen(i); });
}

void DBLookupComboBox::setListSource(db::Query *list, const QString &keyField, const QString &listField) {
    if (list_) disconnect(list_, nullptr, this, nullptr);
    list_ = list;
    keyField_ = keyField;
    listField_ = listField;
    if (list_) connect(list_, &db::Query::reset, this, [this] { fill(); });
    fill();
}

void DBLookupComboBox::fill() {
    const QVariant keep = keyValue();
    clear();
    if (list_ && list_->active()) {
        const int n = list_->recordCount();
        const int k = list_->fieldIndex(keyField_), l = list_->fieldIndex(listField_);
        for (int row = 0; row < n && k >= 0 && l >= 0; ++row)
            addItem(db::variantToString(list_->valueAt(row, l)), list_->valueAt(row, k));
    }
    if (link_->dataSet()) link_->refresh();
    else setKeyValue(keep);
}

void DBLookupComboBox::setKeyValue(const QVariant &key) {
    const QString k = db::variantToString(key);
    int found = -1;
    for (int i = 0; i < count() && found < 0 && !db::isNullValue(key); ++i)
        if (db::variantToString(itemData(i)) == k) found = i;
    setCurrentIndex(found);
    if (found >= 0 && list_ && list_->active()) list_->locate(keyField_, itemData(found));
}

void DBLookupComboBox::chosen(int index) {
    if (index >= 0 && list_ && list_->active()) guard([&] { list_->locate(keyField_, itemData(index)); });
}

// ---------------------------------------------------------------- DBMemo

DBMemo::DBMemo(QWidget *parent) : QPlainTextEdit(parent) {
    link_ = new FieldLink(this, [this] { read(); });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!link_->reading()) typed();
    });
}

int DBMemo::maxLength() const {
    const int column = link_->columnLength();
    if (maxLength_ > 0 && column > 0) return std::min(maxLength_, column);
    return maxLength_ > 0 ? maxLength_ : column;
}

void DBMemo::typed() {
    // A stored text already longer than the limit is never cut: it may be
    // edited up to its stored length.
    const int limit = maxLength() > 0 ? std::max(maxLength(), storedLength_) : 0;
    QString text = toPlainText();
    if (limit > 0 && text.size() > limit) {
        // typed or pasted beyond the limit: what was just put before the caret goes
        QTextCursor c = textCursor();
        const int excess = int(text.size()) - limit;
        const int pos = std::max(0, c.position() - excess);
        text.remove(pos, excess);
        const QSignalBlocker block(this);
        setPlainText(text);
        c = textCursor();
        c.setPosition(pos);
        setTextCursor(c);
    }
    link_->write(text);
}

void DBMemo::read() {
    const db::Field f = link_->field();
    const QString t = f.isValid() ? f.asString() : QString();
    QString shown = toPlainText();
    if (t != shown) {
        setPlainText(t);
        shown = toPlainText();
    }
    storedLength_ = int(shown.size());
}

void DBMemo::focusOutEvent(QFocusEvent *e) {
    QPlainTextEdit::focusOutEvent(e);
    runOnExit(this, e);
}

} // namespace valto::ui
