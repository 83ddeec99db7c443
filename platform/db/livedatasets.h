#pragma once
// Every dataset alive in the process, so a check can walk the datasets of the
// windows it opened.

#include <vector>

namespace valto::db {
class Query;
std::vector<Query *> liveDatasets();
} // namespace valto::db
