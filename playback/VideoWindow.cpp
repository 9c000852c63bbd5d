/*
 * A widget that hosts the video sink's native surface. It hands its window id to the graph when
 * built and after every full-screen change, and hands 0 on destruction. Full screen takes the
 * widget out of its parent as a frameless top-level window, after recording the parent, the layout
 * index and the geometry; leaving full screen puts it back from that record. The menu handlers act
 * only while the graph is active and keep both check marks opposite to each other. Mouse moves and
 * releases are re-emitted as signals together with the widget's size.
 */
#include "VideoWindow.h"

#include "MediaGraph.h"
#include "MessageBoxes.h"

#include <QAction>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

VideoWindow::VideoWindow(MediaGraph& graph, QWidget* parent) : QWidget(parent), graph_(graph) {
    setObjectName(QStringLiteral("VideoBox"));
    // The video sink draws into this window's own native surface.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    handWindowToGraph();
}

VideoWindow::~VideoWindow() {
    // Zero detaches the graph from this window's handle before the surface goes away.
    graph_.setVideoWindow(0);
}

void VideoWindow::handWindowToGraph() {
    graph_.setVideoWindow(winId());
}

void VideoWindow::setCheckActions(QAction* fullScreenItem, QAction* windowItem) {
    fullScreenItem_ = fullScreenItem;
    windowItem_ = windowItem;
}

void VideoWindow::setChecks(bool fullScreen) {
    if (fullScreenItem_) fullScreenItem_->setChecked(fullScreen);
    if (windowItem_) windowItem_->setChecked(!fullScreen);
}

void VideoWindow::setFullScreen(bool on) {
    // A repeated request is ignored, so the home position recorded on entry is never overwritten.
    if (on == fullScreen_) return;
    if (on) enterFullScreen(QGuiApplication::primaryScreen());
    else leaveFullScreen();
}

bool VideoWindow::startFullScreenOn(QScreen* screen) {
    if (!screen) return false;
    // Returning home first makes enterFullScreen record the page as home, not the previous
    // top-level window.
    if (fullScreen_) leaveFullScreen();
    enterFullScreen(screen);
    return fullScreen_;
}

// Full screen makes the window a borderless top-level window covering the
// display; its native surface changes, so the graph is given the new one.
void VideoWindow::enterFullScreen(QScreen* screen) {
    if (!screen) return;
    homeParent_ = parentWidget();
    homeGeometry_ = geometry();
    // -1 when the parent has no layout; leaveFullScreen then falls back to the saved geometry.
    homeLayoutIndex_ = (homeParent_ && homeParent_->layout()) ? homeParent_->layout()->indexOf(this) : -1;
    setParent(nullptr, Qt::Window | Qt::FramelessWindowHint);
    setGeometry(screen->geometry());
    // create() makes the native window, so windowHandle() exists and can be moved to the chosen
    // screen.
    create();
    if (QWindow* window = windowHandle()) window->setScreen(screen);
    setGeometry(screen->geometry());
    showFullScreen();
    fullScreen_ = true;
    // Reparenting changed the native surface, so the graph must draw into the new one.
    handWindowToGraph();
    activateWindow();
    setFocus();
}

void VideoWindow::leaveFullScreen() {
    if (!fullScreen_) return;
    fullScreen_ = false;
    showNormal();
    setParent(homeParent_, Qt::Widget);
    if (homeParent_) {
        auto* box = qobject_cast<QBoxLayout*>(homeParent_->layout());
        // Only a box layout can take the widget back at its old index; other layouts append it.
        if (box && homeLayoutIndex_ >= 0) box->insertWidget(homeLayoutIndex_, this);
        else if (homeParent_->layout()) homeParent_->layout()->addWidget(this);
        else setGeometry(homeGeometry_);
    }
    show();
    handWindowToGraph();
}

void VideoWindow::VideoBoxDblClick() {
    if (!graph_.active()) return;
    // The old state is captured before the toggle so that the check marks follow the new state.
    const bool was = fullScreen_;
    setFullScreen(!was);
    setChecks(!was);
}

void VideoWindow::Menu_FullscrClick() {
    if (!graph_.active()) return;
    // The check marks are set even when the window is already full screen.
    if (!fullScreen_) setFullScreen(true);
    setChecks(true);
}

void VideoWindow::Menu_Fullscr_ReClick() {
    if (!graph_.active()) return;
    setFullScreen(false);
    setChecks(false);
}

void VideoWindow::MMenutoTVClick(const QString& warningLine1, const QString& warningLine2, const QString& caption) {
    if (!graph_.active()) return;
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The warning is shown when there is a single screen or full screen on the second one fails.
    if (screens.size() > 1 && startFullScreenOn(screens.at(1))) return;
    MessageBoxes::show(window(), warningLine1 + QStringLiteral("\r\n") + warningLine2, caption, QMessageBox::Warning);
}

void VideoWindow::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMovedOverVideo(event->position(), size());
    QWidget::mouseMoveEvent(event);
}

void VideoWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clickedOnVideo(event->position(), size());
    QWidget::mouseReleaseEvent(event);
}

void VideoWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) VideoBoxDblClick();
}

void VideoWindow::contextMenuEvent(QContextMenuEvent* event) {
    if (!popup_) return QWidget::contextMenuEvent(event);
    emit popupAboutToShow();
    popup_->exec(event->globalPos());
}

// Escape leaves full screen, as in every player; the check marks stay as the
// last command left them.
void VideoWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && fullScreen_) {
        setFullScreen(false);
        return;
    }
    QWidget::keyPressEvent(event);
}
