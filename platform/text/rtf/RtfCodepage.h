#pragma once
// Decodes the bytes of \'hh escapes and 8-bit text in the code page the document or the font
// declares. 1252, the common case, is a table of our own; others go through Qt's converters,
// with 1252 standing in for a code page Qt does not know.
#include <QByteArray>
#include <QString>
#include <memory>
#include <unordered_map>

class QStringDecoder;

namespace rtf {

class CodepageDecoder {
public:
    CodepageDecoder();
    ~CodepageDecoder();
    QString decode(int codepage, const QByteArray &bytes);

private:
    QStringDecoder *decoderFor(int codepage);
    std::unordered_map<int, std::unique_ptr<QStringDecoder>> decoders_;
};

// The Windows code page number of symbol fonts (\fcharset2): their bytes are Symbol-encoded.
inline constexpr int SymbolCodepage = 42;
// The Unicode character for a byte of the Symbol font; bytes it leaves unassigned map to the
// font's private-use character (U+F000 + byte).
char16_t symbolToUnicode(unsigned char b);
// The Symbol byte for a character, or 0 when the Symbol font has none.
unsigned char unicodeToSymbol(char16_t c);

// The Unicode character for a byte in code page 1252.
char16_t cp1252ToUnicode(unsigned char b);
// The 1252 byte for a character, or 0 when 1252 has none.
unsigned char unicodeToCp1252(char16_t c);

} // namespace rtf
