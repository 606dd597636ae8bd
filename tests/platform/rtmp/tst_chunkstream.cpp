/*
 * Checks RTMP chunk framing and the handshake against bytes written out by hand. ChunkWriter
 * chooses its header form by comparing a message with the one before it on the same chunk stream,
 * and ChunkReader fills the gaps in short headers from the same memory, so both keep state and the
 * order of calls matters. Tests compare the writer's bytes with hex text, feed bytes to a reader
 * whole or in pieces, and collect the messages with readAll(). The handshake layout tests pass in
 * a fixed clock and a fixed byte source to make the packets predictable.
 */
#include "platform/rtmp/ChunkStream.h"
#include "platform/rtmp/Handshake.h"

#include <QTest>

using namespace zavri::rtmp;

namespace {

// Spaces only set the fields apart. A full header reads as basic header, timestamp, length, type
// and message stream id: "03 0003e8 000020 08 39300000" is chunk stream 3, time 1000, 32 bytes,
// type 8 and stream 12345, the last in little-endian order.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Counts up from the seed and wraps after 256 values, so a chunk that is lost, repeated or out of
// place changes the payload.
QByteArray pattern(int n, char seed)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char(seed + i);
    return b;
}

RtmpMessage message(quint32 csid, quint8 type, quint32 streamId, quint32 timestamp, const QByteArray &payload)
{
    RtmpMessage m;
    m.chunkStreamId = csid;
    m.type = type;
    m.streamId = streamId;
    m.timestamp = timestamp;
    m.payload = payload;
    return m;
}

// Takes the messages out of the reader, so a later call returns only what has been completed
// since.
QList<RtmpMessage> readAll(ChunkReader &reader)
{
    QList<RtmpMessage> out;
    while (reader.hasMessage())
        out.append(reader.takeMessage());
    return out;
}

} // namespace

class ChunkStreamTest : public QObject {
    Q_OBJECT
private slots:
    void basicHeader_data();
    void basicHeader();
    void audioExample();
    void videoExample();
    void typeOneHeaderWhenLengthChanges();
    void extendedTimestamp_data();
    void extendedTimestamp();
    void typeThreeExtendedFieldEitherWay_data();
    void typeThreeExtendedFieldEitherWay();
    void chunkSizeChange();
    void interleavedStreamsAnySplit();
    void abortDropsPartialMessage();
    void timestampBackwardsUsesTypeZero();
    void unknownTypePassesThrough();
    void badInput_data();
    void badInput();
    void inFlightBounded();

    void clientHandshakeLayout();
    void serverHandshakeEchoes();
    void handshakeWrongVersionFails();
    void handshakeBothSides();
};

void ChunkStreamTest::basicHeader_data()
{
    QTest::addColumn<quint32>("csid");
    QTest::addColumn<quint8>("fmt");
    QTest::addColumn<QByteArray>("bytes");
    // The top two bits are the header type. The low six hold ids from 2 to 63 directly; 0 there
    // means one more byte and 1 means two more, low byte first, holding the id less 64. So 319
    // gives ff (255) and 320 gives 00 01 (256).
    QTest::newRow("1 byte, lowest") << 2u << quint8(0) << hex("02");
    QTest::newRow("1 byte, highest") << 63u << quint8(3) << hex("ff");
    QTest::newRow("2 bytes, lowest") << 64u << quint8(1) << hex("40 00");
    QTest::newRow("2 bytes, highest") << 319u << quint8(2) << hex("80 ff");
    QTest::newRow("3 bytes, lowest") << 320u << quint8(0) << hex("01 00 01");
    QTest::newRow("3 bytes, highest") << 65599u << quint8(3) << hex("c1 ff ff");
}

