#include "platform/workbook/core/NumberFormat.h"
#include "platform/workbook/core/Calendar.h"

#include "platform/workbook/core/GeneralFormat.h"
#include "platform/workbook/core/Workbook.h"

#include <QHash>
#include <QMutex>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace wb {

namespace {

enum class Kind { Literal, Digit, Point, Comma, Percent, Exp, At, General, Date };

struct Token {
    Kind kind;
    QString text;   // literal text; for Date: the part ("yyyy", "mm", "[h]", "ampm", "ap", ...)
    char ch = 0;    // digit placeholder ('0', '#', '?') or exponent sign ('+', '-'); Date: 'M' minutes
};

enum class Cond { None, Lt, Gt, Eq, Le, Ge, Ne };

} // namespace

struct NumberFormat::Section {
    std::vector<Token> tokens;
    bool empty = true;          // nothing at all between the separators
    bool hasColor = false;
    QColor color;
    Cond cond = Cond::None;
    double condValue = 0;
    // Analysis of the digit placeholders.
    int intCount = 0, fracCount = 0, expCount = 0;
    bool grouping = false, percent = false, hasExp = false, engineering = false;
    int scale = 0;              // trailing commas: divide by 1000 each
    bool hasDigits = false, hasGeneral = false, hasAt = false;
    bool hasDate = false; // calendar or clock parts: the value is a date serial
    int slash = -1;       // fraction: index of the "/" token between numerator and denominator
};

