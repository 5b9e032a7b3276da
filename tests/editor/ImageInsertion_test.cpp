// Pictures inserted from files: the file dialog, the message for a file that is no picture,
// selection, the Image Attributes dialog, fast display on screen only, and files.
#include "EditorFixture.h"
#include "../text/PrintedPage.h"

#include "platform/text/TextFormats.h"
#include "editor/DialogTextControl.h"
#include "editor/ObjectInsertion.h"
#include "editor/PageSetup.h"
#include "editor/frmImageDlg.h"
#include "platform/text/view/PageView.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>

using namespace editor;

namespace {

// Sets up a readable picture, a text file that is none, and a control with its caret inside a
// line. File dialogs and messages are answered and recorded by the scripted dialogs.
class Pictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        red = dir.filePath(QStringLiteral("red.png"));
        QImage img(96, 48, QImage::Format_RGB32);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(red));
        notPicture = dir.filePath(QStringLiteral("notes.txt"));
        QFile f(notPicture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("plain words, no picture\n");
        f.close();
        text.setSelText(QStringLiteral("before after"));
        // "before " is seven characters long, so the caret stands right before "after" and an
        // inserted picture takes index 7.
        text.setSelStart(7);
        setDialogTextControl(&text);
    }
    void TearDown() override { setDialogTextControl(nullptr); }
    int pictures() const
    {
        int n = 0;
        // Adds fragment lengths instead of counting fragments, because neighbouring pictures with
        // the same format share one fragment, one character each.
        for (QTextBlock b = text.document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                n += it.fragment().charFormat().isImageFormat() ? it.fragment().length() : 0;
        return n;
    }
    QTemporaryDir dir;
    QString red, notPicture;
    TextControl text;
    ui::ScopedScriptedDialogs dialogs;
    ui::CommonDialog common;
};

TEST_F(Pictures, FilterNamesTheReadableTypes)
{
    const QString filter = text.ImageFilters();
    EXPECT_TRUE(filter.startsWith(QStringLiteral("Images (")));
    const QStringList parts = filter.split(u'|');
    // Exactly two parts: the description and the patterns, which are separated by semicolons.
    ASSERT_EQ(parts.size(), 2);
    for (const char *type : {"*.png", "*.jpg", "*.jpeg", "*.bmp", "*.gif"})
        EXPECT_TRUE(parts[1].split(u';').contains(QLatin1String(type))) << type;
}

TEST_F(Pictures, CancelInsertsNothingAndSaysNothing)
{
    const QString before = text.document()->toPlainText();
    // The answer has to be queued before the call, since InsertImage() asks for the file at once.
    dialogs.pushCancel();
    InsertImage(true, text, common, 0, 0);
    EXPECT_EQ(text.document()->toPlainText(), before);
    // One entry means the file dialog alone was shown and no message followed the cancel.
    ASSERT_EQ(dialogs.asked().size(), 1u);
    const auto &open = dialogs.asked()[0];
    EXPECT_EQ(open.kind, ui::ScriptedDialogs::Kind::Open);
    EXPECT_EQ(open.title, "Insert Image");
    EXPECT_EQ(open.filter, text.ImageFilters());
    EXPECT_EQ(open.flags, 6148);
    EXPECT_EQ(open.filterIndex, 1);
}

TEST_F(Pictures, AFileThatIsNoPictureGivesTheMessage)
{
    dialogs.pushFile(notPicture);
    InsertImage(true, text, common, 0, 0);
    EXPECT_EQ(pictures(), 0);
    // Entry 0 is the file dialog and entry 1 the message.
    ASSERT_EQ(dialogs.asked().size(), 2u);
    const QString shown = dialogs.asked()[1].text;
    const QString head = QStringLiteral("Cannot Insert image: ") + notPicture + QStringLiteral(". Error ");
    EXPECT_TRUE(shown.startsWith(head)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(u'.'));
    // With an empty reason the text would be the head and the full stop, exactly head.size() + 1
    // characters.
    EXPECT_GT(shown.size(), head.size() + 1) << "the control's reason";
    // Cutting off the head and the closing full stop must leave the control's own error text and
    // nothing else.
    EXPECT_EQ(shown.mid(head.size()).chopped(1), text.lastError());
}

