/*
 * Writes a block's frame as RTF border words and reads such words back into one. While reading,
 * frameFlag notes which border is being defined, later style, width and spacing words fill
 * ParaProps, and applyFrame turns the result into a ParagraphFrame. A frame has one style, width
 * and distance, so the writer repeats them for each side and the reader keeps one value for all.
 */
#include "platform/text/rtf/RtfFrames.h"

#include "platform/text/core/ParagraphFrames.h"
#include "platform/text/rtf/RtfImporter.h"

#include <QTextFormat>

#include <algorithm>

namespace rtf {

using namespace textcore;

QByteArray paragraphFrameRtf(const QTextBlockFormat &f)
{
    const ParagraphFrame frame = paragraphFrame(f);
    if (!frame.hasLines())
        return {};
    QByteArray style;
    const bool thick = frame.lineWidth > MaxBorderWidth;
    // the line style first: some readers draw nothing for \brdrth alone
    style += frame.style & FrameDouble ? "\\brdrdb" : "\\brdrs";
    if (thick)
        style += "\\brdrth";
    // Half of an odd width rounds up: 101 twips is written as 51 and read back as 102. A width of
    // 75 is still written as it is.
    style += "\\brdrw" + QByteArray::number(thick ? (frame.lineWidth + 1) / 2 : frame.lineWidth);
    style += "\\brsp" + QByteArray::number(frame.distance);
    QByteArray out;
    static constexpr struct { int part; const char *word; } sides[] = {
        {FrameTop, "\\brdrt"}, {FrameLeft, "\\brdrl"}, {FrameBottom, "\\brdrb"}, {FrameRight, "\\brdrr"}};
    for (const auto &s : sides)
        if (frame.style & s.part)
            out += s.word + style;
    if (!(frame.style & FrameConnected))
        out += "\\brdrbtw" + style;
    if (frame.style & FrameTabLines)
        out += "\\txbrdrtab";
    return out;
}

namespace detail {

bool Importer::frameFlag(Kw id)
{
    ParaProps &p = st().para;
    auto side = [&](int s) {
        frameSide_ = s;
        borderTarget_ = 0;
        return true;
    };
    switch (id) {
    case Kw::Brdrt: return side(FrameTop);
    case Kw::Brdrl: return side(FrameLeft);
    case Kw::Brdrb: return side(FrameBottom);
    case Kw::Brdrr: return side(FrameRight);
    case Kw::Brdrbtw: return side(-1);
    case Kw::TxBrdrTab:
        p.frameParts |= FrameTabLines;
        return true;
    // A cell or row border ends the paragraph border, so the style and width words after it are
    // not taken for the paragraph's. Returning false leaves the word itself to the caller.
    case Kw::Clbrdrt: case Kw::Clbrdrb: case Kw::Clbrdrl: case Kw::Clbrdrr:
    case Kw::Trbrdrt: case Kw::Trbrdrb: case Kw::Trbrdrl: case Kw::Trbrdrr:
    case Kw::Trbrdrh: case Kw::Trbrdrv:
        frameSide_ = 0;
        return false;
    case Kw::Brdrs: case Kw::Brdrdb: case Kw::Brdrth:
        if (frameSide_ == 0 || borderTarget_ != 0)
            return false;
        // Naming a side draws nothing yet; it is the style word that turns it on, so \brdrt\brdrs
        // adds FrameTop. The value -1 stands for the line between and must not be merged into the
        // parts as bits.
        if (frameSide_ > 0)
            p.frameParts |= frameSide_;
        else
            p.frameBetween = true;
        if (id == Kw::Brdrdb) p.frameDouble = true;
        if (id == Kw::Brdrth) p.frameThick = true;
        return true;
    case Kw::Brdrnone:
        if (frameSide_ == 0 || borderTarget_ != 0)
            return false;
        if (frameSide_ > 0)
            p.frameParts &= ~frameSide_;
        else
            p.frameBetween = false;
        return true;
    default:
        return false;
    }
}

// Later values replace earlier ones, so the last side's width and spacing hold for the whole
// frame.
bool Importer::frameValue(Kw id, int v)
{
    if (frameSide_ == 0 || borderTarget_ != 0)
        return false;
    ParaProps &p = st().para;
    if (id == Kw::Brdrw) {
        p.frameWidth = std::clamp(v, 0, MaxFrameLength);
        return true;
    }
    if (id == Kw::Brsp) {
        p.frameSpace = std::clamp(v, 0, MaxFrameLength);
        return true;
    }
    return false;
}

// The paragraph's own margins must already be in f, because setParagraphFrame adds the frame's
// room to the margins it finds.
void Importer::applyFrame(const ParaProps &p, QTextBlockFormat &f)
{
    if (!(p.frameParts & FrameLineParts))
        return;
    ParagraphFrame frame;
    frame.style = p.frameParts | (p.frameDouble ? FrameDouble : 0) | (p.frameBetween ? 0 : FrameConnected);
    // -1 means no width was given and leaves the default of 20. A missing spacing becomes 0
    // instead of the default 40.
    if (p.frameWidth >= 0)
        frame.lineWidth = std::min(MaxFrameLength, p.frameThick ? 2 * p.frameWidth : p.frameWidth);
    frame.distance = std::max(0, p.frameSpace);
    setParagraphFrame(f, frame);
}

} // namespace detail

} // namespace rtf
