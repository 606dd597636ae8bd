/*
 * Checks how an AMF value answers when read as text, number, integer, list or QVariant, and how it
 * behaves when changed. Tests generally take a value through builtAndDecoded and run the same
 * checks on the constructed value and on its copy read back from bytes, because the two may be
 * stored differently but must act the same. Conversions are driven by tables. The later tests
 * change copies and verify that the value they came from stays as it was, and that members added
 * to a decoded object behave like those it arrived with.
 */
#include "platform/amf/Amf0.h"
#include "platform/amf/AmfValue.h"

#include <QDateTime>
#include <QTest>

#include <cmath>
#include <limits>

using namespace zavri::amf;

Q_DECLARE_METATYPE(zavri::amf::Value)

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The value as built and as decoded from its AMF0 bytes (which are gone by
// then): a decoded text or compound reads from its message's copy of the
// bytes rather than from owned storage, and must answer alike.
Values builtAndDecoded(const Value &value)
{
    // The encoded bytes are a temporary that is gone once this statement ends. If decoding failed,
    // value(0) would give a default Value, which then fails the comparisons instead of reading
    // past an empty list.
    return {value, decodeAll(encode(value)).values.value(0)};
}
} // namespace

class TestAmfValue : public QObject {
    Q_OBJECT

private slots:
    void coerces_data();
    void coerces();
    void listsFromArrays_data();
    void listsFromArrays();
    void accessorsOnWrongKindsAreEmpty();
    void buildersCopyOnWrite();
    void addedPropertiesSitBesideDecodedMembers();
    void variants();
};

