#pragma once

#include <QFrame>
#include <QString>
#include <vector>

class QAction;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;

// One captioned group of command buttons on a ribbon tab; each button shows a QAction.
class RibbonGroup : public QFrame
{
    Q_OBJECT

public:
    explicit RibbonGroup(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return caption_; }
    // A button for the action (large: text under the icon); it follows the action's state.
    QToolButton* addAction(QAction* action, bool large = true);

private:
    QString caption_;
    class QHBoxLayout* buttons_;
};

// A command bar of named tabs, each a row of groups, with an application menu button at the
// left. The tabs can be hidden; the groups' buttons are the actions' views, so enabling and
// shortcuts live on the actions.
class Ribbon : public QFrame
{
    Q_OBJECT

public:
    explicit Ribbon(QWidget* parent = nullptr);

    // The menu behind the application button.
    QMenu* applicationMenu() const { return appMenu_; }
    QToolButton* applicationButton() const { return appButton_; }

    int addTab(const QString& title);
    RibbonGroup* addGroup(int tab, const QString& caption);
    int tabCount() const;
    QString tabTitle(int tab) const;
    void setCurrentTab(int tab);
    int currentTab() const;
    void setTabVisible(int tab, bool visible);
    bool isTabVisible(int tab) const;
    // Every group of a tab, in order.
    std::vector<RibbonGroup*> groups(int tab) const;

private:
    QTabBar* tabs_;
    QStackedWidget* pages_;
    QToolButton* appButton_;
    QMenu* appMenu_;
};
