#pragma once

#include "platform/amf/AmfValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace zavri::amf {

// ---- encoding -------------------------------------------------------------

// Appends the AMF0 form of value to out. Texts are UTF-8; a String longer
// than 65535 bytes goes out as a long string. Property names longer than 65535
// bytes are cut at a character boundary (no peer sends or expects such names).
void encode(const Value &value, QByteArray &out);
QByteArray encode(const Value &value);
// The values one after another, as in the body of a command message.
QByteArray encodeAll(const Values &values);

// ---- decoding -------------------------------------------------------------

enum class DecodeError {
    None,
    Truncated,          // the buffer ends inside a value
    UnknownMarker,      // a marker that AMF0 does not define or we do not accept
    Amf3Switch,         // 0x11: the peer switched to AMF3, which we do not speak
    UnexpectedObjectEnd,// 0x09 outside an object
    BadReference,       // a reference to no object, or to one still being read
    TooDeep,            // nesting beyond the limit
    TooLarge,           // a count larger than the bytes left
    TooManyValues,      // more values than DecodeLimits::maxExpandedValues
};

QString errorText(DecodeError error);

struct DecodeLimits {
    // Nesting depth of the decoded values, references resolved included, so
    // that code walking a result recursively stays within its stack.
    int maxDepth = 64;
    // Bound on the number of values a message expands to once references are
    // resolved (a small message could otherwise fan out exponentially for
    // whoever walks the result).
    qsizetype maxExpandedValues = 1 << 20;
};

struct DecodeResult;

// Reads AMF0 values one after another from a byte buffer. The buffer must
// outlive the decoder; the values read do not need it (they keep a copy of
// their bytes). Object references are numbered across all values read
// by one decoder, as within one message. After an error the decoder stays in
// the error state; it never reads outside the buffer.
class Decoder {
public:
    explicit Decoder(QByteArrayView data, const DecodeLimits &limits = {});
    ~Decoder();
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    // Reads the next value into out. Returns false at the end of the buffer
    // (error() == None) or on an error.
    bool next(Value &out);

    bool atEnd() const { return m_pos >= m_data.size(); }
    qsizetype position() const { return m_pos; }
    DecodeError error() const { return m_error; }
    // Offset of the byte where the error was found.
    qsizetype errorOffset() const { return m_errorOffset; }

private:
    friend DecodeResult decodeAll(QByteArrayView data, const DecodeLimits &limits);
    using Node = Value::Node;

    // A compound read so far, for references to it.
    struct Entry;

    // Buffers of this thread that decoders reuse from one message to the
    // next: the nodes of the block being built, and the stack the members
    // of a compound gather on before they move next to each other.
    struct ThreadBuffers;

    static std::vector<Entry> &spareReferences();
    bool fail(DecodeError error, qsizetype offset);
    bool need(qsizetype bytes);
    bool readU8(quint8 &v);
    bool readU16(quint16 &v);
    bool readU32(quint32 &v);
    bool readDouble(double &v);
    bool readText(qsizetype length, Type type, Node &out);
    bool readValue(Node &out, int depth, qsizetype &weight);
    bool readMembers(quint8 marker, quint32 count, int depth, qsizetype &weight);
    // Reads the values up to the end or an error into out, all in one block.
    void readAll(Values &out);
    // Makes the block of the nodes read since m_spanStart, up to spanEnd in
    // the bytes, and the values of the roots (indexes into the nodes).
    void finish(const quint32 *roots, qsizetype rootCount, qsizetype spanEnd, Values &out, bool keepReferences);

    QByteArrayView m_data;
    DecodeLimits m_limits;
    qsizetype m_pos = 0;
    qsizetype m_spanStart = 0;
    qsizetype m_expanded = 0;
    int m_deepest = 0;
    DecodeError m_error = DecodeError::None;
    qsizetype m_errorOffset = -1;
    std::vector<Entry> m_references;
    std::vector<Value> m_externals;
    ThreadBuffers *m_buffers = nullptr;
};

struct DecodeResult {
    Values values;
    DecodeError error = DecodeError::None;
    qsizetype errorOffset = -1;
    bool ok() const { return error == DecodeError::None; }
};

// Decodes every value of the buffer; on an error the values read before it
// are kept in values and error/errorOffset tell what went wrong.
DecodeResult decodeAll(QByteArrayView data, const DecodeLimits &limits = {});

} // namespace zavri::amf
