/*
 * Pins down how AMF0 values turn into bytes and back, using hand-written hex as the reference and
 * helper-built messages where nesting and references matter. Encoding and decoding are first
 * checked separately against fixed bytes, then chained so that a decoded value must encode to the
 * same bytes again. The remaining tests cover reference resolution, property lookup, lifetime of
 * decoded data, and failures, where both the error kind and the byte offset count. decodeAll reads
 * a whole message at once and Decoder reads it value by value, and several tests require the two
 * to agree.
 */
#include "platform/amf/Amf0.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using namespace zavri::amf;

// Qt Test keeps table columns as QVariant, so a type used in addColumn and QFETCH has to be known
// to the meta-type system.
Q_DECLARE_METATYPE(zavri::amf::Value)
Q_DECLARE_METATYPE(zavri::amf::DecodeError)

namespace {

QByteArray hex(const QByteArray &text)
{
    // fromHex skips characters that are not hex digits, and adjacent string literals are joined
    // before the call, so the tables can split bytes into fields freely.
    return QByteArray::fromHex(text);
}

QString show(const Values &values)
{
    QStringList parts;
    for (const Value &v : values)
        parts.append(debugText(v));
    return parts.join(QLatin1String(" | "));
}

// A command message body as a media server sends it: name, transaction id,
// a properties object and an information object.
QByteArray connectResultMessage()
{
    return encodeAll({
        Value("_result"),
        Value(1.0),
        Value::object({{"fmsVer", Value("FMS/3,5,7,7009")}, {"capabilities", Value(31.0)}, {"mode", Value(1.0)}}),
        Value::object({{"level", Value("status")},
                       {"code", Value("NetConnection.Connect.Success")},
                       {"description", Value("Connection succeeded.")},
                       {"data", Value::ecmaArray({{"version", Value("3,5,7,7009")}})},
                       {"objectEncoding", Value(0.0)}}),
    });
}

// Every kind of value in one message, with a reference and nesting.
QByteArray everyKindMessage()
{
    // These ten values take positions 0 to 9 in the decoded list. The array appended below becomes
    // position 10, and tests rely on these positions, such as 5 for the date and 8 for the typed
    // object.
    QByteArray out = encodeAll({
        Value(-2.5),
        Value(true),
        Value("中文 text"),
        Value::null(),
        Value::undefined(),
        Value::date(1.5e12, -60),
        Value::longString("long"),
        Value::xmlDocument("<a b=\"1\"/>"),
        Value::typedObject("User", {{"U_ID", Value("7")}, {"LEVEL", Value(3)}}),
        Value::ecmaArray({{"0", Value("x")}, {"1", Value(Values{Value(1), Value::null()})}}),
    });
    // A strict array whose second element refers back to the typed object:
    // complex values count in marker order (0 the typed object, 1 the ECMA
    // array, 2 the strict array inside it, 3 this array).
    out += hex("0a00000002" "05" "070000");
    return out;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it fills
// the table for the slot of the same name, which then runs once per row.
class TestAmf0 : public QObject {
    Q_OBJECT

private slots:
    void encodesByteExact_data();
    void encodesByteExact();
    void decodesByteExact_data();
    void decodesByteExact();
    void roundTrips_data();
    void roundTrips();
    void longStringsSwitchAtLimit();
    void resolvesReferences();
    void findsPropertiesByName_data();
    void findsPropertiesByName();
    void decodedValuesKeepTheirBytes();
    void rejectsBadInput_data();
    void rejectsBadInput();
    void truncatedAtEveryOffsetFails_data();
    void truncatedAtEveryOffsetFails();
    void keepsValuesBeforeError();
    void boundsReferenceFanOut();
};

// Each row pairs a value with its complete encoding: one marker byte, then the payload with
// multi-byte numbers in big-endian order. The hex is written by hand, so an error shared by
// encoder and decoder cannot hide here as it could in a round trip.
void TestAmf0::encodesByteExact_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("number 0") << Value(0.0) << hex("000000000000000000");
    QTest::newRow("number 1") << Value(1.0) << hex("003ff0000000000000");
    // The sign bit and exponent 1 + 1023 = 0x400 give c00, and the fraction of 1.25 gives the
    // following 4, hence c004.
    QTest::newRow("number -2.5") << Value(-2.5) << hex("00c004000000000000");
    QTest::newRow("number 1935") << Value(1935) << hex("00409e3c0000000000");
    QTest::newRow("true") << Value(true) << hex("0101");
    QTest::newRow("false") << Value(false) << hex("0100");
    QTest::newRow("string") << Value("connect") << hex("020007636f6e6e656374");
    QTest::newRow("empty string") << Value("") << hex("020000");
    // The length counts UTF-8 bytes, not characters: this single character has length 3.
    QTest::newRow("utf-8 string") << Value(QString::fromUtf8("中")) << hex("020003e4b8ad");
    QTest::newRow("null") << Value::null() << hex("05");
    QTest::newRow("undefined") << Value::undefined() << hex("06");
    QTest::newRow("empty object") << Value::object() << hex("03000009");
    // Each property is a 16-bit name length, the name and a value without any separator. The
    // object closes with an empty name followed by marker 09, which is the 000009 at the end.
    QTest::newRow("object")
        << Value::object({{"app", Value("live")}, {"fpad", Value(false)}})
        << hex("03" "0003617070" "0200046c697665" "000466706164" "0100" "000009");
    // Unlike an object, an ECMA array carries a 32-bit count before its properties, yet it still
    // closes with 000009.
    QTest::newRow("ecma array")
        << Value::ecmaArray({{"duration", Value(0.0)}})
        << hex("0800000001" "00086475726174696f6e" "000000000000000000" "000009");
    // A strict array has a count and bare values, with no names and no end marker, so the count
    // alone tells a reader where it stops.
    QTest::newRow("strict array")
        << Value(Values{Value(1.0), Value("x"), Value::null()})
        << hex("0a00000003" "003ff0000000000000" "02000178" "05");
    QTest::newRow("date") << Value::date(1.0, 0) << hex("0b3ff00000000000000000");
    // The time zone is a signed 16-bit field after the eight bytes of time: -60 is 65536 - 60 =
    // 65476, or ffc4.
    QTest::newRow("date tz -60") << Value::date(0.0, -60) << hex("0b0000000000000000ffc4");
    QTest::newRow("long string") << Value::longString("ab") << hex("0c000000026162");
    QTest::newRow("xml") << Value::xmlDocument("<a/>") << hex("0f000000043c612f3e");
    // The class name follows the marker as a 16-bit length and text, before the properties.
    QTest::newRow("typed object")
        << Value::typedObject("Foo", {{"x", Value::null()}})
        << hex("100003466f6f" "000178" "05" "000009");
    // The index is written as a 16-bit number, 258 = 0x0102. Encoding a lone reference does not
    // require that its target exists; only decoding does, as the bad-reference rows show.
    QTest::newRow("reference") << Value::reference(258) << hex("070102");
}

void TestAmf0::encodesByteExact()
{
    QFETCH(Value, value);
    QFETCH(QByteArray, bytes);
    // Comparing hex text makes a mismatch readable in the test log, where raw bytes would not be.
    QCOMPARE(encode(value).toHex(), bytes.toHex());
}

void TestAmf0::decodesByteExact_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Value>("value");

