#include <QCoreApplication>

#include <gtest/gtest.h>

// The serial layer needs an event loop; one application object serves every test.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
