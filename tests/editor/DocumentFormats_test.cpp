// The format table and the native file header.
#include "editor/DocumentFormats.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace editor;

// An unknown ending opens as text but saves as native, so "a.doc" gives two different formats.
// Case is ignored and only the end of the whole string counts: "a.txm.bak" and "/dir.rtf/file" are
// both unknown, while "reportrtf" is rich text even without a dot.
TEST(FormatTable, OpenAndSaveByFileEnding)
{
    const struct {
        const char *name;
        DocumentFormat open, save;
    } cases[] = {
        {"plan.txm", FormatNative, FormatNative},   {"PLAN.TXM", FormatNative, FormatNative},
        {"a.rtf", FormatRtf, FormatRtf},            {"a.Rtf", FormatRtf, FormatRtf},
        {"reportrtf", FormatRtf, FormatRtf},        {"a.htm", FormatHtml, FormatHtml},
        {"a.Html", FormatHtml, FormatHtml},         {"a.HTML", FormatHtml, FormatHtml},
        {"a.html", FormatHtml, FormatHtml},         {"a.txt", FormatText, FormatText},
        {"a.TXT", FormatText, FormatText},          {"a.doc", FormatText, FormatNative},
        {"noending", FormatText, FormatNative},     {"", FormatText, FormatNative},
        {"a.txm.bak", FormatText, FormatNative},    {"/dir.rtf/file", FormatText, FormatNative},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(openFormatFor(QString::fromLatin1(c.name)), c.open) << c.name;
        EXPECT_EQ(saveFormatFor(QString::fromLatin1(c.name)), c.save) << c.name;
    }
}

namespace {

// Takes width before height, the other way round from header() below, which follows the order in
// the file. Mixing them up would turn a page on its side.
PageSetupRecord page(int l, int t, int r, int b, int w, int h)
{
    PageSetupRecord p;
    p.MarginLeft = l;
    p.MarginTop = t;
    p.MarginRight = r;
    p.MarginBottom = b;
    p.PageWidth = w;
    p.PageHeight = h;
    return p;
}

// Builds header bytes without the encoder under test. The 16-bit field is added only after six
// values, so header(20, {}) is 4 bytes, header(23, {1440, 1440, 1440}) is 16 and a complete one is
// 30.
QByteArray header(qint32 tag, std::initializer_list<qint32> values, qint16 paper = 0)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(tag, bytes.data());
    for (qint32 v : values) {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
    }
    if (values.size() == 6) {
        char b[2];
        qToLittleEndian(paper, b);
        bytes.append(b, 2);
    }
    return bytes;
}

} // namespace

// Two fields are also compared with bytes written out by hand, so a mistake shared by header() and
// the encoder would still show.
TEST(NativeHeader, WritesTagMarginsHeightBeforeWidthAndTwoZeroBytes)
{
    const QByteArray bytes = encodeNativeHeader(page(1000, 1100, 1200, 1300, 11906, 16837));
    ASSERT_EQ(bytes.size(), 30);
    EXPECT_EQ(bytes, header(23, {1000, 1100, 1200, 1300, 16837, 11906}));
    EXPECT_EQ(bytes.mid(0, 4), QByteArray("\x17\0\0\0", 4));
    EXPECT_EQ(bytes.mid(20, 4), QByteArray("\xC5\x41\0\0", 4)); // 16837 = 0x41C5
    EXPECT_EQ(bytes.mid(28, 2), QByteArray("\0\0", 2));
}

