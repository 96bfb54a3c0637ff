// The start-up picture: a white window 550 pixels wide that closes itself
// after a second, whatever the main window does meanwhile.
#pragma once

#include <QSplashScreen>
#include <QTimer>

namespace tower2pad {

class TSplashScreen final : public QSplashScreen {
    Q_OBJECT

public:
    static constexpr int Width = 550;
    static constexpr int ShowMs = 1000;

    TSplashScreen();

    // Shows the picture and starts the clock that closes it.
    void Start();

private:
    QTimer FTimer;
};

// The splash picture, drawn from the resource at the splash width.
QPixmap SplashPicture();

}  // namespace tower2pad
