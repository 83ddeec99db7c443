#pragma once
// Installation settings shared by the outside-service clients' HTTP calls:
//   http_connect_timeout  seconds to establish a connection (default 10)
//   http_timeout          seconds for the whole call, answer included (default 30)
//   http_ca_file          PEM file of certificates to trust instead of the system's
//   http_max_response_kb  kilobytes of an answer read at most (default 8192); a longer one fails the call
// A silent receiver must never hold a caller's transaction (and its locks) open
// for good, nor a runaway one fill the workstation's memory, so every limit always applies.

#include "platform/http/http_client.h"

namespace valto::integrations {

void applyInstallationSettings(http::Request &request);

// An interface's password, as a select-list item of a query over
// VALTO_MAT.INTEGRACAO_API (alias with its dot, or empty): the database hands
// it over only with the installation's role password, bound as :senha_role.
QString colunaSenhaApi(const QString &alias = {});
QString senhaRole();

} // namespace valto::integrations
