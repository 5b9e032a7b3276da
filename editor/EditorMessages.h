#pragma once
// The editor's message texts and the one way it shows them.
#include <QString>

namespace editor {

namespace msg {
inline const QString CantOpen = QStringLiteral("Can't open file: ");
inline const QString WrongType = QStringLiteral("Wrong file type: ");
inline const QString CantLoad = QStringLiteral("Can't load file: ");
inline const QString CantSave = QStringLiteral("Can't save file: ");
inline const QString CantImport = QStringLiteral("Can't import file: ");
inline const QString InvalidImagePath = QStringLiteral("Invalid image path: ");
inline const QString ImagePathTitle = QStringLiteral("Viewer");
} // namespace msg

// A message followed by the reason found for it, on a line of its own (none when empty).
inline QString withReason(const QString &message, const QString &reason)
{
    return reason.isEmpty() ? message : message + u'\n' + reason;
}

inline const QString FrameCaption = QStringLiteral("Your Tessaro");

// A failure of a file operation: OK button, the program's title.
void showFileMessage(const QString &text);
// A conversion met a measure unit that no window set: reported, the program goes on.
void showInternalError(const QString &text);

} // namespace editor