namespace {

using Section = NumberFormat::Section;

QColor namedColor(const QString &name, bool *ok)
{
    static const struct { const char *name; QRgb rgb; } colors[] = {
        {"black", 0x000000}, {"blue", 0x0000ff}, {"cyan", 0x00ffff}, {"green", 0x00ff00},
        {"magenta", 0xff00ff}, {"red", 0xff0000}, {"white", 0xffffff}, {"yellow", 0xffff00},
    };
    const QString n = name.toLower();
    for (const auto &c : colors)
        if (n == QLatin1String(c.name)) {
            *ok = true;
            return QColor(c.rgb);
        }
    if (n.startsWith(QLatin1String("color"))) {
        // The first eight entries of the usual indexed palette.
        static const QRgb palette[] = {0x000000, 0xffffff, 0xff0000, 0x00ff00,
                                       0x0000ff, 0xffff00, 0xff00ff, 0x00ffff};
        bool numOk = false;
        const int i = n.mid(5).toInt(&numOk);
        if (numOk && i >= 1 && i <= 56) {
            *ok = true;
            return QColor(palette[(i - 1) % 8]);
        }
    }
    *ok = false;
    return QColor();
}

void addLiteral(std::vector<Token> &tokens, const QString &text)
{
    if (text.isEmpty())
        return;
    if (!tokens.empty() && tokens.back().kind == Kind::Literal)
        tokens.back().text += text;
    else
        tokens.push_back({Kind::Literal, text});
}

void parseBracket(Section &s, const QString &inner)
{
    if (inner.isEmpty())
        return;
    const QChar c0 = inner.at(0);
    if (c0 == '$') {
        // [$sym-LCID]: the symbol is printed, the locale part is ignored.
        const int dash = inner.indexOf('-');
        addLiteral(s.tokens, inner.mid(1, dash < 0 ? -1 : dash - 1));
        return;
    }
    if (c0 == '<' || c0 == '>' || c0 == '=') {
        int i = 1;
        Cond c = Cond::None;
        if (c0 == '<' && inner.size() > 1 && inner.at(1) == '=') { c = Cond::Le; i = 2; }
        else if (c0 == '<' && inner.size() > 1 && inner.at(1) == '>') { c = Cond::Ne; i = 2; }
        else if (c0 == '>' && inner.size() > 1 && inner.at(1) == '=') { c = Cond::Ge; i = 2; }
        else if (c0 == '<') c = Cond::Lt;
        else if (c0 == '>') c = Cond::Gt;
        else c = Cond::Eq;
        bool ok = false;
        const double v = inner.mid(i).trimmed().toDouble(&ok);
        if (ok) {
            s.cond = c;
            s.condValue = v;
        }
        return;
    }
    const QString low = inner.toLower();
    if (!low.isEmpty() && (low.at(0) == 'h' || low.at(0) == 'm' || low.at(0) == 's')
        && low.count(low.at(0)) == low.size()) {
        s.tokens.push_back({Kind::Date, QStringLiteral("[") + low.at(0) + QStringLiteral("]"), char(low.size())});
        s.hasDate = true;
        return;
    }
    bool ok = false;
    const QColor col = namedColor(inner, &ok);
    if (ok) {
        s.hasColor = true;
        s.color = col;
    }
    // Anything else (calendar and locale details) has no effect here.
}

Section parseSection(const QString &src)
{
    Section s;
    s.empty = src.isEmpty();
    const int n = src.size();
    bool seenDigit = false, seenPoint = false;
    for (int i = 0; i < n; ++i) {
        const QChar c = src.at(i);
        if (c == '"') {
            const int end = src.indexOf('"', i + 1);
            addLiteral(s.tokens, src.mid(i + 1, end < 0 ? -1 : end - i - 1));
            i = end < 0 ? n : end;
        } else if (c == '\\') {
            if (i + 1 < n)
                addLiteral(s.tokens, src.mid(++i, 1));
        } else if (c == '_' || c == '*') {
            ++i; // padding and fill: no character in the text
        } else if (c == '[') {
            const int end = src.indexOf(']', i + 1);
            if (end < 0) {
                addLiteral(s.tokens, src.mid(i));
                break;
            }
            parseBracket(s, src.mid(i + 1, end - i - 1));
            i = end;
        } else if ((c == 'G' || c == 'g') && src.mid(i, 7).compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
            s.tokens.push_back({Kind::General, {}});
            s.hasGeneral = true;
            i += 6;
        } else if (c == '0' || c == '#' || c == '?') {
            s.tokens.push_back({Kind::Digit, {}, char(c.unicode())});
            seenDigit = true;
        } else if (c == '.' && !seenPoint && !s.hasExp) {
            s.tokens.push_back({Kind::Point, {}});
            seenPoint = true;
        } else if (c == ',') {
            s.tokens.push_back({Kind::Comma, {}});
        } else if (c == '%') {
            s.tokens.push_back({Kind::Percent, {}});
            addLiteral(s.tokens, QStringLiteral("%"));
        } else if ((c == 'E' || c == 'e') && seenDigit && !s.hasExp && i + 1 < n
                   && (src.at(i + 1) == '+' || src.at(i + 1) == '-')) {
            s.tokens.push_back({Kind::Exp, {}, char(src.at(i + 1).unicode())});
            s.hasExp = true;
            ++i;
        } else if (c == '@') {
            s.tokens.push_back({Kind::At, {}});
            s.hasAt = true;
        } else if (QStringView(src).mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            s.tokens.push_back({Kind::Date, QStringLiteral("ampm"), char(src.at(i).isLower() ? 'l' : 'u')});
            s.hasDate = true;
            i += 4;
        } else if (QStringView(src).mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            s.tokens.push_back({Kind::Date, QStringLiteral("ap")});
            s.hasDate = true;
            i += 2;
        } else if (QStringLiteral("ymdhsYMDHS").contains(c)) {
            const QChar low = c.toLower();
            int j = i;
            while (j < n && src.at(j).toLower() == low)
                ++j;
            s.tokens.push_back({Kind::Date, QString(j - i, low)});
            s.hasDate = true;
            i = j - 1;
        } else {
            addLiteral(s.tokens, QString(c));
        }
    }

    // "m" after hours or before seconds is minutes, otherwise the month.
    for (size_t i = 0; i < s.tokens.size(); ++i) {
        Token &t = s.tokens[i];
        if (t.kind != Kind::Date || t.text.at(0) != 'm' || t.text.size() > 2)
            continue;
        bool minutes = false;
        for (size_t j = i; j-- > 0;)
            if (s.tokens[j].kind == Kind::Date && s.tokens[j].text != QLatin1String("ampm") && s.tokens[j].text != QLatin1String("ap")) {
                minutes = s.tokens[j].text.at(0) == 'h' || s.tokens[j].text == QLatin1String("[h]");
                break;
            }
        for (size_t j = i + 1; j < s.tokens.size() && !minutes; ++j)
            if (s.tokens[j].kind == Kind::Date && s.tokens[j].text != QLatin1String("ampm") && s.tokens[j].text != QLatin1String("ap")) {
                minutes = s.tokens[j].text.at(0) == 's' || s.tokens[j].text == QLatin1String("[s]");
                break;
            }
        if (minutes)
            t.ch = 'M';
    }
    if (s.hasDate)
        return s; // digits and points of a date section are read by the date renderer

    // Classify digits and commas by the part they stand in.
    enum Part { Int, Frac, Expo };
    Part part = Int;
    std::vector<Part> parts(s.tokens.size());
    for (size_t i = 0; i < s.tokens.size(); ++i) {
        const Token &t = s.tokens[i];
        if (t.kind == Kind::Point) part = Frac;
        else if (t.kind == Kind::Exp) part = Expo;
        parts[i] = part;
        if (t.kind == Kind::Digit) {
            s.hasDigits = true;
            if (part == Int) {
                ++s.intCount;
                if (t.ch == '#')
                    s.engineering = true;
            } else if (part == Frac) {
                ++s.fracCount;
            } else {
                ++s.expCount;
            }
        } else if (t.kind == Kind::Percent) {
            s.percent = true;
        }
    }
    s.engineering = s.engineering && s.hasExp && s.intCount > 1;
    std::vector<Token> kept;
    for (size_t i = 0; i < s.tokens.size(); ++i) {
        Token t = s.tokens[i];
        if (t.kind == Kind::Comma) {
            bool digitBefore = false, digitAfterSamePart = false;
            for (size_t j = 0; j < i; ++j)
                if (s.tokens[j].kind == Kind::Digit) digitBefore = true;
            for (size_t j = i + 1; j < s.tokens.size() && parts[j] == parts[i]; ++j)
                if (s.tokens[j].kind == Kind::Digit) digitAfterSamePart = true;
            if (digitBefore && digitAfterSamePart && parts[i] == Int) {
                s.grouping = true;
                continue;
            }
            if (digitBefore && !digitAfterSamePart && parts[i] != Expo) {
                ++s.scale;
                continue;
            }
            t = {Kind::Literal, QStringLiteral(",")};
        }
        if (t.kind == Kind::Percent)
            continue; // its "%" literal follows it
        if (t.kind == Kind::Literal && !kept.empty() && kept.back().kind == Kind::Literal)
            kept.back().text += t.text;
        else
            kept.push_back(t);
    }
    s.tokens = std::move(kept);
    for (size_t i = 1; i + 1 < s.tokens.size(); ++i) {
        const Token &t = s.tokens[i];
        if (t.kind == Kind::Literal && t.text.startsWith('/') && s.tokens[i - 1].kind == Kind::Digit
            && ((t.text.size() == 1 && s.tokens[i + 1].kind == Kind::Digit) || (t.text.size() > 1 && t.text.at(1).isDigit()))) {
            s.slash = int(i);
            break;
        }
    }
    if (s.slash < 0 && !s.tokens.empty() && s.tokens.back().kind == Kind::Literal && s.tokens.back().text.startsWith('/')
        && s.tokens.back().text.size() > 1 && s.tokens.back().text.at(1).isDigit() && s.tokens.size() > 1
        && s.tokens[s.tokens.size() - 2].kind == Kind::Digit)
        s.slash = int(s.tokens.size() - 1); // "# ?/8": the denominator stands in the literal
    return s;
}

std::vector<Section> parseCode(const QString &code)
{
    std::vector<Section> out;
    QString cur;
    bool quoted = false, bracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            cur += c;
            if (c == '"') quoted = false;
        } else if (bracket) {
            cur += c;
            if (c == ']') bracket = false;
        } else if (c == '\\' || c == '_' || c == '*') {
            cur += c;
            if (i + 1 < code.size())
                cur += code.at(++i);
        } else if (c == '"') {
            quoted = true;
            cur += c;
        } else if (c == '[') {
            bracket = true;
            cur += c;
        } else if (c == ';') {
            out.push_back(parseSection(cur));
            cur.clear();
            if (out.size() == 4)
                return out; // a fifth section is not part of the language
        } else {
            cur += c;
        }
    }
    out.push_back(parseSection(cur));
    return out;
}

