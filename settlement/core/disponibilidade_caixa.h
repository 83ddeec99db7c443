#pragma once
// The company's purchase cash for the first seven business days from a base
// date, as the host ERP keeps it per day: read only.

#include <QDate>
#include <QString>

namespace valto::acerto {

inline const QString kDataBaseMenor = QStringLiteral("A Data Base não pode ser menor que a data de hoje!");

// One row per business day, amounts 0 where nothing is stored; binds
// :codigo_empresa and :data_base.
QString sqlAlcadaCompraDiaria();

// A base date before today (or none) is refused and today is put back.
bool dataBaseRecusada(const QDate &novaData, const QDate &hoje);

} // namespace valto::acerto
