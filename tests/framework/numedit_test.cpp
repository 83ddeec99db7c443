/*
 * Tests a numeric line edit that uses Brazilian notation, with a comma for decimals and points for
 * thousands. Keys, values and focus changes are sent to a control in a real, active window, and
 * the results are read back from its text, caret, selection and signals. The plain text is what
 * the control edits and reads its value from; the grouped form is just painted while it lacks the
 * focus. The range is checked on leaving, so many tests move the focus between the control and a
 * second, ordinary edit. The painting test grabs the widget as an image and measures where the
 * dark pixels lie.
 */
#include "framework/numedit.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace valto;
using valto::ui::TNumEdit;

namespace {

// Takes a point as the decimal separator, unlike the control's text. The result is dereferenced
// unchecked, so pass only literals that parse.
Decimal dec(const char *s) { return *Decimal::parse(std::string_view(s)); }

// The window holds the control under test and a plain edit whose job is to take the focus away
// from it.
class NumEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto *lay = new QVBoxLayout(&window);
        edit = new TNumEdit(&window);
        other = new QLineEdit(&window);
        lay->addWidget(edit);
        lay->addWidget(other);
        window.resize(240, 80);
        window.show();
        QApplication::setActiveWindow(&window);
        // A widget gets the keyboard focus only in an active window, so without this wait the
        // focus tests could fail at random.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Each test starts with the focus outside the control, so that focusEdit() really enters
        // it.
        other->setFocus();
    }

    void focusEdit() {
        edit->setFocus(Qt::TabFocusReason);
        // An ASSERT in a helper ends the helper, not the calling test, which goes on with the
        // failure recorded.
        ASSERT_TRUE(edit->hasFocus());
    }

    // '\b' stands for Backspace.
    void type(const QString &keys) {
        // Keys are sent straight to the control, one at a time, so each passes its key rules with
        // the text and caret the previous one left.
        for (QChar k : keys) {
            if (k == u'\b') QTest::keyClick(edit, Qt::Key_Backspace);
            else QTest::keyClick(edit, k.toLatin1());
        }
    }

    // The window owns its layout and both edits through Qt's parent relation and deletes them with
    // it, so the raw pointers below need no cleanup.
    QWidget window;
    TNumEdit *edit = nullptr;
    QLineEdit *other = nullptr;
};

struct TypingCase {
    const char *what;
    int decimals;
    QString start;  // text the control holds when typing starts
    int caret;      // -1: the whole text selected
    QString keys;
    QString text;   // text afterwards
    int caretAfter; // -1: not checked
    int beeps;
};