TEST(NativeHeader, ReadsBothTagsAndRejectsTheRest)
{
    // The offset says where the control's data starts: 30 after tag 23 and 4 after tag 20. An
    // unknown tag, or fewer than four bytes, is a wrong type; a known tag with a short or
    // impossible page is unreadable. Width must be from 1 to 32767, and neither side margin may be
    // wider than the page: 12240 on 12240 passes, 12241 doesn't. Their sum isn't limited, so 12240
    // on both sides is accepted.
    const struct {
        const char *what;
        QByteArray bytes;
        NativeHeader::Status status;
        int offset;
    } cases[] = {
        {"tag 23", header(23, {1000, 1100, 1200, 1300, 16837, 11906}, 3) + "data", NativeHeader::Ok, 30},
        {"tag 20", header(20, {}) + "data", NativeHeader::Ok, 4},
        {"tag 20 alone", header(20, {}), NativeHeader::Ok, 4},
        {"empty", QByteArray(), NativeHeader::WrongType, 0},
        {"three bytes", QByteArray("\x17\0\0", 3), NativeHeader::WrongType, 0},
        {"tag 22", header(22, {1440, 1440, 1440, 1440, 15840, 12240}), NativeHeader::WrongType, 0},
        {"text file", QByteArray("{\\rtf1 hello}"), NativeHeader::WrongType, 0},
        {"tag 23 short", header(23, {1440, 1440, 1440}), NativeHeader::Unreadable, 0},
        {"29 bytes", header(23, {1440, 1440, 1440, 1440, 15840, 12240}).left(29), NativeHeader::Unreadable, 0},
        // every page the editor can hold, which is every page it writes
        {"zero margin", header(23, {0, 1440, 1440, 1440, 15840, 12240}), NativeHeader::Ok, 30},
        {"margins fill the width", header(23, {6120, 1440, 6120, 1440, 15840, 12240}), NativeHeader::Ok, 30},
        {"margins beyond the height", header(23, {1440, 8000, 1440, 9000, 15840, 12240}), NativeHeader::Ok, 30},
        {"margin as wide as the page", header(23, {12240, 1440, 12240, 1440, 15840, 12240}), NativeHeader::Ok, 30},
        {"one-twip paper", header(23, {1, 1, 1, 1, 1, 1}), NativeHeader::Ok, 30},
        {"largest", header(23, {1, 1, 1, 1, 32767, 32767}), NativeHeader::Ok, 30},
        // and none it cannot
        {"negative height", header(23, {1440, 1440, 1440, 1440, -5, 12240}), NativeHeader::Unreadable, 30},
        {"negative margin", header(23, {1440, -1, 1440, 1440, 15840, 12240}), NativeHeader::Unreadable, 30},
        {"too wide", header(23, {1440, 1440, 1440, 1440, 15840, 40000}), NativeHeader::Unreadable, 30},
        {"zero width", header(23, {0, 1440, 0, 1440, 15840, 0}), NativeHeader::Unreadable, 30},
        {"margin beyond the width", header(23, {12241, 1440, 1440, 1440, 15840, 12240}), NativeHeader::Unreadable, 30},
    };
    for (const auto &c : cases) {
        const NativeHeader h = decodeNativeHeader(c.bytes);
        EXPECT_EQ(h.status, c.status) << c.what;
        // The offset has a meaning only when the header was accepted, so the numbers in the
        // refused rows are not compared.
        if (h.status == NativeHeader::Ok) {
            EXPECT_EQ(h.dataOffset, c.offset) << c.what;
        }
    }
    // The last field is 3 here, not the zero that the encoder writes; reading accepts it and the
    // page is unaffected.
    const NativeHeader h23 = decodeNativeHeader(header(23, {1000, 1100, 1200, 1300, 16837, 11906}, 3));
    EXPECT_EQ(h23.page.MarginLeft, 1000);
    EXPECT_EQ(h23.page.MarginTop, 1100);
    EXPECT_EQ(h23.page.MarginRight, 1200);
    EXPECT_EQ(h23.page.MarginBottom, 1300);
    EXPECT_EQ(h23.page.PageHeight, 16837);
    EXPECT_EQ(h23.page.PageWidth, 11906);
    const NativeHeader h20 = decodeNativeHeader(header(20, {}));
    // Tag 20 stores no page, so the decoder fills in these values itself.
    EXPECT_EQ(h20.page, page(1440, 1440, 1440, 1440, 11906, 16837));
}

// Whatever the encoder writes must be readable again, or a saved document couldn't be reopened.
// The second page has six different values, which exposes swapped fields, and a height at the
// 32767 limit.
TEST(NativeHeader, RoundTripsEveryUsablePage)
{
    for (const PageSetupRecord &p : {page(1440, 1440, 1440, 1440, 12240, 15840),
                                     page(1, 2, 3, 4, 16383, 32767), page(567, 850, 567, 850, 11906, 16837)}) {
        const NativeHeader h = decodeNativeHeader(encodeNativeHeader(p));
        ASSERT_EQ(h.status, NativeHeader::Ok);
        EXPECT_EQ(h.page, p);
    }
}