// Decimal digits of a finite non-negative value, taken to 15 significant digits:
// value = d0.d1d2... x 10^e10.
struct Digits {
    std::string d;
    int e10 = 0;
};

Digits digitsOf(double v)
{
    Digits r;
    if (v == 0) {
        r.d.push_back('0'); // not = "0": g++ 12 warns falsely (-Wrestrict) on that
        return r;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", v);
    const char *p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            r.d += *p;
    if (*p == 'e')
        r.e10 = std::atoi(p + 1);
    return r;
}

// Rounds half away from zero to `frac` decimals; intPart has no leading zeros ("" for 0).
void roundFixed(Digits dg, int frac, std::string &intPart, std::string &fracPart)
{
    intPart.clear();
    fracPart.assign(frac, '0');
    if (dg.d == "0")
        return;
    // A leading zero absorbs a carry out of the first digit.
    dg.d.insert(dg.d.begin(), '0');
    dg.e10 += 1;
    const long long k = (long long)dg.e10 + frac + 1; // digits that stay
    if (k <= 0)
        return;
    std::string d = dg.d;
    if (k < (long long)d.size()) {
        const bool up = d[k] >= '5';
        d.resize(k);
        if (up) {
            for (long long i = k - 1; i >= 0; --i) {
                if (d[i] == '9') {
                    d[i] = '0';
                } else {
                    ++d[i];
                    break;
                }
            }
        }
    } else {
        d.append(size_t(k - d.size()), '0');
    }
    if (dg.e10 >= 0) {
        intPart = d.substr(0, dg.e10 + 1);
        fracPart = d.substr(dg.e10 + 1);
    } else {
        fracPart = std::string(size_t(-dg.e10 - 1), '0') + d;
    }
    const size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
    if ((int)fracPart.size() > frac)
        fracPart.resize(frac);
}

bool allZero(const std::string &a, const std::string &b)
{
    return a.find_first_not_of('0') == std::string::npos && b.find_first_not_of('0') == std::string::npos;
}

bool condHolds(Cond c, double v, double x)
{
    switch (c) {
    case Cond::Lt: return v < x;
    case Cond::Gt: return v > x;
    case Cond::Eq: return v == x;
    case Cond::Le: return v <= x;
    case Cond::Ge: return v >= x;
    case Cond::Ne: return v != x;
    case Cond::None: return true;
    }
    return true;
}


// Placeholders filled with a digit string: right-aligned (integer, numerator) or left-aligned
// (denominator); positions without a digit print '0', nothing or a space by their kind.
QString fillPlaceholders(const std::string &digits, const std::vector<char> &kinds, bool right)
{
    QString out;
    const int n = int(kinds.size()), len = int(digits.size());
    if (right) {
        for (int i = 0; i < n; ++i) {
            const int fromRight = n - 1 - i;
            if (i == 0 && len > n)
                out += QString::fromLatin1(digits.substr(0, size_t(len - n)).c_str());
            if (fromRight < len) out += QChar(digits[size_t(len - 1 - fromRight)]);
            else if (kinds[size_t(i)] == '0') out += '0';
            else if (kinds[size_t(i)] == '?') out += ' ';
        }
    } else {
        out = QString::fromLatin1(digits.c_str());
        for (int i = len; i < n; ++i)
            if (kinds[size_t(i)] == '0') out += '0';
            else if (kinds[size_t(i)] == '?') out += ' ';
    }
    return out;
}

// A fraction section such as "# ?/?", "# ??/??" or "# ?/8": whole part, then the nearest
// fraction whose denominator has at most as many digits as its placeholders.
QString renderFraction(const Section &s, double value, bool *isZero)
{
    const size_t slash = size_t(s.slash);
    size_t numFirst = slash;
    while (numFirst > 0 && s.tokens[numFirst - 1].kind == Kind::Digit)
        --numFirst;
    std::vector<char> intKinds, numKinds, denKinds;
    for (size_t i = 0; i < numFirst; ++i)
        if (s.tokens[i].kind == Kind::Digit)
            intKinds.push_back(s.tokens[i].ch);
    for (size_t i = numFirst; i < slash; ++i)
        numKinds.push_back(s.tokens[i].ch);
    size_t denEnd = slash + 1;
    long long fixedDen = 0;
    QString fixedText, afterFixed;
    if (s.tokens[slash].text.size() > 1) {
        const QString &t = s.tokens[slash].text;
        int k = 1;
        while (k < t.size() && t.at(k).isDigit() && k < 10)
            ++k;
        fixedText = t.mid(1, k - 1);
        afterFixed = t.mid(k);
        // "/100": the zeros were read as placeholders; they belong to the denominator.
        if (afterFixed.isEmpty())
            while (denEnd < s.tokens.size() && s.tokens[denEnd].kind == Kind::Digit && s.tokens[denEnd].ch == '0'
                   && fixedText.size() < 9) {
                fixedText += '0';
                ++denEnd;
            }
        fixedDen = fixedText.toLongLong();
        if (fixedDen <= 0)
            fixedDen = 1;
    } else {
        while (denEnd < s.tokens.size() && s.tokens[denEnd].kind == Kind::Digit)
            denKinds.push_back(s.tokens[denEnd++].ch);
    }
    if (value >= 1e15)
        return formatGeneral(value);

    double whole = intKinds.empty() ? 0 : std::floor(value);
    const double frac = value - whole;
    long long num = 0, den = 1;
    if (fixedDen > 0) {
        den = fixedDen;
        num = std::llround(frac * double(den));
    } else {
        const int digits = std::clamp(int(denKinds.size()), 1, 4);
        const long long maxDen = (long long)std::pow(10, digits) - 1;
        double best = 2;
        for (long long d = 1; d <= maxDen; ++d) {
            const long long n = std::llround(frac * double(d));
            const double err = std::fabs(frac - double(n) / double(d));
            if (err < best - 1e-12) {
                best = err;
                num = n;
                den = d;
            }
        }
    }
    if (!intKinds.empty() && num >= den) {
        whole += double(num / den);
        num %= den;
    }
    std::string wholeDigits, unusedFrac;
    roundFixed(digitsOf(whole), 0, wholeDigits, unusedFrac);
    *isZero = wholeDigits.empty() && num == 0;

    QString out;
    for (size_t i = 0; i < s.tokens.size(); ++i) {
        const Token &t = s.tokens[i];
        if (i < numFirst) {
            if (t.kind == Kind::Literal)
                out += t.text;
            else if (t.kind == Kind::Digit && &t == &*std::find_if(s.tokens.begin(), s.tokens.end(), [](const Token &x) { return x.kind == Kind::Digit; })) {
                std::string w = wholeDigits.empty() && num == 0 ? std::string("0") : wholeDigits;
                if (s.grouping)
                    for (int k = int(w.size()) - 3; k > 0; k -= 3)
                        w.insert(size_t(k), 1, ',');
                std::vector<char> kinds = intKinds;
                while (kinds.size() < w.size() && s.grouping && w.find(',') != std::string::npos && kinds.size() < intKinds.size() + w.size())
                    break;
                out += fillPlaceholders(w, kinds, true);
            }
            continue;
        }
        if (i == numFirst) {
            if (num == 0 && !intKinds.empty()) {
                // No fraction to show: spaces keep the columns of fractions lined up.
                int width = int(numKinds.size()) + 1 + (fixedDen > 0 ? 0 : int(denKinds.size()));
                out += QString(width, ' ');
            } else {
                out += fillPlaceholders(std::to_string(num), numKinds, true);
                out += '/';
                out += fixedDen > 0 ? fixedText : fillPlaceholders(std::to_string(den), denKinds, false);
            }
            out += afterFixed;
            i = denEnd - 1;
            continue;
        }
        if (t.kind == Kind::Literal)
            out += t.text;
    }
    return out;
}

// Renders |value| with a section; *isZero tells whether the shown digits are all zero.
QString renderSection(const Section &s, double value, bool *isZero)
{
    *isZero = false;
    QString out;
    if (!s.hasDigits) {
        for (const Token &t : s.tokens) {
            if (t.kind == Kind::Literal) out += t.text;
            else if (t.kind == Kind::General) out += formatGeneral(value);
            else if (t.kind == Kind::Point) out += '.';
        }
        return out;
    }

    double x = value;
    if (s.percent) x *= 100;
    for (int i = 0; i < s.scale; ++i) x /= 1000;
    if (!std::isfinite(x))
        return QStringLiteral("#NUM!");

    std::string ip, fp;
    int exponent = 0;
    if (s.hasExp) {
        const int n = std::max(1, s.intCount);
        Digits dg = digitsOf(x);
        if (x != 0) {
            if (s.engineering) {
                int e = dg.e10;
                exponent = (e >= 0 ? e / n : -((-e + n - 1) / n)) * n;
            } else {
                exponent = dg.e10 - (n - 1);
            }
            for (int guard = 0; guard < 3; ++guard) {
                Digits m = dg;
                m.e10 -= exponent;
                roundFixed(m, s.fracCount, ip, fp);
                if ((int)ip.size() <= n)
                    break;
                exponent += s.engineering ? n : 1;
            }
        } else {
            roundFixed(dg, s.fracCount, ip, fp);
        }
    } else {
        roundFixed(digitsOf(x), s.fracCount, ip, fp);
    }
    *isZero = allZero(ip, fp) && (!s.hasExp || x == 0);

    // Which fraction placeholders print nothing (trailing zeros under # and ?).
    std::vector<char> fracOut(fp.begin(), fp.end());
    {
        std::vector<char> types;
        for (const Token &t : s.tokens)
            if (t.kind == Kind::Digit && types.size() < size_t(s.intCount + s.fracCount))
                types.push_back(t.ch);
        for (int j = s.fracCount - 1; j >= 0; --j) {
            const char type = types[s.intCount + j];
            if (fracOut[j] != '0' || type == '0')
                break;
            fracOut[j] = type == '?' ? ' ' : 0;
        }
    }
    bool fracVisible = false;
    for (char c : fracOut)
        if (c) fracVisible = true;

    const int L = int(ip.size());
    const int n = s.intCount;
    int intIndex = 0, fracIndex = 0, expIndex = 0;
    bool inExp = false;
    std::string expDigits;
    if (s.hasExp)
        expDigits = std::to_string(std::abs(exponent));
    for (const Token &t : s.tokens) {
        switch (t.kind) {
        case Kind::Literal:
            out += t.text;
            break;
        case Kind::General:
        case Kind::At:
        case Kind::Date:
            break;
        case Kind::Point:
            if (fracVisible)
                out += '.';
            break;
        case Kind::Exp:
            inExp = true;
            out += 'E';
            if (exponent < 0) out += '-';
            else if (t.ch == '+') out += '+';
            break;
        case Kind::Comma:
        case Kind::Percent:
            break;
        case Kind::Digit:
            if (inExp) {
                const int pos = s.expCount - 1 - expIndex; // position from the right
                if (expIndex == 0 && int(expDigits.size()) > s.expCount)
                    out += QString::fromLatin1(expDigits.substr(0, expDigits.size() - s.expCount).c_str());
                const int de = int(expDigits.size()) - 1 - pos;
                if (de >= 0) out += QChar(expDigits[de]);
                else if (t.ch == '0') out += '0';
                else if (t.ch == '?') out += ' ';
                ++expIndex;
            } else if (intIndex < n) {
                const int pr = n - 1 - intIndex;
                const int top = intIndex == 0 ? std::max(L - 1, pr) : pr;
                for (int p = top; p >= pr; --p) {
                    char c = 0;
                    if (p < L) c = ip[L - 1 - p];
                    else if (t.ch == '0') c = '0';
                    else if (t.ch == '?') c = ' ';
                    if (c) out += QChar(c);
                    if (s.grouping && p > 0 && p % 3 == 0 && c >= '0' && c <= '9')
                        out += ',';
                }
                ++intIndex;
            } else {
                const char c = fracOut[fracIndex++];
                if (c) out += QChar(c);
            }
            break;
        }
    }
    return out;
}



const char *const MonthNames[] = {"January", "February", "March", "April", "May", "June", "July",
                                  "August", "September", "October", "November", "December"};
const char *const DayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

QString pad2(long long v)
{
    return v < 10 && v >= 0 ? QStringLiteral("0") + QString::number(v) : QString::number(v);
}

// A date and time section: the value counts days from 1899-12-30 (from 1904-01-01 in the 1904
// date system), the fraction is the time.
QString renderDate(const Section &s, double value, bool date1904)
{
    // Day counts beyond the years 1 to 9999 have no calendar date.
    if (!std::isfinite(value) || value < -693594 || value >= 2958466)
        return QStringLiteral("#FMT");
    bool hasDay = false, hasTime = false, elapsed = false, twelve = false;
    int fracDigits = 0;
    for (size_t i = 0; i < s.tokens.size(); ++i) {
        const Token &t = s.tokens[i];
        if (t.kind != Kind::Date)
            continue;
        const QChar k = t.text.at(0);
        if (t.text == QLatin1String("ampm") || t.text == QLatin1String("ap")) {
            twelve = hasTime = true;
        } else if (k == '[') {
            elapsed = hasTime = true;
        } else if (k == 'h' || k == 's' || (k == 'm' && t.ch == 'M')) {
            hasTime = true;
        } else {
            hasDay = true;
        }
        if ((k == 's' || t.text == QLatin1String("[s]")) && i + 1 < s.tokens.size() && s.tokens[i + 1].kind == Kind::Point) {
            int n = 0;
            for (size_t j = i + 2; j < s.tokens.size() && s.tokens[j].kind == Kind::Digit && s.tokens[j].ch == '0'; ++j)
                ++n;
            fracDigits = std::min(n, 3);
        }
    }
    const bool negative = value < 0;
    long long days;
    double secs;
    const double scale = std::pow(10.0, fracDigits);
    if (elapsed) {
        days = 0;
        secs = snap15(std::fabs(value) * 86400);
        secs = std::round(secs * scale) / scale;
    } else {
        days = (long long)std::floor(value) + (date1904 ? 1462 : 0); // 1904-01-01 is day 1462
        secs = snap15((value - std::floor(value)) * 86400);
        // Spreadsheets round the time when a date stands beside it or fractions are shown,
        // and cut it otherwise (23:59:59.9 reads 23:59:59).
        if (fracDigits > 0 || (hasDay && hasTime))
            secs = std::round(secs * scale) / scale;
        else
            secs = std::floor(secs);
        if (secs >= 86400) {
            secs -= 86400;
            ++days;
        }
    }
    const long long whole = (long long)std::floor(secs);
    const long long fraction = (long long)std::llround((secs - double(whole)) * scale);
    long long y = 0;
    int mo = 1, d = 1;
    civilFromDays(days - 25569, &y, &mo, &d); // 1899-12-30 is 25569 days before 1970-01-01
    const int weekday = int(((days - 25569) % 7 + 7 + 3) % 7); // 1970-01-01 was a Thursday
    const long long hour = whole / 3600, minute = whole % 3600 / 60, second = whole % 60;

    QString out;
    if (elapsed && negative)
        out += '-';
    for (size_t i = 0; i < s.tokens.size(); ++i) {
        const Token &t = s.tokens[i];
        switch (t.kind) {
        case Kind::Literal:
            out += t.text;
            break;
        case Kind::Point:
            if (fracDigits > 0) {
                out += '.';
                out += QString::number(fraction).rightJustified(fracDigits, '0');
                while (i + 1 < s.tokens.size() && s.tokens[i + 1].kind == Kind::Digit && s.tokens[i + 1].ch == '0')
                    ++i;
            } else {
                out += '.';
            }
            break;
        case Kind::Digit:
            if (t.ch != '#')
                out += QChar(t.ch == '?' ? ' ' : '0');
            break;
        case Kind::Comma:
            out += ',';
            break;
        case Kind::Date: {
            const QString &p = t.text;
            const int len = int(p.size());
            if (p == QLatin1String("ampm")) {
                const bool pm = hour % 24 >= 12;
                out += t.ch == 'l' ? (pm ? QStringLiteral("pm") : QStringLiteral("am"))
                                   : (pm ? QStringLiteral("PM") : QStringLiteral("AM"));
            } else if (p == QLatin1String("ap")) {
                out += hour % 24 >= 12 ? 'p' : 'a';
            } else if (p == QLatin1String("[h]")) {
                const long long h = hour + days * 24;
                out += t.ch >= 2 ? pad2(h) : QString::number(h);
            } else if (p == QLatin1String("[m]")) {
                const long long m = whole / 60 + days * 1440;
                out += t.ch >= 2 ? pad2(m) : QString::number(m);
            } else if (p == QLatin1String("[s]")) {
                const long long sec = whole + days * 86400;
                out += t.ch >= 2 ? pad2(sec) : QString::number(sec);
            } else if (p.at(0) == 'y') {
                out += len <= 2 ? pad2(((y % 100) + 100) % 100) : QString::number(y).rightJustified(4, '0');
            } else if (p.at(0) == 'm' && t.ch == 'M') {
                out += len >= 2 ? pad2(elapsed ? minute : minute) : QString::number(minute);
            } else if (p.at(0) == 'm') {
                if (len == 1) out += QString::number(mo);
                else if (len == 2) out += pad2(mo);
                else if (len == 3) out += QString::fromLatin1(MonthNames[mo - 1]).left(3);
                else if (len == 5) out += QChar(MonthNames[mo - 1][0]);
                else out += QString::fromLatin1(MonthNames[mo - 1]);
            } else if (p.at(0) == 'd') {
                if (len == 1) out += QString::number(d);
                else if (len == 2) out += pad2(d);
                else if (len == 3) out += QString::fromLatin1(DayNames[weekday]).left(3);
                else out += QString::fromLatin1(DayNames[weekday]);
            } else if (p.at(0) == 'h') {
                long long h = elapsed ? hour : hour % 24;
                if (twelve) {
                    h %= 12;
                    if (h == 0)
                        h = 12;
                }
                out += len >= 2 ? pad2(h) : QString::number(h);
            } else if (p.at(0) == 's') {
                out += len >= 2 ? pad2(second) : QString::number(second);
            }
            break;
        }
        default:
            break;
        }
    }
    return out;
}

} // namespace

