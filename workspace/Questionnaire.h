#pragma once
// The five questionnaire windows: one design, each configured by its list and layout. A window
// shows the questions of the open plan one at a time with the answer box bound to "reponse";
// answers are stored by the binding when the record changes and when the window closes.
#include "platform/data/DataControl.h"

#include <QMainWindow>
#include <QRect>
#include <QSize>

class QAction;
class QLabel;
class QPushButton;

namespace workspace {

struct QuestionnaireConfig {
    const char *name;          // window class name
    const char *caption;
    const char *recordSource;
    const char *questionField; // bound to the question label
    const char *secondField;   // the second descriptive field (a hidden label)
    int clientWidth, clientHeight; // twips
    const char *backCaption;
    int question[4];           // left, top, width, height in twips
    int answer[4];
    int previousLeft, nextLeft, buttonsTop;
    int picture[4];
    bool spreadsheets;         // Marché's "Spreadsheets" button
};

class Questionnaire : public QMainWindow {
    Q_OBJECT
public:
    explicit Questionnaire(const QuestionnaireConfig &config);
    ~Questionnaire() override;

    const QuestionnaireConfig &config() const { return m_config; }

    // Opens the plan that is open now on the window's list. False, after a message naming the
    // file, when the file is not a plan database or lacks the list.
    bool Form_Load();
    void Command1_Click(); // "Previous"
    void Command2_Click(); // "Next"
    void mnu_retour_Click();
    void mnu_sugg_Click();

    db::DataControl *Data1;
    db::BoundLabel *Label1; // the question
    db::BoundTextBox *Text1; // the answer
    QPushButton *Command1;
    QPushButton *Command2;
    db::BoundLabel *Label2; // help page of the question
    db::BoundLabel *Label3; // "pagedelaide" again
    db::BoundLabel *Label4; // the second descriptive field
    db::BoundLabel *Label5; // "Référence au fichier d'aide"
    QLabel *Picture1;
    QAction *mnu_retour;
    QAction *mnu_sugg;

protected:
    QPushButton *addButton(const QString &objectName, const QString &caption, int left, int top, int width);

private:
    QuestionnaireConfig m_config;
};

// The five windows. No Q_OBJECT: they add no signal or slot (and the meta-object compiler
// cannot read the accented name).
class Entrevue : public Questionnaire {
public:
    Entrevue();
};

class Marché : public Questionnaire {
public:
    Marché();
    // "Spreadsheets": the market workbook window.
    void Command3_Click();
    QPushButton *Command3;
};

class Production : public Questionnaire {
public:
    Production();
};

class RH : public Questionnaire {
public:
    RH();
};

class credibilite : public Questionnaire {
public:
    credibilite();
};

enum class QuestionList { Entrevue, Marché, Production, RH, credibilite };
inline constexpr int kQuestionListCount = 5;

const QuestionnaireConfig &questionnaireConfig(QuestionList which);

// Single instances: shows the window, loading it first when it is not open; a window that is
// open only comes to the front. Null when the window could not load (the user was told).
Questionnaire *showQuestionnaire(QuestionList which);
// The open instance, or null.
Questionnaire *openQuestionnaire(QuestionList which);
// Stores the typed answers of every open questionnaire; false when one could not be stored
// (the user was told and the text stays in its box).
bool storeOpenAnswers();

} // namespace workspace