void TestAmfValue::coerces_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("text");      // null QString where the text stays null
    QTest::addColumn<double>("number");
    QTest::addColumn<qint32>("int32");
    QTest::addColumn<quint32>("uint32");

    // Qt Test requires the type of each cell to match its column exactly. The typed parameters
    // convert literals first, so a plain 9 can be passed for the double and for both integers.
    auto row = [](const char *name, const Value &v, const QString &t, double d, qint32 i, quint32 u) {
        QTest::newRow(name) << v << t << d << i << u;
    };
    // Null and undefined give a null QString, which is distinct from the empty but non-null text
    // of Value("").
    const QString nullText;

    row("number 9", Value(9.0), "9", 9, 9, 9);
    row("number 1.5", Value(1.5), "1.5", 1.5, 1, 1);
    // Integers drop the fraction towards zero, giving -1, and the unsigned form wraps modulo 2^32
    // to 4294967295.
    row("number -1.5", Value(-1.5), "-1.5", -1.5, -1, 4294967295u);
    row("number -0", Value(-0.0), "0", -0.0, 0, 0);
    // The text has as many digits as are needed to read back the same double, so the rounding
    // error of the sum stays visible.
    row("number 0.1+0.2", Value(0.1 + 0.2), "0.30000000000000004", 0.1 + 0.2, 0, 0);
    // Values beyond 32 bits wrap instead of saturating: 1e20 modulo 2^32 is 1661992960. Plain
    // digits are used up to here, and the exponent form starts at 1e21.
    row("number 1e20", Value(1e20), "100000000000000000000", 1e20, 1661992960, 1661992960u);
    // The remainder 3735027712 is above 2^31, so the signed result is that minus 2^32, or
    // -559939584.
    row("number 1e21", Value(1e21), "1e+21", 1e21, -559939584, 3735027712u);
    row("number 1.5e-7", Value(1.5e-7), "1.5e-7", 1.5e-7, 0, 0);
    row("number 0.000001", Value(0.000001), "0.000001", 0.000001, 0, 0);
    // The minimum is written as a subtraction because 2147483648 does not fit in an int and the
    // minus sign would only apply afterwards.
    row("number 2^31", Value(2147483648.0), "2147483648", 2147483648.0, -2147483647 - 1, 2147483648u);
    row("number 2^32+5", Value(4294967301.0), "4294967301", 4294967301.0, 5, 5);
    row("number -1", Value(-1), "-1", -1, -1, 4294967295u);
    row("number NaN", Value(kNaN), "NaN", kNaN, 0, 0);
    row("number Infinity", Value(kInf), "Infinity", kInf, 0, 0);
    row("number -Infinity", Value(-kInf), "-Infinity", -kInf, 0, 0);
    row("true", Value(true), "true", 1, 1, 1);
    row("false", Value(false), "false", 0, 0, 0);
    row("null", Value::null(), nullText, 0, 0, 0);
    // Undefined differs from null only as a double, NaN against 0; as integers both are 0.
    row("undefined", Value::undefined(), nullText, kNaN, 0, 0);
    row("text 42 with spaces", Value(" 42 "), " 42 ", 42, 42, 42);
    row("text empty", Value(""), "", 0, 0, 0);
    row("text blank", Value(" \t\n"), " \t\n", 0, 0, 0);
    // Trimming covers Unicode spaces such as U+00A0 and U+3000. The escape takes exactly four hex
    // digits, so the 5 after it is part of the text.
    row("text no-break space", Value(QString::fromUtf8("\u00a05\u3000")), QString::fromUtf8("\u00a05\u3000"), 5, 5, 5);
    row("text hex", Value("0x1F"), "0x1F", 31, 31, 31);
    row("text hex bad", Value("0x1G"), "0x1G", kNaN, 0, 0);
    row("text 0x", Value("0x"), "0x", kNaN, 0, 0);
    row("text exponent", Value("1e3"), "1e3", 1000, 1000, 1000);
    row("text -7.9", Value("-7.9"), "-7.9", -7.9, -7, 4294967289u);
    row("text .5", Value(".5"), ".5", 0.5, 0, 0);
    row("text 5.", Value("5."), "5.", 5, 5, 5);
    row("text +3", Value("+3"), "+3", 3, 3, 3);
    row("text Infinity", Value("-Infinity"), "-Infinity", -kInf, 0, 0);
    // The whole text has to be a number. A leading number is not picked out, so this is NaN and
    // not 12.
    row("text 12px", Value("12px"), "12px", kNaN, 0, 0);
    row("text 1e", Value("1e"), "1e", kNaN, 0, 0);
    row("text --1", Value("--1"), "--1", kNaN, 0, 0);
    row("text .", Value("."), ".", kNaN, 0, 0);
    row("text 2^32", Value("4294967296"), "4294967296", 4294967296.0, 0, 0);
    // Text too large for a double becomes Infinity, and as an integer 0; text too small becomes 0.
    row("text huge", Value("1e400"), "1e400", kInf, 0, 0);
    row("text tiny", Value("1e-400"), "1e-400", 0, 0, 0);
    row("text chinese", Value(QString::fromUtf8("中")), QString::fromUtf8("中"), kNaN, 0, 0);
    row("long string", Value::longString("17"), "17", 17, 17, 17);
    row("xml", Value::xmlDocument("<a/>"), "<a/>", kNaN, 0, 0);
    // An array turns into its elements joined by commas, and its number is read from that text:
    // "1,b" is NaN, the single element "5" is 5, and the empty text is 0.
    row("strict array", Value(Values{Value(1), Value("b")}), "1,b", kNaN, 0, 0);
    row("strict array one number", Value(Values{Value(5)}), "5", 5, 5, 5);
    row("strict array of one null", Value(Values{Value::null()}), "", 0, 0, 0);
    row("strict array empty", Value(Values{}), "", 0, 0, 0);
    row("strict array nulls empty", Value(Values{Value::null(), Value("a"), Value::undefined()}), ",a,", kNaN, 0, 0);
    // Only the members named by index count, in index order and not in stored order, so "x" is
    // left out.
    row("ecma array index part", Value::ecmaArray({{"1", Value("b")}, {"x", Value("c")}, {"0", Value("a")}}), "a,b", kNaN, 0, 0);
    row("object", Value::object({{"a", Value(1)}}), "[object Object]", kNaN, 0, 0);
    row("typed object", Value::typedObject("T"), "[object Object]", kNaN, 0, 0);
    // Text and number are the time in milliseconds; the time zone of 60 has no influence on
    // either.
    row("date", Value::date(1500.0, 60), "1500", 1500, 1500, 1500);
}

void TestAmfValue::coerces()
{
    QFETCH(Value, value);
    QFETCH(QString, text);
    QFETCH(double, number);
    QFETCH(qint32, int32);
    QFETCH(quint32, uint32);

    for (const Value &v : builtAndDecoded(value)) {
        QCOMPARE(v.type(), value.type());
        QCOMPARE(v.toText(), text);
        // QCOMPARE treats a null and an empty QString as equal, so the difference between them
        // needs its own check.
        QCOMPARE(v.toText().isNull(), text.isNull());
        const double d = v.toDouble();
        // NaN is unequal to everything, itself included, so it is tested by kind.
        if (std::isnan(number))
            QVERIFY2(std::isnan(d), qPrintable(QString::number(d)));
        else
            QCOMPARE(d, number);
        QCOMPARE(v.toInt32(), int32);
        QCOMPARE(v.toUint32(), uint32);
    }
}

