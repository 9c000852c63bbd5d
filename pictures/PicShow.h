#pragma once

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

// The picture view of the play area: shows one picture centred and scaled to
// fit on black, and brings in each new picture with the "expand from top
// right" transition: the new picture grows from the view's top right corner
// over the previous one, one step every 70 ms.
class TPicShow : public QWidget {
    Q_OBJECT
public:
    explicit TPicShow(QWidget* parent = nullptr);

    // Decodes a picture to be shown by the next transition. False when it
    // cannot be decoded; the view and the loaded picture then stay as they were.
    bool loadPicture(const QString& path);
    // Brings the loaded picture in. Does nothing while a transition runs or
    // when no picture is loaded.
    void runTransition();
    // Ends a running transition at once, the new picture fully shown.
    void stopTransition();
    // Empties the view. Does nothing while a transition runs.
    void clearView();
    bool transitionRunning() const { return stepTimer_.isActive(); }

    // The picture loaded last (empty after clearing).
    QString picturePath() const { return picturePath_; }
    // Transition progress in steps, 0..kTransitionSteps.
    int transitionStep() const { return step_; }
    // Size the loaded picture was decoded at.
    QSize pictureSize() const { return picture_.size(); }

    static constexpr int kStepMs = 70;
    static constexpr int kTransitionSteps = 12;
    // Pictures are decoded no larger than this or the view, whichever is larger,
    // so a huge photograph costs no more memory than a screenful.
    static constexpr QSize kDecodeBound{1920, 1080};

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void advanceTransition();
    void drawFrame(class QPainter& painter, const QImage& picture) const;

    QImage previous_;  // on screen before the transition started
    QImage picture_;   // the loaded picture: on screen once the transition ends
    QString picturePath_;
    bool pictureShown_ = false;
    int step_ = 0;
    QTimer stepTimer_;
};
