#pragma once

#include <QDialog>
#include <QPixmap>

// "Conformation folder sample": a picture of the folder layout the builder
// expects, stretched over the whole window.
class TFormSample : public QDialog {
    Q_OBJECT
public:
    explicit TFormSample(QWidget* parent = nullptr);

    // The picture: a main folder, six genre folders, artists below two of
    // them, songs below two artists, with the genre and artist levels marked.
    static QPixmap SamplePicture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};
