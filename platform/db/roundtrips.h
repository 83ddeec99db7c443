#pragma once
// Statements sent to the server by every Database of the process so far; the
// benchmarks read it to count the round trips of an operation.

#include <cstdint>

namespace valto::db {

std::uint64_t roundTrips();

} // namespace valto::db
