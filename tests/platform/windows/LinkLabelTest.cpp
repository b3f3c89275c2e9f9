#include "platform/windows/LinkLabel.h"

#include "support/RecordingDocumentOpener.h"

#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void enter(QWidget& w)
{
    const QPointF at(2, 2);
    QEnterEvent e(at, at, w.mapToGlobal(at));
    QApplication::sendEvent(&w, &e);
}

void leave(QWidget& w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(&w, &e);
}

} // namespace

TEST(LinkLabel, LooksLikeALinkWhenCreated)
{
    LinkLabel link(QStringLiteral("Use Proxy Server"));
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.fontColor(), link.palette().color(QPalette::Link)) << "the theme's link colour";
    EXPECT_EQ(link.width(), 50);
    EXPECT_EQ(link.HoverColor, QColor(Qt::red)) << "every link hovers red";
    EXPECT_TRUE(link.URL.isEmpty());
}

// A link is reached by Tab and pressed with Enter or Space, like a button.
TEST(LinkLabel, TakesFocusAndIsPressedByEnterAndSpace)
{
    QWidget form;
    auto* before = new QWidget(&form);
    before->setFocusPolicy(Qt::StrongFocus);
    auto* link = new LinkLabel(QStringLiteral("Change"), &form);
    form.show();
    EXPECT_EQ(link->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    QSignalSpy clicked(link, &LinkLabel::clicked);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        QTest::keyClick(link, key);
    EXPECT_EQ(clicked.count(), 3);
    QTest::keyClick(link, Qt::Key_A);
    QTest::keyClick(link, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicked.count(), 3) << "other keys do not press it";
}

TEST(LinkLabel, HoverShowsHoverColourAndHandAndLeavingRestoresThem)
{
    QWidget form;
    LinkLabel& link = *new LinkLabel(QStringLiteral("Change"), &form);
    enter(link);
    EXPECT_EQ(link.fontColor(), QColor(Qt::red));
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    leave(link);
    EXPECT_EQ(link.fontColor(), link.palette().color(QPalette::Link)) << "the theme's link colour";
    EXPECT_FALSE(link.testAttribute(Qt::WA_SetCursor));

    // A colour and cursor set at run time are what leaving gives back, also after a second enter.
    link.setFontColor(Qt::darkGreen);
    link.setCursor(Qt::IBeamCursor);
    enter(link);
    enter(link);
    EXPECT_EQ(link.fontColor(), QColor(Qt::red));
    leave(link);
    EXPECT_EQ(link.fontColor(), QColor(Qt::darkGreen));
    EXPECT_EQ(link.cursor().shape(), Qt::IBeamCursor);
    leave(link); // a stray leave changes nothing
    EXPECT_EQ(link.fontColor(), QColor(Qt::darkGreen));
}

namespace {

// A link on its own opener, with its click events counted.
class LinkLabelClick : public ::testing::Test
{
protected:
    LinkLabelClick()
    {
        link.resize(120, 20);
        link.setOpener(&opener);
    }

    RecordingDocumentOpener opener;
    LinkLabel link{QStringLiteral("Manual")};
    QSignalSpy clicked{&link, &LinkLabel::clicked};
};

} // namespace

TEST_F(LinkLabelClick, WithoutUrlRaisesTheClickEventOnly)
{
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseClick(&link, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(opener.launched.empty());
}

TEST_F(LinkLabelClick, WithUrlOpensItAndNeverRaisesTheClickEvent)
{
    link.URL = QStringLiteral("https://www.example.com/manual");
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(opener.launched.size(), 1u);
    EXPECT_EQ(opener.launched[0], QUrl(link.URL));

    // A refused address opens nothing and still does not fall back to the click event.
    link.URL = QStringLiteral("javascript:alert(1)");
    link.Click();
    opener.starts = false;
    link.URL = QStringLiteral("https://www.example.com/other");
    link.Click();
    EXPECT_EQ(opener.launched.size(), 2u);
    EXPECT_EQ(clicked.count(), 0);
}

// The opener is the one handed in, and a URL never turns into the click event, opener or not.
TEST(LinkLabel, OpensThroughTheOpenerItIsGiven)
{
    RecordingDocumentOpener own;
    LinkLabel link;
    QSignalSpy clicked(&link, &LinkLabel::clicked);
    link.URL = QStringLiteral("mailto:support@example.com");
    link.Click();
    link.setOpener(&own);
    link.Click();
    EXPECT_EQ(own.launched.size(), 1u);
    EXPECT_EQ(clicked.count(), 0);
}
