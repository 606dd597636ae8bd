// The account forms' e-mail shape: the one-pass check must accept exactly
// the language of the service's pattern, which the backtracking engine
// serves here as the reference on short inputs.
#include "chat/comps/EmailAddress.h"

#include <QRegularExpression>
#include <QtTest>

using namespace zavri;

class TestEmail : public QObject {
    Q_OBJECT
private slots:
    void sameLanguageAsThePattern_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "ann@example.com" << true;
        QTest::newRow("sub-domains") << "a.b-c_d@mail.example.co" << true;
        QTest::newRow("no dot after the label") << "abc@bbbbb" << true;
        QTest::newRow("any character after a label") << "abc@bb#cc" << true;
        QTest::newRow("non-ascii after a label") << u"abc@bb\u4e2dcc"_qs << true;
        QTest::newRow("line break after a label") << "abc@bb\ncc" << false;
        QTest::newRow("two @, second read as a label end") << "a@b@cc" << true;
        QTest::newRow("one-letter end") << "abc@bb.c" << false;
        QTest::newRow("long end") << "abc@bb.abcdefghij" << true;
        QTest::newRow("end with hyphen") << "abc@bb.c-" << false;
        QTest::newRow("empty local part") << "@bb.com" << false;
        QTest::newRow("no @") << "abc.example.com" << false;
        QTest::newRow("bad local character") << "a+b@example.com" << false;
        QTest::newRow("no label") << "abc@.com" << false;
        QTest::newRow("nothing after @") << "abc@" << false;
        QTest::newRow("label only") << "abc@bb" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("trailing space") << "ann@example.com " << false;
    }
    void sameLanguageAsThePattern()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        static const QRegularExpression pattern(
            QStringLiteral("^([a-zA-Z0-9_.-])+@(([a-zA-Z0-9-])+.)+([a-zA-Z0-9]{2,4})+$"));
        QCOMPARE(pattern.match(text).hasMatch(), accepted); // the table itself is right
        QCOMPARE(isWellFormedEmail(text), accepted);
    }

    // Inputs that send a backtracking engine into exponential work get the
    // plain answer (the benchmark shows they take microseconds).
    void hostileInputsAreAnswered_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("long label, no end") << "a@" + QString(97, u'a') + u'!' << false;
        QTest::newRow("many labels then a bad end") << "a@" + QString("a.").repeated(48) + u'-' << false;
        QTest::newRow("many labels then a good end") << "a@" + QString("a.").repeated(48) + "ab" << true;
    }
    void hostileInputsAreAnswered()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(isWellFormedEmail(text), accepted);
    }
};

QTEST_APPLESS_MAIN(TestEmail)
#include "tst_email.moc"