void ChunkStreamTest::basicHeader()
{
    QFETCH(quint32, csid);
    QFETCH(quint8, fmt);
    QFETCH(QByteArray, bytes);
    QByteArray out;
    ChunkWriter::appendBasicHeader(out, fmt, csid);
    QCOMPARE(out.toHex(' '), bytes.toHex(' '));

    // The reader finds the same chunk stream id in a whole message.
    ChunkWriter writer;
    QByteArray chunk;
    writer.write(message(csid, 20, 0, 0, "abc"), chunk);
    // A new writer has nothing to refer to and starts with header type 0, so the row's bytes are
    // expected with the two type bits cleared: c1 ff ff becomes 01 ff ff.
    QVERIFY(chunk.startsWith(QByteArray(bytes).replace(0, 1, QByteArray(1, char(bytes.at(0) & 0x3f)))));
    ChunkReader reader;
    QVERIFY(reader.feed(chunk));
    const QList<RtmpMessage> got = readAll(reader);
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.at(0).chunkStreamId, csid);
    QCOMPARE(got.at(0).payload, QByteArray("abc"));
}

// Four audio messages of 32 bytes, 20 ms apart, on one chunk stream: a full
// header, a timestamp delta header, then header-less chunks.
void ChunkStreamTest::audioExample()
{
    ChunkWriter writer;
    QByteArray out;
    QList<RtmpMessage> sent;
    for (int i = 0; i < 4; ++i) {
        sent.append(message(3, 8, 12345, 1000 + 20 * quint32(i), pattern(32, char(i * 32))));
        writer.write(sent.last(), out);
    }
    QByteArray expected;
    expected += hex("03 0003e8 000020 08 39300000") + sent[0].payload;
    // 83 is type 2 on chunk stream 3: length, type and stream are as before, so only the delta of
    // 20 (hex 14) is sent. When the delta repeats as well, type 3 (c3) sends no field at all.
    expected += hex("83 000014") + sent[1].payload;
    expected += hex("c3") + sent[2].payload;
    expected += hex("c3") + sent[3].payload;
    QCOMPARE(out.toHex(' '), expected.toHex(' '));

    ChunkReader reader;
    QVERIFY(reader.feed(expected));
    const QList<RtmpMessage> got = readAll(reader);
    QCOMPARE(got.size(), 4);
    // The last two times, 1040 and 1060, are not on the wire; the reader gets them by adding the
    // remembered delta again.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(got[i].timestamp, 1000 + 20 * quint32(i));
        QCOMPARE(got[i].streamId, 12345u);
        QCOMPARE(got[i].type, quint8(8));
        QCOMPARE(got[i].payload, sent[i].payload);
    }
}

// One 307-byte video message at the default chunk size of 128: a full
// header and two continuation chunks.
void ChunkStreamTest::videoExample()
{
    const RtmpMessage video = message(4, 9, 12346, 1000, pattern(307, 7));
    ChunkWriter writer;
    QByteArray out;
    writer.write(video, out);
    // 307 bytes (hex 133) are cut into 128, 128 and 51. Here c4 continues a message instead of
    // starting one; the reader knows because bytes of the open message are still to come.
    const QByteArray expected = hex("04 0003e8 000133 09 3a300000") + video.payload.left(128) + hex("c4")
        + video.payload.mid(128, 128) + hex("c4") + video.payload.mid(256);
    QCOMPARE(out.toHex(' '), expected.toHex(' '));

    ChunkReader reader;
    QVERIFY(reader.feed(expected));
    const QList<RtmpMessage> got = readAll(reader);
    QCOMPARE(got.size(), 1);
    QCOMPARE(got[0].payload, video.payload);
    QCOMPARE(got[0].timestamp, 1000u);
    QCOMPARE(got[0].streamId, 12346u);
}

void ChunkStreamTest::typeOneHeaderWhenLengthChanges()
{
    ChunkWriter writer;
    QByteArray out;
    writer.write(message(6, 9, 1, 0, "aaaa"), out);
    out.clear();
    // The length changes from 4 to 6, which type 2 cannot express. Type 1 (46 on chunk stream 6)
    // sends delta, length and type, and leaves out only the message stream id.
    writer.write(message(6, 9, 1, 40, "bbbbbb"), out);
    QCOMPARE(out.toHex(' '), (hex("46 000028 000006 09") + "bbbbbb").toHex(' '));
    out.clear();
    writer.write(message(6, 8, 1, 40, "cccccc"), out); // type changes, delta 0
    QCOMPARE(out.toHex(' '), (hex("46 000000 000006 08") + "cccccc").toHex(' '));
}

