#pragma once
// Pictures the user inserts from files, and the one the selection holds (TextFormats.h).
#include <QString>
#include <QTextFormat>

#include <array>
#include <optional>

class QTextCursor;
class QTextDocument;

namespace textcore {

// Files larger than this are refused before they are read.
inline constexpr qint64 MaxObjectFileBytes = 64ll * 1024 * 1024;

// A file dialog filter of the picture types Qt reads here: "Images (*.bmp;*.png;...)|..."
QString imageFileFilter();

// One more than the highest ObjectId in the document.
int nextObjectId(const QTextDocument *doc);

// Inserts the picture file at the cursor as a character, scaled by percent and no wider than
// maxWidth (layout units). False with the reader's reason when the file is no picture.
bool insertImageFile(QTextCursor &cursor, const QString &path, int scaleX, int scaleY, double maxWidth,
                     QString *error);

// The picture the selection is exactly (one picture character), with its position.
struct SelectedObject {
    int position = -1;
    QTextImageFormat format;
    int id() const; // its ObjectId, or its position + 1 for a picture that came without one
};
std::optional<SelectedObject> selectedObject(const QTextCursor &cursor);
// Distances left, top, right, bottom in twips (0 unless set).
std::array<int, 4> objectDistances(const QTextImageFormat &f);
// Changes one property of the picture at pos (an edit step of its own).
void setObjectProperty(QTextDocument *doc, int pos, int property, const QVariant &value);

} // namespace textcore
