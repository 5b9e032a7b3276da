/*
 * Walks a byte buffer once from front to back and hands out one token per next() call, without
 * building a tree. Element and attribute names are views into the caller's bytes, while text and
 * attribute values are decoded into strings the reader owns and later calls overwrite. A stack of
 * open qualified names checks the nesting, and a flag turns a self-closing tag into a Start
 * followed by an End. The first failure sticks: from then on next() returns Unsupported.
 */
#include "platform/workbook/core/VtsXml.h"

#include <cstring>

namespace wb {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameChar(char c)
{
    return !isSpace(c) && c != '/' && c != '>' && c != '=' && c != '<' && c != '"' && c != '\'' && c != '&';
}

std::string_view localName(std::string_view q)
{
    const size_t colon = q.find(':');
    return colon == std::string_view::npos ? q : q.substr(colon + 1);
}

// The lead byte carries the top bits and each following byte six more: 0xE9 gives C3 A9, 0x20AC
// gives E2 82 AC. Surrogates and values above 0x10FFFF are not tested here; decode turns them away
// before it calls.
void appendUtf8(std::string *out, unsigned cp)
{
    if (cp < 0x80) {
        out->push_back(char(cp));
    } else if (cp < 0x800) {
        out->push_back(char(0xC0 | (cp >> 6)));
        out->push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out->push_back(char(0xE0 | (cp >> 12)));
        out->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(char(0xF0 | (cp >> 18)));
        out->push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(char(0x80 | (cp & 0x3F)));
    }
}

} // namespace

VtsXmlReader::VtsXmlReader(const QByteArray &data) : m_p(data.constData()), m_end(data.constData() + data.size())
{
    // A byte-order mark is allowed before the declaration.
    if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
        m_p += 3;
    m_stack.reserve(16);
    m_attrs.reserve(8);
}

// Works in one pass that either copies a character or replaces a whole reference. On false, `out`
// holds just the part decoded so far, so the result must be dropped.
bool VtsXmlReader::decode(std::string_view raw, std::string *out) const
{
    if (raw.find_first_of("&<\r") == std::string_view::npos) {
        out->assign(raw);
        return true;
    }
    out->clear();
    out->reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '<')
            return false;
        if (c == '\r') { // line ends read as LF, as every XML reader gives them
            out->push_back('\n');
            if (i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
            continue;
        }
        if (c != '&') {
            out->push_back(c);
            continue;
        }
        const size_t semi = raw.find(';', i + 1);
        // The distance check stops a stray '&' from matching a far-off ';'. It leaves room for 11
        // characters between the two; the longest reference without leading zeros, #x10FFFF, takes
        // 8.
        if (semi == std::string_view::npos || semi - i > 12)
            return false;
        const std::string_view ent = raw.substr(i + 1, semi - i - 1);
        if (ent == "lt") out->push_back('<');
        else if (ent == "gt") out->push_back('>');
        else if (ent == "amp") out->push_back('&');
        else if (ent == "quot") out->push_back('"');
        else if (ent == "apos") out->push_back('\'');
        else if (ent.size() > 1 && ent[0] == '#') {
            unsigned cp = 0;
            const bool hex = ent[1] == 'x';
            const std::string_view digits = ent.substr(hex ? 2 : 1);
            if (digits.empty())
                return false;
            for (char d : digits) {
                unsigned v;
                if (d >= '0' && d <= '9') v = unsigned(d - '0');
                else if (hex && d >= 'a' && d <= 'f') v = unsigned(d - 'a' + 10);
                else if (hex && d >= 'A' && d <= 'F') v = unsigned(d - 'A' + 10);
                else return false;
                // For "&#x41;" cp goes 4, then 4 * 16 + 1 = 65, which is 'A'. Testing the limit
                // after each digit also prevents overflow: the sum is at most 0x10FFFF * 16 + 15,
                // which fits 32 bits.
                cp = cp * (hex ? 16 : 10) + v;
                if (cp > 0x10FFFF)
                    return false;
            }
            if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF))
                return false;
            appendUtf8(out, cp);
        } else {
            return false; // entities of a document type: not ours to expand
        }
        i = semi;
    }
    return true;
}

