// WebSocket frames as the server writes and reads them.
#include "testsupport/testsupport.h"
#include "webserver/bcwebsocketframe.h"

#include <QtTest>

namespace {

// Builds the kind of frame a client sends: final, masked and holding the whole payload. It knows
// only the 7-bit and 16-bit length forms, so payloads must stay below 65536 bytes.
QByteArray maskedFrame(int opcode, const QByteArray &payload)
{
    QByteArray frame;
    frame.append(char(0x80 | opcode));
    const QByteArray mask("\x11\x22\x33\x44", 4);
    if (payload.size() <= 125) {
        // The top bit of the second byte announces the mask. A length of 126 there means that two
        // big-endian bytes follow: 300 becomes 0x01 0x2C.
        frame.append(char(0x80 | payload.size()));
    } else {
        frame.append(char(0x80 | 126));
        frame.append(char(payload.size() >> 8));
        frame.append(char(payload.size() & 0xFF));
    }
    frame.append(mask);
    // XOR undoes itself, so the decoder recovers the payload by applying the same four bytes in
    // the same rotation.
    for (int i = 0; i < payload.size(); ++i)
        frame.append(char(payload.at(i) ^ mask.at(i % 4)));
    return frame;
}

} // namespace

class TestWebSocketFrame : public QObject
{
    Q_OBJECT

private slots:
    void lengthForms_data();
    void lengthForms();
    void decodesMaskedFramesOneAfterTheOther();
    void incompleteFramesWait_data();
    void incompleteFramesWait();
    void refusesOversizedFramesEarly();
};

void TestWebSocketFrame::lengthForms_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("head");
    QTest::newRow("short payload in the second byte") << 5 << QByteArray("\x81\x05", 2);
    QTest::newRow("300 bytes take the 16-bit form") << 300 << QByteArray("\x81\x7E\x01\x2C", 4);
    // 70000 is 0x11170, written as eight big-endian bytes. The explicit array size is needed
    // because the zero bytes would otherwise end the literal.
    QTest::newRow("70000 bytes take the 64-bit form")
        << 70000 << QByteArray("\x81\x7F\x00\x00\x00\x00\x00\x01\x11\x70", 10);
}

void TestWebSocketFrame::lengthForms()
{
    QFETCH(int, length);
    QFETCH(QByteArray, head);
    const QByteArray payload(length, 'x');
    const QByteArray frame = BcWebSocketFrame::textFrame(payload);
    QCOMPARE(frame.left(head.size()), head);
    // Header plus payload must account for every byte, which proves that the written frame carries
    // no mask key.
    QCOMPARE(frame.size(), head.size() + length);
    BcWebSocketFrame decoded;
    QCOMPARE(decoded.decode(frame, 1 << 20), BcWebSocketFrame::Decode::Complete);
    QCOMPARE(decoded.payload, payload);
    QCOMPARE(decoded.consumed, qint64(frame.size()));
    QVERIFY(BcWebSocketFrame().encode().isEmpty());
}

void TestWebSocketFrame::decodesMaskedFramesOneAfterTheOther()
{
    const QByteArray first = R"({"action":"register","folder":"abc"})";
    const QByteArray second(400, 'y');
    QByteArray buffer = maskedFrame(1, first) + maskedFrame(9, second);
    BcWebSocketFrame frame;
    QCOMPARE(frame.decode(buffer, 1 << 20), BcWebSocketFrame::Decode::Complete);
    QVERIFY(frame.masked);
    QCOMPARE(frame.opcode, 1);
    QCOMPARE(frame.payload, first);
    // The 36-byte JSON makes a 42-byte frame (2 header, 4 mask), so dropping the consumed bytes
    // puts the second frame at the front. The same object decodes again and must overwrite its
    // earlier results.
    buffer.remove(0, frame.consumed);
    QCOMPARE(frame.decode(buffer, 1 << 20), BcWebSocketFrame::Decode::Complete);
    QCOMPARE(frame.opcode, 9);
    QCOMPARE(frame.payload, second);
    QCOMPARE(frame.consumed, qint64(buffer.size()));
}

void TestWebSocketFrame::incompleteFramesWait_data()
{
    QTest::addColumn<int>("cut");
    // 2 header, 2 length, 4 mask and 300 payload bytes make 308, so the last row cuts at 307.
    const int whole = maskedFrame(1, QByteArray(300, 'z')).size();
    QTest::newRow("one byte") << 1;
    QTest::newRow("inside the 16-bit length") << 3;
    QTest::newRow("inside the mask") << 6;
    QTest::newRow("one payload byte short") << whole - 1;
}

void TestWebSocketFrame::incompleteFramesWait()
{
    QFETCH(int, cut);
    BcWebSocketFrame frame;
    QCOMPARE(frame.decode(maskedFrame(1, QByteArray(300, 'z')).left(cut), 1 << 20), BcWebSocketFrame::Decode::NeedMore);
    QVERIFY(!frame.valid);
    // Nothing is consumed, so a caller can keep its buffer and decode again once more bytes
    // arrive.
    QCOMPARE(frame.consumed, qint64(0));
}

void TestWebSocketFrame::refusesOversizedFramesEarly()
{
    // Only the header of a 2 MiB frame: refused before its payload is awaited.
    QByteArray header("\x81\xFF\x00\x00\x00\x00\x00\x20\x00\x00", 10);
    BcWebSocketFrame frame;
    // The announced length 0x200000 is 2097152, above the limit of 1048576.
    QCOMPARE(frame.decode(header, 1 << 20), BcWebSocketFrame::Decode::TooLarge);
    // The close code travels as two big-endian bytes: 1009 is 0x03F1.
    QCOMPARE(BcWebSocketFrame::closeFrame(1009), QByteArray("\x88\x02\x03\xF1", 4));
}

TURNSCOPE_TEST(TestWebSocketFrame);
#include "tst_websocketframe.moc"