void ChunkStreamTest::extendedTimestamp_data()
{
    QTest::addColumn<quint32>("first");
    // 0 means the row has no second message. In the last row the second time less the first,
    // 0x0100000A - 10, gives a delta of 0x01000000, just too large for three bytes.
    QTest::addColumn<quint32>("second");
    QTest::addColumn<QByteArray>("expected");
    // 200 bytes (hex c8) need two chunks, 128 and 72, so each row has a continuation header that
    // must repeat the extended field.
    const QByteArray body = pattern(200, 1);
    // Absolute timestamp beyond 24 bits: marker, then 4 bytes, repeated on the
    // continuation chunk.
    QTest::newRow("type 0") << 0x01000000u << 0u
                            << hex("05 ffffff 0000c8 09 01000000 01000000") + body.left(128) + hex("c5 01000000")
            + body.mid(128);
    // A timestamp of exactly 0xFFFFFF also needs the extended field.
    QTest::newRow("type 0 at the marker") << 0xFFFFFFu << 0u
                                          << hex("05 ffffff 0000c8 09 01000000 00ffffff") + body.left(128)
            + hex("c5 00ffffff") + body.mid(128);
    // A delta beyond 24 bits on a type 2 header.
    QTest::newRow("type 2 delta") << 10u << 0x0100000Au
                                  << hex("85 ffffff 01000000") + body.left(128) + hex("c5 01000000") + body.mid(128);
}

// Some peers leave the extended timestamp out of type-3 chunks; it is
// accepted with and without the field wherever the two can be told apart.
void ChunkStreamTest::typeThreeExtendedFieldEitherWay_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<quint32>>("timestamps");
    QTest::addColumn<QList<QByteArray>>("payloads");
    // The bytes stay between 0x40 and 0x59, so payload right after a type-3 header cannot be
    // mistaken for the timestamp 01000000. That difference is what the reader can go by when the
    // field is absent.
    QByteArray body(200, Qt::Uninitialized);
    for (int i = 0; i < body.size(); ++i)
        body[i] = char(0x40 + i % 26);
    const QByteArray head = hex("05 ffffff 0000c8 09 01000000 01000000") + body.left(128);
    QTest::newRow("continuation with the field") << head + hex("c5 01000000") + body.mid(128)
                                                 << QList<quint32>{0x01000000u} << QList<QByteArray>{body};
    QTest::newRow("continuation without the field")
        << head + hex("c5") + body.mid(128) << QList<quint32>{0x01000000u} << QList<QByteArray>{body};

    // A second message on a type-3 header: its timestamp grows by the delta.
    const QByteArray first = hex("05 ffffff 000004 09 01000000 01000000") + "abcd";
    // After a full header the timestamp itself serves as the delta for a type-3 message, so
    // 0x01000000 is added to 0x01000000. The three rows below spell the same two messages in
    // different ways.
    const QList<quint32> twice{0x01000000u, 0x02000000u};
    const QList<QByteArray> bodies{"abcd", "efgh"};
    QTest::newRow("next message repeating the field") << first + hex("c5 01000000") + "efgh" << twice << bodies;
    QTest::newRow("next message with its own timestamp") << first + hex("c5 02000000") + "efgh" << twice << bodies;
    QTest::newRow("next message without the field") << first + hex("c5") + "efgh" << twice << bodies;
}