    // The examples the encoder produces read back to the same values...
    QTest::newRow("number") << hex("00400921fb54442d18") << Value(3.141592653589793);
    QTest::newRow("boolean non-zero is true") << hex("0102") << Value(true);
    // The hex groups do not follow the fields here: the last 00 of the middle group belongs to the
    // end marker, so the bytes after the value "b" are 00 00 09.
    QTest::newRow("object") << hex("03" "0001610200016200" "0009") << Value::object({{"a", Value("b")}});
    // ...and so do forms a peer may send that we never write.
    QTest::newRow("ecma count is only a hint")
        << hex("0800000000" "000130" "02000161" "000131" "02000162" "000009")
        << Value::ecmaArray({{"0", Value("a")}, {"1", Value("b")}});
    // An empty name ends the object only when marker 09 follows it. Here 0101 follows, so it is a
    // property with an empty name and the value true.
    QTest::newRow("empty key before a value")
        << hex("03" "0000" "0101" "000009") << Value::object({{"", Value(true)}});
    QTest::newRow("invalid utf-8 is replaced, not fatal")
        << hex("020002ff41") << Value(QString(QChar(QChar::ReplacementCharacter)) + QLatin1Char('A'));
    QTest::newRow("nested")
        << hex("03" "000161" "0a00000001" "03" "000162" "05" "000009" "000009")
        << Value::object({{"a", Value(Values{Value::object({{"b", Value::null()}})})}});
}

