// Entry point of every test executable: a real QApplication (drawn offscreen
// under CTest) and an initialised GStreamer, then GoogleTest.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    gst_init(&argc, &argv);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
