#pragma once
// A small pull reader for the worksheet and string parts of .vts packages, where a workbook
// spends nearly all of its loading time. It reads the plain shape that spreadsheet programs
// write: elements, attributes, text, the five named entities, character references, comments,
// CDATA and processing instructions. Anything else (a document type, a mismatched tag, a stray
// '<' or '&') makes it stop with Unsupported, and the caller reads the part again with
// QXmlStreamReader, which has the last word on what is well-formed and words the error.
#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wb {

class VtsXmlReader {
public:
    enum Token { Start, End, Text, Done, Unsupported };

    // The bytes must outlive the reader.
    explicit VtsXmlReader(const QByteArray &data);
    explicit VtsXmlReader(QByteArray &&) = delete;

    Token next();
    // Start and End: the local name (prefix removed). Text: the decoded characters.
    std::string_view name() const { return m_name; }
    const std::string &text() const { return m_text; }
    // Start: a decoded attribute value by local name; empty when absent.
    std::string_view attribute(std::string_view localName) const;
    bool hasAttribute(std::string_view localName) const;
    // Start: the text up to the matching end tag, child elements' text included; consumes the
    // end tag. False when the element is not closed properly.
    bool readElementText(std::string *out);

private:
    bool decode(std::string_view raw, std::string *out) const;
    Token fail()
    {
        m_failed = true;
        return Unsupported;
    }

    const char *m_p;
    const char *m_end;
    std::string_view m_name;
    std::string m_text;
    std::vector<std::pair<std::string_view, std::string>> m_attrs;
    std::vector<std::string_view> m_stack; // qualified names of open elements
    bool m_pendingEnd = false;              // the last Start was self-closing
    bool m_sawRoot = false;
    bool m_failed = false;
};

inline QString toQString(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

} // namespace wb
