/*
 * Turns DVD stream data into menu captions and maps between widget and video-frame coordinates.
 * Audio codes go from the disc's coding mode through audioFormatOfDiscCoding to a format code,
 * then to a name in audioFormatName and a full caption in audioCaption. languageName turns an ISO
 * code into a Chinese name through QLocale and a fixed table. pictureRect fits the frame into the
 * widget; widgetToFrame inverts that fit to map points.
 */
#include "DvdFormats.h"

#include <QLocale>

#include <algorithm>
#include <array>

namespace DvdFormats {

QString audioFormatName(int code) {
    static const std::array<const char*, 8> names = {"AC3",  "MPEG1", "MPEG1_DRC", "MPEG2",
                                                     "MPEG2_DRC", "LPCM", "DTS", "SDDS"};
    // Any code outside 0..7, including the 8 that audioFormatOfDiscCoding gives for unknown
    // codings, names "Other".
    if (code < 0 || code >= int(names.size())) return QStringLiteral("Other");
    return QString::fromLatin1(names[size_t(code)]);
}

// Example: disc coding 4 gives format code 5, which audioFormatName names "LPCM"; coding 1 falls
// to the default 8 and reads "Other".
int audioFormatOfDiscCoding(int discCoding) {
    switch (discCoding) {
    case 0: return 0;  // AC-3
    case 2: return 1;  // MPEG-1
    case 3: return 3;  // MPEG-2 extended
    case 4: return 5;  // LPCM
    case 6: return 6;  // DTS
    default: return 8;
    }
}

// Example: ("英语", 0, 48000, 6) gives "英语, AC3 48000Hz 6 Channels".
QString audioCaption(const QString& language, int formatCode, int rate, int channels) {
    return language + QStringLiteral(", ") + audioFormatName(formatCode) + QLatin1Char(' ') + QString::number(rate) +
           QStringLiteral("Hz") + QLatin1Char(' ') + QString::number(channels) + QStringLiteral(" Channels");
}

// Qt names languages in English or in their own tongue only; the Chinese
// names of the languages found on discs are kept here.
QString chineseLanguageName(QLocale::Language language) {
    static const struct {
        QLocale::Language language;
        const char* name;
    } names[] = {
        {QLocale::Chinese, "中文"},     {QLocale::English, "英语"},    {QLocale::French, "法语"},
        {QLocale::German, "德语"},      {QLocale::Spanish, "西班牙语"}, {QLocale::Italian, "意大利语"},
        {QLocale::Japanese, "日语"},    {QLocale::Korean, "韩语"},     {QLocale::Russian, "俄语"},
        {QLocale::Portuguese, "葡萄牙语"}, {QLocale::Dutch, "荷兰语"},  {QLocale::Swedish, "瑞典语"},
        {QLocale::Danish, "丹麦语"},    {QLocale::Finnish, "芬兰语"},  {QLocale::NorwegianBokmal, "挪威语"},
        {QLocale::Polish, "波兰语"},    {QLocale::Czech, "捷克语"},    {QLocale::Hungarian, "匈牙利语"},
        {QLocale::Greek, "希腊语"},     {QLocale::Turkish, "土耳其语"}, {QLocale::Arabic, "阿拉伯语"},
        {QLocale::Hebrew, "希伯来语"},  {QLocale::Thai, "泰语"},       {QLocale::Vietnamese, "越南语"},
        {QLocale::Indonesian, "印度尼西亚语"}, {QLocale::Malay, "马来语"}, {QLocale::Hindi, "印地语"},
        {QLocale::Cantonese, "粤语"},   {QLocale::Ukrainian, "乌克兰语"}, {QLocale::Romanian, "罗马尼亚语"},
    };
    // A linear search; a language missing from the table yields an empty string, which
    // languageName replaces with Qt's English name.
    for (const auto& entry : names)
        if (entry.language == language) return QString::fromUtf8(entry.name);
    return {};
}

QString languageName(const QString& isoCode) {
    const QString code = isoCode.trimmed().toLower();
    if (code.isEmpty()) return QStringLiteral("未知");
    const QLocale::Language language = QLocale::codeToLanguage(code);
    // The unknown case returns the caller's text untrimmed and in its original case, not the
    // normalised code.
    if (language == QLocale::AnyLanguage || language == QLocale::C) return isoCode;
    const QString chinese = chineseLanguageName(language);
    return chinese.isEmpty() ? QLocale::languageToString(language) : chinese;
}

QRectF pictureRect(QSize widget, QSize frame, int parN, int parD) {
    // With no widget or no frame size the whole widget counts as picture.
    if (widget.isEmpty() || frame.isEmpty()) return QRectF(QPointF(0, 0), QSizeF(widget));
    // A missing or non-positive ratio counts as square pixels.
    const double par = (parN > 0 && parD > 0) ? double(parN) / parD : 1.0;
    const double pictureAspect = frame.width() * par / frame.height();
    const double widgetAspect = double(widget.width()) / widget.height();
    QSizeF size;
    // Example: widget 1000x500, frame 720x576 with ratio 16/15 gives aspect 768/576 ≈ 1.333 < 2,
    // so the picture is about 666.7x500, left at about 166.7, leaving bars at the sides.
    if (widgetAspect > pictureAspect) size = QSizeF(widget.height() * pictureAspect, widget.height());
    else size = QSizeF(widget.width(), widget.width() / pictureAspect);
    return QRectF(QPointF((widget.width() - size.width()) / 2.0, (widget.height() - size.height()) / 2.0), size);
}

QPointF widgetToFrame(QPointF point, QSize widget, QSize frame, int parN, int parD) {
    // With no frame size there is nothing to map into, so the point is returned unchanged.
    if (frame.isEmpty()) return point;
    const QRectF picture = pictureRect(widget, frame, parN, parD);
    // An empty picture only comes from an empty widget; the origin avoids dividing by zero below.
    if (picture.isEmpty()) return QPointF(0, 0);
    const double x = (point.x() - picture.left()) * frame.width() / picture.width();
    const double y = (point.y() - picture.top()) * frame.height() / picture.height();
    // Clamping to width−1 and height−1 keeps the result a valid pixel index; with the example
    // above, a point at x = 100 on the left bar maps to x = 0.
    return QPointF(std::clamp(x, 0.0, double(frame.width() - 1)), std::clamp(y, 0.0, double(frame.height() - 1)));
}

}  // namespace DvdFormats
