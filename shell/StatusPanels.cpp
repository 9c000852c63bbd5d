/*
 * Lays out four QLabel panels left to right from widths_, recomputed on every resize and width
 * change. The time panel (index 3) is capped at kTimePanelMaxWidth wide. The progress bar is a
 * child of panel 2 and fills it inset by one pixel.
 */
#include "StatusPanels.h"

#include <QLabel>
#include <QProgressBar>

namespace {
constexpr int kTimePanelMaxWidth = 150;
}

StatusPanels::StatusPanels(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < 4; ++i) {
        labels_[i] = new QLabel(this);
        labels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        labels_[i]->setFrameShape(QFrame::StyledPanel);
        labels_[i]->setFrameShadow(QFrame::Sunken);
        labels_[i]->setIndent(3);
    }
    labels_[0]->setText(QStringLiteral("Load..."));
    labels_[3]->setText(QStringLiteral("0:00:00"));
    labels_[3]->setAlignment(Qt::AlignCenter);
    // As a child of panel 2, the bar moves and hides with that label.
    progress_ = new QProgressBar(labels_[2]);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setTextVisible(false);
    progress_->setValue(0);
}

QString StatusPanels::panelText(int panel) const { return labels_.at(panel)->text(); }

void StatusPanels::setPanelText(int panel, const QString& text) { labels_.at(panel)->setText(text); }

void StatusPanels::setPanelWidth(int panel, int width) {
    // at() throws for a panel outside 0..3; negative widths become 0.
    if (panel == 3) width = std::min(width, kTimePanelMaxWidth);
    widths_.at(panel) = std::max(0, width);
    placePanels();
}

void StatusPanels::resizeEvent(QResizeEvent*) { placePanels(); }

void StatusPanels::placePanels() {
    int x = 0;
    for (int i = 0; i < 4; ++i) {
        // The last panel takes what is left, as a status bar does.
        const int w = i == 3 ? std::max(widths_[3], width() - x) : widths_[i];
        labels_[i]->setGeometry(x, 0, std::min(w, i == 3 ? kTimePanelMaxWidth : w), height());
        // A zero-width panel is hidden; panel 2 starts at 0, hiding the progress bar with it.
        labels_[i]->setVisible(w > 0);
        x += w;
    }
    // Redone after each layout because the label's size may have changed.
    progress_->setGeometry(labels_[2]->rect().adjusted(1, 1, -1, -1));
}
