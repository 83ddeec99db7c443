#pragma once
// The farm report's data and rules: the farms of a range of rancher codes
// with their texts ready to print, and the range check.

#include <QString>

namespace valto::propriedades {

// The report's statement; :PECUARISTA_INICIAL and :PECUARISTA_FINAL are the
// rancher codes, 0 meaning no limit.
QString relatorioPropriedadesSql();

// Null when the range may be printed, else the refusal's text. A final code 0
// with an initial code above 0 is refused as well.
QString recusaIntervalo(qlonglong inicial, qlonglong final);

enum class NivelRelatorio { DadosGerais = 0, Complementares = 1, Todas = 2 };
QString tituloRelatorio(NivelRelatorio nivel);

} // namespace valto::propriedades
