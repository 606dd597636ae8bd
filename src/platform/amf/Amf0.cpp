#include "platform/amf/Amf0.h"

#include "platform/amf/DecodedBlock.h"

#include <QStringEncoder>
#include <QVarLengthArray>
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
    case DecodeError::TooManyValues: return QStringLiteral("too many values");
    }
    return QString();
}

struct Decoder::Entry {
    Node node;             // while its block is being built
    Value value;           // once its block is done (next() hands out a block per value)
    qsizetype weight = 0;  // values it expands to
    int height = 0;        // nesting levels below it
    bool complete = false;
    bool built = false;    // value holds it
};

struct Decoder::ThreadBuffers {
    std::vector<Node> nodes;
    std::vector<Node> stack;
};

namespace {

// Buffers beyond this many entries are released after use rather than kept
// for the next message.
constexpr size_t kKeptEntries = 4096;
constexpr size_t kKeptNodes = 1 << 16;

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

// A text is not converted here: its node notes where its bytes lie, and the
// value converts them when asked.
Q_ALWAYS_INLINE bool Decoder::readText(qsizetype length, Type type, Node &out)
{
    if (!need(length))
        return false;
    const qsizetype offset = m_pos - m_spanStart;
    // Nodes note offsets in 32 bits; no message comes near that.
    if (offset + length > qsizetype(0xFFFFFFFF)) [[unlikely]]
        return fail(DecodeError::TooLarge, m_pos);
    out.type = type;
    out.first = quint32(offset);
    out.size = quint32(length);
    m_pos += length;
    return true;
}

bool Decoder::next(Value &out)
{
    if (m_error != DecodeError::None || atEnd())
        return false;
    m_spanStart = m_pos;
    m_buffers->nodes.clear();
    m_externals.clear();
    qsizetype weight = 0;
    Node root;
    if (!readValue(root, 0, weight))
        return false;
    const quint32 index = quint32(m_buffers->nodes.size());
    m_buffers->nodes.push_back(root);
    Values one;
    finish(&index, 1, m_pos, one, true);
    out = std::move(one.first());
    return true;
}

void Decoder::readAll(Values &out)
{
    m_spanStart = m_pos;
    m_buffers->nodes.clear();
    m_externals.clear();
    // A command message is a handful of values: name, transaction, and
    // a few arguments.
    QVarLengthArray<quint32, 8> roots;
    qsizetype spanEnd = m_pos;
    while (m_error == DecodeError::None && !atEnd()) {
        qsizetype weight = 0;
        Node root;
        if (!readValue(root, 0, weight))
            break;
        roots.append(quint32(m_buffers->nodes.size()));
        m_buffers->nodes.push_back(root);
        spanEnd = m_pos;
    }
    finish(roots.constData(), roots.size(), spanEnd, out, false);
}

void Decoder::finish(const quint32 *roots, qsizetype rootCount, qsizetype spanEnd, Values &out, bool keepReferences)
{
    std::vector<Node> &nodes = m_buffers->nodes;
    // Compounds that later values may refer to get a node of their own in
    // the block, so that their entries can hold values of it.
    std::vector<std::pair<Entry *, quint32>> kept;
    if (keepReferences) {
        for (Entry &e : m_references) {
            if (e.complete && !e.built) {
                kept.emplace_back(&e, quint32(nodes.size()));
                nodes.push_back(e.node);
            }
        }
    }
    // Numbers, booleans, null and undefined need no block.
    bool needed = !kept.empty();
    for (qsizetype i = 0; i < rootCount && !needed; ++i) {
        const Type t = nodes[roots[i]].type;
        needed = t != Type::Number && t != Type::Boolean && t != Type::Date && t != Type::Null
            && t != Type::Undefined && t != Type::Reference;
    }
    Value::Block *block = nullptr;
    if (needed) {
        block = Value::Block::create(nodes.data(), qsizetype(nodes.size()), m_data.data() + m_spanStart,
                                     spanEnd - m_spanStart, std::move(m_externals));
    }
    out.reserve(out.size() + rootCount);
    for (qsizetype i = 0; i < rootCount; ++i) {
        const Node &root = nodes[roots[i]];
        if (root.type == Type::Reference)
            out.append(block ? block->externals[root.first] : m_externals[root.first]);
        else
            out.append(Value::fromNode(block, block ? block->nodes() + roots[i] : &root));
    }
    for (const auto &[entry, index] : kept) {
        entry->value = Value::fromNode(block, block->nodes() + index);
        entry->built = true;
    }
    if (block)
        block->release();
    m_externals.clear();
    nodes.clear();
    if (nodes.capacity() > kKeptNodes)
        nodes.shrink_to_fit();
}

// Pushes the members of a compound on the thread's stack (nested compounds
// push and pop theirs above them); the caller moves them into the nodes, or
// pops them on an error.
bool Decoder::readMembers(quint8 marker, quint32 count, int depth, qsizetype &weight)
{
    std::vector<Node> &stack = m_buffers->stack;
    if (marker == quint8(Type::StrictArray)) {
        for (quint32 i = 0; i < count; ++i) {
            Node element;
            if (!readValue(element, depth + 1, weight))
                return false;
            stack.push_back(element);
        }
        return true;
    }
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
                return true;
            }
        }
        Node name;
        if (!readText(nameLength, Type::String, name))
            return false;
        Node value;
        if (!readValue(value, depth + 1, weight))
            return false;
        stack.push_back(name);
        stack.push_back(value);
    }
}

