#include "platform/amf/Amf0.h"

#include <QStringEncoder>
#include <QtEndian>

#include <cstring>
#include <iterator>
#include <utility>

namespace zavri::amf {

namespace {

constexpr quint8 kObjectEndMarker = 0x09;
constexpr quint8 kAmf3Switch = 0x11;
constexpr qsizetype kCommandGuess = 512;

void putU8(QByteArray &out, quint8 v)
{
    out.append(char(v));
}

void putU16(QByteArray &out, quint16 v)
{
    char b[2];
    qToBigEndian(v, b);
    out.append(b, 2);
}

void putU32(QByteArray &out, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

void putDouble(QByteArray &out, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    char b[8];
    qToBigEndian(bits, b);
    out.append(b, 8);
}

// Appends text as UTF-8 straight into out (no temporary array per text) and
// returns the number of bytes written.
qsizetype appendUtf8(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    QStringEncoder encoder(QStringEncoder::Utf8);
    out.resize(start + encoder.requiredSpace(text.size()));
    char *begin = out.data() + start;
    char *end = encoder.appendToBuffer(begin, text);
    out.resize(end - out.constData());
    return end - begin;
}

void patchU16(QByteArray &out, qsizetype at, quint16 v)
{
    qToBigEndian(v, out.data() + at);
}

// A UTF-8 text with a 16-bit length; longer texts are cut at a character
// boundary so the length field stays true.
void putShortUtf8(QByteArray &out, const QString &text)
{
    const qsizetype lengthAt = out.size();
    putU16(out, 0);
    qsizetype length = appendUtf8(out, text);
    if (length > 0xFFFF) {
        qsizetype cut = lengthAt + 2 + 0xFFFF;
        while (cut > lengthAt + 2 && (quint8(out.at(cut)) & 0xC0) == 0x80)
            --cut;
        out.truncate(cut);
        length = cut - lengthAt - 2;
    }
    patchU16(out, lengthAt, quint16(length));
}

// A string value: the short form while it fits, else the long form.
void putText(QByteArray &out, Type type, const QString &text)
{
    const qsizetype markerAt = out.size();
    if (type == Type::String) {
        putU8(out, quint8(Type::String));
        putU16(out, 0);
        const qsizetype length = appendUtf8(out, text);
        if (length <= 0xFFFF) {
            patchU16(out, markerAt + 1, quint16(length));
            return;
        }
        // Too long for 16 bits after all: widen the length field.
        out.insert(markerAt + 1, 2, '\0');
        type = Type::LongString;
        out[markerAt] = char(quint8(type));
        qToBigEndian(quint32(length), out.data() + markerAt + 1);
        return;
    }
    putU8(out, quint8(type));
    putU32(out, 0);
    const qsizetype length = appendUtf8(out, text);
    qToBigEndian(quint32(length), out.data() + markerAt + 1);
}

void putProperties(QByteArray &out, const Properties &properties)
{
    for (const Property &p : properties) {
        putShortUtf8(out, p.name);
        encode(p.value, out);
    }
    putU16(out, 0);
    putU8(out, kObjectEndMarker);
}

} // namespace

void encode(const Value &value, QByteArray &out)
{
    switch (value.type()) {
    case Type::Number:
        putU8(out, quint8(Type::Number));
        putDouble(out, value.number());
        return;
    case Type::Boolean:
        putU8(out, quint8(Type::Boolean));
        putU8(out, value.boolean() ? 1 : 0);
        return;
    case Type::String:
    case Type::LongString:
    case Type::XmlDocument:
        putText(out, value.type(), value.text());
        return;
    case Type::Object:
        putU8(out, quint8(Type::Object));
        putProperties(out, value.properties());
        return;
    case Type::Null:
        putU8(out, quint8(Type::Null));
        return;
    case Type::Undefined:
        putU8(out, quint8(Type::Undefined));
        return;
    case Type::Reference:
        putU8(out, quint8(Type::Reference));
        putU16(out, value.referenceIndex());
        return;
    case Type::EcmaArray:
        putU8(out, quint8(Type::EcmaArray));
        putU32(out, quint32(value.properties().size()));
        putProperties(out, value.properties());
        return;
    case Type::ObjectEnd:
        putU8(out, kObjectEndMarker);
        return;
    case Type::StrictArray:
        putU8(out, quint8(Type::StrictArray));
        putU32(out, quint32(value.elements().size()));
        for (const Value &v : value.elements())
            encode(v, out);
        return;
    case Type::Date:
        putU8(out, quint8(Type::Date));
        putDouble(out, value.number());
        putU16(out, quint16(value.timezone()));
        return;
    case Type::TypedObject:
        putU8(out, quint8(Type::TypedObject));
        putShortUtf8(out, value.className());
        putProperties(out, value.properties());
        return;
    }
}

QByteArray encode(const Value &value)
{
    QByteArray out;
    encode(value, out);
    return out;
}

QByteArray encodeAll(const Values &values)
{
    // Room for a typical command message up front; larger ones grow
    // geometrically. (Measuring the texts first to size the output exactly
    // costs more than the few reallocations it saves.)
    QByteArray out;
    out.reserve(kCommandGuess);
    for (const Value &v : values)
        encode(v, out);
    return out;
}

QString errorText(DecodeError error)
{
    switch (error) {
    case DecodeError::None: return QStringLiteral("no error");
    case DecodeError::Truncated: return QStringLiteral("truncated value");
    case DecodeError::UnknownMarker: return QStringLiteral("unknown or unsupported type marker");
    case DecodeError::Amf3Switch: return QStringLiteral("AMF3 values are not supported");
    case DecodeError::UnexpectedObjectEnd: return QStringLiteral("object end outside an object");
    case DecodeError::BadReference: return QStringLiteral("reference to no complete object");
    case DecodeError::TooDeep: return QStringLiteral("values nested too deeply");
    case DecodeError::TooLarge: return QStringLiteral("count or size beyond the data");
    }
    return QString();
}

// Short texts recur from message to message: property names, and values
// such as flags, codes and room numbers. A small direct-mapped table of the
// texts recently decoded on this thread hands out the QString already built
// (implicitly shared) instead of converting and allocating again. Longer
// texts, and texts that miss, are converted straight from the buffer.
struct Decoder::ThreadBuffers {
    static constexpr qsizetype kMaxCachedText = 16;
    static constexpr size_t kSlots = 512;

