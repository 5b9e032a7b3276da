/*
 * Gives each editor test its own program folder and empty command line, then shuts the frame down
 * afterwards. SetUp runs before any frame exists, so a test opens one itself through showFrame()
 * and reaches windows with active() or openWindows(). State lives in the editor's global registry
 * rather than here, so TearDown closes the frame first and resets the command line after it.
 */
#pragma once
// A program folder, scripted dialogs, an empty command line and a frame that is closed
// (without questions) after each test.
#include "ShippedFiles.h"

#include "editor/DocumentRegistry.h"
#include "editor/Zoder.h"
#include "editor/frmMDIChild.h"
#include "editor/CommandLine.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Runtime.h"
#include "platform/text/view/TextControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <gtest/gtest.h>

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = testsupport::makeProgramFolder();
        ui::setProgramFolder(folder->path());
        setArguments({});
    }
    void TearDown() override
    {
        closeFrame();
        editor::setCommandLineArguments(nullptr);
    }

    static void setArguments(const QStringList &args) { editor::setCommandLineArguments(&args); }

    // Closes the frame and every window without asking anything.
    static void closeFrame()
    {
        if (editor::Zoder *frame = editor::Zoder::existing()) {
            // Closing would ask about unsaved documents, so every Dirty mark is cleared before
            // close().
            for (auto &state : editor::DocumentStates())
                state.Dirty = false;
            frame->close();
        }
        flush();
    }
    static void flush()
    {
        QCoreApplication::processEvents();
        // processEvents() does not deliver deferred deletes when called outside an event loop, so
        // objects given to deleteLater() need this second call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static editor::Zoder *showFrame()
    {
        editor::Zoder::Show();
        return editor::Zoder::existing();
    }
    static editor::frmMDIChild *active() { return editor::ActiveForm(); }
    static QList<editor::frmMDIChild *> openWindows()
    {
        QList<editor::frmMDIChild *> list;
        // Empty slots are skipped, so a position in this list is not the slot number that dirty()
        // takes.
        for (const auto &w : editor::DocumentWindows())
            if (w)
                list << w.data();
        return list;
    }
    static QStringList captions()
    {
        QStringList list;
        for (editor::frmMDIChild *w : openWindows())
            list << w->Caption();
        return list;
    }
    static bool dirty(int slot) { return editor::DocumentStates().at(slot).Dirty; }

    QString path(const QString &name) const { return folder->filePath(name); }
    static void writeBytes(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray readBytes(const QString &file)
    {
        QFile f(file);
        // A file that cannot be opened and an empty file both give an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Types text at the end of the active document as the user would (one change).
    static void type(editor::frmMDIChild *w, const QString &text)
    {
        w->TextControl1()->setSelStart(w->TextControl1()->document()->characterCount());
        w->TextControl1()->setSelText(text);
    }

    std::unique_ptr<QTemporaryDir> folder;
    ui::ScopedScriptedDialogs dialogs;
};
