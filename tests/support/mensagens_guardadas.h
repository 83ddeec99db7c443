#pragma once
// A dialog responder for walks over windows: every message and prompt shown
// is kept for the test to read; a question is answered no (or cancelled when
// it offers no "no"), a prompt is left unanswered.

#include "framework/dialogs.h"

#include <QStringList>

namespace valto::test {

class MensagensGuardadas : public ui::DialogResponder {
public:
    MensagensGuardadas() { ui::setResponder(this); }
    ~MensagensGuardadas() override { ui::setResponder(nullptr); }
    MensagensGuardadas(const MensagensGuardadas &) = delete;
    MensagensGuardadas &operator=(const MensagensGuardadas &) = delete;

    int message(const ui::MessageRequest &req) override {
        textos << req.text;
        if (req.buttons & ui::No) return ui::No;
        if (req.buttons & ui::Cancel) return ui::Cancel;
        return ui::Ok;
    }
    std::optional<QString> input(const ui::InputRequest &req) override {
        textos << req.prompt;
        return std::nullopt;
    }
    QStringList textos;
};

} // namespace valto::test
