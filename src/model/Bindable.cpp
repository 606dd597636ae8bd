#include "model/Bindable.h"

namespace zavri {

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isValid() != b.isValid())
        return false;
    if (!a.isValid())
        return true;
    const bool aObject = a.metaType().flags() & QMetaType::PointerToQObject;
    const bool bObject = b.metaType().flags() & QMetaType::PointerToQObject;
    if (aObject || bObject) // objects by identity, whatever pointer type holds them
        return aObject == bObject && a.value<QObject *>() == b.value<QObject *>();
    if (a.metaType() != b.metaType())
        return false;
    if (a.metaType().id() == QMetaType::QString)
        return sameText(a.toString(), b.toString());
    return a == b;
}

void HeldValue::set(const QVariant &v)
{
    m_value = v;
    m_isObject = v.isValid() && (v.metaType().flags() & QMetaType::PointerToQObject);
    m_object = m_isObject ? v.value<QObject *>() : nullptr;
}

QVariant HeldValue::get() const
{
    if (m_isObject && !m_object)
        return QVariant();
    return m_value;
}

} // namespace zavri
