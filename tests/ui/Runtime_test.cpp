/*
 * Checks process-wide settings of the program: its folder, the hooks for ending it and for opening
 * web addresses, and the fixed addresses. The hooks are swapped for lambdas that note their
 * argument, so nothing is really ended or opened.
 */
#include "platform/ui/Runtime.h"
#include "platform/ui/Settings.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Runtime, ProgramFolderIsOneSettingAndCanBeEntered)
{
    QTemporaryDir dir;
    ui::setProgramFolder(dir.path() + "/");
    EXPECT_EQ(ui::programFolder(), QDir::cleanPath(dir.path()));
    EXPECT_EQ(ui::programFile("zv.tpl"), QDir::cleanPath(dir.path()) + "/zv.tpl");
    QDir::setCurrent(QDir::rootPath());
    ASSERT_TRUE(ui::enterProgramFolder());
    // Compares canonical paths because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(dir.path()).canonicalPath());
    // Leaves the folder before QTemporaryDir removes it, since some systems refuse to delete the
    // current directory.
    QDir::setCurrent(QDir::tempPath());
}

TEST(Runtime, EndProgramAndWebOpenerCanBeReplaced)
{
    int ended = -1;
    auto previous = ui::setEndProgram([&](int code) { ended = code; });
    ui::endProgram(3);
    EXPECT_EQ(ended, 3);
    // The lambda refers to a local variable, so it must be replaced before the test ends.
    ui::setEndProgram(previous);

    QUrl asked;
    auto before = ui::setWebOpener([&](const QUrl &u) {
        asked = u;
        return false;
    });
    EXPECT_FALSE(ui::openWebAddress(QUrl("http://x.example/")));
    EXPECT_EQ(asked, QUrl("http://x.example/"));
    ui::setWebOpener(before);
}

TEST(Settings, WebAddressesKeepTheirSchemePortAndPath)
{
    const QUrl forum(settings::kForumAddress);
    EXPECT_EQ(forum.scheme(), "http");
    EXPECT_EQ(forum.port(), 8008);
    EXPECT_EQ(forum.path(), "/~1");
    EXPECT_FALSE(forum.host().isEmpty());
    const QUrl support(settings::kSupportAddress);
    EXPECT_EQ(support.scheme(), "http");
    // QUrl gives -1 when the address names no port.
    EXPECT_EQ(support.port(), -1);
    EXPECT_EQ(support.path(), "/faq.html");
    EXPECT_FALSE(support.host().isEmpty());
}
