// The application object: an exception that escapes an event handler is
// shown in the error box and the event loop goes on.
#pragma once

#include <QApplication>
#include <functional>

namespace tower2pad {

class TApplication final : public QApplication {
public:
    using TExceptionHandler = std::function<void(const QString& message)>;

    TApplication(int& argc, char** argv);

    void SetExceptionHandler(TExceptionHandler handler) { FOnException = std::move(handler); }
    // Shows the message of the exception being handled; one of a foreign
    // kind shows an empty message.
    void ShowCurrentException();

    bool notify(QObject* receiver, QEvent* event) override;

private:
    TExceptionHandler FOnException;
};

// The message of the exception being handled; empty for foreign kinds.
QString CurrentExceptionMessage();

}  // namespace tower2pad
