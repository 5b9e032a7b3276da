/*
 * Turns bytes into text by code page, and characters back into 1252 bytes. decode takes the table
 * for 1252 and 0, and otherwise asks decoderFor, which makes a Qt converter on first use and keeps
 * it for the life of the CodepageDecoder.
 */
#include "rtf/RtfCodepage.h"

#include <QStringDecoder>

namespace rtf {
namespace {

// 0x80 to 0x9F of 1252; the rest of the upper half is Latin-1. Unassigned bytes map to
// themselves, as Windows does.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

const char *codecName(int cp)
{
    switch (cp) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 852: return "IBM852";
    case 866: return "IBM866";
    case 874: return "windows-874";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: return "macintosh";
    case 65001: return "UTF-8";
    default: return nullptr;
    }
}

} // namespace

char16_t cp1252ToUnicode(unsigned char b)
{
    return b >= 0x80 && b < 0xA0 ? kHigh1252[b - 0x80] : char16_t(b);
}

// The table holds unassigned bytes as themselves; the test against 0xFF keeps those from matching,
// so U+0081 gives 0 while U+20AC gives 0x80. U+0000 also gives 0, which a caller cannot tell from
// no match.
unsigned char unicodeToCp1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh1252[i] == c && c > 0xFF)
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}

// Defined here because the map's unique_ptr needs the complete QStringDecoder, which the header
// only declares.
CodepageDecoder::CodepageDecoder() = default;
CodepageDecoder::~CodepageDecoder() = default;

QStringDecoder *CodepageDecoder::decoderFor(int cp)
{
    auto it = decoders_.find(cp);
    if (it != decoders_.end())
        return it->second.get();
    std::unique_ptr<QStringDecoder> d;
    if (const char *name = codecName(cp)) {
        // Stateless keeps no partial character between calls, so the bytes of a multibyte
        // character have to arrive in one decode call.
        d = std::make_unique<QStringDecoder>(name, QStringConverter::Flag::Stateless);
        if (!d->isValid())
            d.reset();
    }
    QStringDecoder *raw = d.get();
    // A null result is stored too, so an unknown code page is looked up once. The map owns the
    // converter; callers borrow the pointer.
    decoders_.emplace(cp, std::move(d));
    return raw;
}

QString CodepageDecoder::decode(int cp, const QByteArray &bytes)
{
    if (cp != 1252 && cp != 0) {
        if (QStringDecoder *d = decoderFor(cp))
            return d->decode(bytes);
    }
    QString s(bytes.size(), Qt::Uninitialized);
    QChar *out = s.data();
    for (char c : bytes)
        *out++ = QChar(cp1252ToUnicode(static_cast<unsigned char>(c)));
    return s;
}

} // namespace rtf
