#include "numedit.h"

#include "dbcontrols.h"
#include "guard.h"
#include "platform/core/brformat.h"
#include "platform/core/errors.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace valto::ui {
namespace {

// The characters the filter works on besides the printable ones.
constexpr char16_t kBackspace = 8, kCopy = 3, kPaste = 22, kCut = 24;

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool accepted(QChar c) {
    return isDigit(c) || c == u'-' || c == TNumEdit::kDecimalSeparator || c == QChar(kBackspace) ||
           c == QChar(kCopy) || c == QChar(kPaste) || c == QChar(kCut);
}

// Focus moves the user makes inside the window (not a window switch or a pop-up).
bool userMove(Qt::FocusReason r) {
    return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason ||
           r == Qt::ShortcutFocusReason || r == Qt::OtherFocusReason;
}

} // namespace

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent) {
    setAcceptDrops(false); // a dropped text would skip the key rules
    QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(plainText(Decimal()));
}

Decimal TNumEdit::parseText(const QString &text) {
    // the one reading of typed numbers; a text that is none reads as zero
    // (the control never keeps one: pasting it or leaving with it is refused)
    return Decimal::parseBr(text).value_or(Decimal());
}

bool TNumEdit::textIsNumber(const QString &text) {
    return text.trimmed().isEmpty() || text.trimmed() == QStringLiteral("-") || Decimal::parseBr(text).has_value();
}

QString TNumEdit::caption() const {
    if (const QWidget *janela = window())
        for (const QLabel *l : janela->findChildren<QLabel *>())
            if (l->buddy() == this) {
                QString t = l->text().remove(u'&').trimmed();
                while (t.endsWith(u':')) t.chop(1);
                if (!t.trimmed().isEmpty()) return t.trimmed();
            }
    return accessibleName();
}

void TNumEdit::refuse(const QString &text) {
    beep();
    reportError(std::make_exception_ptr(Error(br::numeroInvalido(text, caption()))));
}

Decimal TNumEdit::value() const { return parseText(text()); }

QString TNumEdit::plainText(const Decimal &v) const { return v.toBr(decimals_, false); }

QString TNumEdit::formattedText() const { return value().toBr(decimals_, showSeparator_); }

void TNumEdit::rewrite(const Decimal &v) {
    setText(plainText(v));
    if (hasFocus()) selectAll();
    update();
}

void TNumEdit::setValue(const Decimal &v) { rewrite(v); }

void TNumEdit::setDecimals(int d) {
    d = std::clamp(d, 0, Decimal::kScale);
    Decimal v = value();
    decimals_ = d;
    rewrite(v);
}

void TNumEdit::setShowSeparator(bool on) {
    if (on == showSeparator_) return;
    showSeparator_ = on;
    update();
}

void TNumEdit::setAlignment(Qt::Alignment a) {
    QLineEdit::setAlignment(a);
    if (hasFocus()) selectAll();
    update();
}

bool TNumEdit::inRange() const {
    if (minValue_.isZero() && maxValue_.isZero()) return true;
    Decimal v = value();
    return v >= minValue_ && v <= maxValue_;
}

void TNumEdit::beep() {
    QApplication::beep();
    Q_EMIT beeped();
}

bool TNumEdit::filterChar(QChar ch) {
    const QString t = text();
    const int selLen = int(selectedText().size());
    const int caret = selLen > 0 ? selectionStart() : cursorPosition();
    const bool allSelected = selLen == t.size();

    if (!accepted(ch)) { beep(); return false; }
    const Decimal v = value();
    // Nothing may go in front of the minus sign.
    if (ch != u'-' && v < Decimal() && caret == 0 && selLen == 0) { beep(); return false; }
    if (ch == kDecimalSeparator && decimals_ == 0) { beep(); return false; }

    if (ch == u'-') {
        if (allSelected) return true;
        if (v > Decimal()) {
            setText(QStringLiteral("-") + t);
            setCursorPosition(caret + 1);
        } else if (v < Decimal()) {
            setText(t.mid(1));
            setCursorPosition(std::max(0, caret - 1));
        }
        return false;
    }

    const int sepPos = int(t.indexOf(kDecimalSeparator));
    if (ch == kDecimalSeparator) {
        if (allSelected) return true;
        if (sepPos >= 0) {
            setCursorPosition(sepPos + 1);
            return false;
        }
        QString s = t;
        s.remove(caret, selLen);
        s = s.left(caret + decimals_);
        s.insert(caret, kDecimalSeparator);
        setText(s);
        setCursorPosition(caret + 1);
        return false;
    }

    // Decimals already complete: a digit typed inside them takes the place of the
    // last one; at the end it is refused. Backspace just deletes as usual.
    if (isDigit(ch) && sepPos >= 0 && caret > sepPos && selLen == 0 && t.size() - sepPos - 1 >= decimals_) {
        if (caret >= t.size()) { beep(); return false; }
        setText(t.left(t.size() - 1));
        setCursorPosition(caret);
    }
    return true;
}

