#pragma once
// The scratch file temp.htm in the program folder: one table at a time, written line by line
// in UTF-8, each line ended by CR LF. The file is written beside its target and renamed over
// it when closed, so a failure halfway never leaves a half table to be inserted later.
#include <QSaveFile>
#include <QString>
#include <QStringList>

namespace writers {

class ScratchFile {
public:
    ScratchFile();
    ~ScratchFile(); // abandons an open file: the previous scratch file stays as it was

    // The scratch file's full path (program folder + "/temp.htm").
    static QString path();

    bool open();
    // Appends line + CR LF; after a failure further lines are ignored and close() fails.
    void line(const QString &text);
    void lines(const QStringList &texts);
    // Puts the file in place; false (with errorText()) when anything failed since open().
    bool close();
    // A message naming the file, for the caller's message box.
    QString errorText() const { return m_error; }
    int lineCount() const { return m_lines; }

private:
    QSaveFile m_file;
    QString m_error;
    bool m_ok = false;
    int m_lines = 0;
};

} // namespace writers
