/*
 * Draws the library tree's images with QPainter into transparent 16-pixel-square pixmaps, anew on
 * each call. The genre, artist and song icons are built from these images by index. The song icon
 * adds a second image for its selected state.
 */
#include "TreeIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace TreeIcons {
namespace {

constexpr int kSize = 16;

QPixmap Folder(const QColor& fill, const QColor& edge) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(edge);
    // The tab is filled a little darker than the body and drawn first, so the body overlaps its
    // lower edge.
    p.setBrush(fill.darker(110));
    p.drawRoundedRect(QRectF(1.5, 2.5, 6, 3), 1, 1);  // the tab
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9), 1, 1);
    return pixmap;
}

QPixmap FilmDocument() {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    // No antialiasing here, so the one-pixel sprocket holes stay sharp.
    QPainter p(&pixmap);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(2, 0, 11, 15);
    p.fillRect(5, 4, 6, 8, QColor(40, 40, 40));  // the strip
    // Rows 5, 7, 9 and 11 give four holes on each edge of the strip.
    for (int y = 5; y < 12; y += 2) {
        p.fillRect(5, y, 1, 1, Qt::white);
        p.fillRect(10, y, 1, 1, Qt::white);
    }
    p.fillRect(7, 5, 2, 6, QColor(80, 140, 220));  // a frame
    return pixmap;
}

QPixmap Note() {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor red(210, 30, 30);
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawEllipse(QRectF(2, 10, 5, 4));
    p.drawEllipse(QRectF(9, 8, 5, 4));
    p.setPen(QPen(red, 1.5));
    p.drawLine(QPointF(6.5, 12), QPointF(6.5, 2));
    p.drawLine(QPointF(13.5, 10), QPointF(13.5, 1));
    p.setPen(QPen(red, 2.5));
    p.drawLine(QPointF(6.5, 2.5), QPointF(13.5, 1.5));
    return pixmap;
}

}  // namespace

QPixmap Image(int index) {
    switch (index) {
        case 0: return Folder(QColor(250, 225, 140), QColor(170, 140, 60));
        case 1: return Folder(QColor(90, 150, 230), QColor(30, 80, 160));
        case 2: return FilmDocument();
        // Any index other than 0 to 2, negative ones included, gives the note.
        default: return Note();
    }
}

QIcon GenreIcon() { return QIcon(Image(0)); }
QIcon ArtistIcon() { return QIcon(Image(1)); }

QIcon SongIcon() {
    QIcon icon(Image(2));
    // Registered only for the Selected mode, so a view shows the note while the row is selected
    // and the document otherwise.
    icon.addPixmap(Image(3), QIcon::Selected);
    return icon;
}

}  // namespace TreeIcons
