#pragma once
// Exception types shared by every layer. Messages are user-facing Portuguese.

#include <QString>
#include <stdexcept>

namespace valto {

class Error : public std::runtime_error {
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &message() const { return message_; }

private:
    QString message_;
};

// The silent abort of a validation: the message (if any) was already shown,
// the operation stops, the record stays as it was. Guards swallow it.
class Abort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

} // namespace valto
