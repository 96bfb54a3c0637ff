// tower2pad: the window of the converter.
#include <QCommandLineParser>
#include <QTimer>

#include "TApplication.h"
#include "TBridgeWorkbookIO.h"
#include "TForm1.h"

using namespace tower2pad;

namespace {

// The picture of the window for the README: load the file, convert it,
// save the window as PNG and leave.
void SaveScreenshot(TForm1& form, const QString& fileName) {
    form.BitBtn4Click();
    if (!form.grab().toImage().save(fileName, "PNG")) {
        qCritical("tower2pad: cannot write %s", qPrintable(fileName));
        QApplication::exit(1);
        return;
    }
    QApplication::quit();
}

}  // namespace

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tower2pad"));
    QApplication::setApplicationDisplayName(QStringLiteral("Convert Table"));
    QApplication::setApplicationVersion(QStringLiteral(TOWER2PAD_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tower2pad.svg")));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Rearranges the support-reaction table of Radimpex Tower into the load table of Pad Expert."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file.xls"), QStringLiteral("a workbook to load into the input table"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("load and convert the file, save the window as a PNG and quit"),
                                        QStringLiteral("picture.png"));
    parser.addOption(screenshot);
    parser.process(app);
    const QStringList files = parser.positionalArguments();

    TQtDialogs dialogs;
    TBridgeWorkbookIO workbooks;
    app.SetExceptionHandler([&dialogs](const QString& message) { dialogs.ShowException(message); });
    try {
        const bool picture = parser.isSet(screenshot);
        TForm1 form({.Dialogs = dialogs, .Workbooks = workbooks, .ShowSplash = !picture});
        form.show();
        QTimer::singleShot(0, &form, [&] {
            form.LoadFromArguments(QStringList{QApplication::applicationFilePath()} + files.mid(0, 1));
            if (picture) SaveScreenshot(form, parser.value(screenshot));
        });
        return QApplication::exec();
    } catch (...) {
        app.ShowCurrentException();
    }
    return 1;
}
