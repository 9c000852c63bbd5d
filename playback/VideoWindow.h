#pragma once

#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

class MediaGraph;
#include <QAction>
#include <QMenu>
class QScreen;

// The video window (VideoBox): a black native widget that receives the video
// through GstVideoOverlay. It shows the video in its page, full screen on the
// main display, or full screen on another display as a borderless top-level
// window, and returns into its page when full screen ends. Every action is
// gated on an active graph.
class VideoWindow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool FullScreen READ FullScreen WRITE setFullScreen)
public:
    explicit VideoWindow(MediaGraph& graph, QWidget* parent = nullptr);
    ~VideoWindow() override;

    // The check marks of "全屏幕" (Menu_Fullscr) and "窗口屏幕" (Menu_Fullscr_Re).
    void setCheckActions(QAction* fullScreenItem, QAction* windowItem);
    // The DVD pop-up menu shown on a right click; popupAboutToShow() comes first.
    void setPopupMenu(QMenu* menu) { popup_ = menu; }

    // The window's own full-screen state: true shows the video full screen on
    // the main display, false returns it into its page.
    bool FullScreen() const { return fullScreen_; }
    void setFullScreen(bool on);
    // Full screen on the given display; false when there is none.
    bool startFullScreenOn(QScreen* screen);

    // Handlers of the pop-up and menu-bar items and of the double click.
    void VideoBoxDblClick();
    void Menu_FullscrClick();
    void Menu_Fullscr_ReClick();
    // Full screen on the second display (index 1 of QGuiApplication::screens());
    // without one, a warning box captioned `caption` shows the two lines.
    void MMenutoTVClick(const QString& warningLine1, const QString& warningLine2, const QString& caption);

signals:
    // The pointer moved over the video / button 1 was released on it, in
    // widget pixels of a widget of `size` (for the DVD menu buttons).
    void mouseMovedOverVideo(QPointF point, QSize size);
    void clickedOnVideo(QPointF point, QSize size);
    // The pop-up menu is about to open (PopupMenu_DVDPopup).
    void popupAboutToShow();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void enterFullScreen(QScreen* screen);
    void leaveFullScreen();
    void setChecks(bool fullScreen);
    void handWindowToGraph();

    MediaGraph& graph_;
    QPointer<QAction> fullScreenItem_;
    QPointer<QAction> windowItem_;
    QPointer<QMenu> popup_;
    bool fullScreen_ = false;
    // Where the window sat in its page before full screen.
    QPointer<QWidget> homeParent_;
    int homeLayoutIndex_ = -1;
    QRect homeGeometry_;
};
