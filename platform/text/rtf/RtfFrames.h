#pragma once
// Paragraph frames as RTF paragraph borders: \brdrt, \brdrl, \brdrb, \brdrr with \brdrs or
// \brdrdb, \brdrw and \brsp; paragraphs that are not connected get a line between them
// (\brdrbtw), tab lines the private word \txbrdrtab. RTF allows \brdrw up to 75 twips: wider
// lines are written thick (\brdrth) with half the width, which the reader doubles.
#include <QByteArray>

class QTextBlockFormat;

namespace rtf {

inline constexpr int MaxBorderWidth = 75;

// The paragraph properties of the block's frame (empty without one).
QByteArray paragraphFrameRtf(const QTextBlockFormat &f);

} // namespace rtf