NumberFormat::NumberFormat(const QString &code) : m_code(code)
{
    QString c = code.trimmed();
    if (c.isEmpty())
        c = QStringLiteral("General");
    m_sections = std::make_shared<const std::vector<Section>>(parseCode(c));
}

const NumberFormat &NumberFormat::get(const QString &code)
{
    // Formats are few and live as long as the program; the cache is bounded anyway so that
    // a hostile file with many distinct codes cannot grow it without end.
    static QMutex mutex;
    static std::unordered_map<QString, std::unique_ptr<NumberFormat>> cache;
    QMutexLocker lock(&mutex);
    auto it = cache.find(code);
    if (it != cache.end())
        return *it->second;
    if (cache.size() > 4096) {
        static thread_local NumberFormat scratch;
        scratch = NumberFormat(code);
        return scratch;
    }
    return *cache.emplace(code, std::make_unique<NumberFormat>(code)).first->second;
}

bool NumberFormat::isTextFormat() const
{
    const auto &secs = *m_sections;
    return secs.size() == 1 && secs[0].hasAt && !secs[0].hasDigits && !secs[0].hasGeneral;
}

QString NumberFormat::formatNumber(double value, QColor *color, bool date1904) const
{
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");
    if (value == 0)
        value = 0; // -0 reads as 0
    const auto &secs = *m_sections;
    const size_t count = secs.size();
    const Section *s = &secs[0];
    bool absolute = false; // the section prints the magnitude without a sign

    const bool conditional = secs[0].cond != Cond::None || (count > 1 && secs[1].cond != Cond::None);
    if (conditional) {
        int chosen = -1;
        for (size_t i = 0; i < count && i < 3; ++i) {
            if (secs[i].hasAt && !secs[i].hasDigits)
                continue;
            if (condHolds(secs[i].cond, value, secs[i].condValue)) {
                chosen = int(i);
                break;
            }
        }
        if (chosen < 0)
            return formatGeneral(value);
        s = &secs[chosen];
        absolute = (s->cond == Cond::Lt || s->cond == Cond::Le) && s->condValue <= 0 && value < 0;
    } else if (count >= 2 && value < 0) {
        s = &secs[1];
        absolute = true;
    } else if (count >= 3 && value == 0) {
        s = &secs[2];
    }

    // A section made only for text gives numbers their General form.
    if (s->hasAt && !s->hasDigits && !s->hasGeneral)
        return formatGeneral(value);
    if (s->empty)
        return QString();
    if (color && s->hasColor)
        *color = s->color;

    if (s->hasDate) // a date keeps its own sign rules: the serial is read as it is
        return renderDate(*s, absolute ? std::fabs(value) : value, date1904);
    bool isZero = false;
    QString body = s->slash >= 0 ? renderFraction(*s, std::fabs(value), &isZero) : renderSection(*s, std::fabs(value), &isZero);
    if (value < 0 && !absolute && !isZero)
        body.prepend('-');
    return body;
}

