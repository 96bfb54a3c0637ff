// The application object reports exceptions that escape event handlers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <stdexcept>

#include "TApplication.h"

using namespace tower2pad;

namespace {

// Throws from an object's event handler, first a std::runtime_error and then an int, and checks
// that the handler set on the application receives each as a message. The first event is sent
// directly, the second is posted and delivered by processEvents.
class TThrowingObject final : public QObject {
public:
    int Kind = 0;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        if (Kind == 0) throw std::runtime_error("File is not an Excel 97-2003 workbook");
        throw 7;
    }
};

}  // namespace

TEST(Application, AnExceptionFromAnEventHandlerIsShownAndTheLoopGoesOn) {
    auto* app = dynamic_cast<TApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    std::vector<QString> shown;
    app->SetExceptionHandler([&](const QString& message) { shown.push_back(message); });
    TThrowingObject object;
    QEvent user(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&object, &user));
    object.Kind = 1;
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    app->SetExceptionHandler(nullptr);
    // An int carries no text, so its message is the empty QString; comparing the whole vector also
    // fixes the order and number of messages.
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("File is not an Excel 97-2003 workbook"), QString()}));
}
