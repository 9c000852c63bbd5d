#pragma once

#include "MediaInfoFields.h"

#include <QString>

#include <memory>

// One file read through libmediainfo. The file is opened by its real bytes
// (FileNames::encode) and handed to the library as a buffer, so names that
// are not UTF-8, or that the C locale cannot convert, are read like any other.
class MediaInfoFile {
public:
    MediaInfoFile();
    ~MediaInfoFile();
    MediaInfoFile(const MediaInfoFile&) = delete;
    MediaInfoFile& operator=(const MediaInfoFile&) = delete;

    // Reads the file; false when it cannot be opened or the library does not
    // recognise it (every value is then empty).
    bool open(const QString& path);
    void close();

    QString value(MediaStream stream, int index, MediaField field) const;
    // The general "AudioCount" as a number; empty or non-numeric text counts as 0.
    int audioCount() const;
    // The library's ordinary text report (the complete report switched off).
    QString report() const;

    // "Codec RateHz Nch BitRate" and " [Language]" when the stream has one:
    // the description of audio stream `index` (0-based).
    QString audioStreamText(int index) const;

private:
    std::unique_ptr<MediaInfoLib::MediaInfo> info_;
};
