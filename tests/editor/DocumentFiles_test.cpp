// Opening, saving and inserting document files through the editor's windows.
#include "EditorFixture.h"

#include "editor/DocumentCommands.h"
#include "editor/DocumentFiles.h"

#include <QFileInfo>
#include <QTextDocument>
#include <QtEndian>

using namespace editor;

namespace {

// Builds the four bytes of a native header field, lowest byte first on every host: le32(23) gives
// 17 00 00 00 and le32(-1) gives FF FF FF FF. The tests assemble and compare headers with it, so
// they don't lean on the encoder they check.
QByteArray le32(qint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    // The length is passed because most fields contain zero bytes, at which a plain C string would
    // end.
    return QByteArray(b, 4);
}

QString plain(frmMDIChild *w) { return w->TextControl1()->document()->toPlainText(); }

} // namespace

// Adds one helper to the shared fixture. Tests that need a native file with a chosen header join
// hand-made header bytes to data that the control itself wrote.
class DocumentFiles : public EditorFixture {
protected:
    // The control's own data for a small document (what follows a native header).
    QByteArray nativeData(const QString &text)
    {
        // Saves a throwaway document and cuts off its first 30 bytes: seven 32-bit fields (28
        // bytes) and a 16-bit one. If the save fails, the expectation reports it and the caller
        // gets an empty array, since mid() past the end yields nothing.
        TextControl source;
        source.setSelText(text);
        const QString file = path(QStringLiteral("source.txm"));
        EXPECT_TRUE(writeDocumentFile(source, file).ok);
        const QByteArray bytes = readBytes(file);
        // Removed so that the scratch source doesn't show up in tests that list the folder.
        QFile::remove(file);
        return bytes.mid(30);
    }
};

// Each case puts one fault in an otherwise plausible path, opens it, and checks both the message
// and that the editor is back where it was. All the files are made first, so the loop only opens.
TEST_F(DocumentFiles, EveryLoadFailureGivesItsMessageAndLeavesNoWindow)
{
    const QByteArray data = nativeData(QStringLiteral("body"));
    // The 26 bytes that follow the tag: left, top, right and bottom margin, then height 15840
    // before width 12240, then two zero bytes. With a four-byte tag in front this makes a full
    // 30-byte header.
    QByteArray goodPage = le32(1440) + le32(1440) + le32(1440) + le32(1440) + le32(15840) + le32(12240)
                          + QByteArray(2, '\0');
    writeBytes(path("empty.txm"), QByteArray());
    // Page and data are good here, so only the tag can be the cause of the refusal.
    writeBytes(path("tag22.txm"), le32(22) + goodPage + data);
    writeBytes(path("rtf.txm"), QByteArray("{\\rtf1 not native}"));
    // The right tag but only 12 of the 30 bytes. The type is recognised, so the message is about
    // loading and not about the type.
    writeBytes(path("short.txm"), le32(23) + le32(1440) + le32(1440));
    // mid(4) drops the good left margin and -1 takes its place, so the header keeps its length and
    // the other fields stay at their offsets.
    writeBytes(path("negmargin.txm"), le32(23) + le32(-1) + goodPage.mid(4) + data);
    // left(16) keeps the four margins. Height is valid and width is 99999, above the 32767 limit,
    // so the page is refused although the data behind it is good.
    writeBytes(path("huge.txm"), le32(23) + goodPage.left(16) + le32(15840) + le32(99999) + QByteArray(2, '\0') + data);
    // The header passes here, so this failure comes from the control's data, after the page has
    // been accepted.
    writeBytes(path("garbage.txm"), le32(23) + goodPage + QByteArray("\x01\xff\xfe garbage that is no document"));
    // A folder with a document's ending: the path exists, yet it can't be read as a file.
    QDir(folder->path()).mkdir(QStringLiteral("folder.txt"));

    // A missing native file gives "Can't open file", while a missing file of the other three
    // formats gives "Can't load file". A native file that opens can still fail on its type or on
    // its content.
    const struct {
        const char *name;
        const char *message;
    } cases[] = {
        {"missing.txm", "Can't open file: "},  {"empty.txm", "Wrong file type: "},
        {"tag22.txm", "Wrong file type: "},    {"rtf.txm", "Wrong file type: "},
        {"short.txm", "Can't load file: "},    {"negmargin.txm", "Can't load file: "},
        {"huge.txm", "Can't load file: "},     {"garbage.txm", "Can't load file: "},
        {"missing.rtf", "Can't load file: "},
        {"missing.htm", "Can't load file: "},  {"missing.txt", "Can't load file: "},
        {"folder.txt", "Can't load file: "},
    };
    showFrame();
    for (const auto &c : cases) {
        dialogs.clearAsked();
        const QString file = path(QString::fromLatin1(c.name));
        OpenDocument(file);
        // ASSERT, because the next lines read the last dialog and need one to be there.
        ASSERT_EQ(dialogs.asked().size(), 1u) << c.name;
        EXPECT_EQ(dialogs.last().text, QString::fromLatin1(c.message) + file) << c.name;
        EXPECT_EQ(dialogs.last().buttons(), ui::vbOKOnly);
        // Only the window from showFrame() is left: a window made for the load must be gone again
        // when the load fails.
        EXPECT_EQ(captions(), QStringList({"Untitled"})) << c.name;
        EXPECT_TRUE(DocumentStates()[2].Deleted) << c.name;
        // Three entries are indexes 0 to 2. Were the slot of a failed open not reused, the list
        // would grow with each of the twelve cases.
        EXPECT_EQ(DocumentWindows().size(), 3u) << c.name; // the slot is reused every time
        // The failure paths must end the busy state too, or it would outlast the message.
        EXPECT_EQ(dialogs.busyDepth(), 0);
    }
    // After twelve failed opens the next new document is still number 2, so a failed open uses up
    // no caption number.
    NewDocument();
    EXPECT_EQ(active()->Caption(), QStringLiteral("Untitled:2"));
}

