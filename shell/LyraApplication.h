#pragma once

#include <QApplication>

// The application object. An error that no handler caught ends up here and is
// shown in the general error box, so the program carries on.
class LyraApplication : public QApplication {
    Q_OBJECT
public:
    LyraApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
