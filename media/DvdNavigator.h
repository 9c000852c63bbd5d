#pragma once

#include "PositionMath.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

class MediaGraph;
struct PlayerState;
typedef struct _GstMessage GstMessage;

// What the DVD reports about the streams of the title now playing.
struct DvdStreamInfo {
    static constexpr int AudioSlots = 8;
    static constexpr int SubtitleSlots = 20;
    // Captions of audio streams 0..7 and subpicture streams 0..19; empty when
    // the disc has no such stream.
    std::array<QString, AudioSlots> audioCaptions;
    std::array<QString, SubtitleSlots> subtitleCaptions;
    int currentAudio = 0;       // -1: none known
    int currentSubpicture = 0;  // -1: none known
    bool subpicturesOff = true;
};

// DVD playback over the media graph: starts and resumes a disc, notices the
// start of every chapter, reports the title time once a second, and carries
// the DVD commands (menus, chapters, scanning, audio and subtitle streams) and
// the pointer over a DVD menu. Navigation goes to GStreamer's DVD source
// through GstNavigation events of the playbin.
class DvdNavigator : public QObject {
    Q_OBJECT
public:
    // The speed of scanning forwards and backwards.
    static constexpr double ScanSpeed = 8.0;

    DvdNavigator(MediaGraph& graph, PlayerState& state, QObject* parent = nullptr);
    ~DvdNavigator() override;

    // Parent of the error boxes (none: top-level boxes).
    void setMessageParent(QWidget* parent) { messageParent_ = parent; }

    // Starts the disc whose folder holds `path` (a VIDEO_TS.IFO or any .IFO
    // file, or the disc folder). With the graph already active it resumes
    // instead: runs the graph and ends a scan in progress. A disc that cannot
    // be played shows its message in a box captioned "Error" and leaves the
    // graph active and empty.
    void PlayDVD(const QString& path);

    // The streams of the current title as of the last chapter start.
    const DvdStreamInfo& streams() const { return streams_; }
    // The title now playing (1..99, 0 in a menu) and its chapter; -1 unknown.
    int currentTitle() const { return title_; }
    int currentChapter() const { return chapter_; }
    bool scanning() const { return scanDirection_ != 0; }

    // Commands; each does nothing unless a disc is loaded in the graph.
    void showRootMenu();
    void nextChapter();
    void previousChapter();
    void fastForward();  // Menu_Fast_ForwardClick
    void rewind();       // Menu_RewindClick
    void selectAudioStream(int stream);        // 0..7; also DVDChlSet
    void selectSubpictureStream(int stream);   // 0..19, turns subpictures on
    void setSubpicturesOff();                  // subtitles off
    void playAtTime(const DvdTimeCode& time);  // a time inside the current title

    // The pointer over the video: a point in widget pixels of a widget of
    // `widgetSize`, mapped onto the picture (black bars taken into account).
    void mouseMoved(QPointF widgetPoint, QSize widgetSize);
    void mouseClicked(QPointF widgetPoint, QSize widgetSize);

    // True while a disc is loaded in the graph.
    bool hasDisc() const;

signals:
    // A chapter of a title started (menus give none); streams(), DvdTitleSeconds and
    // DvdTotalTime are already up to date. The main window rebuilds its menus.
    void chapterStarted(int chapter);
    // The title time advanced to a new second (MsPlayer1DVDCurrentHMSFTime).
    void currentTime(const DvdTimeCode& time);
    // The pointer entered (true) or left (false) a menu button.
    void buttonHighlight(bool active);

private:
    struct Tap;
    void onBusMessage(GstMessage* message);
    void poll();
    void rebuildStreams();
    void reportRenderFailure(uint32_t code, const QString& folder);
    void clearGraph();
    void stopScan();
    void scanStep();
    void sendKey(const char* key);
    void restartAtCurrentTime();
    void seekInTitle(int64_t positionNs);
    void sendMouse(const char* event, int button, QPointF widgetPoint, QSize widgetSize);
    bool frameGeometry(QSize& frame, int& parN, int& parD) const;

    MediaGraph& graph_;
    PlayerState& state_;
    QPointer<QWidget> messageParent_;
    std::shared_ptr<Tap> tap_;
    QString discFolder_;
    DvdStreamInfo streams_;
    QTimer pollTimer_;
    QTimer scanTimer_;
    int scanDirection_ = 0;
    int title_ = -1;
    int chapter_ = -1;
    int64_t lastSecond_ = -1;
    uint64_t langSerial_ = 0;
};