void TestAmf0::decodesByteExact()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Value, value);
    const DecodeResult r = decodeAll(bytes);
    QVERIFY2(r.ok(), qPrintable(errorText(r.error)));
    // The size is checked before first() is used, and it also catches leftover bytes being read as
    // a further value.
    QCOMPARE(r.values.size(), 1);
    QVERIFY2(r.values.first() == value, qPrintable(debugText(r.values.first())));
}

void TestAmf0::roundTrips_data()
{
    QTest::addColumn<Values>("values");

    // This row starts from values that were already decoded, so it covers encoding of decoded
    // values as well as of built ones.
    QTest::newRow("connect result") << decodeAll(connectResultMessage()).values;
    // NaN passes only because comparing two Values treats NaN as equal to itself, unlike plain
    // doubles. For -0.0 the final byte comparison in roundTrips matters, since it exposes a sign
    // lost while decoding.
    QTest::newRow("special numbers")
        << Values{Value(std::numeric_limits<double>::quiet_NaN()), Value(std::numeric_limits<double>::infinity()),
                  Value(-0.0), Value(std::numeric_limits<double>::denorm_min()), Value(1e300)};
    QTest::newRow("member record")
        << Values{Value("read"), Value(0.0), Value::null(), Value("Anna"), Value("1"), Value("F"),
                  Value(""), Value("7"), Value(QString::fromUtf8("台北")), Value(3)};
    // Both "k" entries must survive in their order, so properties behave as a list here and not as
    // a map that keeps one value per name.
    QTest::newRow("duplicate keys keep order")
        << Values{Value::object({{"k", Value(1)}, {"k", Value(2)}, {"a", Value::undefined()}})};
    QTest::newRow("deep but allowed") << [] {
        Value v = Value::null();
        // Sixty arrays end up around one null, which stays below the depth at which the bad-input
        // rows expect TooDeep.
        for (int i = 0; i < 60; ++i)
            v = Value(Values{v});
        return Values{v};
    }();
    QTest::newRow("typed and dates")
        << Values{Value::typedObject("", {}), Value::date(-1.0, 480), Value::xmlDocument("")};
    // Recently decoded short texts are handed out again: texts that differ
    // in a single byte, at every position and length, stay apart, as values
    // and as property names.
    QTest::newRow("short texts differing in one byte") << [] {
        Values texts;
        Properties names;
        for (int length = 1; length <= 17; ++length) {
            const QString same(length, QLatin1Char('a'));
            texts.append(Value(same));
            names.append(Property{same, Value(length)});
            // For length 2 this yields "aa", "ba" and "ab". Over lengths 1 to 17 there are 17 +
            // 153 = 170 distinct texts, and each name carries a number so that mixed-up names show
            // in the comparison.
            for (int at = 0; at < length; ++at) {
                QString other = same;
                other[at] = QLatin1Char('b');
                texts.append(Value(other));
                names.append(Property{other, Value(at)});
            }
        }
        texts.append(Value::object(names));
        return texts;
    }();
}

void TestAmf0::roundTrips()
{
    QFETCH(Values, values);
    // The first row takes its values from decodeAll without looking at the error. An empty list
    // would otherwise pass the remaining checks without testing anything.
    QVERIFY(!values.isEmpty());
    const QByteArray bytes = encodeAll(values);
    const DecodeResult r = decodeAll(bytes);
    QVERIFY2(r.ok(), qPrintable(errorText(r.error)));
    QVERIFY2(r.values == values, qPrintable(show(r.values) + QLatin1String(" != ") + show(values)));
    // Encoding the decoded values again catches differences that value equality may overlook.
    QCOMPARE(encodeAll(r.values), bytes);
}