TEST_F(DocumentFiles, NativeFileIsTheHeaderThenTheControlsData)
{
    // Every margin gets its own value, so two fields swapped in the header can't go unnoticed.
    showFrame();
    TextControl *text = active()->TextControl1();
    text->setPageWidth(11906);
    text->setPageHeight(16837);
    text->setPageMarginL(1000);
    text->setPageMarginT(1100);
    text->setPageMarginR(1200);
    text->setPageMarginB(1300);
    type(active(), QStringLiteral("native body"));
    const QString file = path(QStringLiteral("Native.txm"));
    // The answer has to be queued before the command runs, because the scripted dialog replies
    // while SaveDocument() is still in progress.
    dialogs.pushFile(file);
    SaveDocument(); // "Untitled" asks
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.last().kind, ui::ScriptedDialogs::Kind::Save);
    EXPECT_EQ(dialogs.last().defaultExt, QStringLiteral("txm"));
    EXPECT_EQ(dialogs.last().flags, 2054);
    // The caption is the path in upper case, but the file on disk keeps the case that was picked;
    // the check further down makes sure that no upper-case file appears.
    EXPECT_EQ(active()->Caption(), file.toUpper());
    EXPECT_FALSE(dirty(1));

    const QByteArray bytes = readBytes(file);
    // More than 30 bytes means that the control's data follows the header. The fixed offsets below
    // depend on this length.
    ASSERT_GT(bytes.size(), 30);
    // Height (16837) comes before width (11906) in the file, the reverse of the order in which the
    // setters are called above.
    EXPECT_EQ(bytes.left(28), le32(23) + le32(1000) + le32(1100) + le32(1200) + le32(1300) + le32(16837) + le32(11906));
    EXPECT_EQ(bytes.mid(28, 2), QByteArray(2, '\0'));
    EXPECT_FALSE(QFile::exists(file.toUpper()));
    // Hidden files are listed as well, since scratch files start with a dot. One match means that
    // the save left nothing beside the document.
    EXPECT_EQ(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("Native")).size(), 1);

    // The header decides the page of the reopened document.
    QByteArray patched = bytes;
    // Offset 4 is the left margin, the first field after the tag. It goes from 1000 to 720 while
    // the control's data stays as saved, so reading 720 back proves that the header wins over any
    // page held in the data.
    patched.replace(4, 4, le32(720));
    writeBytes(file, patched);
    OpenDocument(file);
    frmMDIChild *w = active();
    // The saved document still has slot 1, so the file opens in a second window even though the
    // first one shows the same path.
    EXPECT_EQ(w->Tag(), QStringLiteral("2"));
    EXPECT_EQ(plain(w), QStringLiteral("native body"));
    TextControl *opened = w->TextControl1();
    EXPECT_EQ(opened->PageMarginL(), 720);
    EXPECT_EQ(opened->PageMarginT(), 1100);
    EXPECT_EQ(opened->PageMarginR(), 1200);
    EXPECT_EQ(opened->PageMarginB(), 1300);
    EXPECT_EQ(opened->PageWidth(), 11906);
    EXPECT_EQ(opened->PageHeight(), 16837);

    // The same file opened twice: two windows, one caption.
    OpenDocument(file);
    EXPECT_EQ(captions(), QStringList({file.toUpper(), file.toUpper(), file.toUpper()}));
}

