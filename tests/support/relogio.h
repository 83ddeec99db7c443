#pragma once
// The local clock held at a fixed moment for one scope.

#include "platform/core/clock.h"

namespace valto::test {

struct RelogioFixo {
    explicit RelogioFixo(const QDateTime &agora) { Clock::setNow(agora); }
    ~RelogioFixo() { Clock::reset(); }
    RelogioFixo(const RelogioFixo &) = delete;
    RelogioFixo &operator=(const RelogioFixo &) = delete;
};

} // namespace valto::test
