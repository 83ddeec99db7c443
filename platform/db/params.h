#pragma once
// Named statement parameters; values are always sent bound, never spliced.

#include "platform/core/decimal.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <vector>

namespace valto::db {

class Param {
public:
    Param() = default;
    explicit Param(QString name, QVariant value = {}) : name_(std::move(name)), value_(std::move(value)) {}

    const QString &name() const { return name_; }
    const QVariant &value() const { return value_; }
    void setValue(const QVariant &v) { value_ = v; }
    void clear() { value_ = QVariant(); }
    bool isNull() const;

    void setAsString(const QString &v) { value_ = v; }
    void setAsInteger(qlonglong v) { value_ = v; }
    void setAsFloat(double v) { value_ = v; }
    void setAsDecimal(const Decimal &v) { value_ = QVariant::fromValue(v); }
    void setAsDate(const QDate &v) { value_ = v; }
    void setAsDateTime(const QDateTime &v) { value_ = v; }

    QString asString() const;
    qlonglong asInteger() const;
    double asFloat() const;
    Decimal asDecimal() const;
    QDateTime asDateTime() const;

private:
    QString name_;
    QVariant value_;
};

// An ordered list of parameters looked up by name without regard to case.
class Params {
public:
    Params() = default;
    Params(std::initializer_list<std::pair<QString, QVariant>> init);

    int count() const { return int(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    Param &operator[](int i) { return items_[size_t(i)]; }
    const Param &operator[](int i) const { return items_[size_t(i)]; }
    Param *find(const QString &name);
    const Param *find(const QString &name) const;
    // Throws when no parameter has that name.
    Param &byName(const QString &name);
    const Param &byName(const QString &name) const;
    Param &add(const QString &name, const QVariant &value = {});
    // Sets the value, adding the parameter when missing.
    void set(const QString &name, const QVariant &value);
    void clear() { items_.clear(); }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    // Keeps the values of names present in both, in the order of names.
    void reconcile(const QStringList &names);

private:
    std::vector<Param> items_;
};

} // namespace valto::db