    // A text of 1 to 16 bytes, exactly: two loads that together cover every
    // byte (overlapping where the text is shorter than both).
    struct Key {
        quint64 head = 0;
        quint64 tail = 0;
        qsizetype length = -1;
        bool operator==(const Key &) const = default;
    };

    static Key keyOf(const char *utf8, qsizetype length)
    {
        Key k;
        k.length = length;
        if (length >= 8) {
            k.head = qFromUnaligned<quint64>(utf8);
            k.tail = qFromUnaligned<quint64>(utf8 + length - 8);
        } else if (length >= 4) {
            k.head = qFromUnaligned<quint32>(utf8);
            k.tail = qFromUnaligned<quint32>(utf8 + length - 4);
        } else {
            k.head = quint8(utf8[0]) | quint64(quint8(utf8[length / 2])) << 8
                | quint64(quint8(utf8[length - 1])) << 16;
        }
        return k;
    }

    static size_t slotOf(const Key &k)
    {
        const quint64 h = (k.head * 0x9E3779B97F4A7C15ull) ^ (k.tail * 0xC2B2AE3D27D4EB4Full) ^ quint64(k.length);
        return size_t(((h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull) >> 40) % kSlots;
    }

    QString text(const char *utf8, qsizetype length)
    {
        if (length == 0 || length > kMaxCachedText)
            return QString::fromUtf8(utf8, length);
        const Key key = keyOf(utf8, length);
        Slot &slot = recent[slotOf(key)];
        if (!(slot.key == key)) {
            slot.text = QString::fromUtf8(utf8, length);
            slot.key = key;
        }
        return slot.text;
    }

    struct Slot {
        Key key;
        QString text;
    };
    Slot recent[kSlots];
    std::vector<Property> properties;
};

namespace {

// Buffers beyond this many entries are released after use rather than kept
// for the next message.
constexpr size_t kKeptEntries = 4096;

} // namespace

std::vector<Decoder::Entry> &Decoder::spareReferences()
{
    static thread_local std::vector<Entry> spare;
    return spare;
}

Decoder::Decoder(QByteArrayView data, const DecodeLimits &limits)
    : m_data(data), m_limits(limits)
{
    static thread_local ThreadBuffers buffers;
    m_buffers = &buffers;
    // The reference table of the previous decoder on this thread, emptied,
    // keeps its capacity (a decoder alive meanwhile starts with a new one).
    m_references.swap(spareReferences());
}

Decoder::~Decoder()
{
    m_references.clear();
    std::vector<Entry> &spare = spareReferences();
    if (m_references.capacity() <= kKeptEntries && m_references.capacity() > spare.capacity())
        m_references.swap(spare);
}

bool Decoder::fail(DecodeError error, qsizetype offset)
{
    if (m_error == DecodeError::None) {
        m_error = error;
        m_errorOffset = offset;
    }
    return false;
}

Q_ALWAYS_INLINE bool Decoder::need(qsizetype bytes)
{
    if (bytes < 0 || bytes > m_data.size() - m_pos) [[unlikely]]
        return fail(DecodeError::Truncated, m_pos);
    return true;
}

Q_ALWAYS_INLINE bool Decoder::readU8(quint8 &v)
{
    if (!need(1))
        return false;
    v = quint8(m_data[m_pos]);
    m_pos += 1;
    return true;
}

Q_ALWAYS_INLINE bool Decoder::readU16(quint16 &v)
{
    if (!need(2))
        return false;
    v = qFromBigEndian<quint16>(m_data.data() + m_pos);
    m_pos += 2;
    return true;
}

Q_ALWAYS_INLINE bool Decoder::readU32(quint32 &v)
{
    if (!need(4))
        return false;
    v = qFromBigEndian<quint32>(m_data.data() + m_pos);
    m_pos += 4;
    return true;
}

Q_ALWAYS_INLINE bool Decoder::readDouble(double &v)
{
    if (!need(8))
        return false;
    const quint64 bits = qFromBigEndian<quint64>(m_data.data() + m_pos);
    std::memcpy(&v, &bits, sizeof v);
    m_pos += 8;
    return true;
}

Q_ALWAYS_INLINE bool Decoder::readUtf8(qsizetype length, QString &out)
{
    if (!need(length))
        return false;
    out = m_buffers->text(m_data.data() + m_pos, length);
    m_pos += length;
    return true;
}

bool Decoder::next(Value &out)
{
    if (m_error != DecodeError::None || atEnd())
        return false;
    qsizetype weight = 0;
    Value v;
    if (!readValue(v, 0, weight))
        return false;
    out = std::move(v);
    return true;
}

bool Decoder::readProperties(Properties &out, int depth, qsizetype &weight)
{
    // The properties gather on the thread's stack (nested objects above
    // them) and move into a list of exact size at the end marker; whatever
    // this level pushed is popped on every way out.
    std::vector<Property> &stack = m_buffers->properties;
    const size_t base = stack.size();
    struct Pop {
        std::vector<Property> &stack;
        size_t base;
        ~Pop()
        {
            stack.erase(stack.begin() + qsizetype(base), stack.end());
            if (base == 0 && stack.capacity() > kKeptEntries)
                stack.shrink_to_fit();
        }
    } pop{stack, base};

    for (;;) {
        quint16 nameLength = 0;
        if (!readU16(nameLength))
            return false;
        if (nameLength == 0) {
            // An empty name followed by the end marker closes the object;
            // an empty name before any other value is an ordinary property.
            if (!need(1))
                return false;
            if (quint8(m_data[m_pos]) == kObjectEndMarker) {
                m_pos += 1;
                out = Properties(std::make_move_iterator(stack.begin() + qsizetype(base)),
                                 std::make_move_iterator(stack.end()));
                return true;
            }
        }
        QString name;
        if (!readUtf8(nameLength, name))
            return false;
        // Read into a local: nested objects may grow (move) the stack.
        Value value;
        if (!readValue(value, depth + 1, weight))
            return false;
        stack.push_back(Property{std::move(name), std::move(value)});
    }
}

// out is a default (undefined) value on entry: every caller passes a new one.
bool Decoder::readValue(Value &out, int depth, qsizetype &weight)
{
    if (depth > m_limits.maxDepth)
        return fail(DecodeError::TooDeep, m_pos);
    m_deepest = qMax(m_deepest, depth);
    if (++m_expanded > m_limits.maxExpandedValues)
        return fail(DecodeError::TooLarge, m_pos);
    ++weight;

    const qsizetype markerOffset = m_pos;
    quint8 marker = 0;
    if (!readU8(marker))
        return false;

    switch (marker) {
    case quint8(Type::Number): {
        if (!readDouble(out.m_number))
            return false;
        out.m_type = Type::Number;
        return true;
    }
    case quint8(Type::Boolean): {
        quint8 b = 0;
        if (!readU8(b))
            return false;
        out = Value(b != 0);
        return true;
    }
    case quint8(Type::String): {
        // Straight into the value: the text is the one member a string has.
        quint16 length = 0;
        if (!readU16(length) || !readUtf8(length, out.m_text))
            return false;
        out.m_type = Type::String;
        return true;
    }
    case quint8(Type::LongString):
    case quint8(Type::XmlDocument): {
        quint32 length = 0;
        QString text;
        if (!readU32(length))
            return false;
        if (qsizetype(length) > m_data.size() - m_pos)
            return fail(DecodeError::TooLarge, markerOffset);
        if (!readUtf8(qsizetype(length), text))
            return false;
        out = marker == quint8(Type::LongString) ? Value::longString(std::move(text))
                                                 : Value::xmlDocument(std::move(text));
        return true;
    }
    case quint8(Type::Null):
        out = Value::null();
        return true;
    case quint8(Type::Undefined):
        out = Value::undefined();
        return true;
    case quint8(Type::Reference): {
        quint16 index = 0;
        if (!readU16(index))
            return false;
        if (index >= m_references.size() || !m_references[index].complete)
            return fail(DecodeError::BadReference, markerOffset);
        const Entry &e = m_references[index];
        // A copy of the referenced value lands here: its nesting adds to this
        // depth, and its values count again for whoever walks the result.
        if (depth + e.height > m_limits.maxDepth)
            return fail(DecodeError::TooDeep, markerOffset);
        m_deepest = qMax(m_deepest, depth + e.height);
        m_expanded += e.weight;
        weight += e.weight;
        if (m_expanded > m_limits.maxExpandedValues)
            return fail(DecodeError::TooLarge, markerOffset);
        out = e.value;
        return true;
    }
    case quint8(Type::Object):
    case quint8(Type::EcmaArray):
    case quint8(Type::TypedObject):
    case quint8(Type::StrictArray): {
        QString className;
        quint32 count = 0;
        if (marker == quint8(Type::TypedObject)) {
            quint16 length = 0;
            if (!readU16(length) || !readUtf8(length, className))
                return false;
        } else if (marker == quint8(Type::EcmaArray) || marker == quint8(Type::StrictArray)) {
            if (!readU32(count))
                return false;
        }
        // The slot is taken before the members are read: references count
        // complex values in the order their markers appear.
        const size_t slot = m_references.size();
        m_references.push_back(Entry{});
        qsizetype inner = 0;
        const int outerDeepest = m_deepest;
        m_deepest = depth;
        if (marker == quint8(Type::StrictArray)) {
            // Every element takes at least one byte.
            if (qsizetype(count) > m_data.size() - m_pos)
                return fail(DecodeError::TooLarge, markerOffset);
            // Sized once; nothing else touches the list while its elements
            // are read into place.
            Values elements(static_cast<qsizetype>(count));
            Value *element = elements.data();
            for (quint32 i = 0; i < count; ++i) {
                if (!readValue(element[i], depth + 1, inner))
                    return false;
            }
            out = Value::strictArray(std::move(elements));
        } else {
            // The ECMA array's count is only a hint; the end marker decides.
            Properties properties;
            if (!readProperties(properties, depth, inner))
                return false;
            if (marker == quint8(Type::Object))
                out = Value::object(std::move(properties));
            else if (marker == quint8(Type::EcmaArray))
                out = Value::ecmaArray(std::move(properties));
            else
                out = Value::typedObject(std::move(className), std::move(properties));
        }
        weight += inner;
        Entry &e = m_references[slot];
        e.value = out;
        e.weight = inner + 1;
        e.height = m_deepest - depth;
        e.complete = true;
        m_deepest = qMax(outerDeepest, m_deepest);
        return true;
    }
    case quint8(Type::Date): {
        double ms = 0;
        quint16 tz = 0;
        if (!readDouble(ms) || !readU16(tz))
            return false;
        out = Value::date(ms, qint16(tz));
        return true;
    }
    case kObjectEndMarker:
        return fail(DecodeError::UnexpectedObjectEnd, markerOffset);
    case kAmf3Switch:
        return fail(DecodeError::Amf3Switch, markerOffset);
    default:
        return fail(DecodeError::UnknownMarker, markerOffset);
    }
}

DecodeResult decodeAll(QByteArrayView data, const DecodeLimits &limits)
{
    DecodeResult result;
    // A command message is a handful of values: name, transaction, and
    // a few arguments.
    result.values.reserve(4);
    Decoder decoder(data, limits);
    Value v;
    while (decoder.next(v))
        result.values.append(std::move(v));
    result.error = decoder.error();
    result.errorOffset = decoder.errorOffset();
    return result;
}

} // namespace zavri::amf
