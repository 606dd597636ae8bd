#pragma once

#include "platform/amf/AmfValue.h"

#include <QHash>
#include <QString>

#include <functional>

namespace zavri::rtmp {

// The methods the server may invoke on a connection's client object, by exact
// name (upper and lower case matter). A method gets the server's positional
// arguments and returns the value that goes back as the result of the
// server's call (undefined where it has none).
//
//   table.set("read", [this](const amf::Values &a) {
//       onRead(arg<QString>(a, 0), arg<QString>(a, 1), arg<qint32>(a, 7, -1));
//       return amf::Value();
//   });
class ClientMethodTable {
public:
    using Method = std::function<amf::Value(const amf::Values &args)>;
    using VoidMethod = std::function<void(const amf::Values &args)>;

    void set(const QString &name, Method method) { m_methods.insert(name, std::move(method)); }
    // A method without a result.
    void setVoid(const QString &name, VoidMethod method);
    void remove(const QString &name) { m_methods.remove(name); }
    void clear() { m_methods.clear(); }
    bool contains(const QString &name) const { return m_methods.contains(name); }

    // Runs the method; false when there is none of that name. The table may
    // be changed by the method itself.
    bool invoke(const QString &name, const amf::Values &args, amf::Value *result = nullptr) const;

private:
    QHash<QString, Method> m_methods;
};

// Argument i converted to the parameter's type with amf::Value's conversions,
// or def when the server sent fewer arguments. Supported types: QString
// (toText: null and undefined stay a null text), qint32, quint32, double,
// bool, amf::Values (toList) and amf::Value (as sent).
template <typename T>
T arg(const amf::Values &args, qsizetype i, const T &def = T());

template <>
inline QString arg<QString>(const amf::Values &args, qsizetype i, const QString &def)
{
    return i >= 0 && i < args.size() ? args.at(i).toText() : def;
}
template <>
inline qint32 arg<qint32>(const amf::Values &args, qsizetype i, const qint32 &def)
{
    return i >= 0 && i < args.size() ? args.at(i).toInt32() : def;
}
template <>
inline quint32 arg<quint32>(const amf::Values &args, qsizetype i, const quint32 &def)
{
    return i >= 0 && i < args.size() ? args.at(i).toUint32() : def;
}
template <>
inline double arg<double>(const amf::Values &args, qsizetype i, const double &def)
{
    return i >= 0 && i < args.size() ? args.at(i).toDouble() : def;
}
template <>
inline bool arg<bool>(const amf::Values &args, qsizetype i, const bool &def)
{
    if (i < 0 || i >= args.size())
        return def;
    const amf::Value &v = args.at(i);
    if (v.isBoolean())
        return v.boolean();
    if (v.isString())
        return !v.text().isEmpty();
    if (v.isNumber())
        return v.number() != 0 && v.number() == v.number();
    return v.hasProperties() || v.isList();
}
template <>
inline amf::Values arg<amf::Values>(const amf::Values &args, qsizetype i, const amf::Values &def)
{
    return i >= 0 && i < args.size() ? args.at(i).toList() : def;
}
template <>
inline amf::Value arg<amf::Value>(const amf::Values &args, qsizetype i, const amf::Value &def)
{
    return i >= 0 && i < args.size() ? args.at(i) : def;
}

} // namespace zavri::rtmp
