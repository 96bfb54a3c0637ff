// The GUI tests run in one Qt application on the offscreen platform. Qt
// warnings (a connection to a missing slot, for instance) fail the test
// during which they appear.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <QString>
#include <QStringList>

#include "TApplication.h"

namespace {

QStringList Warnings;

// Messages of the offscreen platform itself, not of the program.
bool IsPlatformNoise(const QString& message) {
    return message.contains(QLatin1String("propagateSizeHints")) ||
           message.contains(QLatin1String("QFont::setPointSizeF")) ||
           message.contains(QLatin1String("This plugin does not support"));
}

void RecordMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "Qt fatal: %s\n", qPrintable(message));
        std::abort();
    }
    if (type == QtDebugMsg || type == QtInfoMsg || IsPlatformNoise(message)) return;
    Warnings << message;
}

class TWarningListener final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { Warnings.clear(); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (const QString& w : Warnings) ADD_FAILURE() << "Qt warning: " << w.toStdString();
        Warnings.clear();
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    tower2pad::TApplication app(argc, argv);
    qInstallMessageHandler(RecordMessage);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TWarningListener);
    return RUN_ALL_TESTS();
}
