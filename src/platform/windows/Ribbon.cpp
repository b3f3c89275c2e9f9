/*
 * Builds a ribbon: a top row holding the application button with its menu, a tab bar, a document
 * name label and a help button that stays hidden until it gets an action, above a
 * sideways-scrolling stack of tab pages. The tab bar's current index drives the stack, so tab i
 * and page i must stay paired, which addTab keeps by appending to both together. Each page is a
 * horizontal row that ends in a stretch, and addGroup inserts groups and separator lines before
 * that stretch. The scroll area's height is fixed by updateHeight from the tallest page, and is
 * recomputed on show and on font or style changes.
 */
#include "platform/windows/Ribbon.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

RibbonGroup::RibbonGroup(const QString& caption, QWidget* parent) : QWidget(parent)
{
    // Created without a parent; it is adopted when added to the vertical layout below, where
    // stretch factor 1 gives it the spare height and keeps the caption at the bottom.
    buttons_ = new QHBoxLayout;
    buttons_->setContentsMargins(0, 0, 0, 0);
    buttons_->setSpacing(2);
    caption_ = new QLabel(caption, this);
    caption_->setAlignment(Qt::AlignHCenter);
    // The placeholder-text role draws the caption dimmer than the button texts.
    caption_->setForegroundRole(QPalette::PlaceholderText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    layout->addLayout(buttons_, 1);
    layout->addWidget(caption_);
}

QToolButton* RibbonGroup::addAction(QAction* action)
{
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setIconSize(QSize(32, 32));
    // The button takes the action's object name, so it can be found by the same name as its
    // action.
    button->setObjectName(action->objectName());
    buttons_->addWidget(button);
    return button;
}

QString RibbonGroup::caption() const
{
    return caption_->text();
}

Ribbon::Ribbon(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Ribbon"));
    appButton_ = new QToolButton(this);
    appButton_->setObjectName(QStringLiteral("ApplicationButton"));
    appButton_->setText(QStringLiteral("Menu"));
    appButton_->setToolTip(QStringLiteral("Open, save, print and recent projects"));
    appButton_->setPopupMode(QToolButton::InstantPopup);
    // Parented to the button, so the menu is destroyed with it.
    menu_ = new QMenu(appButton_);
    menu_->setObjectName(QStringLiteral("ApplicationMenu"));
    appButton_->setMenu(menu_);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("RibbonTabs"));
    // The tabs take only the width of their text and draw no base line under the row.
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    document_ = new QLabel(this);
    document_->setObjectName(QStringLiteral("DocumentName"));
    help_ = new QToolButton(this);
    help_->setObjectName(QStringLiteral("RibbonHelpButton"));
    help_->setAutoRaise(true);
    help_->hide();

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("RibbonPages"));
    // A window narrower than a tab's groups scrolls them sideways instead of cutting them off.
    auto* frame = new QScrollArea(this);
    frame->setObjectName(QStringLiteral("RibbonScroll"));
    frame->setWidget(pages_);
    frame->setWidgetResizable(true);
    frame->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frame->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A fixed vertical policy makes the ribbon's height follow the value that updateHeight sets.
    frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    scroll_ = frame;

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(appButton_);
    top->addWidget(tabs_);
    // Equal stretches on both sides keep the document name centred between the tabs and the help
    // button.
    top->addStretch(1);
    top->addWidget(document_);
    top->addStretch(1);
    top->addWidget(help_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(frame);

    // Tab index and page index are the same number only while every page comes from addTab.
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
}

int Ribbon::addTab(const QString& caption, const QString& objectName)
{

    // The page's layout starts with nothing but a stretch; addGroup relies on it being a
    // QHBoxLayout and on the stretch being its last item.
    auto* page = new QWidget(pages_);
    page->setObjectName(objectName);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    pages_->addWidget(page);
    // The returned tab index equals the page's index in the stack, since both were appended
    // together.
    return tabs_->addTab(caption);
}

RibbonGroup* Ribbon::addGroup(int tab, const QString& caption, const QString& objectName)
{
    // The tab must be an index returned by addTab.
    QWidget* page = pages_->widget(tab);
    auto* row = static_cast<QHBoxLayout*>(page->layout());
    auto* group = new RibbonGroup(caption, page);
    group->setObjectName(objectName);
    // Groups stand left to right with a thin line between them; the stretch stays last.
    const int at = row->count() - 1;
    if (at > 0) {
        auto* line = new QFrame(page);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        row->insertWidget(at, line);
    }
    // The count is read again because inserting the line moved the stretch one place on.
    row->insertWidget(row->count() - 1, group);
    return group;
}

void Ribbon::setTabVisible(int tab, bool visible)
{
    // Hiding a tab keeps its page in the stack, so the indices of later tabs do not shift.
    tabs_->setTabVisible(tab, visible);
}

bool Ribbon::isTabVisible(int tab) const
{
    return tabs_->isTabVisible(tab);
}

void Ribbon::setCurrentTab(int tab)
{
    tabs_->setCurrentIndex(tab);
}

int Ribbon::currentTab() const
{
    return tabs_->currentIndex();
}

int Ribbon::tabCount() const
{
    return tabs_->count();
}

QString Ribbon::tabCaption(int tab) const
{
    return tabs_->tabText(tab);
}

int Ribbon::tabIndex(const QString& objectName) const
{
    // This matches page object names, not tab captions; the first match wins and -1 means none.
    for (int i = 0; i < pages_->count(); ++i)
        if (pages_->widget(i)->objectName() == objectName)
            return i;
    return -1;
}

void Ribbon::setDocumentName(const QString& name)
{
    document_->setText(name);
}

QString Ribbon::documentName() const
{
    return document_->text();
}

void Ribbon::setHelpAction(QAction* action)
{
    help_->setDefaultAction(action);
    help_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    help_->show();
}

void Ribbon::updateHeight()
{
    // As tall as the tallest tab's groups, with room for the scroll bar a narrow window needs.
    int tallest = 0;
    for (int i = 0; i < pages_->count(); ++i)
        tallest = std::max(tallest, pages_->widget(i)->sizeHint().height());
    const int bar = scroll_->horizontalScrollBar()->sizeHint().height();
    // The frame width counts twice for top and bottom, and the scroll bar's height is always
    // reserved, even when the bar is not shown.
    scroll_->setFixedHeight(tallest + 2 * scroll_->frameWidth() + bar);
}

void Ribbon::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateHeight(); // the buttons know their size once the style has polished them
}

void Ribbon::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only font and style changes alter the buttons' sizes here; other changes leave the height
    // alone.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateHeight();
}