void TestAmf0::longStringsSwitchAtLimit()
{
    // 0xFFFF bytes is the largest length the 16-bit field can hold, so the short form still
    // applies, with three bytes of marker and length in front.
    const QString atLimit(0xFFFF, QLatin1Char('a'));
    const QByteArray shortForm = encode(Value(atLimit));
    QCOMPARE(quint8(shortForm.at(0)), quint8(0x02));
    QCOMPARE(shortForm.size(), 3 + 0xFFFF);

    // One multi-byte character pushes the UTF-8 form over the 16-bit length.
    const QString overLimit = QString(0xFFFE, QLatin1Char('a')) + QString::fromUtf8("中");
    // The text has 0xFFFF characters, which would still fit, but 0xFFFE + 3 = 0x10001 bytes in
    // UTF-8. The choice of form therefore has to use the encoded size.
    const QByteArray longForm = encode(Value(overLimit));
    QCOMPARE(longForm.left(5).toHex(), QByteArray("0c00010001"));
    QCOMPARE(longForm.size(), 5 + 0xFFFE + 3);
    const DecodeResult r = decodeAll(longForm);
    QVERIFY(r.ok());
    // The switch shows in the type after decoding, so code that reads texts must accept LongString
    // as well as the short kind.
    QCOMPARE(r.values.first().type(), Type::LongString);
    QCOMPARE(r.values.first().toText(), overLimit);

    // Property names cannot grow a long form: they are cut whole-character.
    const QString longName = QString(0xFFFE, QLatin1Char('n')) + QString::fromUtf8("中");
    const DecodeResult named = decodeAll(encode(Value::object({{longName, Value(1)}})));
    QVERIFY(named.ok());
    // After 0xFFFE letters one byte of room is left, and the last character needs three. It is
    // dropped as a whole, because writing part of it would leave invalid UTF-8.
    QCOMPARE(named.values.first().properties().first().name, QString(0xFFFE, QLatin1Char('n')));
}

void TestAmf0::resolvesReferences()
{
    const DecodeResult r = decodeAll(everyKindMessage());
    QVERIFY2(r.ok(), qPrintable(errorText(r.error)));
    QCOMPARE(r.values.size(), 11);
    const Value last = r.values.last();
    QCOMPARE(last.type(), Type::StrictArray);
    QVERIFY(last.at(0).isNull());
    // Reference 0 means the first complex value, not the first value of the message: numbers,
    // texts and dates are not counted, so it resolves to position 8.
    QVERIFY2(last.at(1) == r.values.at(8), qPrintable(debugText(last.at(1))));
    QCOMPARE(last.at(1).property("U_ID").toText(), QStringLiteral("7"));
    QCOMPARE(r.values.at(5).timezone(), qint16(-60));
    // The ECMA array is read by index through its name "1", then the inner strict array by
    // position. Checking for Null matters because an index out of range gives undefined instead.
    QCOMPARE(r.values.at(9).at(1).at(1).type(), Type::Null);

    // One value at a time, references to earlier values resolve alike.
    {
        const QByteArray message = everyKindMessage();
        Decoder d(message);
        Values one;
        Value v;
        while (d.next(v))
            one.append(v);
        // next returns false both at the end of the data and on failure, so the error has to be
        // read after the loop to tell the two apart.
        QCOMPARE(d.error(), DecodeError::None);
        QCOMPARE(one, r.values);
    }

    // A copy that stays within the nesting limit is fine.
    const DecodeResult nested = decodeAll(
        hex(QByteArray("0a00000001").repeated(40) + "05" + QByteArray("0a00000001").repeated(20) + "070000"));
    QVERIFY2(nested.ok(), qPrintable(errorText(nested.error)));

    // An object may refer to an earlier sibling within the same message.
    const DecodeResult sibling = decodeAll(hex("03" "000161" "0101" "000009" "03" "000162" "070000" "000009"));
    QVERIFY(sibling.ok());
    QCOMPARE(sibling.values.at(1).property("b"), sibling.values.at(0));
}

