#pragma once
// How the text control's features live inside a QTextDocument. Every reader and writer of
// documents (native data, RTF, HTML) and the control itself keep to these rules.
//
// Fields: a field is a run of characters whose character format carries FieldNumber (int, 1-based,
// numbered in creation order within the document). Two neighbouring fields are told apart by the
// number. A field with empty text is one U+200B (zero-width space) carrying the number; its text
// reads as empty.
// Tables: QTextTable whose QTextTableFormat carries TableId (int, the id given to TableInsert;
// 0 when none was given).
// Page breaks: the block after a form feed has QTextFormat::PageBreak_AlwaysBefore.
// Pictures: QTextImageFormat naming a resource added to the document with addResource(); a picture
// that cannot be decoded becomes a generated placeholder image carrying ImagePlaceholder = true.
// Paragraph frames: a block format carrying FrameStyle (int, the parts and styles of
// core/ParagraphFrames.h that are on), FrameLineWidth and FrameDistance (int, twips); a block
// without FrameStyle has no frame.
// Objects: a picture the user inserted carries ObjectId (int, unique in the document); its
// options ImageFastDisplay (bool, grey frame on screen) and ImageSaveAsData (bool, absent means
// true) and ObjectDistances (QString "left top right bottom" in twips) ride on its image format.
#include <QTextFormat>

namespace textfmt {

enum Property : int {
    FieldNumber = QTextFormat::UserProperty + 1,
    TableId = QTextFormat::UserProperty + 2,
    ImagePlaceholder = QTextFormat::UserProperty + 3,
    // Optional, on a table format: insertion sequence (int) kept by the control so that lookups by
    // TableId find the most recent table. Readers need not set it.
    TableSerial = QTextFormat::UserProperty + 4,
    FrameStyle = QTextFormat::UserProperty + 40,
    FrameLineWidth = QTextFormat::UserProperty + 41,
    FrameDistance = QTextFormat::UserProperty + 42,
    // The room (layout units) a frame's top and bottom lines added to the block's margins.
    FrameRoomTop = QTextFormat::UserProperty + 47,
    FrameRoomBottom = QTextFormat::UserProperty + 48,
    ObjectId = QTextFormat::UserProperty + 43,
    ImageFastDisplay = QTextFormat::UserProperty + 44,
    ImageSaveAsData = QTextFormat::UserProperty + 45,
    ObjectDistances = QTextFormat::UserProperty + 46,
};

// Document property (int): the serial the next inserted table gets; kept through native files.
inline constexpr const char *NextTableSerialProperty = "textfmt.nextTableSerial";

inline constexpr char16_t EmptyFieldChar = u'\u200B';

} // namespace textfmt
