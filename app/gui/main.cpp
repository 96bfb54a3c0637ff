// tower2pad: the window of the converter.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include "TApplication.h"
#include "TBridgeWorkbookIO.h"
#include "TEnginePlatform.h"
#include "TForm1.h"

using namespace tower2pad;

namespace {

// The program's command line: a workbook to load and the README's
// screenshot.
struct TStartOptions {
    TStartOptions() {
        Parser.setApplicationDescription(QStringLiteral(
            "Rearranges the support-reaction table of Radimpex Tower into the load table of Pad Expert."));
        Parser.addHelpOption();
        Parser.addVersionOption();
        Parser.addPositionalArgument(QStringLiteral("file.xls"),
                                     QStringLiteral("a workbook to load into the input table"));
        Parser.addOption(Screenshot);
    }

    QCommandLineParser Parser;
    const QCommandLineOption Screenshot{QStringLiteral("screenshot"),
                                        QStringLiteral("load and convert the file, save the window as a PNG and quit"),
                                        QStringLiteral("picture.png")};
};

// --version and --help are answered, and the program ends, before the
// window's application object asks for a display. The options of the
// platform (-platform, -display ...) are not known here and are no error.
void AnswerWithoutDisplay(int& argc, char** argv) {
    const QCoreApplication core(argc, argv);
    TStartOptions options;
    options.Parser.parse(QCoreApplication::arguments());
    if (options.Parser.isSet(QStringLiteral("version"))) options.Parser.showVersion();
    if (options.Parser.isSet(QStringLiteral("help"))) options.Parser.showHelp();
}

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
    // No display name: the platform would add it to every window title.
    QApplication::setApplicationName(QStringLiteral("tower2pad"));
    QApplication::setApplicationVersion(QStringLiteral(TOWER2PAD_VERSION));
    AnswerWithoutDisplay(argc, argv);

    TApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tower2pad.svg")));
    TStartOptions options;
    options.Parser.process(app);
    const QStringList files = options.Parser.positionalArguments();

    TQtDialogs dialogs;
    TEnginePlatform engine;
    TBridgeWorkbookIO workbooks(engine.Adapter());
    app.SetExceptionHandler([&dialogs](const QString& message) { dialogs.ShowException(message); });
    try {
        const bool picture = options.Parser.isSet(options.Screenshot);
        TForm1 form({.Dialogs = dialogs, .Workbooks = workbooks, .ShowSplash = !picture});
        form.show();
        QTimer::singleShot(0, &form, [&] {
            form.LoadFromArguments(QStringList{QApplication::applicationFilePath()} + files.mid(0, 1));
            if (picture) SaveScreenshot(form, options.Parser.value(options.Screenshot));
        });
        return QApplication::exec();
    } catch (...) {
        app.ShowCurrentException();
    }
    return 1;
}