// The short header is a tag alone, so the page comes from defaults: 11906 by 16837 with margins of
// 1440. nativeData() has already removed its own header, which puts the data right at byte 4.
TEST_F(DocumentFiles, Tag20FilesGetA4WithOneInchMarginsAndDataFromByte4)
{
    const QString file = path(QStringLiteral("old.txm"));
    writeBytes(file, le32(20) + nativeData(QStringLiteral("old format")));
    showFrame();
    OpenDocument(file);
    // Without a second window, active() would be the first one and the checks below would test the
    // wrong document. The streamed text shows the editor's own message if the open failed.
    ASSERT_EQ(captions().size(), 2) << (dialogs.asked().empty() ? "" : qPrintable(dialogs.last().text));
    TextControl *text = active()->TextControl1();
    EXPECT_EQ(plain(active()), QStringLiteral("old format"));
    EXPECT_EQ(text->PageWidth(), 11906);
    EXPECT_EQ(text->PageHeight(), 16837);
    for (int m : {text->PageMarginL(), text->PageMarginT(), text->PageMarginR(), text->PageMarginB()})
        EXPECT_EQ(m, 1440);
    // Applying the default page is part of the load and must not count as an edit.
    EXPECT_FALSE(dirty(2));
}

// The control's notice of a load reaches the window on the next pass of the event loop: an
// opened document stays clean through it, and closes without a question.
TEST_F(DocumentFiles, OpenedDocumentIsCleanAfterTheEventLoopHasRun)
{
    showFrame();
    for (const char *name : {"clean.txm", "clean.rtf", "clean.htm", "clean.txt"}) {
        SCOPED_TRACE(name);
        const QString file = path(QString::fromLatin1(name));
        {
            // The inner scope destroys the source control before the file is opened, so the window
            // loads from disk alone.
            TextControl source;
            source.setSelText(QStringLiteral("untouched"));
            ASSERT_TRUE(writeDocumentFile(source, file).ok);
        }
        OpenDocument(file);
        // Read while the window is still open, because the loop closes it again before the next
        // name.
        const int slot = active()->Tag().toInt();
        // Delivers the pending notice of the load. Without this pass the dirty check would succeed
        // too early and prove nothing.
        QCoreApplication::processEvents();
        EXPECT_FALSE(dirty(slot));
        dialogs.clearAsked();
        EXPECT_TRUE(active()->close());
        EXPECT_TRUE(dialogs.asked().empty()) << qPrintable(dialogs.last().text);
    }
    // an edit right after the load, before the event loop runs, still counts
    OpenDocument(path(QStringLiteral("clean.rtf")));
    // Now the notice of the load and that of the edit are both waiting. Ignoring the first must
    // not swallow the second, or the edit could be lost on closing without a question.
    type(active(), QStringLiteral(" edited"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(dirty(active()->Tag().toInt()));
}

// Saving through a symbolic link replaces the file it leads to; the link stays a link.
TEST_F(DocumentFiles, SavingThroughALinkWritesItsTarget)
{
    QDir(folder->path()).mkdir(QStringLiteral("real"));
    for (const char *name : {"a.txm", "a.rtf", "a.htm", "a.txt"}) {
        SCOPED_TRACE(name);
        const QString real = path(QStringLiteral("real/") + QLatin1String(name));
        const QString link = path(QStringLiteral("link-") + QLatin1String(name));
        // The link needs an existing target, and "old" is too short for a native header, so the
        // load at the end can only succeed if the save replaced the content.
        writeBytes(real, "old");
        ASSERT_TRUE(QFile::link(real, link));
        TextControl control;
        control.setSelText(QStringLiteral("through the link"));
        ASSERT_TRUE(writeDocumentFile(control, link).ok);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
        TextControl back;
        // Loads from the real path and not through the link, which shows that the bytes reached
        // the target. The text is searched for, not compared whole, so a trailing line break from
        // a format does no harm.
        ASSERT_TRUE(loadDocumentFile(back, real).ok);
        EXPECT_TRUE(back.document()->toPlainText().contains(QStringLiteral("through the link")));
    }
}

// A save removes the scratch files that an interrupted save of the same file left beside it,
// and nothing else.
TEST_F(DocumentFiles, SaveRemovesScratchFilesThatAnInterruptedSaveLeft)
{
    // A scratch name is a dot, the file's name, then a dot and six letters or digits, where such a
    // suffix may occur more than once.
    const QStringList left{".out.txm.Ab12Cd", ".out.txm.Ab12Cd.zZ09yY"};
    // Each of these misses the pattern in one way: a suffix of four characters, one of seven,
    // another file's name, no leading dot, and a second suffix of one character.
    const QStringList kept{".out.txm.keep", ".out.txm.Ab12Cd7", ".other.txm.Ab12Cd", "out.txm.Ab12Cd", ".out.txm.Ab12Cd.x"};
    for (const QString &name : left + kept)
        writeBytes(path(name), "scratch");
    // "Folder" has six letters and so fits the pattern; only its being a folder keeps it from
    // being removed.
    QDir(folder->path()).mkdir(QStringLiteral(".out.txm.Folder"));
    TextControl control;
    control.setSelText(QStringLiteral("saved"));
    ASSERT_TRUE(writeDocumentFile(control, path(QStringLiteral("out.txm"))).ok);
    for (const QString &name : left)
        EXPECT_FALSE(QFile::exists(path(name))) << qPrintable(name);
    for (const QString &name : kept)
        EXPECT_TRUE(QFile::exists(path(name))) << qPrintable(name);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral(".out.txm.Folder"))).isDir());
}

