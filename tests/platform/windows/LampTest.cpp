/*
 * Tests the Lamp indicator by its reported face colour and by the centre pixel of a 15 x 15
 * rendering. The off colour is the on colour darkened by darker(300) until setOffColour gives one.
 */
#include "platform/windows/Lamp.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

QColor centre(Lamp& lamp)
{
    // Every lamp is drawn at the same small size, and the middle pixel stands for the face.
    lamp.resize(15, 15);
    const QImage image = lamp.grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

TEST(Lamp, ShowsOnOffAndUnknownApart)
{
    Lamp run(QColor(0, 255, 0));
    Lamp fault(QColor(255, 0, 0));
    fault.setOffColour(QColor(0, 85, 0));

    struct Case
    {
        Lamp* lamp;
        Lamp::State state;
        QColor face;
    };
    // run keeps the derived off colour; fault uses its given off colour unchanged.
    const Case cases[] = {
        {&run, Lamp::State::On, QColor(0, 255, 0)},
        {&run, Lamp::State::Off, QColor(0, 255, 0).darker(300)},
        {&fault, Lamp::State::On, QColor(255, 0, 0)},
        {&fault, Lamp::State::Off, QColor(0, 85, 0)},
    };
    for (const Case& c : cases) {
        c.lamp->setState(c.state);
        EXPECT_EQ(c.lamp->faceColour(), c.face);
        EXPECT_EQ(centre(*c.lamp), c.face);
    }

    // Unknown looks like neither on nor off.
    run.setState(Lamp::State::Unknown);
    EXPECT_FALSE(run.isOn());
    const QColor unknown = centre(run);
    EXPECT_NE(unknown, run.onColour());
    EXPECT_NE(unknown, run.offColour());
}

TEST(Lamp, ADarkerOffColourFollowsTheOnColourUntilOneIsGiven)
{
    Lamp lamp;
    lamp.setOnColour(QColor(255, 128, 0));
    EXPECT_EQ(lamp.offColour(), QColor(255, 128, 0).darker(300));
    EXPECT_LT(lamp.offColour().value(), lamp.onColour().value());
    // Once an off colour has been given, a later setOnColour no longer changes it.
    lamp.setOffColour(Qt::black);
    lamp.setOnColour(Qt::red);
    EXPECT_EQ(lamp.offColour(), QColor(Qt::black));
}
