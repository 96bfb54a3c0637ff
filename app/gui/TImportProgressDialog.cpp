/*
 * The clock starts in the constructor, and the dialog is built by the first Report that finds the
 * delay over, so an import that ends or stops reporting before then never shows one.
 */
#include "TImportProgressDialog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

namespace tower2pad {

namespace {

// A fixed scale, since the dialog counts in int while the totals are std::size_t.
constexpr int Steps = 1000;

}  // namespace

TImportProgressDialog::TImportProgressDialog(QWidget* owner, QString fileName, int delayMs)
    : FOwner(owner), FFileName(std::move(fileName)), FDelayMs(delayMs) {
    FClock.start();
}

TImportProgress TImportProgressDialog::Callback() {
    return [this](std::size_t done, std::size_t total) { Report(done, total); };
}

void TImportProgressDialog::Report(std::size_t done, std::size_t total) {
    if (!FDialog) {
        if (FClock.elapsed() < FDelayMs) return;
        FDialog = std::make_unique<QProgressDialog>(FOwner);
        FDialog->setWindowTitle(FOwner ? FOwner->windowTitle() : QString());
        FDialog->setLabelText(QStringLiteral("Loading %1").arg(QFileInfo(FFileName).fileName()));
        FDialog->setCancelButton(nullptr);
        FDialog->setRange(0, Steps);
        FDialog->setMinimumDuration(0);
        // Without these two, reaching the maximum would reset and hide the dialog; now it stays at
        // the full bar until this object goes.
        FDialog->setAutoClose(false);
        FDialog->setAutoReset(false);
        FDialog->setWindowModality(Qt::WindowModal);
        FDialog->show();
    }
    // A zero total counts as no progress, and done beyond total is capped; 3 of 8 gives 0.375,
    // step 375.
    const double part = total > 0 ? std::min(1.0, static_cast<double>(done) / static_cast<double>(total)) : 0.0;
    FDialog->setValue(static_cast<int>(part * Steps));
    // The import runs on this thread: let the dialog draw itself.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace tower2pad
