/*
 * Drives a modeless search box over the control's QTextDocument, with the replace widgets shown or
 * hidden by mode. The buttons and outside callers use the same methods, which read the text and
 * options from the widgets at each call, so the widgets hold the search state. Single-step search
 * and replace work through the control's selection: a found match becomes the selection, and the
 * next step starts from its end. Replacing everything works on the document directly and leaves
 * the selection alone.
 */
#include "platform/text/view/FindReplaceDialog.h"

#include "platform/text/core/DocumentOps.h"
#include "platform/text/view/TextControl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace textview {

FindReplaceDialog::FindReplaceDialog(TextControl *control) : QDialog(control), m_control(control)
{
    setModal(false);
    auto *grid = new QGridLayout;
    m_find = new QLineEdit;
    m_replace = new QLineEdit;
    m_replaceLabel = new QLabel(tr("Replace &with:"));
    m_replaceLabel->setBuddy(m_replace);
    auto *findLabel = new QLabel(tr("Fi&nd what:"));
    findLabel->setBuddy(m_find);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(m_find, 0, 1);
    grid->addWidget(m_replaceLabel, 1, 0);
    grid->addWidget(m_replace, 1, 1);
    m_case = new QCheckBox(tr("Match &case"));
    m_word = new QCheckBox(tr("Whole words &only"));
    grid->addWidget(m_case, 2, 0, 1, 2);
    grid->addWidget(m_word, 3, 0, 1, 2);
    m_message = new QLabel;
    grid->addWidget(m_message, 4, 0, 1, 2);
    auto *buttons = new QVBoxLayout;
    m_next = new QPushButton(tr("&Find Next"));
    m_next->setDefault(true);
    m_replaceButton = new QPushButton(tr("&Replace"));
    m_replaceAll = new QPushButton(tr("Replace &All"));
    m_close = new QPushButton(tr("Close"));
    for (QPushButton *b : {m_next, m_replaceButton, m_replaceAll, m_close})
        buttons->addWidget(b);
    // The widgets are made without a parent; installing the top layout on the dialog makes them
    // its children, which then deletes them.
    buttons->addStretch();
    auto *top = new QHBoxLayout(this);
    top->addLayout(grid, 1);
    top->addLayout(buttons);
    connect(m_next, &QPushButton::clicked, this, &FindReplaceDialog::findNext);
    connect(m_replaceButton, &QPushButton::clicked, this, &FindReplaceDialog::replaceOne);
    connect(m_replaceAll, &QPushButton::clicked, this, &FindReplaceDialog::replaceAll);
    // Close only hides the dialog, so the texts and options are still there when it is shown
    // again.
    connect(m_close, &QPushButton::clicked, this, &QDialog::hide);
    // Must come last, since it touches the replace widgets and the message label created above.
    setReplaceMode(false);
}

void FindReplaceDialog::setReplaceMode(bool replace)
{
    m_replaceMode = replace;
    setWindowTitle(replace ? tr("Replace") : tr("Find"));
    for (QWidget *w : {static_cast<QWidget *>(m_replace), static_cast<QWidget *>(m_replaceLabel),
                       static_cast<QWidget *>(m_replaceButton), static_cast<QWidget *>(m_replaceAll)})
        w->setVisible(replace);
    m_message->clear();
}

void FindReplaceDialog::setFindText(const QString &text) { m_find->setText(text); }
void FindReplaceDialog::setReplaceText(const QString &text) { m_replace->setText(text); }
void FindReplaceDialog::setMatchCase(bool on) { m_case->setChecked(on); }
void FindReplaceDialog::setWholeWord(bool on) { m_word->setChecked(on); }
QString FindReplaceDialog::message() const { return m_message->text(); }

// With neither box checked the flags are empty, which Qt treats as a forward, case-insensitive
// search that also matches inside words.
static QTextDocument::FindFlags flagsOf(QCheckBox *matchCase, QCheckBox *word)
{
    QTextDocument::FindFlags f;
    if (matchCase->isChecked())
        f |= QTextDocument::FindCaseSensitively;
    if (word->isChecked())
        f |= QTextDocument::FindWholeWords;
    return f;
}

bool FindReplaceDialog::findNext()
{
    m_message->clear();
    const QString what = m_find->text();
    if (what.isEmpty())
        return false;
    QTextDocument *doc = m_control->document();
    const auto flags = flagsOf(m_case, m_word);
    QTextCursor from = m_control->textCursor();
    // Moves only this copy of the cursor, so a failed search leaves the user's selection as it
    // was.
    from.setPosition(from.selectionEnd());
    QTextCursor found = doc->find(what, from, flags);
    // If the sole match is already selected, the first search misses it and this one finds it
    // again, so the result is true.
    if (found.isNull())
        found = doc->find(what, 0, flags); // wrap once
    if (found.isNull()) {
        m_message->setText(tr("The search text was not found."));
        return false;
    }
    m_control->setTextCursor(found);
    return true;
}

// With no matching selection, the first call only finds; the second replaces. The result tells
// whether a further match was found, not whether anything was replaced.
bool FindReplaceDialog::replaceOne()
{
    const QString what = m_find->text();
    QTextCursor c = m_control->textCursor();
    const bool caseSensitive = m_case->isChecked();
    if (c.hasSelection()
        && QString::compare(c.selectedText(), what, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0) {
        textcore::insertPlainText(c, m_replace->text());
        // Hands the cursor back so that findNext() continues from the edit.
        m_control->setTextCursor(c);
    }
    return findNext();
}

int FindReplaceDialog::replaceAll()
{
    m_message->clear();
    const QString what = m_find->text();
    if (what.isEmpty())
        return 0;
    QTextDocument *doc = m_control->document();
    const auto flags = flagsOf(m_case, m_word);
    QTextCursor edit(doc);
    // Edit blocks belong to the document, so insertions made through the other cursor join this
    // single undo step.
    edit.beginEditBlock();
    int count = 0;
    QTextCursor found = doc->find(what, 0, flags);
    while (!found.isNull()) {
        textcore::insertPlainText(found, m_replace->text());
        ++count;
        // Continues from the cursor after the insertion and never wraps, so the pass ends at the
        // end of the document.
        found = doc->find(what, found.position(), flags);
    }
    edit.endEditBlock();
    m_message->setText(tr("%n replacement(s) made.", nullptr, count));
    return count;
}

} // namespace textview
