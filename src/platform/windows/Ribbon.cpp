#include "platform/windows/Ribbon.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

RibbonGroup::RibbonGroup(const QString& caption, QWidget* parent) : QFrame(parent), caption_(caption)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 2, 4, 2);
    column->setSpacing(2);
    buttons_ = new QHBoxLayout;
    buttons_->setSpacing(2);
    column->addLayout(buttons_, 1);
    auto* label = new QLabel(caption, this);
    label->setAlignment(Qt::AlignHCenter);
    label->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(label);
}

QToolButton* RibbonGroup::addAction(QAction* action, bool large)
{
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    if (large)
        button->setMinimumWidth(fontMetrics().height() * 3);
    buttons_->addWidget(button);
    return button;
}

Ribbon::Ribbon(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    appButton_ = new QToolButton(this);
    appButton_->setText(tr("Menu"));
    appButton_->setPopupMode(QToolButton::InstantPopup);
    appMenu_ = new QMenu(appButton_);
    appButton_->setMenu(appMenu_);
    top->addWidget(appButton_);
    tabs_ = new QTabBar(this);
    tabs_->setDrawBase(false);
    top->addWidget(tabs_);
    top->addStretch(1);
    column->addLayout(top);

    pages_ = new QStackedWidget(this);
    column->addWidget(pages_);
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
}

int Ribbon::addTab(const QString& title)
{
    auto* page = new QWidget(pages_);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(2, 2, 2, 2);
    row->addStretch(1);
    pages_->addWidget(page);
    return tabs_->addTab(title);
}

RibbonGroup* Ribbon::addGroup(int tab, const QString& caption)
{
    QWidget* page = pages_->widget(tab);
    if (!page)
        return nullptr;
    auto* row = static_cast<QHBoxLayout*>(page->layout());
    auto* group = new RibbonGroup(caption, page);
    row->insertWidget(row->count() - 1, group);
    return group;
}

int Ribbon::tabCount() const
{
    return tabs_->count();
}

QString Ribbon::tabTitle(int tab) const
{
    return tabs_->tabText(tab);
}

void Ribbon::setCurrentTab(int tab)
{
    tabs_->setCurrentIndex(tab);
}

int Ribbon::currentTab() const
{
    return tabs_->currentIndex();
}

void Ribbon::setTabVisible(int tab, bool visible)
{
    tabs_->setTabVisible(tab, visible);
}

bool Ribbon::isTabVisible(int tab) const
{
    return tabs_->isTabVisible(tab);
}

std::vector<RibbonGroup*> Ribbon::groups(int tab) const
{
    std::vector<RibbonGroup*> out;
    if (QWidget* page = pages_->widget(tab))
        for (auto* g : page->findChildren<RibbonGroup*>(Qt::FindDirectChildrenOnly))
            out.push_back(g);
    return out;
}
