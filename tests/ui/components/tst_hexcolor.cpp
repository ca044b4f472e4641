/*
 * Tests HexColor's conversion between text and QColor in both directions using Qt Test's
 * data-driven slots. Each *_data slot fills a table, and QtTest runs the paired slot once per row,
 * reading the columns with QFETCH. The fromHex rows give inputs that parse and inputs that fall
 * back to the colour held in fr, fg and fb. roundTrip and the loop check that toHex(fromHex(x))
 * returns x in upper case, and the remaining slots pass toHex colours built in other specs, an
 * invalid colour and an extended-RGB colour.
 */
#include "ui/components/HexColor.h"

#include <QtTest>

class TestHexColor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        // Rows that expect fr, fg, fb are inputs fromHex must reject; it returns this colour
        // instead, the same one toHex gives for an invalid QColor.
        const int fr = 0x0A, fg = 0x84, fb = 0xFF;
        QTest::newRow("plain") << "#34C759" << 0x34 << 0xC7 << 0x59;
        QTest::newRow("lower case") << "#34c759" << 0x34 << 0xC7 << 0x59;
        QTest::newRow("no sign") << "FF3B30" << 0xFF << 0x3B << 0x30;
        // Only '#' at either end is stripped; the inner-sign row shows that one in the middle is
        // rejected.
        QTest::newRow("signs both ends") << "##34C759#" << 0x34 << 0xC7 << 0x59;
        QTest::newRow("empty") << "" << fr << fg << fb;
        QTest::newRow("lone sign") << "#" << fr << fg << fb;
        QTest::newRow("three signs") << "###" << fr << fg << fb;
        // Whitespace is not trimmed, so a space at either end makes the input invalid.
        QTest::newRow("leading space") << " #34C759" << fr << fg << fb;
        QTest::newRow("trailing space") << "#34C759 " << fr << fg << fb;
        QTest::newRow("0x prefix") << "0x34C759" << fr << fg << fb;
        // The digits are read as a number, so '+FF' is 0x0000FF: a leading plus is accepted and
        // missing high digits count as zero.
        QTest::newRow("plus") << "+FF" << 0 << 0 << 0xFF;
        // A minus sign is accepted only when the value is zero; '-1' falls back.
        QTest::newRow("minus zero") << "-0" << 0 << 0 << 0;
        QTest::newRow("minus zeros") << "#-000" << 0 << 0 << 0;
        QTest::newRow("minus one") << "-1" << fr << fg << fb;
        QTest::newRow("sign only") << "+" << fr << fg << fb;
        QTest::newRow("two signs") << "+-1" << fr << fg << fb;
        // Three digits are not expanded to six: 0xFFF gives red 0, green 0x0F, blue 0xFF.
        QTest::newRow("short form is a number") << "FFF" << 0 << 0x0F << 0xFF;
        // Only the low 24 bits are kept: 0xFF0A84FF loses its top byte and leaves 0A 84 FF, which
        // equals the fallback.
        QTest::newRow("eight digits drop the top") << "FF0A84FF" << fr << fg << fb;
        // Sixteen hex digits still fit in 64 bits, so the low 24 bits give 12 34 56; one more
        // significant digit overflows and falls back, while leading zeros add no significant
        // digits.
        QTest::newRow("sixteen digits") << "FFFFFFFFFF123456" << 0x12 << 0x34 << 0x56;
        QTest::newRow("seventeen digits overflow") << "1FFFFFFFFFF123456" << fr << fg << fb;
        QTest::newRow("leading zeros do not overflow") << "00000000000000000000123456" << 0x12 << 0x34 << 0x56;
        QTest::newRow("letter g") << "#12345G" << fr << fg << fb;
        QTest::newRow("inner sign") << "#12#456" << fr << fg << fb;
    }
    void fromHex()
    {
        QFETCH(QString, text);
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        const QColor c = HexColor::fromHex(text);
        QVERIFY(c.isValid());
        QCOMPARE(c.red(), red);
        QCOMPARE(c.green(), green);
        QCOMPARE(c.blue(), blue);
        // Alpha is opaque for every accepted row.
        QCOMPARE(c.alphaF(), 1.0f);
        // The float channel must agree with the 8-bit value, e.g. green 0xC7 = 199 gives 199/255,
        // about 0.7804.
        QVERIFY(qAbs(c.greenF() - green / 255.0f) < 1e-4f);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("upper") << "#0A84FF" << "#0A84FF";
        QTest::newRow("lower") << "#34c759" << "#34C759";
        QTest::newRow("black") << "#000000" << "#000000";
        QTest::newRow("white") << "#ffffff" << "#FFFFFF";
        QTest::newRow("mixed") << "#aB12Cd" << "#AB12CD";
        QTest::newRow("grey") << "#8E8E93" << "#8E8E93";
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // toHex writes upper-case digits, so lower-case and mixed input comes back upper-cased.
        QCOMPARE(HexColor::toHex(HexColor::fromHex(text)), expected);
    }

    void everySixDigitValueRoundTrips()
    {
        // Every channel value, on each channel in turn.
        for (int v = 0; v < 256; ++v) {
            // Because 7 is odd, (v * 7) % 256 also covers all 256 values, so every channel sees
            // every value; v = 1 gives #01FE07. toUpper matches toHex's case.
            const QString hex = QStringLiteral("#%1%2%3")
                                    .arg(v, 2, 16, QLatin1Char('0'))
                                    .arg(255 - v, 2, 16, QLatin1Char('0'))
                                    .arg((v * 7) % 256, 2, 16, QLatin1Char('0'))
                                    .toUpper();
            QCOMPARE(HexColor::toHex(HexColor::fromHex(hex)), hex);
        }
    }

    void toHexRoundsHalvesUp()
    {
        // 0.5 * 255 = 127.5 must become 128 (0x80), not 0x7F.
        QCOMPARE(HexColor::toHex(QColor::fromRgbF(0.5f, 0.5f, 0.5f)), QStringLiteral("#808080"));
    }

    void toHexConvertsOtherSpecsAndDropsAlpha()
    {
        // HSV hue 0 at full saturation and value is pure red, and the alpha of 10 must not appear;
        // CMYK with a full black key converts to #000000.
        QCOMPARE(HexColor::toHex(QColor::fromHsv(0, 255, 255, 10)), QStringLiteral("#FF0000"));
        QCOMPARE(HexColor::toHex(QColor::fromCmykF(0, 0, 0, 1)), QStringLiteral("#000000"));
    }

    void toHexOfInvalidIsFallback()
    {
        QCOMPARE(HexColor::toHex(QColor()), QStringLiteral("#0A84FF"));
    }

    void wideGamutStaysTwoDigits()
    {
        // Extended RGB keeps 1.2 and -0.1 out of range, and toHex must clamp them to FF and 00
        // rather than write extra or signed digits; 0.5 rounds to 80 as above.
        const QColor wide = QColor::fromRgbF(1.2f, -0.1f, 0.5f).toExtendedRgb();
        QCOMPARE(HexColor::toHex(wide), QStringLiteral("#FF0080"));
    }
};

// QColor needs no widgets, so the GUI-less main's QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestHexColor)
#include "tst_hexcolor.moc"