// Lookup has to give the same answer as comparing decoded texts: names match exactly, with case,
// and neither a prefix nor a longer name counts.
void TestAmf0::findsPropertiesByName_data()
{
    QTest::addColumn<QByteArray>("name");  // as sent, UTF-8
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("found");

    QTest::newRow("ascii") << QByteArray("UID") << QStringLiteral("UID") << true;
    QTest::newRow("ascii, other case") << QByteArray("UID") << QStringLiteral("uid") << false;
    QTest::newRow("ascii, shorter") << QByteArray("UID") << QStringLiteral("UI") << false;
    QTest::newRow("ascii, longer") << QByteArray("UID") << QStringLiteral("UID_TYPE") << false;
    QTest::newRow("chinese") << QByteArray("名字") << QString::fromUtf8("名字") << true;
    QTest::newRow("chinese, other") << QByteArray("名字") << QString::fromUtf8("名") << false;
    QTest::newRow("latin-1 asked") << QByteArray("caf\xc3\xa9") << QString::fromLatin1("caf\xe9") << true;
    // The stray byte ff reads as U+FFFD, which is also what fromUtf8 makes of it. The Latin-1
    // reading in the next row is U+00FF, a different character, so it must not match.
    QTest::newRow("invalid utf-8, replaced") << QByteArray("a\xff") << QString::fromUtf8("a\xff") << true;
    QTest::newRow("invalid utf-8, as latin-1") << QByteArray("a\xff") << QString::fromLatin1("a\xff") << false;
    QTest::newRow("empty") << QByteArray() << QString() << true;
}

void TestAmf0::findsPropertiesByName()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, asked);
    QFETCH(bool, found);

    // {other: 1, <name>: "v"}
    QByteArray bytes = hex("03" "00056f74686572" "003ff0000000000000");
    // The name is written by hand, high length byte first, because a built object takes its names
    // as QString and could not carry invalid UTF-8 to the decoder.
    bytes += char(name.size() >> 8);
    bytes += char(name.size() & 0xff);
    bytes += name + hex("02000176" "000009");
    const DecodeResult r = decodeAll(bytes);
    QVERIFY2(r.ok(), qPrintable(errorText(r.error)));
    const Value object = r.values.value(0);
    QCOMPARE(object.hasProperty(asked), found);
    // A missing name gives a default Value rather than an error, so callers need hasProperty to
    // tell absence from a stored undefined.
    QCOMPARE(object.property(asked), found ? Value("v") : Value());
    // The name reads as its text, however it is looked up.
    QCOMPARE(object.properties().at(1).name, QString::fromUtf8(name));
}

void TestAmf0::decodedValuesKeepTheirBytes()
{
    QByteArray message = connectResultMessage();
    const DecodeResult r = decodeAll(message);
    // The expected values come from a second, separately built message, so nothing done to the
    // first buffer can change both sides of the comparison.
    const DecodeResult original = decodeAll(connectResultMessage());
    QVERIFY(r.ok());
    // The caller's buffer changes and goes: the values read from it stay.
    message.fill('\0');
    message.clear();
    message.squeeze();
    QCOMPARE(r.values, original.values);
    const Value info = r.values.at(3);
    QCOMPARE(info.property("code").toText(), QStringLiteral("NetConnection.Connect.Success"));
    QCOMPARE(info.property("data").property("version").text(), QStringLiteral("3,5,7,7009"));

    // Copies read on other threads at once give the same values.
    const QString expected = debugText(info);
    // The vector has its final size before the threads start, so the references they hold stay
    // valid. Each thread writes only its own element and needs no lock.
    std::vector<QString> seen(4);
    std::vector<std::thread> readers;
    for (size_t i = 0; i < seen.size(); ++i)
        readers.emplace_back([copy = info, &seen, i] { seen[i] = debugText(copy) + copy.toText(); });
    // All threads are joined before the comparisons because a failing QCOMPARE returns from the
    // function, and destroying a thread that is still joinable terminates the program.
    for (std::thread &t : readers)
        t.join();
    for (const QString &s : seen)
        QCOMPARE(s, expected + QStringLiteral("[object Object]"));
}

