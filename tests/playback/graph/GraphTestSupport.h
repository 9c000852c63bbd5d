#pragma once

#include "MediaFixtures.h"
#include "MediaGraph.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <functional>

// Shared ground for the graph tests: a scratch folder with fixtures made once
// per test program, sinks that need no sound card or screen, and waits that
// keep the Qt event loop (and with it the GLib main context) running.
class GraphTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Fixture files, made once: 1 s tones 440 Hz left / 880 Hz right unless named otherwise.
    static QString folder();
    static QString stereoWav();      // 1 s
    static QString longWav();        // 2 s, 440 / 880
    static QString flac();           // 1 s
    static QString video();          // 1 s Matroska, 660 Hz both channels

    // Routes the audio into a capture file (sync: real time) and video to a fakesink.
    QString captureAudio(bool sync = false);
    // Activates, renders, runs and waits for completion; false on timeout.
    bool playToEnd(MediaGraph& graph, const QString& path, int timeoutMs = 15000);

    QTemporaryDir scratch_;
};

// Runs the event loop until the condition holds or the time is up.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs);
// Runs the event loop for a while.
void spinEventLoop(int ms);
// The factory names of every element inside the pipeline, recursively.
QStringList elementFactories(GstElement* pipeline);
// True when the error message has the form "<text> ($<hex>)." with the code.
::testing::AssertionResult hasGraphErrorForm(const MediaGraphError& error);
