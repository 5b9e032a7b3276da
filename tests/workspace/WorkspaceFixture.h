/*
 * Swaps the hooks for ending the program and opening web pages for recorders before each test, and
 * puts the earlier ones back afterwards. What the code under test did can then be read from ended,
 * opened and dialogs, while webWorks decides what the web opener reports.
 */
#pragma once
// Each test: its own program folder, scripted dialogs, a caught end of program and a fresh
// shared state.
#include "ProgramFolderFixture.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Runtime.h"
#include "workspace/SharedState.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <gtest/gtest.h>

class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        workspace::resetSharedState();
        // The setter hands back the handler it replaces. It is kept for TearDown, since the new
        // one points at this fixture and must not outlive it.
        m_previousEnd = ui::setEndProgram([this](int code) { ended = code; });
        m_previousWeb = ui::setWebOpener([this](const QUrl &url) {
            opened << url;
            return webWorks;
        });
    }
    void TearDown() override
    {
        ui::setEndProgram(m_previousEnd);
        ui::setWebOpener(m_previousWeb);
        workspace::resetSharedState();
    }

    // Runs SQL on a file of the program folder; returns the first value of the first row.
    QVariant sql(const QString &file, const QString &statement, const QVariantList &values = {})
    {
        QVariant result;
        {
            // The inner block destroys the query and the database handle before removeDatabase,
            // which Qt requires for a connection to be free of users. A path starting with a slash
            // is used as it stands.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "test-sql");
            db.setDatabaseName(file.startsWith('/') ? file : folder.file(file));
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            q.prepare(statement);
            for (const QVariant &v : values)
                q.addBindValue(v);
            EXPECT_TRUE(q.exec()) << statement.toStdString() << " " << q.lastError().text().toStdString();
            if (q.next())
                result = q.value(0);
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase("test-sql");
        return result;
    }
    void storeProfile(const QString &name, const QString &business)
    {
        // There is no WHERE clause, so each row of the table gets these values.
        sql("zv.tpl", "UPDATE Usager SET \"Nom de l'utilisateur\" = ?, \"Nom de l'entreprise\" = ?", {name, business});
    }

    testsupport::ProgramFolder folder;
    ui::ScopedScriptedDialogs dialogs;
    // Stays at -1 until the program asks to end, which keeps an exit code of 0 distinguishable.
    int ended = -1;
    bool webWorks = true;
    QList<QUrl> opened;

private:
    ui::EndProgramHandler m_previousEnd;
    ui::WebOpener m_previousWeb;
};
