/*
 * Drives the folder slide show. ShowFolderPictures lists a folder's pictures and shows the first
 * one that decodes. A QTimer then moves through the list every interval, and a double click on the
 * view pauses or resumes that timer. After each shown picture, PictureIndex points to the one
 * after it.
 */
#include "FolderPictures.h"

#include "PicShow.h"
#include "PictureList.h"

#include <QDir>

FolderPictures::FolderPictures(TPicShow* view, QObject* parent) : QObject(parent), view_(view) {
    TimerImage.setObjectName(QStringLiteral("TimerImage"));
    TimerImage.setInterval(kIntervalMs);
    connect(&TimerImage, &QTimer::timeout, this, &FolderPictures::TimerImageTimer);
    connect(view_, &TPicShow::doubleClicked, this, &FolderPictures::PicShowDblClick);
}

int FolderPictures::showFirstLoadable(int from) {
    for (int index = from; index < pictures_.size(); ++index) {
        if (view_->loadPicture(QDir(folder_).filePath(pictures_[index]))) {
            view_->runTransition();
            // Returns the next position, so PictureIndex names the picture after the one now
            // shown.
            return index + 1;
        }
    }
    return -1;
}

void FolderPictures::ShowFolderPictures(const QString& folder, bool start) {
    PictureIndex = 0;
    TimerImage.stop();
    // The timer and transition are reset first, so neither a stop nor a restart keeps a tick or
    // transition from the previous folder.
    view_->stopTransition();
    if (!start) {
        view_->clearView();
        return;
    }

    folder_ = folder;
    pictures_ = ListFolderPictures(folder);
    const int next = showFirstLoadable(0);
    if (next < 0) {
        // Nothing to show (no pictures, or none decodes): the page stays as it is.
        pictures_.clear();
        return;
    }
    PictureIndex = next;
    TimerImage.start();
    emit showPicturePage();
}

void FolderPictures::TimerImageTimer() {
    if (pictures_.size() <= 1)
        return;
    view_->stopTransition();
    // The timer is stopped and restarted around the load, so the next interval counts from after
    // decoding.
    TimerImage.stop();
    // Example with three pictures that all decode: 0 is shown at start, ticks show 1 and 2, one
    // tick at index 3 changes nothing, and the next shows 0 again.
    if (PictureIndex < pictures_.size()) {
        const int next = showFirstLoadable(PictureIndex);
        // Past the last picture that decodes: one step without change, then from the start.
        PictureIndex = next < 0 ? 0 : next;
    } else {
        PictureIndex = 0;
    }
    TimerImage.start();
}

void FolderPictures::PicShowDblClick() {
    if (pictures_.isEmpty())
        return;
    if (TimerImage.isActive())
        TimerImage.stop();
    else
        TimerImage.start();
}