// Expects the same messages whether or not the sender repeats the extended field.
void ChunkStreamTest::typeThreeExtendedFieldEitherWay()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<quint32>, timestamps);
    QFETCH(QList<QByteArray>, payloads);
    // Whole, and split after every byte: the field is waited for either way.
    for (const bool split : {false, true}) {
        ChunkReader reader;
        if (split) {
            // Fed this way, the reader has to hold back its decision until four bytes are there.
            // Where the field is missing those bytes are already payload, such as "efgh", and must
            // not be lost.
            for (char c : bytes)
                QVERIFY(reader.feed(QByteArrayView(&c, 1)));
        } else {
            QVERIFY(reader.feed(bytes));
        }
        const QList<RtmpMessage> got = readAll(reader);
        QCOMPARE(got.size(), timestamps.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            QCOMPARE(got.at(i).timestamp, timestamps.at(i));
            QCOMPARE(got.at(i).payload, payloads.at(i));
        }
    }
}

void ChunkStreamTest::extendedTimestamp()
{
    QFETCH(quint32, first);
    QFETCH(quint32, second);
    QFETCH(QByteArray, expected);
    const QByteArray body = pattern(200, 1);
    ChunkWriter writer;
    QByteArray out;
    writer.write(message(5, 9, 1, first, body), out);
    // When there is a second message only its bytes are compared; the first has served to set the
    // writer's state.
    if (second) {
        out.clear();
        writer.write(message(5, 9, 1, second, body), out);
    }
    QCOMPARE(out.toHex(' '), expected.toHex(' '));

    ChunkReader reader;
    QByteArray all;
    // A fresh writer, because the first one now remembers these messages and would choose other
    // headers.
    ChunkWriter again;
    again.write(message(5, 9, 1, first, body), all);
    if (second)
        again.write(message(5, 9, 1, second, body), all);
    // Byte by byte: the extended field must be waited for like the rest.
    for (char c : all)
        QVERIFY(reader.feed(QByteArrayView(&c, 1)));
    const QList<RtmpMessage> got = readAll(reader);
    QCOMPARE(got.size(), second ? 2 : 1);
    QCOMPARE(got.last().timestamp, second ? second : first);
    QCOMPARE(got.last().payload, body);
}

void ChunkStreamTest::chunkSizeChange()
{
    const QByteArray body = pattern(3000, 3);
    ChunkWriter writer;
    QByteArray out;
    // The announcement goes out under the old chunk size and the writer is switched by hand
    // afterwards. The reader needs no such call: it takes the new size from the message.
    writer.write(makeSetChunkSize(4096), out);
    QCOMPARE(out.toHex(' '), hex("02 000000 000004 01 00000000 00001000").toHex(' '));
    writer.setChunkSize(4096);
    // Adds 12 header bytes and 3000 of payload to the 16 bytes of the announcement, which is a
    // 12-byte header and a 4-byte size.
    writer.write(message(3, 20, 0, 0, body), out);
    // One chunk: no continuation header anywhere.
    QCOMPARE(out.size(), 16 + 12 + 3000);

    ChunkReader reader;
    QVERIFY(reader.feed(out));
    QCOMPARE(reader.chunkSize(), 4096u);
    const QList<RtmpMessage> got = readAll(reader);
    QCOMPARE(got.size(), 2);
    QCOMPARE(got[0].type, MessageType::SetChunkSize);
    QCOMPARE(got[1].payload, body);

    // And back down to a small size.
    QByteArray small;
    writer.write(makeSetChunkSize(10), small);
    writer.setChunkSize(10);
    // 25 bytes at a chunk size of 10 make three chunks of 10, 10 and 5.
    writer.write(message(3, 20, 0, 0, pattern(25, 9)), small);
    QVERIFY(reader.feed(small));
    const QList<RtmpMessage> again = readAll(reader);
    QCOMPARE(again.size(), 2);
    QCOMPARE(reader.chunkSize(), 10u);
    QCOMPARE(again[1].payload, pattern(25, 9));
}

