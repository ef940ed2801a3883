// SPDX-License-Identifier: MIT
#include "ui/BatchRun.h"

#include "conversion/ConversionSteps.h"
#include "conversion/FileOrder.h"
#include "conversion/RunLedger.h"
#include "ui/WindowTexts.h"

#include <cstdlib>
#include <exception>
#include <memory>

namespace torvane::ui {
namespace {

// The batch's own number of workers, else TORVANE_JOBS when it names one,
// else 0 (one per processor).
unsigned WorkersOf(const BatchWork& work) {
    if (work.workers > 0)
        return work.workers;
    const char* variable = std::getenv("TORVANE_JOBS");
    return variable ? WorkersNamed(variable).value_or(0) : 0;
}

} // namespace

BatchRun::BatchRun(BatchWork work, BatchEvents events) : events_(std::move(events)) {
    thread_ = std::thread([this, work = std::move(work)]() mutable { run(std::move(work)); });
}

BatchRun::~BatchRun() {
    requestStop();
    thread_.join();
}

void BatchRun::post(std::function<void()> call) {
    QMetaObject::invokeMethod(&receiver_, std::move(call), Qt::QueuedConnection);
}

void BatchRun::run(BatchWork work) {
    // Shared with the calls posted from here, which copy what they hold.
    auto end = std::make_shared<BatchEnd>();
    JwwDocument jww;
    JwsDocument jws;
    RunLedger ledger; // one per batch
    ConversionJob job{work.settings,
                      jww,
                      nullptr, // the window shows the file and the progress itself
                      [&work](const std::filesystem::path& image, ImageReport& report) {
                          work.reencoder.reencode(image, work.settings, report);
                      },
                      jws,
                      LoadsAsBitmapOnDemand};
    job.ledger = &ledger;
    BatchHooks hooks;
    hooks.rowStarted = [this](size_t row, const std::string& fileName) {
        post([this, row, fileName] {
            if (events_.rowStarted)
                events_.rowStarted(row, fileName);
        });
    };
    hooks.rowDone = [this, &end](size_t rowsDone) {
        end->rowsDone = rowsDone;
        post([this, rowsDone] {
            if (events_.rowDone)
                events_.rowDone(rowsDone);
        });
    };
    hooks.stopRequested = [this] { return stopRequested(); };
    hooks.workers = WorkersFor(WorkersOf(work), work.rows.size());
    try {
        end->counts = ConvertRows(work.rows, work.sourceFolder, work.destinationFolder, job,
                                  &end->problems, hooks);
        end->stopped = end->rowsDone < work.rows.size();
    } catch (const DataError& error) {
        // The window has always shown this error in English.
        end->error = QString::fromStdString(
            messages::Text(conversion::ImageDataErrorMessage(error), messages::Language::English));
    } catch (const std::exception& error) {
        end->error = QString::fromStdString(error.what());
    } catch (...) {
        end->error = texts::kUnknownError;
    }
    end->work = std::move(work);
    post([this, end] {
        // A copy: the batch, and its events with it, may be destroyed in the call.
        const std::function<void(BatchEnd&)> finished = events_.finished;
        if (finished)
            finished(*end);
    });
}

} // namespace torvane::ui
