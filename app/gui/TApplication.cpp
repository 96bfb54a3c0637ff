/*
 * Catches what escapes an event handler and passes its message to the installed handler, or to
 * nobody when none is set.
 */
#include "TApplication.h"

#include <exception>

namespace tower2pad {

QString CurrentExceptionMessage() {
    try {
        // Rethrows to learn the type, so callers must be inside a catch block; elsewhere a bare
        // throw ends the program.
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return {};
    }
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void TApplication::ShowCurrentException() {
    const QString message = CurrentExceptionMessage();
    if (FOnException) FOnException(message);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}

}  // namespace tower2pad
