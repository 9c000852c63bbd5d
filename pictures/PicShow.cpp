/*
 * Implements the picture widget. loadPicture decodes the next picture into picture_; runTransition
 * starts a timer that raises step_ up to kTransitionSteps, and paintEvent draws the previous
 * picture with the new one growing over it. stopTransition ends that progression and makes the new
 * picture the previous one, so previous_ holds what is fully on screen whenever no transition
 * runs.
 */
#include "PicShow.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

TPicShow::TPicShow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PicShow"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    stepTimer_.setInterval(kStepMs);
    connect(&stepTimer_, &QTimer::timeout, this, &TPicShow::advanceTransition);
}

bool TPicShow::loadPicture(const QString& path) {
    // Ending a running transition first makes previous_ the picture fully on screen before
    // picture_ is replaced; this happens even when the decode then fails.
    stopTransition();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid()) {
        // Example: in an 800x600 view the bound is 1920x1080, so a 4000x3000 photo decodes at
        // 1440x1080; a reader that reports no size decodes at full size.
        const QSize bound = size().expandedTo(kDecodeBound);
        if (full.width() > bound.width() || full.height() > bound.height())
            reader.setScaledSize(full.scaled(bound, Qt::KeepAspectRatio));
    }
    QImage decoded = reader.read();
    if (decoded.isNull())
        return false;
    picture_ = std::move(decoded);
    picturePath_ = path;
    // Until the transition starts, painting keeps showing previous_.
    pictureShown_ = false;
    return true;
}

void TPicShow::runTransition() {
    if (transitionRunning() || picture_.isNull())
        return;
    step_ = 0;
    // At 12 steps of 70 ms a transition lasts about 840 ms; at step 0 only the previous picture is
    // drawn.
    stepTimer_.start();
    update();
}

void TPicShow::stopTransition() {
    if (!transitionRunning())
        return;
    stepTimer_.stop();
    step_ = kTransitionSteps;
    pictureShown_ = true;
    // The picture now on screen becomes the background of the next transition.
    previous_ = picture_;
    update();
}

void TPicShow::clearView() {
    if (transitionRunning())
        return;
    previous_ = QImage();
    picture_ = QImage();
    picturePath_.clear();
    pictureShown_ = false;
    step_ = 0;
    update();
}

void TPicShow::advanceTransition() {
    // The twelfth tick ends the transition through stopTransition.
    if (++step_ >= kTransitionSteps)
        stopTransition();
    update();
}

void TPicShow::drawFrame(QPainter& painter, const QImage& picture) const {
    // During a transition this black fill also covers the previous picture under the scaled-down
    // frame.
    painter.fillRect(rect(), Qt::black);
    if (picture.isNull())
        return;
    const QSize fitted = picture.size().scaled(size(), Qt::KeepAspectRatio);
    // Example: a 1920x1080 picture in an 800x600 view fits as 800x450, placed at y 75.
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawImage(target, picture);
}

void TPicShow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!transitionRunning()) {
        drawFrame(painter, pictureShown_ ? picture_ : previous_);
        return;
    }
    // The previous picture stays beneath; the new frame, scaled down by the
    // progress, is pinned to the top right corner and grows from there.
    drawFrame(painter, previous_);
    const qreal progress = qreal(step_) / kTransitionSteps;
    if (progress <= 0)
        return;
    // Example: at half progress in an 800 by 600 view the frame is drawn at half size from x 400,
    // covering the top right quarter.
    painter.translate(width() * (1 - progress), 0);
    painter.scale(progress, progress);
    drawFrame(painter, picture_);
}

void TPicShow::mouseDoubleClickEvent(QMouseEvent* event) {
    emit doubleClicked();
    event->accept();
}
