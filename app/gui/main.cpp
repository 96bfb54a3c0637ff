// tower2pad: the window of the converter.
#include <QTimer>

#include "TApplication.h"
#include "TBridgeWorkbookIO.h"
#include "TForm1.h"

using namespace tower2pad;

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tower2pad"));
    QApplication::setApplicationDisplayName(QStringLiteral("Convert Table"));
    QApplication::setApplicationVersion(QStringLiteral(TOWER2PAD_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tower2pad.svg")));

    TQtDialogs dialogs;
    TBridgeWorkbookIO workbooks;
    app.SetExceptionHandler([&dialogs](const QString& message) { dialogs.ShowException(message); });
    try {
        TForm1 form({.Dialogs = dialogs, .Workbooks = workbooks, .ShowSplash = true});
        form.show();
        QTimer::singleShot(0, &form, [&form] { form.LoadFromArguments(QApplication::arguments()); });
        QApplication::exec();
    } catch (...) {
        app.ShowCurrentException();
    }
    return 0;
}
