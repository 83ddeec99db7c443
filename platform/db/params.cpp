/*
 * Holds a statement's named parameters in a vector and finds them by a scan that ignores case. The
 * typed readers convert the stored value at each call and leave it as it was set. set and byName
 * go through find, while add appends without looking, so of two entries with one name find returns
 * the first.
 */
#include "params.h"

#include "platform/core/errors.h"
#include "values.h"

namespace valto::db {

bool Param::isNull() const { return isNullValue(value_); }
QString Param::asString() const { return variantToString(value_); }
qlonglong Param::asInteger() const { return variantToInt(value_); }
double Param::asFloat() const { return variantToDouble(value_); }
Decimal Param::asDecimal() const { return variantToDecimal(value_).value_or(Decimal()); }
QDateTime Param::asDateTime() const { return variantToDateTime(value_); }

Params::Params(std::initializer_list<std::pair<QString, QVariant>> init) {
    for (const auto &[n, v] : init) add(n, v);
}

Param *Params::find(const QString &name) {
    for (auto &p : items_)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

const Param *Params::find(const QString &name) const {
    return const_cast<Params *>(this)->find(name);
}

Param &Params::byName(const QString &name) {
    if (Param *p = find(name)) return *p;
    throw Error(QStringLiteral("Parâmetro '%1' não encontrado").arg(name));
}

const Param &Params::byName(const QString &name) const { return const_cast<Params *>(this)->byName(name); }

// The reference points into the vector, so a later add may leave it dangling.
Param &Params::add(const QString &name, const QVariant &value) {
    items_.emplace_back(name, value);
    return items_.back();
}

void Params::set(const QString &name, const QVariant &value) {
    if (Param *p = find(name)) p->setValue(value);
    else add(name, value);
}

// With a=1 and b=2 held, the names b and c give b=2 and a null c; a is dropped.
void Params::reconcile(const QStringList &names) {
    std::vector<Param> next;
    next.reserve(size_t(names.size()));
    for (const QString &n : names) {
        if (const Param *p = find(n)) next.emplace_back(n, p->value());
        else next.emplace_back(n);
    }
    items_ = std::move(next);
}

} // namespace valto::db
