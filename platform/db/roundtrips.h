#pragma once
// Statements sent to the server by every Database of the process so far; the
// benchmarks read it to count the round trips of an operation, and tap the
// statements themselves to run the same ones bare.

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace valto::db {

std::uint64_t roundTrips();

using StatementTap = std::function<void(const QByteArray &sql, const std::vector<std::optional<QByteArray>> &values)>;
// Called with every statement sent while set; an empty tap removes it.
void setStatementTap(StatementTap tap);

} // namespace valto::db
