#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class TPicShow;

// The slide show of a song's folder: its ".jpg" pictures one after another in
// the view, a new one every 4 seconds, pausing and resuming on a double click.
// A picture that cannot be decoded is skipped.
class FolderPictures : public QObject {
    Q_OBJECT
public:
    explicit FolderPictures(TPicShow* view, QObject* parent = nullptr);

    QTimer TimerImage;
    // Position in the picture list of the next picture to show.
    int PictureIndex = 0;

    const QStringList& pictures() const { return pictures_; }
    QString folder() const { return folder_; }

    static constexpr int kIntervalMs = 4000;

public slots:
    // start: show the pictures of folder (a path ending in a separator) from
    // the first; false: stop the show and clear the view.
    void ShowFolderPictures(const QString& folder, bool start);
    void TimerImageTimer();
    // Pauses or resumes a running show.
    void PicShowDblClick();

signals:
    // The show started: bring the picture page (play-area page 2) to the front.
    void showPicturePage();

private:
    // Loads and brings in the first picture from `from` on that decodes;
    // returns the index after it, or -1 when none from there decodes.
    int showFirstLoadable(int from);

    TPicShow* view_;
    QString folder_;
    QStringList pictures_;
};
