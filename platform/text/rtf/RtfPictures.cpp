// Pictures and fields of the RTF reader.
#include "platform/text/TextFormats.h"
#include "platform/text/rtf/RtfImporter.h"
#include "platform/text/rtf/RtfUnits.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace rtf {
namespace detail {
namespace {

// Draws a grey box with a frame and both diagonals, shown in place of a picture that could not be
// decoded. The clamp bounds the bitmap's memory, not its size on the page: a 10000 wide picture
// gets a 1200 pixel bitmap that the image format then stretches.
QImage placeholderImage(int w, int h)
{
    w = std::clamp(w, 16, 1200);
    h = std::clamp(h, 16, 1200);
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(235, 235, 235));
    QPainter p(&img);
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.drawRect(0, 0, w - 1, h - 1);
    p.drawLine(0, 0, w - 1, h - 1);
    p.drawLine(0, h - 1, w - 1, 0);
    return img;
}

} // namespace

// Formats marked Other are never handed to a decoder, so insertPicture shows them as a placeholder
// at the declared size.
void Importer::pictFlag(Kw id)
{
    switch (id) {
    case Kw::PngBlip: pict_.type = Pict::Png; break;
    case Kw::JpegBlip: pict_.type = Pict::Jpeg; break;
    case Kw::EmfBlip: case Kw::Wmetafile: case Kw::Macpict: case Kw::Pmmetafile:
    case Kw::Dibitmap: case Kw::Wbitmap:
        pict_.type = Pict::Other; break;
    default: break;
    }
}

void Importer::pictValue(Kw id, int v)
{
    switch (id) {
    case Kw::Picw: pict_.picw = v; break;
    case Kw::Pich: pict_.pich = v; break;
    case Kw::Picwgoal: pict_.goalw = v; break;
    case Kw::Pichgoal: pict_.goalh = v; break;
    case Kw::Picscalex: pict_.scalex = v; break;
    case Kw::Picscaley: pict_.scaley = v; break;
    default: break;
    }
}

// The number comes from the caller's callback when there is one. Otherwise it counts up from the
// highest number in the document, which is scanned once, at the first field, so new fields do not
// collide with existing ones.
void Importer::openField()
{
    if (opts_.nextFieldNumber) {
        field_ = opts_.nextFieldNumber();
    } else {
        if (nextField_ == 0)
            nextField_ = highestFieldNumber(*doc_) + 1;
        field_ = nextField_++;
    }
    // 0 means no open field: the text that follows carries no number and nothing is counted.
    if (field_ <= 0)
        field_ = 0;
    fieldHasText_ = false;
    if (field_) ++fieldsCreated_;
}

void Importer::closeField()
{
    if (!field_)
        return;
    // Waiting bytes may be the field's only text, and fieldHasText_ is set when they are decoded,
    // so this must precede the test.
    flushBytes();
    if (!fieldHasText_) {
        // An empty field is one zero-width space carrying its number.
        QChar z(textfmt::EmptyFieldChar);
        CharProps keep = st().chr;
        st().chr.hidden = false;
        appendToBuffer(QStringView(&z, 1));
        st().chr = keep;
    }
    flushText();
    field_ = 0;
    fieldHasText_ = false;
}

// Pairs hex digits into bytes: '4' then 'f' gives 4 * 16 + 15 = 79. Line breaks and other
// characters are passed over, and the pending digit survives from one text call to the next. Past
// 64 MiB further bytes are dropped.
void Importer::pictNibble(char c)
{
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else return;
    if (pict_.pendingNibble < 0) {
        pict_.pendingNibble = v;
    } else {
        if (pict_.data.size() < (64 << 20))
            pict_.data.append(static_cast<char>(pict_.pendingNibble * 16 + v));
        pict_.pendingNibble = -1;
    }
}

// Runs from groupEnd after the picture's group is popped, so the hidden flag tested here is that
// of the surrounding text.
void Importer::insertPicture()
{
    if (st().chr.hidden) {
        pict_ = Pict{};
        return;
    }
    QImage img;
    if (pict_.type == Pict::Png || pict_.type == Pict::Jpeg) {
        QBuffer buf(&pict_.data);
        buf.open(QIODevice::ReadOnly);
        QImageReader reader(&buf, pict_.type == Pict::Png ? "png" : "jpeg");
        // Qt counts this limit in megabytes. An image that needs more reads as null and becomes a
        // placeholder.
        reader.setAllocationLimit(128);
        img = reader.read();
    }
    // Display size: the goal size in twips, scaled; else the picture's own pixels.
    double w = 0, h = 0;
    // Scaling is in percent: a goal width of 2880 twips at \picscalex50 is 1440 twips before
    // conversion.
    if (pict_.goalw > 0 && pict_.goalh > 0) {
        w = twipsToUnits(double(pict_.goalw) * std::clamp(pict_.scalex, 1, 1000) / 100.0);
        h = twipsToUnits(double(pict_.goalh) * std::clamp(pict_.scaley, 1, 1000) / 100.0);
    } else if (!img.isNull()) {
        w = img.width();
        h = img.height();
    } else if (pict_.picw > 0 && pict_.pich > 0 && pict_.type != Pict::Other) {
        w = pict_.picw;
        h = pict_.pich;
    } else {
        w = 96;
        h = 96;
    }
    w = std::clamp(w, 1.0, 10000.0);
    h = std::clamp(h, 1.0, 10000.0);
    const bool placeholder = img.isNull();
    if (placeholder)
        img = placeholderImage(static_cast<int>(w), static_cast<int>(h));
    pict_ = Pict{};

    QUrl name;
    // Names already taken in the document are skipped, so an existing picture is not replaced.
    do {
        name = QUrl(QStringLiteral("rtfimage:%1").arg(++imageCounter_));
    } while (doc_->resource(QTextDocument::ImageResource, name).isValid());
    doc_->addResource(QTextDocument::ImageResource, name, img);

    QTextImageFormat f;
    f.setName(name.toString());
    f.setWidth(w);
    f.setHeight(h);
    if (placeholder)
        f.setProperty(textfmt::ImagePlaceholder, true);
    // A picture counts as field content, so closeField adds no zero-width space.
    if (field_)
        f.setProperty(textfmt::FieldNumber, field_), fieldHasText_ = true;
    // Earlier text has to be inserted first, and ensurePosition comes last because it may open a
    // paragraph or move to another cell.
    flushBytes();
    if (!textBuf_.isEmpty())
        flushText();
    ensurePosition();
    cur_.insertImage(f);
}

} // namespace detail

// Returns 0 when no text carries a field number, since a format without the property reads as 0.
int highestFieldNumber(const QTextDocument &doc)
{
    int high = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (frag.isValid())
                high = std::max(high, frag.charFormat().intProperty(textfmt::FieldNumber));
        }
    }
    return high;
}

} // namespace rtf