QString NumberFormat::formatText(const QString &text, QColor *color) const
{
    const auto &secs = *m_sections;
    const Section *s = nullptr;
    if (secs.size() >= 4)
        s = &secs[3];
    else if (secs.size() == 1 && secs[0].hasAt)
        s = &secs[0];
    if (!s)
        return text;
    if (color && s->hasColor)
        *color = s->color;
    QString out;
    for (const Token &t : s->tokens) {
        if (t.kind == Kind::Literal) out += t.text;
        else if (t.kind == Kind::At) out += text;
    }
    return out;
}

static QString booleanText(bool b)
{
    return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString cellText(const Sheet &sheet, int row, int col)
{
    const Value v = sheet.value(row, col);
    switch (v.type()) {
    case Value::Type::Empty: return QString();
    case Value::Type::Number: return formatGeneral(v.number());
    case Value::Type::Text: return v.text();
    case Value::Type::Boolean: return booleanText(v.boolean());
    case Value::Type::Error: return errorText(v.error());
    }
    return QString();
}

QString cellFormattedText(const Sheet &sheet, int row, int col, QColor *color)
{
    const Value v = sheet.value(row, col);
    if (v.isEmpty())
        return QString();
    const CellStyle &style = sheet.style(row, col);
    if (color && style.color.isValid())
        *color = style.color;
    const NumberFormat &f = NumberFormat::get(style.numberFormat);
    switch (v.type()) {
    case Value::Type::Number: return f.formatNumber(v.number(), color, sheet.workbook().date1904());
    case Value::Type::Text: return f.formatText(v.text(), color);
    case Value::Type::Boolean: return booleanText(v.boolean());
    case Value::Type::Error: return errorText(v.error());
    case Value::Type::Empty: break;
    }
    return QString();
}

} // namespace wb
