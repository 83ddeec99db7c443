#pragma once
// Single-line edit for numbers with a fixed number of decimals. Focused, it
// shows the plain number and filters the keys; unfocused, it paints the value
// formatted. Separators are Brazilian whatever the machine's locale.

#include "platform/core/decimal.h"

#include <QLineEdit>
#include <functional>

namespace valto::ui {

class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr QChar kDecimalSeparator = u',';

    explicit TNumEdit(QWidget *parent = nullptr);

    // The number read from the text.
    Decimal value() const;
    // The text becomes the value with `decimals()` decimals, no thousands separators.
    void setValue(const Decimal &v);
    double valueAsDouble() const { return value().toDouble(); }
    void setValueAsDouble(double v) { setValue(Decimal::fromDouble(v)); }

    int decimals() const { return decimals_; }
    // 0 to 4, the resolution the value type holds.
    void setDecimals(int d);

    bool showSeparator() const { return showSeparator_; }
    void setShowSeparator(bool on);

    // Alignment of the text, while editing too (right by default).
    void setAlignment(Qt::Alignment a);

    // Checked when the user leaves the control; both zero means no range.
    Decimal minValue() const { return minValue_; }
    Decimal maxValue() const { return maxValue_; }
    void setMinValue(const Decimal &v) { minValue_ = v; }
    void setMaxValue(const Decimal &v) { maxValue_ = v; }
    void setMinValueAsDouble(double v) { minValue_ = Decimal::fromDouble(v); }
    void setMaxValueAsDouble(double v) { maxValue_ = Decimal::fromDouble(v); }
    bool inRange() const;

    // Called instead of the beep when the range check fails.
    void setOnOutOfRange(std::function<void()> f) { onOutOfRange_ = std::move(f); }

    // What is painted while the control does not have the focus.
    QString formattedText() const;

    // Parses an edit text as the control reads it: the Brazilian form only
    // ("1.234,56"); any other text reads as zero.
    static Decimal parseText(const QString &text);
    // True for a text the control accepts: empty, a lone sign, or a number in
    // the Brazilian form. Leaving the control with another one is refused.
    static bool textIsNumber(const QString &text);

Q_SIGNALS:
    // A key was refused or the range check failed without a handler.
    void beeped();
    // The focus came in / left after the range check passed.
    void entered();
    void exited();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void beep();
    // Reports a text that is no number, naming the control by its label.
    void refuse(const QString &text);
    QString caption() const;
    QString plainText(const Decimal &v) const;
    void rewrite(const Decimal &v);
    // Applies the key rules to one typed character; true when the edit's own
    // handling should still insert it (or run it, for Backspace and the clipboard).
    bool filterChar(QChar ch);

    int decimals_ = 2;
    bool showSeparator_ = true;
    Decimal minValue_, maxValue_;
    std::function<void()> onOutOfRange_;
    bool selectOnClick_ = false;
    bool focused_ = false;
};

} // namespace valto::ui