void ChunkStreamTest::interleavedStreamsAnySplit()
{
    // A video message on chunk stream 7 and an audio message on 6, chunks
    // alternating, as a server multiplexes them.
    const QByteArray video = pattern(300, 11);
    const QByteArray audio = pattern(200, 99);
    QByteArray wire;
    // Video: time 100 (hex 64), 300 bytes, in chunks of 128, 128 and 44. The audio has time 90
    // (hex 5a) and 200 bytes, in chunks of 128 and 72.
    wire += hex("07 000064 00012c 09 01000000") + video.left(128);
    wire += hex("06 00005a 0000c8 08 01000000") + audio.left(128);
    wire += hex("c7") + video.mid(128, 128);
    wire += hex("c6") + audio.mid(128);
    wire += hex("c7") + video.mid(256);

    // Cuts the input at each position, inside headers as well as payloads. The first and last
    // rounds feed an empty piece, which must be accepted.
    for (int split = 0; split <= wire.size(); ++split) {
        ChunkReader reader;
        QVERIFY(reader.feed(wire.left(split)));
        QVERIFY(reader.feed(wire.mid(split)));
        const QList<RtmpMessage> got = readAll(reader);
        QCOMPARE(got.size(), 2);
        // Messages come out in the order they are completed, not begun: the audio ends first
        // although the video started first.
        QCOMPARE(got[0].type, quint8(8));
        QCOMPARE(got[0].payload, audio);
        QCOMPARE(got[0].timestamp, 90u);
        QCOMPARE(got[1].type, quint8(9));
        QCOMPARE(got[1].payload, video);
        QCOMPARE(got[1].timestamp, 100u);
        QCOMPARE(reader.inFlight(), 0);
    }
}

void ChunkStreamTest::abortDropsPartialMessage()
{
    ChunkReader reader;
    const QByteArray body = pattern(300, 1);
    QVERIFY(reader.feed(hex("08 000000 00012c 09 01000000") + body.left(128)));
    // Only payload bytes count as in flight; the 12 header bytes do not.
    QCOMPARE(reader.inFlight(), 128);
    QByteArray abort;
    ChunkWriter writer;
    // The abort message travels as a message of its own and names chunk stream 8 in its payload.
    writer.write(makeAbort(8), abort);
    QVERIFY(reader.feed(abort));
    QCOMPARE(reader.inFlight(), 0);
    // The next message on that chunk stream starts afresh.
    QVERIFY(reader.feed(hex("08 000010 000003 09 01000000") + "xyz"));
    const QList<RtmpMessage> got = readAll(reader);
    // The abort is handed to the caller as well, ahead of the new message.
    QCOMPARE(got.size(), 2);
    QCOMPARE(got[0].type, MessageType::Abort);
    QCOMPARE(got[1].payload, QByteArray("xyz"));
    QCOMPARE(got[1].timestamp, 16u);
}

void ChunkStreamTest::timestampBackwardsUsesTypeZero()
{
    ChunkWriter writer;
    QByteArray out;
    writer.write(message(4, 9, 1, 500, "a"), out);
    out.clear();
    // Going from 500 to 100 would need a negative delta, which the format lacks, so the writer
    // falls back to a full header with the absolute time 100 (hex 64).
    writer.write(message(4, 9, 1, 100, "a"), out);
    QCOMPARE(out.toHex(' '), (hex("04 000064 000001 09 01000000") + "a").toHex(' '));
}

void ChunkStreamTest::unknownTypePassesThrough()
{
    ChunkReader reader;
    // Framing depends on the length field alone, so a type the reader has no rule for can still be
    // delivered whole.
    QVERIFY(reader.feed(hex("03 000000 000002 63 00000000 abcd")));
    const QList<RtmpMessage> got = readAll(reader);
    QCOMPARE(got.size(), 1);
    QCOMPARE(got[0].type, quint8(0x63));
}

