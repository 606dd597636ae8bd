#include "platform/rtmp/ClientMethods.h"

namespace zavri::rtmp {

void ClientMethodTable::setVoid(const QString &name, VoidMethod method)
{
    m_methods.insert(name, [method = std::move(method)](const amf::Values &args) {
        method(args);
        return amf::Value();
    });
}

bool ClientMethodTable::invoke(const QString &name, const amf::Values &args, amf::Value *result) const
{
    auto it = m_methods.constFind(name);
    if (it == m_methods.constEnd())
        return false;
    // A copy: the method may change the table (or drop its owner's entry).
    const Method method = it.value();
    amf::Value r = method(args);
    if (result)
        *result = r;
    return true;
}

} // namespace zavri::rtmp
