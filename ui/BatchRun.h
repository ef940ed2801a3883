// SPDX-License-Identifier: MIT
// A batch conversion on threads of its own, so that the window goes on
// painting and can stop it. The rows convert on as many workers as the batch
// asks for (ConvertRows), with the settings, documents and re-encoder the
// batch was given; what happens is delivered, in the order of the rows, as
// calls on the thread that started the batch.
#pragma once

#include "images/ImageTools.h"
#include "settings/Settings.h"
#include "ui/BatchConversion.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace torvane::ui {

// What a batch works with. Its thread owns it while the batch runs and hands
// it back when it ends.
struct BatchWork {
    std::vector<BatchRow> rows;
    std::string sourceFolder;      // ends with "/"
    std::string destinationFolder; // ends with "/"
    Settings settings;             // re-encoding may change the image format in it
    OnDemandReencoder reencoder;   // keeps the image library from batch to batch
    // Rows converted at once; 0: $TORVANE_JOBS, else one per processor.
    unsigned workers = 0;
};

// How a batch ended.
struct BatchEnd {
    BatchWork work; // handed back
    BatchCounts counts;
    std::vector<BatchProblem> problems;
    size_t rowsDone = 0;
    bool stopped = false; // stopped on request before its last row
    QString error;        // the error that ended the batch; empty when none did
};

// Called on the starting thread, in the order the batch went.
struct BatchEvents {
    std::function<void(size_t row, const std::string& fileName)> rowStarted;
    std::function<void(size_t rowsDone)> rowDone;
    std::function<void(BatchEnd& end)> finished; // last; the batch may be destroyed in it
};

class BatchRun {
public:
    // Starts the batch at once.
    BatchRun(BatchWork work, BatchEvents events);
    // Asks the batch to stop and waits for the row being converted; events
    // not yet delivered are dropped.
    ~BatchRun();
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    // The batch ends after the row being converted.
    void requestStop() { stop_ = true; }
    bool stopRequested() const { return stop_; }

private:
    void run(BatchWork work);
    // Delivers `call` on the starting thread, unless the batch is gone by then.
    void post(std::function<void()> call);

    BatchEvents events_;
    QObject receiver_; // lives on the starting thread; calls posted to it die with it
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

} // namespace torvane::ui
