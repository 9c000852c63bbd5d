#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

// Texts and geometry of DVD playback that need no player.
namespace DvdFormats {

// The name of a DVD audio format code: 0 "AC3", 1 "MPEG1", 2 "MPEG1_DRC",
// 3 "MPEG2", 4 "MPEG2_DRC", 5 "LPCM", 6 "DTS", 7 "SDDS", any other "Other".
QString audioFormatName(int code);

// The format code above for the audio coding mode stored on the disc
// (0 AC-3, 2 MPEG-1, 3 MPEG-2 extended, 4 LPCM, 6 DTS); 8 for anything else.
int audioFormatOfDiscCoding(int discCoding);

// An audio item's caption: "<language>, <format> <rate>Hz <channels> Channels".
QString audioCaption(const QString& language, int formatCode, int rate, int channels);

// The Chinese name of the language of a two-letter ISO 639 code (QLocale
// finds the language; Qt names it only in English, so the Chinese names of
// the languages found on discs are the program's own, with Qt's English name
// for the rest); the code itself when no such language is known, and "未知"
// for an empty code.
QString languageName(const QString& isoCode);

// Where the video picture lies inside a widget of `widget` size: the frame of
// `frame` pixels with pixel aspect parN/parD, scaled to fit and centred
// (black bars above and below, or left and right).
QRectF pictureRect(QSize widget, QSize frame, int parN, int parD);

// A widget point mapped into frame pixels (clamped to the frame); the mapping
// of a point on a black bar lands on the frame's edge.
QPointF widgetToFrame(QPointF point, QSize widget, QSize frame, int parN, int parD);

}  // namespace DvdFormats