void ChunkStreamTest::badInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Header types 1 to 3 borrow fields from the previous message on their chunk stream. As the
    // very first chunk they have nothing to borrow from.
    QTest::newRow("type 3 first") << hex("c3 00");
    QTest::newRow("type 1 first") << hex("43 000000 000001 08 00");
    QTest::newRow("type 2 first") << hex("83 000000 00");
    QTest::newRow("absurd length") << hex("03 000000 ffffff 08 00000000");
    // Hex 100001 is 1048577, one byte more than the limit of 1024 * 1024 that badInput() sets.
    QTest::newRow("just over the limit") << hex("03 000000 100001 09 01000000");
    // With a chunk size of 0 no payload could ever move. In the rows below, the top bit of the
    // size must be zero and the size field must have four bytes.
    QTest::newRow("chunk size 0") << hex("02 000000 000004 01 00000000 00000000");
    QTest::newRow("chunk size with the high bit") << hex("02 000000 000004 01 00000000 80000000");
    QTest::newRow("short chunk size") << hex("02 000000 000002 01 00000000 0010");
    QByteArray many;
    for (int i = 0; i < 1100; ++i) {
        // 1100 chunk streams, each with a message still open.
        const quint32 v = quint32(i);
        // The three-byte id form: 300 gives the bytes 2c 01 and chunk stream 364. Each chunk
        // announces 255 bytes and brings one, so no message completes, and it is the number of
        // open streams rather than their size that must be refused.
        many += QByteArray(1, char(0x01)) + char(v & 0xff) + char(v >> 8) + hex("000000 0000ff 08 00000000") + "x";
    }
    QTest::newRow("too many chunk streams") << many;
}

void ChunkStreamTest::badInput()
{
    QFETCH(QByteArray, bytes);
    ChunkReader reader;
    reader.setMaxMessageLength(1024 * 1024);
    QVERIFY(!reader.feed(bytes));
    QVERIFY(reader.failed());
    QVERIFY(!reader.errorString().isEmpty());
    // Once broken, it stays broken and holds nothing.
    QVERIFY(!reader.feed(hex("03 000000 000001 08 00000000 00")));
    QCOMPARE(reader.inFlight(), 0);
    QCOMPARE(reader.buffered(), 0);
}

void ChunkStreamTest::inFlightBounded()
{
    ChunkReader reader;
    reader.setMaxInFlight(10000);
    // Messages of 8000 bytes opened on two chunk streams: the second pushes
    // the held bytes over the bound.
    ChunkWriter writer;
    // Each message of 8000 bytes goes out as chunks of 6000 and 2000, so its first chunk alone
    // leaves 6000 bytes held.
    writer.setChunkSize(6000);
    QByteArray a;
    writer.write(message(4, 9, 1, 0, pattern(8000, 1)), a);
    QByteArray b;
    writer.write(message(5, 9, 1, 0, pattern(8000, 2)), b);
    QByteArray setSize;
    ChunkWriter().write(makeSetChunkSize(6000), setSize);
    // The reader must learn the chunk size first; at the default of 128 it would look for a header
    // in the middle of the payload.
    QVERIFY(reader.feed(setSize));
    QVERIFY(reader.feed(a.left(6000 + 12)));
    QCOMPARE(reader.inFlight(), 6000);
    // Either message alone would fit in 10000. It is 6000 + 6000 that goes over the bound, so the
    // limit applies to the chunk streams together.
    QVERIFY(!reader.feed(b.left(6000 + 12)));
    QVERIFY(reader.failed());
}

void ChunkStreamTest::clientHandshakeLayout()
{
    quint32 now = 0x01020304;
    Handshake client(
        Handshake::Role::Client, [&now] { return now; }, [](int n) { return pattern(n, 5); });
    const QByteArray c01 = client.start();
    // One version byte, then a packet of 1536: four bytes of time, four zero bytes and 1528 random
    // ones.
    QCOMPARE(c01.size(), 1 + 1536);
    QCOMPARE(c01.left(9).toHex(' '), hex("03 01020304 00000000").toHex(' '));
    QCOMPARE(c01.mid(9), pattern(1528, 5));

    // S0, S1 (time 0x0a0b0c0d), S2 (the echo of C1), then the first chunk.
    const QByteArray s1 = hex("0a0b0c0d 00000000") + pattern(1528, 40);
    const QByteArray s2 = c01.mid(1, 4) + hex("00000007") + c01.mid(9);
    // The clock is moved after C1 was sent, so the reply shows whether its second time field is
    // read at the arrival of S1 or taken from the start.
    now = 0x11111111;
    // Part of S1 must not bring an answer: C2 echoes its random bytes and needs them all.
    QByteArray reply = client.feed(hex("03") + s1.left(700));
    QVERIFY(reply.isEmpty());
    reply = client.feed(s1.mid(700));
    // C2: S1's time, the time S1 was read, S1's random bytes.
    QCOMPARE(reply.size(), 1536);
    QCOMPARE(reply.left(8).toHex(' '), hex("0a0b0c0d 11111111").toHex(' '));
    QCOMPARE(reply.mid(8), pattern(1528, 40));
    QCOMPARE(client.state(), Handshake::State::InProgress);
    // Bytes behind S2 already belong to the chunk stream. They must be kept for the caller, or the
    // first message after the handshake would be damaged.
    QVERIFY(client.feed(s2 + "\x02rest").isEmpty());
    QCOMPARE(client.state(), Handshake::State::Done);
    QCOMPARE(client.takeRemainder(), QByteArray("\x02rest"));
}

