// fuzz-links: zavri_amf
// Feeds arbitrary bytes to the AMF0 decoder. Whatever decodes must survive
// every conversion, decode alike value by value, and encode to bytes that
// decode again; a second round of encoding gives exactly the same bytes.
#include "platform/amf/Amf0.h"

#include <cstdint>
#include <cstdlib>

using namespace zavri::amf;

namespace {

void touch(const Value &v)
{
    (void)v.toText();
    (void)v.toDouble();
    (void)v.toInt32();
    (void)v.toUint32();
    (void)v.toList();
    (void)v.toVariant();
    (void)v.property(QStringLiteral("code"));
    (void)v.at(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DecodeLimits limits;
    limits.maxExpandedValues = 1 << 14;  // keeps each run quick

    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const DecodeResult first = decodeAll(bytes, limits);
    if (!first.ok()) {
        if (first.errorOffset < 0 || first.errorOffset > qsizetype(size))
            std::abort();
        return 0;
    }
    for (const Value &v : first.values)
        touch(v);

    // Value by value (a block each, references reaching into earlier ones)
    // the same values come out.
    {
        Decoder decoder(bytes, limits);
        Values one;
        Value v;
        while (decoder.next(v))
            one.append(v);
        if (decoder.error() != DecodeError::None || one != first.values)
            std::abort();
    }

    const QByteArray encoded = encodeAll(first.values);
    const DecodeResult second = decodeAll(encoded, limits);
    if (!second.ok() || second.values.size() != first.values.size())
        std::abort();
    if (encodeAll(second.values) != encoded)
        std::abort();
    return 0;
}