void TestAmf0::rejectsBadInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<DecodeError>("error");
    // Offsets count from the start of the message. An error about a marker, count or reference
    // points at the marker of the value concerned, while Truncated points to where the missing
    // data should have begun.
    QTest::addColumn<qsizetype>("offset");

    QTest::newRow("amf3 switch") << hex("11") << DecodeError::Amf3Switch << qsizetype(0);
    QTest::newRow("amf3 switch after a value") << hex("0511" "0400") << DecodeError::Amf3Switch << qsizetype(1);
    QTest::newRow("movie clip") << hex("04") << DecodeError::UnknownMarker << qsizetype(0);
    QTest::newRow("unsupported") << hex("0d") << DecodeError::UnknownMarker << qsizetype(0);
    QTest::newRow("record set") << hex("0e") << DecodeError::UnknownMarker << qsizetype(0);
    QTest::newRow("marker ff in object") << hex("03000161ff") << DecodeError::UnknownMarker << qsizetype(4);
    QTest::newRow("stray object end") << hex("09") << DecodeError::UnexpectedObjectEnd << qsizetype(0);
    QTest::newRow("object end as a value") << hex("0300016109") << DecodeError::UnexpectedObjectEnd << qsizetype(4);
    QTest::newRow("object without end") << hex("03000161" "05") << DecodeError::Truncated << qsizetype(5);
    // The length says 65535 but one byte follows. The offset is 3, just after the marker and the
    // length.
    QTest::newRow("string longer than data") << hex("02ffff41") << DecodeError::Truncated << qsizetype(3);
    QTest::newRow("absurd long string") << hex("0cffffffff41") << DecodeError::TooLarge << qsizetype(0);
    QTest::newRow("absurd xml") << hex("0f7fffffff") << DecodeError::TooLarge << qsizetype(0);
    QTest::newRow("absurd strict array") << hex("0affffffff05") << DecodeError::TooLarge << qsizetype(0);
    // Each value takes at least its marker byte, so three elements cannot fit in two bytes and the
    // count is refused before an element is read.
    QTest::newRow("strict array one short") << hex("0a00000003" "0505") << DecodeError::TooLarge << qsizetype(0);
    QTest::newRow("reference to nothing") << hex("070000") << DecodeError::BadReference << qsizetype(0);
    // The empty object fills bytes 0 to 3 and is entry 0 of the table, so index 1 has no target
    // and the error points at byte 4.
    QTest::newRow("reference past the table") << hex("03000009" "070001") << DecodeError::BadReference << qsizetype(4);
    // The object already counts as entry 0 while its property is being read, but it is not
    // finished. Accepting the reference would make a value that contains itself.
    QTest::newRow("reference to itself") << hex("03000161070000000009") << DecodeError::BadReference << qsizetype(4);
    // Each of the 100 marker bytes becomes a five-byte array header, and replace does not rescan
    // what it inserted. 65 headers are accepted, so the error is at the 66th, byte 325.
    QTest::newRow("deep strict arrays") << QByteArray(100, char(0x0a)).replace(char(0x0a), hex("0a00000001")) + hex("05")
                                        << DecodeError::TooDeep << qsizetype(65 * 5);
    // Forty levels, then thirty levels holding a copy of the first value:
    // seventy levels once resolved.
    QTest::newRow("deep through a reference")
        << hex(QByteArray("0a00000001").repeated(40) + "05" + QByteArray("0a00000001").repeated(30) + "070000")
        << DecodeError::TooDeep << qsizetype(40 * 5 + 1 + 30 * 5);
    // Each level is four bytes: the object marker and the name "a", whose value is the next
    // object. The objects are never closed, so the depth limit must trigger before the missing end
    // does.
    QTest::newRow("deep objects") << [] {
        QByteArray b;
        for (int i = 0; i < 200; ++i)
            b += hex("03000161");
        return b;
    }() << DecodeError::TooDeep << qsizetype(65 * 4);
}

