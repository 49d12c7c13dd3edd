// Entry point of every test program: the program's own application object
// (offscreen), so exceptions from event handlers take the program's path.
#include <gtest/gtest.h>

#include "platform/ui/ErrorHandler.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