TEST_F(Pictures, InsertedPictureFlowsWithTheTextAndIsSelected)
{
    EXPECT_EQ(text.currentObjectId(), 0);
    dialogs.pushFile(red);
    InsertImage(true, text, common, 0, 0);
    EXPECT_EQ(dialogs.asked().size(), 1u) << "no message";
    EXPECT_EQ(pictures(), 1);
    EXPECT_EQ(text.document()->characterAt(7), QChar::ObjectReplacementCharacter);
    // Ids start at 1, and 0 means that no picture is selected. The insertion leaves the new
    // picture selected, so its id can be read at once.
    EXPECT_EQ(text.currentObjectId(), 1);
    EXPECT_EQ(text.ObjectTextflow(), 0);
    EXPECT_EQ(text.ImageSaveMode(), 1);
    EXPECT_FALSE(text.setImageSaveMode(0)) << "pictures stay in the document";
    text.setSelStart(0);
    // Moving the caret drops the selection, and the current id with it.
    EXPECT_EQ(text.currentObjectId(), 0);
    // a second picture gets its own id; typing before the first moves it along
    ASSERT_TRUE(text.ObjectInsertAsChar(0, red, 0, 50, 50, 0, 0));
    EXPECT_EQ(text.currentObjectId(), 2);
    // A picture occupies one character, so the one inserted at 0 moves the first from index 7 to
    // 8.
    EXPECT_EQ(text.document()->characterAt(8), QChar::ObjectReplacementCharacter);
}

TEST_F(Pictures, ImageDialogForAPictureInTheTextChangesOnlyTheOptions)
{
    // Position -1 inserts at the caret.
    ASSERT_TRUE(text.ObjectInsertAsChar(0, red, -1, 100, 100, 0, 0));
    ASSERT_NE(text.currentObjectId(), 0);
    frmImageDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Image Attributes");
    EXPECT_EQ(dialog.chkFastDisplay()->text(), "&Fast Display");
    EXPECT_EQ(dialog.chkSaveAsData()->text(), "&Save As Data");
    EXPECT_EQ(dialog.btnOK()->text(), "Ok");
    EXPECT_EQ(dialog.btnCancel()->text(), "Cancel");
    // A picture that flows with the text has no distances of its own here, so the whole border
    // group is disabled and its boxes stay empty.
    EXPECT_FALSE(dialog.fraImageBorders()->isEnabled());
    for (QLineEdit *box : {dialog.txtLeftBorder(), dialog.txtTopBorder(), dialog.txtRightBorder(), dialog.txtBottomBorder()}) {
        EXPECT_FALSE(box->isEnabled());
        EXPECT_TRUE(box->text().isEmpty());
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(dialog.lblBorder(i)->isEnabled());
        // The unit label depends on the global MeasureUnit, so the expected text is chosen the
        // same way.
        EXPECT_EQ(dialog.lblMeasurement(i)->text(), MeasureUnit == 1 ? "pouces" : "cm");
    }
    EXPECT_FALSE(dialog.chkFastDisplay()->isChecked());
    EXPECT_TRUE(dialog.chkSaveAsData()->isChecked());
    EXPECT_FALSE(dialog.lblSaveAsData()->text().isEmpty()) << "says why the picture stays in the document";
    dialog.show();
    dialog.grab().save(QStringLiteral("/tmp/shots-frames/image-dialog.png"));
    // A disabled box can still be filled from code. OK has to ignore this value, which the
    // distances of 0 at the end show.
    dialog.txtLeftBorder()->setText(QStringLiteral("3"));
    dialog.chkFastDisplay()->click();
    dialog.btnOK()->click();
    EXPECT_EQ(text.ImageDisplayMode(), 1);
    EXPECT_EQ(text.ImageSaveMode(), 1);
    // Distances are numbered 1 to 4, unlike the labels above, which start at 0.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(text.ObjectDistance(i), 0);
}

// Share of red pixels in an image.
double redShare(const QImage &img)
{
    // Counts pure red only; a blended edge pixel does not match. An image without pixels divides 0
    // by 0, and the resulting NaN fails the comparisons in the test below.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == qRgb(255, 0, 0);
    return double(n) / (img.width() * img.height());
}

