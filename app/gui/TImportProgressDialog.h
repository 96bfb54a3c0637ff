// The progress dialog of a long import: it appears once the import has run
// for longer than the delay, and is fed by the import's progress callback.
#pragma once

#include <QElapsedTimer>
#include <memory>
#include <QProgressDialog>
#include <QString>

#include "TWorkbookIO.h"

class QWidget;

namespace tower2pad {

class TImportProgressDialog {
public:
    static constexpr int DefaultDelayMs = 500;

    TImportProgressDialog(QWidget* owner, QString fileName, int delayMs = DefaultDelayMs);
    TImportProgressDialog(const TImportProgressDialog&) = delete;
    TImportProgressDialog& operator=(const TImportProgressDialog&) = delete;

    // The callback to hand to the import; valid while this object lives.
    TImportProgress Callback();

    void Report(std::size_t done, std::size_t total);

private:
    QWidget* FOwner;
    QString FFileName;
    int FDelayMs;
    QElapsedTimer FClock;
    std::unique_ptr<QProgressDialog> FDialog;  // a child of the owner, gone with this object
};

}  // namespace tower2pad
