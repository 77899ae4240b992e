/*
 * Keeps one recovery copy of the edited document on disk while it has unsaved changes. NoteChange
 * arms the single-shot due_ timer; when it fires, StartCapture takes the document in slices on the
 * GUI thread, and a contentsChange connection drops any slice an edit reaches so that it is taken
 * again. The finished snapshot goes through job_, guarded by jobMutex_ and signalled by jobReady_,
 * to a worker thread that encodes it and writes it to the store. WriteNow instead takes and writes
 * the whole document at once on the caller's thread.
 */
#include "recovery/recoverykeeper.h"

#include "recovery/recoverysnapshot.h"
#include "recovery/recoverystore.h"

#include <QCoreApplication>
#include <QTextDocument>

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// One slice of a copy being taken stays well below a frame, so that a key press never waits for it.
constexpr qint64 kSliceBudgetNs = 4'000'000;
// The time budget is checked only between steps, so a slice can run up to one step past it.
constexpr int kCharactersPerStep = 16384;

}  // namespace

TQxRecoveryKeeper::TQxRecoveryKeeper(std::unique_ptr<TQxRecoverySource> source, std::unique_ptr<TQxRecoveryStore> store,
                                     QObject* parent)
    : QObject(parent), source_(std::move(source)), store_(std::move(store)) {
    due_.setSingleShot(true);
    due_.setInterval(interval_ * 1000);
    connect(&due_, &QTimer::timeout, this, &TQxRecoveryKeeper::StartCapture);
    slicer_.setSingleShot(true);
    slicer_.setInterval(0);
    connect(&slicer_, &QTimer::timeout, this, &TQxRecoveryKeeper::CaptureSlice);
    worker_ = std::thread([this] { WorkerLoop(); });
}

TQxRecoveryKeeper::~TQxRecoveryKeeper() {
    StopCapture();
    store_->Remove();
    {
        std::lock_guard<std::mutex> lock(jobMutex_);
        stopping_ = true;
        // A snapshot still waiting for the worker is dropped rather than written.
        job_.reset();
    }
    jobReady_.notify_one();
    worker_.join();
}

void TQxRecoveryKeeper::SetInterval(int seconds) {
    // A negative interval counts as zero, which turns copies off and ends a capture in progress;
    // changed_ is kept, so a later positive interval starts the timer for changes already made.
    interval_ = std::max(0, seconds);
    if (interval_ == 0) {
        due_.stop();
        StopCapture();
        return;
    }
    due_.setInterval(interval_ * 1000);
    if (changed_ && !due_.isActive() && !slicer_.isActive()) due_.start();
}

void TQxRecoveryKeeper::NoteChange() {
    changed_ = true;
    // While a capture runs, no timer is armed: edits are caught by ContentsChanged, and finishing
    // the capture clears changed_.
    if (interval_ > 0 && !due_.isActive() && !capturing_) due_.start();
}

void TQxRecoveryKeeper::Discard() {
    due_.stop();
    StopCapture();
    changed_ = false;
    store_->Remove();
    std::lock_guard<std::mutex> lock(jobMutex_);
    // Clearing job_ keeps a snapshot that is queued and not yet taken from being written after the
    // removal.
    job_.reset();
}

// ---- taking a copy in slices --------------------------------------------------------------------

void TQxRecoveryKeeper::StartCapture() {
    StopCapture();
    const QTextDocument* document = source_->RecoveryDocument();
    if (!document || !source_->RecoveryModified()) {
        changed_ = false;
        return;
    }
    changed_ = false;
    capturing_ = document;
    generation_ = store_->Generation();
    // An edit in what was already taken makes that part, and all after it, be taken again.
    watch_ = connect(document, &QTextDocument::contentsChange, this,
                     [this](int position, int, int) { ContentsChanged(position); });
    // The zero-interval slicer_ runs one slice whenever the event loop is free, and CaptureSlice
    // restarts it until the end is reached.
    slicer_.start();
}

void TQxRecoveryKeeper::ContentsChanged(int position) {
    while (!slices_.empty() && slices_.back().to >= position) slices_.pop_back();
    captured_ = slices_.empty() ? 0 : slices_.back().to;
}

void TQxRecoveryKeeper::CaptureSlice() {
    const QTextDocument* document = source_->RecoveryDocument();
    if (!capturing_ || document != capturing_.data()) {
        // The editor got another document (a load, a rebuilt engine window): start over.
        StartCapture();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // characterCount includes the document's final paragraph separator, which is left out.
    const int end = document->characterCount() - 1;
    while (captured_ < end && clock.nsecsElapsed() < kSliceBudgetNs) {
        const int to = std::min(end, captured_ + kCharactersPerStep);
        slices_.push_back({to, richedit::Fragment::capture(*document, captured_, to)});
        captured_ = to;
    }
    if (captured_ < end) {
        slicer_.start();
        return;
    }
    changed_ = false;  // every change so far is in this copy: slices it touched were taken again
    auto snapshot = std::make_unique<TQxRecoverySnapshot>(FinishSnapshot());
    {
        std::lock_guard<std::mutex> lock(jobMutex_);
        // A snapshot the worker has not yet taken is replaced, so only the newest one is written.
        job_ = std::move(snapshot);
    }
    jobReady_.notify_one();
}

TQxRecoverySnapshot TQxRecoveryKeeper::FinishSnapshot() {
    TQxRecoverySnapshot snapshot;
    const QTextDocument& document = *capturing_;
    snapshot.fragments.reserve(slices_.size());
    for (Slice& slice : slices_) snapshot.fragments.push_back(std::move(slice.fragment));
    snapshot.TakeResources(document);
    snapshot.copy.processId = QCoreApplication::applicationPid();
    snapshot.copy.documentPath = source_->RecoveryPath();
    snapshot.copy.format = source_->RecoveryFormat();
    snapshot.copy.caret = source_->RecoveryCaret();
    snapshot.copy.time = QDateTime::currentDateTime();
    snapshot.generation = generation_;
    StopCapture();
    return snapshot;
}

void TQxRecoveryKeeper::StopCapture() {
    slicer_.stop();
    disconnect(watch_);
    capturing_ = nullptr;
    slices_.clear();
    captured_ = 0;
}

bool TQxRecoveryKeeper::WriteNow() {
    const QTextDocument* document = source_->RecoveryDocument();
    if (!document) return false;
    due_.stop();
    StopCapture();
    changed_ = false;
    capturing_ = document;
    generation_ = store_->Generation();
    // The whole document becomes one slice, and the result of the store write is returned to the
    // caller.
    slices_.push_back({document->characterCount() - 1,
                       richedit::Fragment::capture(*document, 0, document->characterCount() - 1)});
    const TQxRecoverySnapshot snapshot = FinishSnapshot();
    return store_->Write(snapshot.Encode(), snapshot.generation);
}

// ---- the writing thread -------------------------------------------------------------------------

void TQxRecoveryKeeper::WorkerLoop() {
    // Converting a long document takes a while: the user's own work goes first.
    ::setpriority(PRIO_PROCESS, id_t(::gettid()), 10);
    for (;;) {
        std::unique_ptr<TQxRecoverySnapshot> job;
        {
            std::unique_lock<std::mutex> lock(jobMutex_);
            // stopping_ is checked before job_, so a pending snapshot is not written once shutdown
            // begins.
            jobReady_.wait(lock, [this] { return stopping_ || job_; });
            if (stopping_) return;
            job = std::move(job_);
        }
        // A copy that cannot be written now is written at the next change.
        store_->Write(job->Encode(), job->generation);
    }
}