void TestAmf0::rejectsBadInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(DecodeError, error);
    QFETCH(qsizetype, offset);
    const DecodeResult r = decodeAll(bytes);
    QCOMPARE(r.error, error);
    QCOMPARE(r.errorOffset, offset);
    QVERIFY(!errorText(r.error).isEmpty());

    // The decoder stays failed rather than reading on from a bad place.
    Decoder d(bytes);
    Value v;
    // Some rows hold good values ahead of the bad one, so the decoder is run until it stops before
    // its error is checked.
    while (d.next(v)) {
    }
    QCOMPARE(d.error(), error);
    QVERIFY(!d.next(v));
}

void TestAmf0::truncatedAtEveryOffsetFails_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("connect result") << connectResultMessage();
    QTest::newRow("every kind") << everyKindMessage();
}

void TestAmf0::truncatedAtEveryOffsetFails()
{
    QFETCH(QByteArray, message);
    const DecodeResult whole = decodeAll(message);
    QVERIFY(whole.ok());

    // Cutting anywhere inside a value is an error, never a crash or a
    // silently shorter value; cutting between values gives the values before.
    QList<qsizetype> boundaries{0};
    {
        Decoder d(message);
        Value v;
        while (d.next(v))
            boundaries.append(d.position());
    }
    for (qsizetype cut = 0; cut < message.size(); ++cut) {
        // A detached copy, so that the sanitizer sees any read past the end.
        const QByteArray part(message.constData(), cut);
        const DecodeResult r = decodeAll(part);
        // The position in the list is also the number of whole values before the cut: a cut at 9
        // is found at index 1 and must give one value, while a cut at 10 is not found and must
        // fail.
        const qsizetype complete = boundaries.indexOf(cut);
        if (complete >= 0) {
            QVERIFY2(r.ok(), qPrintable(QStringLiteral("cut at %1").arg(cut)));
            QCOMPARE(r.values, whole.values.mid(0, complete));
        } else {
            // The kind of error is left open because it depends on the cut: a shortened text may
            // be Truncated, whereas a strict array that lost elements reports TooLarge.
            QVERIFY2(!r.ok(), qPrintable(QStringLiteral("cut at %1 decoded").arg(cut)));
            QVERIFY(r.errorOffset >= 0 && r.errorOffset <= cut);
        }
    }
}

void TestAmf0::keepsValuesBeforeError()
{
    const DecodeResult r = decodeAll(hex("0200024f4b" "05" "11"));
    QCOMPARE(r.error, DecodeError::Amf3Switch);
    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    QCOMPARE(r.values, (Values{Value("OK"), Value::null()}));
}

void TestAmf0::boundsReferenceFanOut()
{
    // Each array holds two references to the one before: 2^40 values once
    // expanded, from a few hundred bytes.
    QByteArray b = hex("0a00000000");
    // Array i has table index i and refers twice to index i - 1. The message holds only 41 arrays
    // and 80 references, so the limit has to count what the references expand to, not the markers
    // read.
    for (int i = 1; i <= 40; ++i) {
        b += hex("0a00000002" "07") + QByteArray(1, char(i >> 8)) + QByteArray(1, char(i - 1));
        b += hex("07") + QByteArray(1, char(i >> 8)) + QByteArray(1, char(i - 1));
    }
    const DecodeResult r = decodeAll(b);
    QCOMPARE(r.error, DecodeError::TooManyValues);

    // Within the limit, the same shape decodes.
    DecodeLimits generous;
    // Array i expands to 2^(i+1) - 1 values, so the tenth gives 2047 and all eleven together 4083,
    // far below 2^20.
    generous.maxExpandedValues = 1 << 20;
    QByteArray small = hex("0a00000000");
    for (int i = 1; i <= 10; ++i)
        small += hex("0a00000002" "0700") + QByteArray(1, char(i - 1)) + hex("0700") + QByteArray(1, char(i - 1));
    const DecodeResult ok = decodeAll(small, generous);
    QVERIFY2(ok.ok(), qPrintable(errorText(ok.error)));
    // This walks from array 10 to 9 to 8, which must still hold its two elements after both
    // references were resolved.
    QCOMPARE(ok.values.last().at(1).at(0).size(), 2);
}

// The test needs no windows, so it runs on a QCoreApplication. As the class is declared in a .cpp,
// its meta-object code has to be included after it.
QTEST_GUILESS_MAIN(TestAmf0)
#include "tst_amf0.moc"
