#include <QCoreApplication>

#include <gtest/gtest.h>

// The virtual modules of the tests run on this application's event loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
