/*
 * Builds a fixed-size About dialog: a hidden Panel1, a framed panel of three centred labels, and a
 * default OK button that accepts the dialog. The button is placed at x = 0 when built and centred
 * each time the dialog is shown.
 */
#include "AboutBox.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int kBoxWidth = 298;
constexpr int kBoxHeight = 178;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("       About"));
    setFixedSize(kBoxWidth, kBoxHeight);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Panel1 is never shown; showEvent hides it again before each show.
    Panel1->hide();

    Panel_En = new QFrame(this);
    Panel_En->setObjectName(QStringLiteral("Panel_En"));
    Panel_En->setFrameShape(QFrame::StyledPanel);
    // Leaves an 8-pixel border around the panel and 48 pixels below it for the button, which sits
    // at y = 138.
    Panel_En->setGeometry(8, 8, kBoxWidth - 16, kBoxHeight - 56);
    auto* layout = new QVBoxLayout(Panel_En);
    auto* product = new QLabel(QStringLiteral("Lyrabox"), Panel_En);
    product->setObjectName(QStringLiteral("ProductName"));
    QFont big = product->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    product->setFont(big);
    auto* version = new QLabel(QStringLiteral("Version 1.7"), Panel_En);
    version->setObjectName(QStringLiteral("Version"));
    auto* comments = new QLabel(QStringLiteral("音乐库管理与媒体播放器"), Panel_En);
    comments->setObjectName(QStringLiteral("Comments"));
    for (QLabel* l : {product, version, comments}) {
        l->setAlignment(Qt::AlignCenter);
        layout->addWidget(l);
    }

    OKButton = new QPushButton(QStringLiteral("确定"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(0, kBoxHeight - 40, kButtonWidth, kButtonHeight);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Example: (298 - 75) / 2 = 111.5, which rounds to the even 112.
int TAboutBox::centredLeft(int boxWidth, int buttonWidth) {
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<int>(std::nearbyint((boxWidth - buttonWidth) / 2.0));
}

void TAboutBox::showEvent(QShowEvent* event) {
    Panel1->hide();
    Panel_En->show();
    // Centring runs here, against the dialog's width at show time, and keeps the button's y from
    // the constructor.
    OKButton->move(centredLeft(width(), OKButton->width()), OKButton->y());
    QDialog::showEvent(event);
}