TEST_F(Pictures, FastDisplayIsAGreyFrameOnScreenOnly)
{
    ASSERT_TRUE(text.ObjectInsertAsChar(0, red, -1, 100, 100, 0, 0));
    text.resize(900, 600);
    text.show();
    auto screen = [&] {
        // Pending layout and paint work has to run before the grab, or the picture could show the
        // state before the last change.
        QCoreApplication::processEvents();
        return text.findChild<textview::PageView *>()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    text.setSelStart(0); // no selection colours over the picture
    const QImage shown = screen();
    // The display mode applies to the selected picture, so its one character is selected first and
    // the selection is dropped again before the grab.
    text.setSelStart(7);
    text.setSelLength(1);
    text.setImageDisplayMode(1);
    text.setSelStart(0);
    const QImage fast = screen();
    fast.save(QStringLiteral("/tmp/shots-frames/fast-display.png"));
    // The small threshold asks only that the picture is visible at all, so page margins and the
    // exact drawn size do not matter. The fast display has to be free of red altogether.
    EXPECT_GT(redShare(shown), 0.001);
    EXPECT_EQ(redShare(fast), 0.0);
    EXPECT_GT(redShare(printed(text)), 0.001) << "print unchanged";
}

TEST_F(Pictures, PicturesAndTheirOptionsKeptByFiles)
{
    ASSERT_TRUE(text.ObjectInsertAsChar(0, red, -1, 100, 100, 0, 0));
    text.setImageDisplayMode(1);
    // The cast to int gives both formats one type, which the list and the file name need.
    for (int format : {int(TextControl::FormatNative), int(TextControl::FormatRtf)}) {
        SCOPED_TRACE(format);
        const QString path = dir.filePath(QStringLiteral("pictures.%1").arg(format));
        ASSERT_TRUE(text.Save(path, 0, format));
        TextControl back;
        ASSERT_TRUE(back.Load(path, 0, format));
        const int at = back.document()->toPlainText().indexOf(QChar::ObjectReplacementCharacter);
        ASSERT_EQ(at, 7);
        // Id and display mode are read from the selected picture, so it has to be selected in the
        // loaded document first.
        back.setSelStart(at);
        back.setSelLength(1);
        EXPECT_NE(back.currentObjectId(), 0);
        // The id and the fast display are checked for the native format alone; for RTF it is
        // enough that a picture comes back at the same place.
        if (format == TextControl::FormatNative) {
            EXPECT_EQ(back.currentObjectId(), 1);
            EXPECT_EQ(back.ImageDisplayMode(), 1);
        }
    }
}

class PicturesMenu : public EditorFixture {};

TEST_F(PicturesMenu, ImageItemsInstalledAndFormatImageNeedsASelectedPicture)
{
    showFrame();
    frmMDIChild *w = active();
    TextControl *text = w->TextControl1();
    // Enabled as soon as the window is there, before any menu has been opened.
    EXPECT_TRUE(w->action(QStringLiteral("mnuInsert_ImageAtCaretPosition"))->isEnabled());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("blue.png"));
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(path));
    ui::ScopedScriptedDialogs dialogs;
    dialogs.pushFile(path);
    w->action(QStringLiteral("mnuInsert_ImageAtCaretPosition"))->trigger();
    // The new picture is still selected, which is the condition for the Format item further down.
    ASSERT_EQ(text->currentObjectId(), 1);
    // mnuFormat may be a top menu or lie inside one, so both are tried. The signal alone runs the
    // refresh that enables its items, without showing a menu.
    for (QMenu *m : w->menus())
        if (auto *format = m->objectName() == QLatin1String("mnuFormat") ? m : m->findChild<QMenu *>(QStringLiteral("mnuFormat")))
            emit format->aboutToShow();
    EXPECT_TRUE(w->action(QStringLiteral("mnuFormat_Image"))->isEnabled());
    // Queued after the file answer has been used up, so the next dialog to open gets this script.
    dialogs.pushModal([&](QDialog &d) {
        auto &dialog = dynamic_cast<frmImageDlg &>(d);
        dialog.chkFastDisplay()->click();
        dialog.btnOK()->click();
        return dialog.result();
    });
    w->action(QStringLiteral("mnuFormat_Image"))->trigger();
    EXPECT_EQ(text->ImageDisplayMode(), 1);
}

} // namespace