// out is a default (undefined) node on entry: every caller passes a new one.
bool Decoder::readValue(Node &out, int depth, qsizetype &weight)
{
    if (depth > m_limits.maxDepth)
        return fail(DecodeError::TooDeep, m_pos);
    m_deepest = qMax(m_deepest, depth);
    if (++m_expanded > m_limits.maxExpandedValues)
        return fail(DecodeError::TooManyValues, m_pos);
    ++weight;

    const qsizetype markerOffset = m_pos;
    quint8 marker = 0;
    if (!readU8(marker))
        return false;

    switch (marker) {
    case quint8(Type::Number): {
        if (!readDouble(out.number))
            return false;
        out.type = Type::Number;
        return true;
    }
    case quint8(Type::Boolean): {
        quint8 b = 0;
        if (!readU8(b))
            return false;
        out.type = Type::Boolean;
        out.boolean = b != 0;
        return true;
    }
    case quint8(Type::String): {
        quint16 length = 0;
        return readU16(length) && readText(length, Type::String, out);
    }
    case quint8(Type::LongString):
    case quint8(Type::XmlDocument): {
        quint32 length = 0;
        if (!readU32(length))
            return false;
        if (qsizetype(length) > m_data.size() - m_pos)
            return fail(DecodeError::TooLarge, markerOffset);
        return readText(qsizetype(length), Type(marker), out);
    }
    case quint8(Type::Null):
        out.type = Type::Null;
        return true;
    case quint8(Type::Undefined):
        out.type = Type::Undefined;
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
            return fail(DecodeError::TooManyValues, markerOffset);
        if (e.built) {
            // Decoded into an earlier block: the block being built keeps it.
            out.type = Type::Reference;
            out.first = quint32(m_externals.size());
            m_externals.push_back(e.value);
        } else {
            // The same members: the node is copied, they are not.
            out = e.node;
        }
        return true;
    }
    case quint8(Type::Object):
    case quint8(Type::EcmaArray):
    case quint8(Type::TypedObject):
    case quint8(Type::StrictArray): {
        Node className;
        quint32 count = 0;
        if (marker == quint8(Type::TypedObject)) {
            quint16 length = 0;
            if (!readU16(length) || !readText(length, Type::String, className))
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
        // Every element takes at least one byte.
        if (marker == quint8(Type::StrictArray) && qsizetype(count) > m_data.size() - m_pos)
            return fail(DecodeError::TooLarge, markerOffset);
        std::vector<Node> &stack = m_buffers->stack;
        const size_t base = stack.size();
        if (marker == quint8(Type::TypedObject))
            stack.push_back(className);
        // The ECMA array's count is only a hint; the end marker decides.
        const bool read = readMembers(marker, count, depth, inner);
        if (read) {
            std::vector<Node> &nodes = m_buffers->nodes;
            out.type = Type(marker);
            out.first = quint32(nodes.size());
            const size_t members = stack.size() - base;
            out.size = quint32(marker == quint8(Type::StrictArray) ? members
                               : marker == quint8(Type::TypedObject) ? (members - 1) / 2 : members / 2);
            nodes.insert(nodes.end(), stack.begin() + qsizetype(base), stack.end());
        }
        stack.resize(base);
        if (base == 0 && stack.capacity() > kKeptNodes)
            stack.shrink_to_fit();
        if (!read)
            return false;
        weight += inner;
        Entry &e = m_references[slot];
        e.node = out;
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
        out.type = Type::Date;
        out.number = ms;
        out.timezone = qint16(tz);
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
    Decoder decoder(data, limits);
    decoder.readAll(result.values);
    result.error = decoder.error();
    result.errorOffset = decoder.errorOffset();
    return result;
}

} // namespace zavri::amf
