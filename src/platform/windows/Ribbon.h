#pragma once

#include <QWidget>
#include <vector>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QToolButton;

// One captioned group of commands on a ribbon tab: tool buttons with the icon above the text.
class RibbonGroup : public QWidget
{
    Q_OBJECT

public:
    RibbonGroup(const QString& caption, QWidget* parent = nullptr);

    // A button for the action (its text, icon, tooltip, shortcut and enabled state follow it).
    QToolButton* addAction(QAction* action);

    QString caption() const;

private:
    QHBoxLayout* buttons_;
    QLabel* caption_;
};

// A ribbon: an application button with its menu, tabs of command groups, a document name and a
// help button at the right. Tabs can be hidden; each tab is a row of groups.
class Ribbon : public QWidget
{
    Q_OBJECT

public:
    explicit Ribbon(QWidget* parent = nullptr);

    int addTab(const QString& caption, const QString& objectName);
    RibbonGroup* addGroup(int tab, const QString& caption, const QString& objectName);

    void setTabVisible(int tab, bool visible);
    bool isTabVisible(int tab) const;
    void setCurrentTab(int tab);
    int currentTab() const;
    int tabCount() const;
    QString tabCaption(int tab) const;
    int tabIndex(const QString& objectName) const;

    // The menu behind the application button (filled by the window that owns the ribbon).
    QMenu* applicationMenu() const { return menu_; }
    QToolButton* applicationButton() const { return appButton_; }

    // The document's name shown beside the tabs.
    void setDocumentName(const QString& name);
    QString documentName() const;

    // The help button at the right end of the tab row.
    void setHelpAction(QAction* action);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateHeight();

    QToolButton* appButton_;
    QMenu* menu_;
    QTabBar* tabs_;
    QStackedWidget* pages_;
    QLabel* document_;
    QToolButton* help_;
    QScrollArea* scroll_ = nullptr;
};