TEST_F(DocumentFiles, SavingWritesBackInTheFormatOfTheFileWithoutAsking)
{
    QDir(folder->path()).mkdir(QStringLiteral("Mixed"));
    // Mixed case in both folder and name, so that a save to the upper-case caption would create a
    // different path where case matters.
    const QString file = path(QStringLiteral("Mixed/Report.rtf"));
    {
        TextControl source;
        source.setSelText(QStringLiteral("rich text"));
        ASSERT_TRUE(writeDocumentFile(source, file).ok);
    }
    showFrame();
    OpenDocument(file);
    frmMDIChild *w = active();
    EXPECT_EQ(w->Caption(), file.toUpper());
    type(w, QStringLiteral(" more"));
    SaveDocument();
    EXPECT_TRUE(dialogs.asked().empty());
    // The opened file is in slot 2; slot 1 is the empty document from showFrame().
    EXPECT_FALSE(dirty(2));
    const QByteArray bytes = readBytes(file);
    // The file is still rich text after the save, so the format followed the ending and did not
    // fall back to native.
    EXPECT_TRUE(bytes.startsWith("{\\rtf"));
    EXPECT_TRUE(bytes.contains("more"));
    // Letter case matters here: nothing is written under the upper-case name.
    EXPECT_EQ(QDir(path(QStringLiteral("Mixed"))).entryList(QDir::Files | QDir::Hidden),
              QStringList({"Report.rtf"}));
}

