#pragma once

// Helpers shared by the records and registries for their announced fields:
// the comparison that decides whether a write is a change, and the macros
// that write the read/write accessor pairs.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace zavri {

// Texts compare by content, and a null text differs from an empty one.
inline bool sameText(const QString &a, const QString &b)
{
    return a.isNull() == b.isNull() && a == b;
}

// Strict comparison of loosely typed values: same type and same value;
// objects by identity, texts as sameText().
bool sameValue(const QVariant &a, const QVariant &b);

// An untyped field that may hold a record: when the record is destroyed the
// field reads as null instead of pointing at freed memory.
class HeldValue
{
public:
    HeldValue() = default;
    explicit HeldValue(const QVariant &v) { set(v); }
    void set(const QVariant &v);
    QVariant get() const;

private:
    QVariant m_value;
    QPointer<QObject> m_object;
    bool m_isObject = false;
};

} // namespace zavri

// Accessors of an announced text field of a record: ZAVRI_RECORD_TEXT(title,
// Title) writes title(), setTitle() and the storage m_title. The class
// declares the Q_PROPERTY, the titleChanged() signal and propertyChange()
// itself (moc needs to see them); the setter compares and announces.
#define ZAVRI_RECORD_TEXT(getter, Suffix)                                                       \
public:                                                                                         \
    QString getter() const { return m_##getter; }                                               \
    void set##Suffix(const QString &value)                                                      \
    {                                                                                           \
        if (::zavri::sameText(m_##getter, value))                                               \
            return;                                                                             \
        const QString old = m_##getter;                                                         \
        m_##getter = value;                                                                     \
        emit getter##Changed();                                                                 \
        emit propertyChange(QStringLiteral(#getter), QVariant(old), QVariant(value));           \
    }                                                                                           \
                                                                                                \
private:                                                                                        \
    QString m_##getter = QStringLiteral("");
