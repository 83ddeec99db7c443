#pragma once
// Installation settings shared by the outside-service clients' HTTP calls:
//   http_connect_timeout  seconds to establish a connection (default 10)
//   http_timeout          seconds for the whole call, answer included (default 30)
//   http_ca_file          PEM file of certificates to trust instead of the system's
// A silent receiver must never hold a caller's transaction (and its locks) open
// for good, so both limits always apply.

#include "platform/http/http_client.h"

namespace valto::integrations {

void applyInstallationSettings(http::Request &request);

} // namespace valto::integrations