// The test for a question is a case-sensitive match on how the caption starts: "Untitled:7" and
// "template.txm copy" ask, while "untitled" and "TEMPLATE.TXM" are taken as file names.
TEST_F(DocumentFiles, SaveAsksOnlyForUntitledAndTemplateCaptions)
{
    // caption, whether Save asks for a name
    const struct {
        const char *caption;
        bool asks;
    } cases[] = {
        {"Untitled", true},         {"Untitled:7", true},     {"template.txm", true},
        {"template.txm copy", true}, {"TEMPLATE.TXM", false}, {"untitled", false},
        {"Template.txm", false},     {"plan.txm", false},
    };
    showFrame();
    for (const auto &c : cases) {
        dialogs.clearAsked();
        active()->setCaption(QString::fromLatin1(c.caption));
        // A cancel is queued only where a question is due, so those cases write no file, which the
        // last check relies on.
        if (c.asks)
            dialogs.pushCancel();
        SaveDocument();
        const bool asked = !dialogs.asked().empty() && dialogs.asked()[0].kind == ui::ScriptedDialogs::Kind::Save;
        EXPECT_EQ(asked, c.asks) << c.caption;
        // Without a question the document goes to the caption's path (here the program folder).
        EXPECT_EQ(QFile::exists(path(QString::fromLatin1(c.caption))), !c.asks) << c.caption;
    }
}

// A caption given by a caller serves as the path of the next save. Afterwards the caption is in
// upper case, while documentPath() keeps the exact spelling for later saves.
TEST_F(DocumentFiles, ACaptionSetFromOutsideIsWhereSaveWrites)
{
    showFrame();
    const QString file = path(QStringLiteral("Compiled Plan.txm"));
    active()->setCaption(file);
    type(active(), QStringLiteral("compiled"));
    SaveDocument();
    EXPECT_TRUE(dialogs.asked().empty());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(active()->Caption(), file.toUpper());
    EXPECT_EQ(active()->documentPath(), file);
}