void TNumEdit::keyPressEvent(QKeyEvent *e) {
    if (isReadOnly()) { QLineEdit::keyPressEvent(e); return; }
    QChar ch;
    const auto mods = e->modifiers();
    if (e->key() == Qt::Key_Backspace) ch = QChar(kBackspace);
    else if (e->matches(QKeySequence::Copy)) ch = QChar(kCopy);
    else if (e->matches(QKeySequence::Paste)) ch = QChar(kPaste);
    else if (e->matches(QKeySequence::Cut)) ch = QChar(kCut);
    else if (!e->text().isEmpty() && e->text().front().isPrint() && !(mods & (Qt::ControlModifier | Qt::MetaModifier)))
        ch = e->text().front();
    else { QLineEdit::keyPressEvent(e); return; } // navigation, Enter, Tab, Delete...

    if (ch == u'.') ch = kDecimalSeparator;
    if (!filterChar(ch)) { e->accept(); return; }
    if (ch == QChar(kPaste)) {
        // pasted text is read as typed text is: a number in the Brazilian form or nothing
        const QString colado = QApplication::clipboard()->text().trimmed();
        const auto v = Decimal::parseBr(colado);
        if (!v) { refuse(colado); e->accept(); return; }
        insert(v->rounded(decimals_, Rounding::HalfEven).toBr(decimals_, false));
        e->accept();
        return;
    }
    if (ch.isPrint()) {
        insert(QString(ch));
        e->accept();
    } else {
        QLineEdit::keyPressEvent(e);
    }
}

void TNumEdit::focusInEvent(QFocusEvent *e) {
    focused_ = true;
    setText(plainText(value()));
    QLineEdit::focusInEvent(e);
    selectAll();
    selectOnClick_ = e->reason() == Qt::MouseFocusReason;
    Q_EMIT entered();
}

void TNumEdit::mousePressEvent(QMouseEvent *e) {
    QLineEdit::mousePressEvent(e);
    if (selectOnClick_) {
        selectOnClick_ = false;
        selectAll();
    }
}

void TNumEdit::focusOutEvent(QFocusEvent *e) {
    const bool wasFocused = focused_;
    focused_ = false;
    selectOnClick_ = false;
    QLineEdit::focusOutEvent(e);
    // A widget that is handed the focus back before it ever had it gets a focus-out
    // without a focus-in; it has nothing to check.
    if (!wasFocused || !userMove(e->reason()) || ui::exitCheckRunning()) { update(); return; }
    if (!textIsNumber(text()) && isEnabled() && isVisible()) {
        refuse(text());
        setFocus(Qt::OtherFocusReason);
        selectAll();
        return;
    }
    if (!inRange() && isEnabled() && isVisible()) {
        if (onOutOfRange_) onOutOfRange_();
        else beep();
        setFocus(Qt::OtherFocusReason);
        selectAll();
        return;
    }
    update();
    Q_EMIT exited();
}

void TNumEdit::paintEvent(QPaintEvent *e) {
    if (hasFocus()) { QLineEdit::paintEvent(e); return; }
    QPainter p(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
    // the margins a plain edit keeps around its text
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).marginsRemoved(textMargins());
    r.adjust(2, 1, -2, -1);
    const Qt::Alignment h = alignment() & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignRight) r.adjust(0, 0, -1, 0);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.drawText(r, int(h | Qt::AlignVCenter), formattedText());
}

} // namespace valto::ui
