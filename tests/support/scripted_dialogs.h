/*
 * Stands in as the dialog responder while a test runs and checks each prompt against a queue
 * filled beforehand. Expectations are added first, then the code under test asks, and a match
 * takes the front entry and returns its answer. The destructor reports whatever is still queued,
 * so the object must outlive the code that raises the dialogs.
 */
#pragma once
// A scripted dialog responder: each expected prompt with its answer, in order.
// An unexpected prompt, or an expected one that never came, fails the test.

#include "framework/dialogs.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace valto::test {

class ScriptedDialogs : public ui::DialogResponder {
public:
    ScriptedDialogs() { ui::setResponder(this); }
    ~ScriptedDialogs() override {
        ui::setResponder(nullptr);
        for (const auto &e : expected_) ADD_FAILURE() << "expected dialog never shown: " << e.text.toStdString();
    }

    // Expects a message whose text contains `text`; answers with `answer`.
    ScriptedDialogs &expect(const QString &text, int answer = ui::Ok) {
        expected_.push_back({text, answer, {}, false});
        return *this;
    }
    ScriptedDialogs &expectInput(const QString &prompt, std::optional<QString> answer) {
        expected_.push_back({prompt, 0, std::move(answer), true});
        return *this;
    }
    const std::vector<ui::MessageRequest> &shown() const { return shown_; }

    int message(const ui::MessageRequest &req) override {
        shown_.push_back(req);
        // Only the front entry is compared, so order matters even between messages and inputs. A
        // mismatch leaves it queued, and it can fail the test again at destruction.
        if (expected_.empty() || expected_.front().isInput || !req.text.contains(expected_.front().text)) {
            ADD_FAILURE() << "unexpected dialog: " << req.text.toStdString();
            return ui::Cancel;
        }
        int a = expected_.front().answer;
        expected_.pop_front();
        return a;
    }
    std::optional<QString> input(const ui::InputRequest &req) override {
        if (expected_.empty() || !expected_.front().isInput || !req.prompt.contains(expected_.front().text)) {
            ADD_FAILURE() << "unexpected input dialog: " << req.prompt.toStdString();
            return std::nullopt;
        }
        // Copied out before pop_front destroys the entry; nullopt here is a scripted answer, not a
        // failure.
        auto a = expected_.front().input;
        expected_.pop_front();
        return a;
    }

private:
    struct Expectation {
        QString text;
        int answer;
        std::optional<QString> input;
        bool isInput;
    };
    std::deque<Expectation> expected_;
    // Holds messages only, including unexpected ones; input prompts are not recorded.
    std::vector<ui::MessageRequest> shown_;
};

} // namespace valto::test
