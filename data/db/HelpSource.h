#pragma once
// The help pages' sources: readable text files that the build turns into the table "help" of
// the reference database, each page's text as RTF.
//
//   % a comment line
//   == 72 Cash-flow budget
//   A paragraph: lines that follow each other are joined; a blank line ends it.
//
//   **Bold lead-in.** The rest of the paragraph, with *italic* words.
//
//   ### A small heading
//   - a list item
//     continued on an indented line
//   1. a numbered item
//
// The text before the first "==" line is ignored (a file's own notes).
#include <QString>
#include <QStringList>
#include <QVector>

namespace helpsource {

struct Page {
    int number = 0;
    QString title;
    QString rtf;
    int line = 0; // line of the "==" header in its file
};

struct ParseResult {
    QVector<Page> pages;
    QStringList errors; // "line N: ..." for headers without a number or a title, duplicates
};

ParseResult parse(const QString &source);
// One paragraph's inline marks ("**bold**", "*italic*") as RTF, with RTF's special characters
// escaped and other than ASCII as \uN.
QString inlineRtf(const QString &text);

} // namespace helpsource
