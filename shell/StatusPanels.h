#pragma once

#include <QWidget>

#include <array>

class QLabel;
class QProgressBar;

// The window's status bar: four panels side by side, counted from 0, each with
// a width the window sets. Panel 2 holds the progress bar of the tree load.
class StatusPanels : public QWidget {
    Q_OBJECT
public:
    explicit StatusPanels(QWidget* parent = nullptr);

    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    int panelWidth(int panel) const { return widths_.at(panel); }
    void setPanelWidth(int panel, int width);
    QProgressBar* progressBar() const { return progress_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placePanels();

    std::array<QLabel*, 4> labels_{};
    std::array<int, 4> widths_{70, 500, 0, 100};
    QProgressBar* progress_ = nullptr;
};