VtsXmlReader::Token VtsXmlReader::next()
{
    if (m_failed)
        return Unsupported;
    // A self-closing tag was pushed like any other, so its End is made up here from the top of the
    // stack without reading input. The name stays valid after the pop because it points into the
    // input bytes.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_name = localName(m_stack.back());
        m_stack.pop_back();
        return End;
    }
    for (;;) {
        if (m_p >= m_end) {
            if (!m_stack.empty() || !m_sawRoot)
                return fail();
            return Done;
        }
        if (*m_p != '<') {
            const char *lt = static_cast<const char *>(std::memchr(m_p, '<', size_t(m_end - m_p)));
            const char *stop = lt ? lt : m_end;
            // A run may be white space alone, and inside the root that still comes out as Text.
            // Comments and CDATA split a run, so one element can yield several Text tokens.
            const std::string_view raw(m_p, size_t(stop - m_p));
            m_p = stop;
            if (m_stack.empty()) {
                // Only white space may stand outside the root element.
                for (char c : raw)
                    if (!isSpace(c))
                        return fail();
                continue;
            }
            if (!decode(raw, &m_text))
                return fail();
            return Text;
        }
        // Markup.
        if (m_end - m_p >= 4 && std::memcmp(m_p, "<!--", 4) == 0) {
            // The search starts behind the opening mark so that its own dashes cannot serve as the
            // end: "<!-->" is still open.
            const char *e = static_cast<const char *>(memmem(m_p + 4, size_t(m_end - m_p - 4), "-->", 3));
            if (!e)
                return fail();
            m_p = e + 3;
            continue;
        }
        if (m_end - m_p >= 9 && std::memcmp(m_p, "<![CDATA[", 9) == 0) {
            const char *e = static_cast<const char *>(memmem(m_p + 9, size_t(m_end - m_p - 9), "]]>", 3));
            if (!e || m_stack.empty())
                return fail();
            m_text.assign(m_p + 9, size_t(e - m_p - 9));
            m_p = e + 3;
            return Text;
        }
        if (m_end - m_p >= 2 && m_p[1] == '?') {
            const char *e = static_cast<const char *>(memmem(m_p + 2, size_t(m_end - m_p - 2), "?>", 2));
            if (!e)
                return fail();
            m_p = e + 2;
            continue;
        }
        // Comments and CDATA also begin with "<!", so this test has to stay after theirs.
        if (m_end - m_p >= 2 && m_p[1] == '!')
            return fail(); // a document type
        if (m_end - m_p >= 2 && m_p[1] == '/') {
            const char *q = m_p + 2;
            const char *n0 = q;
            while (q < m_end && isNameChar(*q))
                ++q;
            const std::string_view qname(n0, size_t(q - n0));
            while (q < m_end && isSpace(*q))
                ++q;
            // The comparison uses qualified names, so an end tag x:c does not close an element
            // opened as c.
            if (q >= m_end || *q != '>' || m_stack.empty() || m_stack.back() != qname)
                return fail();
            m_p = q + 1;
            m_stack.pop_back();
            m_name = localName(qname);
            return End;
        }
        // A start tag.
        const char *q = m_p + 1;
        const char *n0 = q;
        while (q < m_end && isNameChar(*q))
            ++q;
        if (q == n0 || (m_stack.empty() && m_sawRoot))
            return fail();
        const std::string_view qname(n0, size_t(q - n0));
        m_attrs.clear();
        for (;;) {
            // `s` marks where the white space began. '>' and '/' are tested before `q == s`
            // because they may follow a name or a value directly, while a="1"b="2" is refused.
            const char *s = q;
            while (q < m_end && isSpace(*q))
                ++q;
            if (q >= m_end)
                return fail();
            if (*q == '>') {
                ++q;
                break;
            }
            if (*q == '/') {
                if (q + 1 >= m_end || q[1] != '>')
                    return fail();
                q += 2;
                m_pendingEnd = true;
                break;
            }
            if (q == s)
                return fail(); // attributes must be separated by space
            const char *a0 = q;
            while (q < m_end && isNameChar(*q))
                ++q;
            const std::string_view aname(a0, size_t(q - a0));
            while (q < m_end && isSpace(*q))
                ++q;
            if (aname.empty() || q >= m_end || *q != '=')
                return fail();
            ++q;
            while (q < m_end && isSpace(*q))
                ++q;
            if (q >= m_end || (*q != '"' && *q != '\''))
                return fail();
            const char quote = *q++;
            const char *v0 = q;
            const char *v1 = static_cast<const char *>(std::memchr(q, quote, size_t(m_end - q)));
            if (!v1)
                return fail();
            std::string value;
            if (!decode(std::string_view(v0, size_t(v1 - v0)), &value))
                return fail();
            // Attribute values normalise white space characters to spaces.
            for (char &c : value)
                if (c == '\t' || c == '\n')
                    c = ' ';
            // Qualified names are compared, so r and x:r may stand together; attribute("r") then
            // returns whichever came first.
            for (const auto &a : m_attrs)
                if (a.first == aname)
                    return fail(); // repeated attribute
            m_attrs.emplace_back(aname, std::move(value));
            q = v1 + 1;
        }
        m_p = q;
        m_sawRoot = true;
        m_stack.push_back(qname);
        m_name = localName(qname);
        return Start;
    }
}

// Declarations such as xmlns:r have the local name r and would otherwise be taken for the
// attribute r. The view returned points into m_attrs and lasts until next() reaches another start
// tag.
std::string_view VtsXmlReader::attribute(std::string_view name) const
{
    for (const auto &a : m_attrs)
        if (localName(a.first) == name && a.first.substr(0, 6) != "xmlns:")
            return a.second;
    return {};
}

bool VtsXmlReader::hasAttribute(std::string_view name) const
{
    for (const auto &a : m_attrs)
        if (localName(a.first) == name && a.first.substr(0, 6) != "xmlns:")
            return true;
    return false;
}

// Depth starts at 1 because the caller has already taken the Start. For two child elements holding
// "a" and "b" it goes 1, 2, 1, 2, 1, 0 and `out` becomes "ab". A self-closing element ends at once
// with an empty string. Attributes of the Start may be gone afterwards, so they have to be read
// first.
bool VtsXmlReader::readElementText(std::string *out)
{
    out->clear();
    int depth = 1;
    while (depth > 0) {
        switch (next()) {
        case Start: ++depth; break;
        case End: --depth; break;
        case Text: out->append(m_text); break;
        case Done:
        case Unsupported: return false;
        }
    }
    return true;
}

} // namespace wb
