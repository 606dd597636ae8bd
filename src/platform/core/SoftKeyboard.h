#pragma once

#include <QtGlobal>

#include <optional>

namespace zavri {

// Whether text is typed on an on-screen keyboard that covers part of the
// window. Phones have one, and screens drop the input focus after sending to
// close it; a desktop user types on a real keyboard and keeps the focus to
// type the next line at once. QT_IM_MODULE=qtvirtualkeyboard counts as one.
// Tests set the answer with setSoftKeyboardForTesting().
inline std::optional<bool> &softKeyboardOverride()
{
    static std::optional<bool> value;
    return value;
}

inline bool hasSoftKeyboard()
{
    if (const std::optional<bool> &forced = softKeyboardOverride())
        return *forced;
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    return true;
#else
    return qgetenv("QT_IM_MODULE") == "qtvirtualkeyboard";
#endif
}

inline void setSoftKeyboardForTesting(std::optional<bool> present)
{
    softKeyboardOverride() = present;
}

} // namespace zavri
