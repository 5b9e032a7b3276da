#pragma once
// Lines drawn around paragraphs. A frame style value names parts and styles to set in its low
// byte and parts to remove in its high byte (a part's value times 256); a part named in neither
// keeps its state. Blocks keep the parts that are on (TextFormats.h); single lines are the
// absence of FrameDouble.
#include <QTextFormat>

class QPainter;
class QTextCursor;
class QTextDocument;

namespace textcore {

enum FramePart : int {
    FrameLeft = 1,
    FrameRight = 2,
    FrameTop = 4,
    FrameBottom = 8,
    FrameTabLines = 16,
    FrameSingle = 32,
    FrameDouble = 64,
    FrameConnected = 128,
};
inline constexpr int FrameLineParts = FrameLeft | FrameRight | FrameTop | FrameBottom | FrameTabLines;
inline constexpr int DefaultFrameLineWidth = 20; // twips
inline constexpr int DefaultFrameDistance = 40;
inline constexpr int MaxFrameLength = 1440;

struct ParagraphFrame {
    int style = 0; // the parts and styles that are on
    int lineWidth = DefaultFrameLineWidth;
    int distance = DefaultFrameDistance;
    bool hasLines() const { return style & FrameLineParts; }
    bool operator==(const ParagraphFrame &) const = default;
};

ParagraphFrame paragraphFrame(const QTextBlockFormat &f);
// A width or distance set on a paragraph without lines is kept for when it gets them. Top and
// bottom lines get room of their own: it is added to the block's margins (and remembered, so
// the paragraph's own spacing is the margin less that room).
void setParagraphFrame(QTextBlockFormat &f, const ParagraphFrame &frame);
// The paragraph's own spacing above and below, without a frame's room (layout units).
double spacingBefore(const QTextBlockFormat &f);
double spacingAfter(const QTextBlockFormat &f);
// The state a style value leaves of the parts that were on.
int applyFrameStyleValue(int state, int style);

// Over the paragraphs the cursor's selection touches: the parts and styles every one of them
// has, and the line width or distance they share (-1 when they differ).
int selectionFrameStyle(const QTextCursor &cursor);
int selectionFrameLineWidth(const QTextCursor &cursor);
int selectionFrameDistance(const QTextCursor &cursor);
// Changes those paragraphs as one edit step (nothing when nothing changes).
void applyFrameStyle(const QTextCursor &cursor, int style);
void applyFrameLineWidth(const QTextCursor &cursor, int twips);
void applyFrameDistance(const QTextCursor &cursor, int twips);

// True when two neighbouring paragraphs are drawn as one box.
bool framesConnected(const ParagraphFrame &a, const ParagraphFrame &b);

// Draws the frames of the paragraphs between top and bottom; the painter is in document layout
// coordinates, as for QAbstractTextDocumentLayout::draw.
void paintParagraphFrames(QPainter *painter, QTextDocument *doc, double top, double bottom);

} // namespace textcore
