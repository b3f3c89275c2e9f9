// The program as main() assembles it, built on the standard database with a settings store, a
// prompter and a serial link of the test's own.
#include "app/windows/Program.h"

#include "ProgramFixture.h"
#include "app/windows/MainWindow.h"
#include "datamodel/Project.h"
#include "platform/windows/Ribbon.h"

#include <QAction>
#include <gtest/gtest.h>

TEST(Program, AssemblesOnTheStandardDatabaseWithTheTestsServices)
{
    ProgramFixture f;
    ASSERT_TRUE(f.assemble());
    MainWindow* window = f.program->mainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(f.program->project(), nullptr);
    EXPECT_TRUE(f.program->database().Database_Current);
    f.program->show(QString());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(f.program->project()->Project_Active);
    EXPECT_TRUE(window->ribbon()->documentName().isEmpty());
    EXPECT_TRUE(f.prompter.boxes.empty());
}