// Each row gives the starting text and caret, the keys, and the text, caret and number of refusals
// expected afterwards. A refused key beeps once and leaves the text as it was.
TEST_F(NumEditTest, TypingFollowsTheKeyRules) {
    // "Overwrites" means insert and cut: 9 typed at caret 3 of "12,34" gives "12,934", and the
    // surplus digit falls off, leaving "12,93". A comma typed into "12345" at caret 2 works alike:
    // "12,345" is cut to "12,34". The caret moves with the sign, from 1 to 2 when "5,00" becomes
    // "-5,00" and back again. In "1\b" before a minus, both the digit and the Backspace are
    // refused, hence two beeps.
    const TypingCase cases[] = {
        {"third decimal refused", 2, "0,00", -1, "1234,567", "1234,56", 7, 1},
        {"point is the decimal separator", 2, "0,00", -1, "12.5", "12,5", 4, 0},
        {"separator refused without decimals", 0, "0", -1, "12,3", "123", 3, 1},
        {"letters refused", 2, "0,00", -1, "1a2", "12", 2, 1},
        {"minus on a positive number", 2, "5,00", 1, "-", "-5,00", 2, 0},
        {"minus twice gives the number back", 2, "5,00", 1, "--", "5,00", 1, 0},
        {"minus leaves zero alone", 2, "0,00", 4, "-", "0,00", 4, 0},
        {"minus replaces the whole text", 2, "5,00", -1, "-7", "-7", 2, 0},
        {"nothing goes before the minus", 2, "-5,00", 0, "1\b", "-5,00", 0, 2},
        {"minus at the start toggles", 2, "-5,00", 0, "-", "5,00", 0, 0},
        {"second separator moves the caret", 2, "12,34", 1, ",", "12,34", 3, 0},
        {"digit inside complete decimals overwrites", 2, "12,34", 3, "9", "12,93", 4, 0},
        {"digit after complete decimals refused", 2, "12,34", 5, "9", "12,34", 5, 1},
        {"backspace after complete decimals deletes", 2, "12,34", 5, "\b", "12,3", 4, 0},
        {"backspace inside complete decimals deletes one", 2, "12,34", 4, "\b", "12,4", 3, 0},
        {"separator cuts the text after the caret", 2, "12345", 2, ",", "12,34", 3, 0},
        {"separator with three decimals", 3, "12345", 1, ",", "1,234", 2, 0},
        {"digits before the separator are free", 2, "12,34", 0, "99", "9912,34", 2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        edit->setDecimals(c.decimals);
        focusEdit();
        // Text and caret are set after entering, because entering selects the whole text and would
        // undo them.
        edit->setText(c.start);
        if (c.caret < 0) edit->selectAll();
        else edit->setCursorPosition(c.caret);
        // Created after the setup, so it counts just the beeps caused by the keys.
        QSignalSpy beeps(edit, &TNumEdit::beeped);
        type(c.keys);
        EXPECT_EQ(edit->text(), c.text);
        if (c.caretAfter >= 0) { EXPECT_EQ(edit->cursorPosition(), c.caretAfter); }
        EXPECT_EQ(beeps.count(), c.beeps);
        // Leaves the control, so the next row enters it afresh.
        other->setFocus();
    }
}

TEST_F(NumEditTest, ReadOnlyControlIgnoresTheSignKey) {
    edit->setValue(5);
    edit->setReadOnly(true);
    focusEdit();
    // With the caret after the 5, a writable control would turn "-" into a change of sign and take
    // the 9 as a digit.
    edit->setCursorPosition(1);
    type(QStringLiteral("-9"));
    EXPECT_EQ(edit->text(), QStringLiteral("5,00"));
}

TEST_F(NumEditTest, ValueIsReadFromTheText) {
    // Points count as thousands separators, so "1.234,56" is read but "1.5" is not, since its
    // group lacks three digits. "-,5" may omit the leading zero. Text that is no number reads as
    // 0, and so does the twenty-digit one.
    const std::pair<QString, const char *> cases[] = {
        {"", "0"},          {"abc", "0"},         {"1.234,56", "1234.56"}, {"-12,5", "-12.5"},
        // a text in no Brazilian form is no number (leaving the control with it is refused)
        {"12-5", "0"},      {"-0,00", "0"},       {"1,2,3", "0"},          {"-,5", "-0.5"},
        {"1.5", "0"},       {"1e5", "0"},
        {"007", "7"},       {"99999999999999999999", "0"},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        edit->setText(text);
        EXPECT_EQ(edit->value(), dec(expected));
    }
    edit->setText(QStringLiteral("-2,5"));
    EXPECT_DOUBLE_EQ(edit->valueAsDouble(), -2.5);
}

TEST_F(NumEditTest, WritingValueOrDecimalsRewritesThePlainText) {
    edit->setValueAsDouble(3.14159);
    EXPECT_EQ(edit->text(), QStringLiteral("3,14"));
    // The text is the only store of the value, so decimals once lost stay lost. 1234567.891 is
    // kept as "1234567,89", zero decimals round that to "1234568", and going to three gives
    // "1234568,000".
    edit->setValue(dec("1234567.891"));
    EXPECT_EQ(edit->text(), QStringLiteral("1234567,89"));
    edit->setDecimals(0);
    EXPECT_EQ(edit->text(), QStringLiteral("1234568"));
    edit->setDecimals(3);
    EXPECT_EQ(edit->text(), QStringLiteral("1234568,000"));
    // Rounds to zero at three decimals, and the minus has to go with it: "0,000", not "-0,000".
    edit->setValue(dec("-0.0004"));
    EXPECT_EQ(edit->text(), QStringLiteral("0,000"));

    // While the control has the focus, a rewritten text must be selected again, so that the next
    // key replaces it.
    focusEdit();
    edit->setValue(dec("42.5"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("42,500"));
    edit->setDecimals(1);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("42,5"));
}

TEST_F(NumEditTest, EnteringSelectsThePlainValue) {
    edit->setValue(dec("1234.5"));
    QSignalSpy entered(edit, &TNumEdit::entered);
    focusEdit();
    EXPECT_EQ(edit->selectedText(), QStringLiteral("1234,50"));
    EXPECT_EQ(entered.count(), 1);

    // a click into the control from elsewhere selects everything
    other->setFocus();
    // A mouse press normally places the caret and clears the selection; the click that brings the
    // focus must leave everything selected instead.
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("1234,50"));
    // a second click places the caret as usual
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(NumEditTest, LeavingOutOfRangeKeepsTheFocus) {
    // Both limits at 0 mean no range, so -999 may leave. With just one limit at 0 the range still
    // counts: -5 to 0 refuses 1. The limits themselves are inside, as 10 in 1 to 10 shows.
    struct Case {
        const char *what, *min, *max, *value;
        bool leaves;
    } cases[] = {
        {"above the range", "1", "10", "11", false},
        {"below the range", "1", "10", "0.5", false},
        {"inside the range", "1", "10", "10", true},
        {"no range", "0", "0", "-999", true},
        {"range ending at zero", "-5", "0", "1", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        edit->setMinValue(dec(c.min));
        edit->setMaxValue(dec(c.max));
        focusEdit();
        edit->setValue(dec(c.value));
        QSignalSpy beeps(edit, &TNumEdit::beeped);
        QSignalSpy exited(edit, &TNumEdit::exited);
        other->setFocus(Qt::TabFocusReason);
        // A refused value takes the focus back, beeps once and does not report an exit; an
        // accepted one reports one exit and stays silent.
        EXPECT_EQ(other->hasFocus(), c.leaves);
        EXPECT_EQ(edit->hasFocus(), !c.leaves);
        EXPECT_EQ(beeps.count(), c.leaves ? 0 : 1);
        EXPECT_EQ(exited.count(), c.leaves ? 1 : 0);
        if (!c.leaves) {
            EXPECT_EQ(edit->selectedText(), edit->text());
            // The lower limit is a valid value, so the control can now be left. Without this the
            // focus would stay stuck here and spoil the next case.
            edit->setValue(dec(c.min));
            other->setFocus(Qt::TabFocusReason);
            EXPECT_TRUE(other->hasFocus());
        }
    }
}

TEST_F(NumEditTest, OutOfRangeHandlerReplacesTheBeep) {
    int calls = 0;
    edit->setOnOutOfRange([&] { ++calls; });
    edit->setMinValue(1);
    edit->setMaxValue(10);
    focusEdit();
    // Entering selected the whole text, so the two digits replace it and the value is 11, above
    // the limit of 10.
    type(QStringLiteral("11"));
    QSignalSpy beeps(edit, &TNumEdit::beeped);
    QTest::keyClick(edit, Qt::Key_Tab);
    // The handler takes the place of the beep alone; the focus is still kept.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(NumEditTest, TwoControlsOutOfRangeDoNotFightOverTheFocus) {
    auto *second = new TNumEdit(&window);
    window.layout()->addWidget(second);
    second->show();
    // Both controls hold 50 outside 1 to 10, so each would have a reason to refuse being left.
    for (TNumEdit *e : {edit, second}) {
        e->setMinValue(1);
        e->setMaxValue(10);
        e->setValue(50);
    }
    focusEdit();
    QSignalSpy firstBeeps(edit, &TNumEdit::beeped), secondBeeps(second, &TNumEdit::beeped);
    second->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(firstBeeps.count(), 1);
    // When the first control takes the focus back, the second loses it with a bad value of its
    // own. It must let go silently, or the two would pass the focus back and forth.
    EXPECT_EQ(secondBeeps.count(), 0);
}

TEST_F(NumEditTest, FormattedTextUsesBrazilianSeparators) {
    struct Case {
        const char *value;
        int decimals;
        bool separator;
        const char *shown;
    } cases[] = {
        {"1234.56", 2, true, "1.234,56"},   {"1234.56", 2, false, "1234,56"},  {"-1234567.89", 4, true, "-1.234.567,8900"},
        {"999", 0, true, "999"},            {"1000", 0, true, "1.000"},         {"0", 2, true, "0,00"},
        {"-0.5", 1, true, "-0,5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        // The decimals come first, so that the value is written with this case's own count and not
        // the one left by the case before.
        edit->setDecimals(c.decimals);
        edit->setShowSeparator(c.separator);
        edit->setValue(dec(c.value));
        EXPECT_EQ(edit->formattedText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(edit->text(), edit->value().toBr(c.decimals, false)); // the text itself stays plain
    }
}

// Columns of the grabbed control that hold text pixels.
struct Ink {
    // Column numbers in the grabbed image, with -1 for no ink found. darkest is a grey level from
    // 0, black, to 255, white.
    int left = -1, right = -1;
    int darkest = 255;
    bool any() const { return left >= 0; }
};

Ink inkOf(QWidget *w) {
    QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Ink is judged by its distance from the background colour, so the measure does not depend on
    // a white base.
    const int bg = qGray(w->palette().color(QPalette::Base).rgb());
    Ink ink;
    // stay clear of the frame
    for (int x = 4; x < img.width() - 4; ++x)
        for (int y = 4; y < img.height() - 4; ++y) {
            int g = qGray(img.pixel(x, y));
            // Taken before the threshold test, so even text too pale to count as ink leaves its
            // darkest level here.
            ink.darkest = std::min(ink.darkest, g);
            if (std::abs(g - bg) > 96) {
                // Columns are scanned from left to right, so the first hit fixes the left edge and
                // the last one to be stored is the right edge.
                if (ink.left < 0) ink.left = x;
                ink.right = x;
            }
        }
    return ink;
}

TEST_F(NumEditTest, PaintsTheFormattedValueWhenNotFocused) {
    // A fixed width gives the pixel limits below a meaning: the ink must end beyond column 186 and
    // start beyond column 100.
    edit->setFixedWidth(200);
    focusEdit();
    type(QStringLiteral("1234,567"));
    other->setFocus(Qt::TabFocusReason);
    ASSERT_FALSE(edit->hasFocus());
    EXPECT_EQ(edit->formattedText(), QStringLiteral("1.234,56"));

    // right-aligned by default: the text ends near the right margin
    Ink withSep = inkOf(edit);
    ASSERT_TRUE(withSep.any());
    EXPECT_GT(withSep.right, edit->width() - 14);
    EXPECT_GT(withSep.left, edit->width() / 2);

    // the thousands separator widens what is drawn
    edit->setShowSeparator(false);
    Ink plain = inkOf(edit);
    EXPECT_LT(plain.right - plain.left, withSep.right - withSep.left);
    edit->setShowSeparator(true);

    // focused, the control shows the plain text as a normal edit does
    focusEdit();
    // Entering selects the text, and the highlight would be measured as ink.
    edit->deselect();
    Ink focused = inkOf(edit);
    EXPECT_LT(focused.right - focused.left, withSep.right - withSep.left);
    other->setFocus(Qt::TabFocusReason);

    struct AlignCase {
        Qt::Alignment a;
        const char *what;
    } aligns[] = {{Qt::AlignLeft, "left"}, {Qt::AlignHCenter, "centre"}};
    for (const auto &c : aligns) {
        SCOPED_TRACE(c.what);
        edit->setAlignment(c.a);
        Ink ink = inkOf(edit);
        ASSERT_TRUE(ink.any());
        if (c.a == Qt::AlignLeft) {
            EXPECT_LT(ink.left, 14);
        } else {
            // Both gaps count empty columns. In the 200 wide control, ink from 70 to 129 leaves 70
            // on the left and 199 - 129 = 70 on the right. Three columns of difference allow for
            // rounding and glyph shapes.
            const int leftGap = ink.left, rightGap = edit->width() - 1 - ink.right;
            EXPECT_LE(std::abs(leftGap - rightGap), 3);
        }
    }
    edit->setAlignment(Qt::AlignRight);

    // disabled: drawn in the disabled text colour, lighter than the enabled text
    Ink enabled = inkOf(edit);
    edit->setEnabled(false);
    Ink disabled = inkOf(edit);
    // Disabled text may be so pale that no pixel passes the ink threshold. That is accepted as
    // long as its darkest pixel is lighter than that of the enabled text.
    ASSERT_TRUE(disabled.any() || disabled.darkest > enabled.darkest);
    EXPECT_GT(disabled.darkest, enabled.darkest);
}

} // namespace
