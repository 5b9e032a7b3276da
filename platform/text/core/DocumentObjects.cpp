/*
 * Turns picture files into characters of a QTextDocument and reads or changes them later through
 * their character format. An insert checks the file, stores its bytes through addPicture(), works
 * out the size on the page and stamps a new ObjectId before the character goes in. A picture's
 * options live in that format, so no separate list has to be kept in step with edits.
 */
#include "platform/text/core/DocumentObjects.h"

#include "platform/text/TextFormats.h"
#include "platform/text/core/DocumentOps.h"
#include "platform/text/core/PageSetup.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace textcore {

QString imageFileFilter()
{
    QStringList patterns;
    for (const QByteArray &f : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(f).toLower();
    patterns.removeDuplicates();
    patterns.sort();
    const QString list = patterns.join(u';');
    return QStringLiteral("Images (%1)|%1").arg(list);
}

// Walks the fragments of the whole document. Text without the property counts as 0, so a document
// without numbered pictures gives 1.
int nextObjectId(const QTextDocument *doc)
{
    int highest = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            highest = std::max(highest, it.fragment().charFormat().intProperty(textfmt::ObjectId));
    return highest + 1;
}

bool insertImageFile(QTextCursor &cursor, const QString &path, int scaleX, int scaleY, double maxWidth,
                     QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QFile file(path);
    if (QFileInfo(path).size() > MaxObjectFileBytes)
        return fail(QStringLiteral("The file is larger than 64 MB"));
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const QByteArray data = file.readAll();
    QImageReader reader(&file);
    // readAll() left the file at its end; the reader needs the start again to decode the same
    // bytes.
    file.seek(0);
    const QImage probe = reader.read();
    if (probe.isNull())
        return fail(reader.errorString());
    QTextDocument *doc = cursor.document();
    QTextImageFormat f = addPicture(doc, data);
    // the picture's own resolution gives its size on the page
    const double dpiX = probe.dotsPerMeterX() > 100 ? probe.dotsPerMeterX() * 0.0254 : double(LayoutDpi);
    const double dpiY = probe.dotsPerMeterY() > 100 ? probe.dotsPerMeterY() * 0.0254 : double(LayoutDpi);
    // Pixels become inches, then layout units: 600 pixels at 300 dpi are 2 inches, so 2 *
    // LayoutDpi units, and a scaleX of 50 halves that.
    double w = probe.width() * double(LayoutDpi) / dpiX * std::clamp(scaleX, 1, 1000) / 100.0;
    double h = probe.height() * double(LayoutDpi) / dpiY * std::clamp(scaleY, 1, 1000) / 100.0;
    if (maxWidth > 0 && w > maxWidth) {
        // The height must shrink before w is overwritten: 800 x 400 with a maxWidth of 600 becomes
        // 600 x 300.
        h *= maxWidth / w;
        w = maxWidth;
    }
    f.setWidth(w);
    f.setHeight(h);
    f.setProperty(textfmt::ObjectId, nextObjectId(doc));
    cursor.insertImage(f);
    return true;
}

int SelectedObject::id() const
{
    const int id = format.intProperty(textfmt::ObjectId);
    return id > 0 ? id : position + 1;
}

std::optional<SelectedObject> selectedObject(const QTextCursor &cursor)
{
    if (cursor.selectionEnd() - cursor.selectionStart() != 1)
        return std::nullopt;
    QTextCursor c(cursor.document());
    // charFormat() reports the character before the cursor, so the cursor stands behind the
    // picture.
    c.setPosition(cursor.selectionEnd());
    const QTextCharFormat f = c.charFormat();
    if (!f.isImageFormat() || cursor.document()->characterAt(cursor.selectionStart()) != QChar::ObjectReplacementCharacter)
        return std::nullopt;
    return SelectedObject{cursor.selectionStart(), f.toImageFormat()};
}

std::array<int, 4> objectDistances(const QTextImageFormat &f)
{
    std::array<int, 4> d{0, 0, 0, 0};
    const QStringList parts = f.stringProperty(textfmt::ObjectDistances).split(u' ', Qt::SkipEmptyParts);
    // Missing parts stay 0 and a part that is no number reads as 0: "100 x" gives 100, 0, 0, 0.
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        d[size_t(i)] = std::clamp(parts[i].toInt(), 0, 31680);
    return d;
}

void setObjectProperty(QTextDocument *doc, int pos, int property, const QVariant &value)
{
    QTextCursor c(doc);
    c.setPosition(pos);
    c.setPosition(pos + 1, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setProperty(property, value);
    // Merging leaves the picture's name, size and other options as they are.
    c.mergeCharFormat(f);
}

} // namespace textcore
