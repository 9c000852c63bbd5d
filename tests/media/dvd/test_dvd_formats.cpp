#include "DvdFormats.h"

#include <gtest/gtest.h>

using namespace DvdFormats;

TEST(DvdFormats, FormatNamesByCode) {
    const struct { int code; const char* name; } cases[] = {
        {0, "AC3"}, {1, "MPEG1"}, {2, "MPEG1_DRC"}, {3, "MPEG2"}, {4, "MPEG2_DRC"},
        {5, "LPCM"}, {6, "DTS"}, {7, "SDDS"}, {8, "Other"}, {9, "Other"}, {-1, "Other"},
    };
    for (const auto& c : cases) EXPECT_EQ(audioFormatName(c.code), QString::fromLatin1(c.name)) << c.code;
}

TEST(DvdFormats, DiscCodingMapsToFormatCode) {
    const struct { int coding; int code; } cases[] = {{0, 0}, {2, 1}, {3, 3}, {4, 5}, {6, 6}, {1, 8}, {5, 8}, {7, 8}};
    for (const auto& c : cases) EXPECT_EQ(audioFormatOfDiscCoding(c.coding), c.code) << c.coding;
}

TEST(DvdFormats, AudioCaptionAndLanguageNames) {
    EXPECT_EQ(audioCaption(QStringLiteral("English"), 0, 48000, 6), QStringLiteral("English, AC3 48000Hz 6 Channels"));
    EXPECT_EQ(audioCaption(languageName(QStringLiteral("fr")), 3, 48000, 2),
              QStringLiteral("法语, MPEG2 48000Hz 2 Channels"));
    EXPECT_EQ(languageName(QStringLiteral("en")), QStringLiteral("英语"));
    EXPECT_EQ(languageName(QStringLiteral("ZH")), QStringLiteral("中文"));
    EXPECT_EQ(languageName(QString()), QStringLiteral("未知"));
    EXPECT_EQ(languageName(QStringLiteral("qq")), QStringLiteral("qq"));
}

// Widget points map onto the frame through the letterbox or pillarbox.
TEST(DvdFormats, WidgetPointsMapThroughBlackBars) {
    const QSize pal(720, 576);
    // 4:3 picture of PAL (pixel aspect 16/15) in a wide widget: bars left and right.
    EXPECT_EQ(pictureRect(QSize(1000, 576), pal, 16, 15), QRectF(116, 0, 768, 576));
    EXPECT_EQ(widgetToFrame(QPointF(116 + 384, 288), QSize(1000, 576), pal, 16, 15), QPointF(360, 288));
    // The same picture in a tall widget: bars above and below.
    EXPECT_EQ(pictureRect(QSize(384, 600), pal, 16, 15), QRectF(0, 156, 384, 288));
    EXPECT_EQ(widgetToFrame(QPointF(192, 156 + 144), QSize(384, 600), pal, 16, 15), QPointF(360, 288));
    // A point on a bar lands on the frame's edge.
    EXPECT_EQ(widgetToFrame(QPointF(5, 5), QSize(1000, 576), pal, 16, 15), QPointF(0, 5));
    // Nothing to map into: the point stays.
    EXPECT_EQ(widgetToFrame(QPointF(7, 9), QSize(100, 100), QSize(), 1, 1), QPointF(7, 9));
}