TEST_F(DocumentFiles, SaveFailuresKeepCaptionDirtyFlagAndTheEarlierFile)
{
    showFrame();
    type(active(), QStringLiteral("unsaved"));
    // The message, then the reason on a line of its own.
    const QString noFolder = QStringLiteral("the folder %1 does not exist").arg(path(QStringLiteral("nowhere")));
    // With the folder missing, native files report "Can't open file" and the other formats "Can't
    // save file"; the reason line is the same for all four. The fifth case has a folder standing
    // where the file should go.
    const struct {
        const char *name;
        const char *message;
        QString reason;
    } cases[] = {
        {"nowhere/a.txm", "Can't open file: ", noFolder},
        {"nowhere/a.rtf", "Can't save file: ", noFolder},
        {"nowhere/a.htm", "Can't save file: ", noFolder},
        {"nowhere/a.txt", "Can't save file: ", noFolder},
        {"adir.txt", "Can't save file: ", path(QStringLiteral("adir.txt")) + QStringLiteral(" is a folder")},
    };
    QDir(folder->path()).mkdir(QStringLiteral("adir.txt"));
    for (const auto &c : cases) {
        dialogs.clearAsked();
        const QString file = path(QString::fromLatin1(c.name));
        // The false result lets a caller stop, for example before closing a window whose text
        // isn't on disk.
        EXPECT_FALSE(WriteDocument(file));
        ASSERT_EQ(dialogs.asked().size(), 1u) << c.name;
        EXPECT_EQ(dialogs.last().text, QString::fromLatin1(c.message) + file + u'\n' + c.reason);
        EXPECT_EQ(active()->Caption(), QStringLiteral("Untitled"));
        EXPECT_TRUE(dirty(1));
    }
    // A save over an earlier file replaces it whole and leaves no scratch file behind.
    const QString file = path(QStringLiteral("kept.txt"));
    // Longer than the new text on purpose: writing over it in place without truncating would leave
    // x characters behind the word "unsaved".
    writeBytes(file, QByteArray(5000, 'x'));
    EXPECT_TRUE(WriteDocument(file));
    // Trimmed, so that a line break at the end of the text file doesn't matter.
    EXPECT_EQ(QString::fromUtf8(readBytes(file)).trimmed(), QStringLiteral("unsaved"));
    EXPECT_EQ(QDir(folder->path()).entryList({QStringLiteral(".kept*")}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(DocumentFiles, OpenDialogAndItsCancel)
{
    showFrame();
    dialogs.pushCancel();
    // An empty name makes the command ask for a file. The cancel must then leave the windows as
    // they were, with no message.
    OpenDocument(QString());
    ASSERT_EQ(dialogs.asked().size(), 1u);
    const auto &asked = dialogs.last();
    EXPECT_EQ(asked.kind, ui::ScriptedDialogs::Kind::Open);
    EXPECT_EQ(asked.title, QStringLiteral("Open file"));
    EXPECT_EQ(asked.filter, QStringLiteral("Plan d'affaires (*.txm)|*.txm|Rich Text Format (*.rtf)|*.rtf|"
                                           "Hypertext Markup Language (*.htm)|*.htm|Text Documents (*.txt)|*.txt"));
    EXPECT_EQ(asked.flags, 6148);
    EXPECT_EQ(captions(), QStringList({"Untitled"}));

    const QString file = path(QStringLiteral("picked.htm"));
    writeBytes(file, "<html><body><p>picked</p></body></html>");
    dialogs.pushFile(file);
    OpenDocument(QString());
    EXPECT_EQ(active()->Caption(), file.toUpper());
    EXPECT_EQ(plain(active()), QStringLiteral("picked"));
}

// Typing leaves the caret behind "before ", so the inserted text has to follow it. The insertion
// counts as an edit and makes the document dirty.
TEST_F(DocumentFiles, InsertTextGoesInAtTheCaretOrGivesItsMessage)
{
    const QString txt = path(QStringLiteral("insert.txt"));
    writeBytes(txt, "inserted");
    showFrame();
    type(active(), QStringLiteral("before "));
    dialogs.pushFile(txt);
    InsertTextFile();
    EXPECT_EQ(dialogs.last().title, QStringLiteral("Insert Text"));
    EXPECT_EQ(dialogs.last().filter, QStringLiteral("Text (*.txt)|*.txt|RTF Format (*.rtf)|*.rtf"));
    EXPECT_EQ(plain(active()), QStringLiteral("before inserted"));
    EXPECT_TRUE(dirty(1));

    const QString missing = path(QStringLiteral("nothing.rtf"));
    dialogs.pushFile(missing);
    InsertTextFile();
    // The last dialog is now the message, which came after the file dialog that supplied the
    // missing path.
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Can't import file: ") + missing);
}

// The slash stays in the result and a bare name gives an empty folder. setImageViewFolder()
// returns an empty string on success, or the folder it couldn't use; SetImageViewPath() shows that
// folder in a message.
TEST_F(DocumentFiles, ImageFolderIsEverythingUpToTheLastSlash)
{
    EXPECT_EQ(imageFolderOf(QStringLiteral("/a/b/c.rtf")), QStringLiteral("/a/b/"));
    EXPECT_EQ(imageFolderOf(QStringLiteral("c.rtf")), QString());
    EXPECT_EQ(imageFolderOf(QStringLiteral("/c.rtf")), QStringLiteral("/"));
    TextControl control;
    EXPECT_EQ(setImageViewFolder(path(QStringLiteral("x.rtf")), control), QString());
    EXPECT_EQ(control.ViewImagePath(), folder->path() + u'/');
    EXPECT_EQ(setImageViewFolder(QStringLiteral("/no/such/folder/x.rtf"), control), QStringLiteral("/no/such/folder/"));
    // A bad folder clears the earlier path, so images are not looked up in the previous document's
    // folder.
    EXPECT_EQ(control.ViewImagePath(), QString());
    SetImageViewPath(QStringLiteral("/no/such/folder/x.rtf"), control);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Invalid image path: /no/such/folder/"));
    EXPECT_EQ(dialogs.last().title, QStringLiteral("Viewer"));
    EXPECT_EQ(dialogs.last().icon(), ui::vbExclamation);
}

TEST_F(DocumentFiles, RtfAndHtmlCarryTheirPageAndAFileWithoutOneKeepsTheDefault)
{
    for (const char *name : {"paged.rtf", "paged.htm"}) {
        TextControl source;
        source.setSelText(QStringLiteral("page carried"));
        source.setPageWidth(11906);
        source.setPageHeight(16837);
        source.setPageMarginL(1000);
        source.setPageMarginT(1100);
        source.setPageMarginR(1200);
        source.setPageMarginB(1300);
        ASSERT_TRUE(writeDocumentFile(source, path(QString::fromLatin1(name))).ok);
        TextControl back;
        // The target starts with a different paper size, so an equal page afterwards can only have
        // come from the file.
        back.setPageWidth(12240);
        back.setPageHeight(15840);
        ASSERT_TRUE(loadDocumentFile(back, path(QString::fromLatin1(name))).ok);
        EXPECT_EQ(back.pageSetup(), source.pageSetup()) << name;
    }

    writeBytes(path("bare.rtf"), "{\\rtf1\\ansi bare text\\par}");
    showFrame();
    // Taken by value from the untouched first window before the open, as the measure for a file
    // that states no page.
    const textcore::PageSetup defaults = active()->TextControl1()->pageSetup();
    OpenDocument(path("bare.rtf"));
    ASSERT_EQ(captions().size(), 2);
    EXPECT_EQ(plain(active()), QStringLiteral("bare text"));
    EXPECT_EQ(active()->TextControl1()->pageSetup(), defaults);
}

// These functions return the message in their result and leave showing it to the caller, which is
// why the dialog list must still be empty at the end.
TEST_F(DocumentFiles, TheWindowlessFunctionsGiveTheEditorsMessages)
{
    // What tessaro-cli prints: the same texts as the editor's message boxes.
    TextControl control;
    const struct {
        const char *name;
        const char *message;
    } loads[] = {{"none.txm", "Can't open file: "}, {"none.rtf", "Can't load file: "}};
    for (const auto &c : loads) {
        const QString file = path(QString::fromLatin1(c.name));
        const DocumentFileResult r = loadDocumentFile(control, file);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QString::fromLatin1(c.message) + file);
    }
    // 44 bytes are enough for a full header, so the unknown tag 7 is the cause and not the length.
    writeBytes(path("wrong.txm"), le32(7) + QByteArray(40, 'x'));
    EXPECT_EQ(loadDocumentFile(control, path("wrong.txm")).message, QStringLiteral("Wrong file type: ") + path("wrong.txm"));
    const QString out = path(QStringLiteral("none/out.rtf"));
    EXPECT_EQ(writeDocumentFile(control, out).message,
              QStringLiteral("Can't save file: ") + out + QStringLiteral("\nthe folder ") + path(QStringLiteral("none"))
                  + QStringLiteral(" does not exist"));
    EXPECT_TRUE(dialogs.asked().empty()); // nothing shown without a window
}