void TestAmfValue::listsFromArrays_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<Values>("list");

    const Values ab{Value("a"), Value("b")};
    QTest::newRow("strict array") << Value(ab) << ab;
    // Reading runs from "0" upwards until an index is missing. Index 2 is absent, so "3" is not
    // reached, and the "length" member has no effect.
    QTest::newRow("ecma array, index order, stops at a gap")
        << Value::ecmaArray({{"1", Value("b")}, {"0", Value("a")}, {"3", Value("d")}, {"length", Value(4)}}) << ab;
    QTest::newRow("null") << Value::null() << Values{};
    QTest::newRow("undefined") << Value::undefined() << Values{};
    QTest::newRow("text") << Value("a,b") << Values{};
    // An object is not a list even if its names look like indexes.
    QTest::newRow("object") << Value::object({{"0", Value("a")}}) << Values{};
}

void TestAmfValue::listsFromArrays()
{
    QFETCH(Value, value);
    QFETCH(Values, list);
    for (const Value &v : builtAndDecoded(value)) {
        QCOMPARE(v.toList(), list);
        // An empty result does not tell an empty array from a value that is no array; isList does.
        QCOMPARE(v.isList(), v.type() == Type::StrictArray || v.type() == Type::EcmaArray);
    }
}

void TestAmfValue::accessorsOnWrongKindsAreEmpty()
{
    for (const Value &text : builtAndDecoded(Value("x"))) {
        QVERIFY(text.property("x").isUndefined());
        QVERIFY(text.at(0).isUndefined());
        // Size counts elements or members, so a text has size 0 whatever its length.
        QCOMPARE(text.size(), 0);
        QVERIFY(text.properties().isEmpty());
        QVERIFY(text.elements().isEmpty());
    }

    for (const Value &list : builtAndDecoded(Value(Values{Value(1)}))) {
        QVERIFY(list.at(-1).isUndefined());
        QVERIFY(list.at(1).isUndefined());
        QCOMPARE(list.at(0), Value(1));
    }

    const Value built = Value::object({{"code", Value("NetConnection.Connect.Rejected")},
                                       {"application", Value::object({{"CODE", Value("4")}})}});
    for (const Value &info : builtAndDecoded(built)) {
        QCOMPARE(info.property("application").property("CODE").toText(), QStringLiteral("4"));
        QVERIFY(info.hasProperty("code"));
        // These three differ from the stored "code" by case, by one letter less and by one more,
        // and none may match.
        QVERIFY(!info.hasProperty("Code"));
        QVERIFY(!info.hasProperty("cod"));
        QVERIFY(!info.hasProperty("codes"));
        QVERIFY(info.property("missing").isUndefined());
    }
}

void TestAmfValue::buildersCopyOnWrite()
{
    // The loop takes each value by copy because insert changes it. The second copy is made before
    // the change, so storage shared between the two must be separated on the first write.
    for (Value a : builtAndDecoded(Value::object({{"k", Value(1)}}))) {
        const Value copy = a;
        a.insert("k", Value(2));
        a.insert("n", Value::null());
        QCOMPARE(copy.property("k"), Value(1));
        QCOMPARE(copy.size(), 1);
        // Inserting an existing name replaces its value, so "n" is the second property and not the
        // third.
        QCOMPARE(a.property("k"), Value(2));
        QCOMPARE(a.properties().at(1).name, QStringLiteral("n"));
    }

    // Starting from an empty array checks that a change to one copy also leaves the other alone
    // when there are no elements yet.
    for (Value list : builtAndDecoded(Value::strictArray())) {
        const Value empty = list;
        list.append(Value("x"));
        QCOMPARE(list.size(), 1);
        QCOMPARE(empty.size(), 0);
    }

    // A typed object changed after decoding keeps its class name.
    for (Value typed : builtAndDecoded(Value::typedObject("User", {{"U_ID", Value("7")}}))) {
        typed.insert("LEVEL", Value(3));
        QCOMPARE(typed, Value::typedObject("User", {{"U_ID", Value("7")}, {"LEVEL", Value(3)}}));
    }

    Value number(3);
    // Adding a member or an element to a value that holds neither leaves it unchanged, without
    // turning it into an object or array.
    number.insert("k", Value(1));
    number.append(Value(1));
    QCOMPARE(number, Value(3));
}

