#pragma once
// Exceptions never cross the Qt event loop: every handler runs through guard(),
// which swallows the silent abort and sends anything else to the error handler
// (the error window once the host has synchronized).

#include <exception>
#include <functional>

namespace valto::ui {

using ErrorHandler = std::function<void(std::exception_ptr)>;

void setErrorHandler(ErrorHandler h);
// Reports an exception as the installed handler does.
void reportError(std::exception_ptr e);
// Runs fn; returns false when it raised (the error was reported or was an abort).
bool guard(const std::function<void()> &fn) noexcept;

// Wraps a handler for connecting to a Qt signal.
template <typename F>
auto guarded(F f) {
    return [f](auto &&...args) { guard([&] { f(std::forward<decltype(args)>(args)...); }); };
}

} // namespace valto::ui
