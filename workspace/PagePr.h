#pragma once
// The main window: start-up, the gradient background, the menus and the plan commands.
#include "workspace/SharedState.h"
#include "platform/data/DataControl.h"
#include "platform/ui/Dialogs.h"

#include <QColor>
#include <QMainWindow>
#include <QRect>
#include <QVector>

class QAction;
class QMenu;

namespace workspace {

// One band of the gradient background: the rectangle it fills in a client area and its colour.
struct GradientBand {
    QRect rect;
    QColor color;
};
// The bands that Dither paints on a client area of that size, in painting order.
QVector<GradientBand> gradientBands(const QSize &client);

class PagePr : public QMainWindow {
    Q_OBJECT
public:
    explicit PagePr(QWidget *parent = nullptr);
    ~PagePr() override;

    // Start-up: program folder current, the profile read, Inscription when no user name is
    // stored. False when the user chose to quit there (the program is then ending).
    bool Form_Load();
    void Form_Activate();
    // Asks the close question; sets cancel when the user answers No.
    void Form_QueryUnload(bool &cancel);
    // Paints the gradient background on the window (schedules its repaint).
    void Dither(QWidget *form);

    // Menu handlers, by control name.
    void Mnucréer_Click();
    void mnuchrger_Click();
    void daf_Click();
    void mnu_1_Click();
    void mnu_part_Click();
    void mnu_mkt_Click();
    void mnu_prod_Click();
    void mnu_res_Click();
    void cred_Click();
    void mnu_becse_Click();
    void mnu_life_Click();
    void mnu_for_Click();
    void mnu_int_Click();
    void mnu_about_Click();

    // The menu item or top-level menu whose control has that name; null when none.
    QAction *action(const QString &control) const;

    // Hidden controls. Label5, aide, Data2 and Label3 are the shared state (they outlive the
    // window); Data1, Label1, Label2 and dlg1 are the window's own.
    HiddenLabel &Label5;
    HiddenLabel &aide;
    db::DataControl &Data2;
    db::BoundLabel &Label3;
    db::DataControl *Data1;
    db::BoundLabel *Label1;
    db::BoundLabel *Label2;
    ui::CommonDialog dlg1;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildMenus();
    void enablePlanMenus();
    void openWebPage(const QString &address);
    QAction *item(QMenu *menu, const QString &control, const QString &caption, void (PagePr::*handler)());
    QAction *command(QMenu *menu, const QString &control, const QString &caption);
};

} // namespace workspace