// A property a decoded object lacks is kept beside its decoded members (a
// large object is not copied for one more member); it reads, compares,
// encodes and is replaced like any other.
void TestAmfValue::addedPropertiesSitBesideDecodedMembers()
{
    const Value original = Value::object({{"a", Value(1)}, {"b", Value("x")}});
    for (Value v : builtAndDecoded(original)) {
        const Value copy = v;
        v.insert("code", Value("c1"));
        v.insert("more", Value(2));
        // The second insert of "code" must find the member added a moment ago and replace it, so
        // the size is 2 + 2 = 4 and not 5.
        v.insert("code", Value("c2"));
        QCOMPARE(v.size(), 4);
        QCOMPARE(v.property("code"), Value("c2"));
        QCOMPARE(v.property("a"), Value(1));
        QVERIFY(v.hasProperty("more"));
        QVERIFY(!v.hasProperty("none"));
        const Value expected = Value::object({{"a", Value(1)}, {"b", Value("x")}, {"code", Value("c2")},
                                              {"more", Value(2)}});
        QCOMPARE(v, expected);
        // Encoding has to write the decoded members and the added ones as a single object, with
        // the added ones after them.
        QCOMPARE(decodeAll(encode(v)).values.value(0), expected);
        QCOMPARE(v.toVariant().toMap().value("code").toString(), QStringLiteral("c2"));
        QCOMPARE(copy, original);
        QCOMPARE(copy.size(), 2);
        // A decoded member is replaced where it stands.
        v.insert("b", Value("y"));
        QCOMPARE(v, Value::object({{"a", Value(1)}, {"b", Value("y")}, {"code", Value("c2")}, {"more", Value(2)}}));
    }
    // An added index extends an ECMA array's list part.
    for (Value array : builtAndDecoded(Value::ecmaArray({{"0", Value("p")}}))) {
        // The list is put together from the decoded "0" and the added "1", so reading by index has
        // to look in both places.
        array.insert("1", Value("q"));
        QCOMPARE(array.toList(), (Values{Value("p"), Value("q")}));
        QCOMPARE(array.at(1), Value("q"));
    }
}

void TestAmfValue::variants()
{
    const Value built = Value::object({{"n", Value(2.5)},
                                       {"b", Value(true)},
                                       {"s", Value("t")},
                                       {"l", Value(Values{Value(1), Value::null()})},
                                       {"d", Value::date(86400000.0)}});
    // The map is read by name because a QVariantMap sorts its keys and does not keep the order of
    // the properties.
    for (const Value &v : builtAndDecoded(built)) {
        const QVariantMap map = v.toVariant().toMap();
        QCOMPARE(map.value("n").toDouble(), 2.5);
        QCOMPARE(map.value("b").toBool(), true);
        QCOMPARE(map.value("s").toString(), QStringLiteral("t"));
        QCOMPARE(map.value("l").toList().size(), 2);
        // An AMF null becomes an invalid QVariant but keeps its place in the list.
        QVERIFY(!map.value("l").toList().at(1).isValid());
        // 86400000 milliseconds are exactly one day after the start of 1970, counted in UTC.
        QCOMPARE(map.value("d").toDateTime(), QDateTime(QDate(1970, 1, 2), QTime(0, 0), Qt::UTC));
    }
    // A date without a usable time gives an invalid QDateTime rather than some arbitrary day.
    QVERIFY(!Value::date(kNaN).toVariant().toDateTime().isValid());

    // In the other direction integers become numbers, a string list becomes a strict array, and an
    // invalid QVariant becomes null rather than undefined.
    const Value back = Value::fromVariant(QVariantMap{{"a", 1}, {"b", QStringList{"x"}}, {"c", QVariant()}});
    QCOMPARE(back.type(), Type::Object);
    QCOMPARE(back.property("a"), Value(1.0));
    QCOMPARE(back.property("b"), Value(Values{Value("x")}));
    QVERIFY(back.property("c").isNull());
    // 2^40 does not fit in 32 bits, so this fails if the conversion passes through int. A double
    // holds it exactly.
    QCOMPARE(Value::fromVariant(QVariant(qint64(1) << 40)).toDouble(), 1099511627776.0);
}

QTEST_GUILESS_MAIN(TestAmfValue)
#include "tst_amfvalue.moc"
