/*
 * Renders the SVG resource into a pixmap for a splash window and closes it by a single-shot timer,
 * which only Start sets going; show() alone sets no closing time.
 */
#include "TSplashScreen.h"

#include <QPainter>
#include <QSvgRenderer>

namespace tower2pad {

QPixmap SplashPicture() {
    QSvgRenderer renderer(QStringLiteral(":/splash.svg"));
    // The height bound is large so that the width decides: 1100 x 600 becomes 550 x 300.
    const QSize size = renderer.defaultSize().scaled(TSplashScreen::Width, 10000, Qt::KeepAspectRatio);
    QPixmap picture(size);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    renderer.render(&painter);
    return picture;
}

TSplashScreen::TSplashScreen() : QSplashScreen(SplashPicture()) {
    FTimer.setSingleShot(true);
    FTimer.setTimerType(Qt::PreciseTimer);
    FTimer.setInterval(ShowMs);
    connect(&FTimer, &QTimer::timeout, this, &QWidget::close);
}

void TSplashScreen::Start() {
    show();
    FTimer.start();
}

}  // namespace tower2pad