void ChunkStreamTest::serverHandshakeEchoes()
{
    Handshake server(
        Handshake::Role::Server, [] { return 0x00000100u; }, [](int n) { return pattern(n, 77); });
    // The server speaks second, so starting it yields no bytes to send.
    QVERIFY(server.start().isEmpty());
    const QByteArray c1 = hex("00000009 00000000") + pattern(1528, 3);
    QVERIFY(server.feed(hex("03")).isEmpty());
    const QByteArray out = server.feed(c1);
    // S0, S1 and S2 leave together once C1 is complete, so S2 begins at offset 1 + 1536 = 1537.
    QCOMPARE(out.size(), 1 + 1536 + 1536);
    QCOMPARE(out.left(9).toHex(' '), hex("03 00000100 00000000").toHex(' '));
    QCOMPARE(out.mid(9, 1528), pattern(1528, 77));
    // S2 echoes C1: its time, our read time, its random bytes.
    QCOMPARE(out.mid(1537, 8).toHex(' '), hex("00000009 00000100").toHex(' '));
    QCOMPARE(out.mid(1545), pattern(1528, 3));
    // S1 itself is sent back as C2. Its second time field is still zero instead of a read time,
    // and the server accepts that.
    QVERIFY(server.feed(out.mid(1, 1536)).isEmpty());
    QCOMPARE(server.state(), Handshake::State::Done);
}

void ChunkStreamTest::handshakeWrongVersionFails()
{
    Handshake client(Handshake::Role::Client);
    client.start();
    // 3072 bytes are as long as S1 and S2 together, so the failure comes from the version and not
    // from missing input.
    client.feed(hex("06") + QByteArray(3072, 'x'));
    QCOMPARE(client.state(), Handshake::State::Failed);
    Handshake server(Handshake::Role::Server);
    // One byte is enough for the server to refuse; it does not wait for the rest of C1.
    server.feed(hex("48")); // "H" of an HTTP request
    QCOMPARE(server.state(), Handshake::State::Failed);
}

void ChunkStreamTest::handshakeBothSides()
{
    Handshake client(Handshake::Role::Client);
    Handshake server(Handshake::Role::Server);
    QByteArray toServer = client.start();
    QByteArray toClient;
    // The first round carries C0 and C1 one way, S0 to S2 back, and leaves C2 to send; the second
    // delivers C2. The remaining rounds feed nothing and must not disturb the finished state.
    for (int round = 0; round < 4; ++round) {
        toClient += server.feed(toServer);
        toServer = client.feed(toClient);
        toClient.clear();
    }
    QCOMPARE(client.state(), Handshake::State::Done);
    QCOMPARE(server.state(), Handshake::State::Done);
    // Compared from byte 8 on, because the echo has the read time in bytes 4 to 7, where the
    // original packet has zeros.
    QCOMPARE(client.peerPacket2().mid(8), client.ownPacket1().mid(8));
    QCOMPARE(server.peerPacket2().mid(8), server.ownPacket1().mid(8));
}

QTEST_GUILESS_MAIN(ChunkStreamTest)
#include "tst_chunkstream.moc"
