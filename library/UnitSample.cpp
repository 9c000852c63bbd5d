/*
 * Shows a fixed diagram of the expected folder layout in a dialog. The picture is drawn once into
 * a pixmap when the dialog is built, then scaled onto the whole window at every paint. The drawing
 * walks a table of tree rows and places each one by its depth and position. It also remembers the
 * vertical span of the genre rows and of the artist rows, so that it can bracket and caption each
 * span afterwards.
 */
#include "UnitSample.h"

#include "TreeIcons.h"

#include <QPainter>

namespace {

// The picture's size is also the dialog's starting size, so it is first shown unscaled.
constexpr int kWidth = 787;
constexpr int kHeight = 402;

// One folder or file line of the diagram.
struct Entry {
    int depth;
    const char* name;
    int image;  // a tree image: 0 pale folder, 1 blue folder, 2 media file
};

// Row order is drawing order: each row is drawn 24 pixels below the one before it, and its depth
// sets its indent.
const Entry kLayout[] = {
    {0, "D:\\Music  (主文件夹)", 0},
    {1, "APE", 1},
    {2, "邓丽君", 1},
    {3, "月亮代表我的心.ape", 2},
    {3, "甜蜜蜜.ape", 2},
    {2, "蔡琴", 1},
    {1, "FLAC", 1},
    {1, "MP3", 1},
    {2, "周杰伦", 1},
    {3, "晴天.mp3", 2},
    {3, "七里香.mp3", 2},
    {2, "王菲", 1},
    {1, "WAV", 1},
    {1, "MTV", 1},
    {1, "其他", 1},
};

}  // namespace

TFormSample::TFormSample(QWidget* parent) : QDialog(parent), picture_(SamplePicture()) {
    setObjectName(QStringLiteral("FormSample"));
    setWindowTitle(QStringLiteral("Conformation folder sample"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    resize(kWidth, kHeight);
}

void TFormSample::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(), picture_);
}

QPixmap TFormSample::SamplePicture() {
    QPixmap pixmap(kWidth, kHeight);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(15);
    p.setFont(font);

    constexpr int left = 40, top = 20, lineHeight = 24, indent = 56;
    int genreTop = -1, genreBottom = 0, artistTop = -1, artistBottom = 0;
    for (int i = 0; i < int(std::size(kLayout)); ++i) {
        const Entry& e = kLayout[i];
        // Row 2 (depth 2) lands at x = 40 + 2*56 = 152 and y = 20 + 2*24 = 68.
        const int x = left + e.depth * indent;
        const int y = top + i * lineHeight;
        if (e.depth > 0) {  // the branch lines of the tree
            p.setPen(QColor(150, 150, 150));
            // The elbow starts 10 pixels into the parent's column: a horizontal piece at mid-row
            // to the icon, and a vertical piece reaching up into the row above.
            p.drawLine(x - indent + 10, y + 10, x - 4, y + 10);
            p.drawLine(x - indent + 10, y - 10, x - indent + 10, y + 10);
        }
        p.drawPixmap(QRect(x, y + 2, 16, 16), TreeIcons::Image(e.image));
        p.setPen(Qt::black);
        p.drawText(x + 22, y + 16, QString::fromUtf8(e.name));
        if (e.depth == 1) {
            // Each span runs from the top of the first row of a depth to the bottom of its last
            // row. Genres run from y 44 to 380, and artists from 68 to 308.
            if (genreTop < 0) genreTop = y;
            genreBottom = y + lineHeight;
        }
        if (e.depth == 2) {
            if (artistTop < 0) artistTop = y;
            artistBottom = y + lineHeight;
        }
    }

    // Captions marking the genre level and the artist level.
    auto mark = [&](int x, int from, int to, int captionWidth, const QColor& colour, const QString& caption) {
        p.setPen(QPen(colour, 2));
        p.drawLine(x, from, x, to);
        p.drawLine(x, from, x - 8, from);
        p.drawLine(x, to, x - 8, to);
        // A bracket open to the left, with the caption wrapped and centred to its right in a box
        // as tall as the span.
        p.drawText(QRect(x + 12, from, captionWidth, to - from), Qt::AlignVCenter | Qt::TextWordWrap, caption);
    };
    mark(380, genreTop, genreBottom, 160, QColor(40, 110, 200),
         QStringLiteral("第一层：音乐分类文件夹\n(按音乐格式或分类命名，例如 APE、MP3、MTV)"));
    mark(580, artistTop, artistBottom, 190, QColor(200, 60, 40),
         QStringLiteral("第二层：艺术家文件夹\n(按艺术家或音乐系列命名)\n其中放歌曲文件，以歌名命名"));
    return pixmap;
}
