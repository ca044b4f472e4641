#include "ui/components/HexColor.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr quint64 fallbackNumber = 0x0A84FF;

// The unsigned 64-bit reading of `text`: optional "+" or "-", then one or more
// hex digits and nothing else; "-" only in front of zero.
std::optional<quint64> readNumber(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (QChar c : text) {
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c.unicode() - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c.unicode() - u'A' + 10;
        else
            return std::nullopt;
        if (value > (std::numeric_limits<quint64>::max() >> 4))
            return std::nullopt;
        value = (value << 4) | quint64(digit);
    }
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

int channel(float component)
{
    // Halves round away from zero; wide-gamut values are kept inside two digits.
    const long rounded = std::lround(double(component) * 255.0);
    return int(std::clamp(rounded, 0L, 255L));
}

} // namespace

QColor HexColor::fromHex(const QString &hex)
{
    QStringView text(hex);
    while (!text.isEmpty() && text.front() == u'#')
        text = text.mid(1);
    while (!text.isEmpty() && text.back() == u'#')
        text.chop(1);

    quint64 number = fallbackNumber;
    if (!text.isEmpty())
        number = readNumber(text).value_or(fallbackNumber);

    const int red = int((number >> 16) & 0xFF);
    const int green = int((number >> 8) & 0xFF);
    const int blue = int(number & 0xFF);
    return QColor::fromRgbF(red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f);
}

QString HexColor::toHex(const QColor &color)
{
    if (!color.isValid())
        return QString::fromLatin1(fallback);
    // Extended colours keep components outside 0...1; every other colour model is
    // converted to sRGB first.
    const QColor rgb = color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    return QStringLiteral("#%1%2%3")
        .arg(channel(rgb.redF()), 2, 16, QLatin1Char('0'))
        .arg(channel(rgb.greenF()), 2, 16, QLatin1Char('0'))
        .arg(channel(rgb.blueF()), 2, 16, QLatin1Char('0'))
        .toUpper();
}
