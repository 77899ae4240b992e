// Reading a big RTF document in the background: its beginning is read at once and shown, the whole is
// read by a worker thread into a document of its own, which the engine takes over on the event loop.
#include "platform/richedit/engine_backgroundload.h"
#include "platform/richedit/engine_private.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>

namespace richedit {

namespace {

constexpr qsizetype kBeginningBytes = 256 * 1024;  // what is read at once to show the first page
constexpr int kProgressIntervalMs = 100;

std::unique_ptr<QTextDocument> scratchDocument(const QFont& font) {
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);  // reading is no step to undo, and recording it costs
    document->setDefaultFont(font);
    return document;
}

// The beginning of the data as a document: its last paragraph may have been cut short, so it goes
// unless it is the only one.
std::unique_ptr<QTextDocument> readBeginning(const QByteArray& data, const QFont& font) {
    auto document = scratchDocument(font);
    QTextCursor cursor(document.get());
    if (!readRtf(data.left(kBeginningBytes), cursor).ok) return nullptr;
    const QTextBlock last = document->lastBlock();
    if (data.size() > kBeginningBytes && last.previous().isValid()) {
        cursor.setPosition(last.position() - 1);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    return document;
}

}  // namespace

BackgroundLoad::~BackgroundLoad() {
    if (!worker) return;
    job->stop = true;
    worker->wait();
    delete worker;
}

bool Engine::streamInInBackground(EDITSTREAM& stream) {
    stream.dwError = 0;
    if (d->backgroundLoad) cancelLoad();  // the new document replaces the one still being read
    auto job = std::make_shared<BackgroundJob>();
    if (!readWholeStream(stream, job->data)) return false;
    job->defaultFont = d->doc->defaultFont();
    std::unique_ptr<QTextDocument> beginning = readBeginning(job->data, job->defaultFont);
    if (!beginning) return false;

    auto load = std::make_unique<BackgroundLoad>();
    load->job = job;
    load->previousModified = d->modified;
    load->previousAnchor = d->anchor;
    load->previousCaret = d->caret;
    load->previousScroll = verticalScrollBar()->value();
    std::swap(load->previousHistory, d->history);
    load->previous = d->exchangeDocument(beginning.release());
    d->history.clear();
    d->anchor = d->caret = 0;
    d->modified = false;
    d->loadError.clear();
    d->contentChanged();
    d->modified = false;
    d->notifySelection();

    QThread* const engineThread = thread();
    load->worker = QThread::create([job, engineThread] {
        auto document = scratchDocument(job->defaultFont);
        QTextCursor cursor(document.get());
        job->outcome = readRtf(job->data, cursor, [&job = *job](qsizetype read) {
            job.bytesRead = read;
            return !job.stop;
        });
        document->moveToThread(engineThread);
        job->result = std::move(document);
    });
    QObject::connect(load->worker, &QThread::finished, this, [this, job] {
        // A cancelled load's worker may finish after the next load began: only the current one counts.
        if (!d->backgroundLoad || d->backgroundLoad->job != job) return;
        if (!job->outcome.ok) {
            d->loadError = job->outcome.error.isEmpty() ? QStringLiteral("The document could not be read.") : job->outcome.error;
            return cancelLoad();
        }
        const CHARRANGE selection{d->anchor, d->caret};
        const int scroll = verticalScrollBar()->value();
        std::unique_ptr<BackgroundLoad> finished = std::move(d->backgroundLoad);
        d->adoptDocument(job->result.release());
        d->anchor = std::min(selection.cpMin, d->length());
        d->caret = std::min(selection.cpMax, d->length());
        d->contentChanged();
        d->modified = false;
        d->updateScrollBars();
        verticalScrollBar()->setValue(scroll);
        d->lastLoadWhole = true;
        emit loadProgress(100);
        emit loadFinished(true);
    });
    load->progressTimer.setInterval(kProgressIntervalMs);
    QObject::connect(&load->progressTimer, &QTimer::timeout, this, [this] {
        BackgroundLoad* running = d->backgroundLoad.get();
        if (!running) return;
        const qsizetype total = std::max<qsizetype>(1, running->job->data.size());
        const int percent = int(std::min<qsizetype>(99, running->job->bytesRead * 100 / total));
        if (percent == running->percent) return;
        running->percent = percent;
        emit loadProgress(percent);
    });
    d->backgroundLoad = std::move(load);
    d->backgroundLoad->progressTimer.start();
    d->backgroundLoad->worker->start(QThread::LowPriority);
    emit loadProgress(0);
    return true;
}

bool Engine::loading() const { return d->backgroundLoad != nullptr; }

int Engine::loadPercent() const { return d->backgroundLoad ? d->backgroundLoad->percent : 100; }

QString Engine::loadError() const { return d->loadError; }

void Engine::setLoadWaiter(std::function<bool()> waiter) { d->loadWaiter = std::move(waiter); }

void Engine::cancelLoad() {
    if (!d->backgroundLoad) return;
    std::unique_ptr<BackgroundLoad> load = std::move(d->backgroundLoad);
    load->progressTimer.stop();
    d->adoptDocument(load->previous.release());
    std::swap(d->history, load->previousHistory);
    d->anchor = std::min(load->previousAnchor, d->length());
    d->caret = std::min(load->previousCaret, d->length());
    d->contentChanged();
    d->modified = load->previousModified;
    d->updateScrollBars();
    verticalScrollBar()->setValue(load->previousScroll);
    d->notifySelection();
    load.reset();  // the worker is stopped and waited for
    d->lastLoadWhole = false;
    emit loadFinished(false);
}

bool Engine::waitForLoad() {
    if (!d->backgroundLoad) return true;
    if (d->loadWaiter) {
        // The waiter's own loop ends the load one way or the other; a waiter that gives up early
        // cancels it, so that no caller goes on with half a document.
        if (!d->loadWaiter() && d->backgroundLoad) cancelLoad();
    } else {
        QEventLoop loop;
        const QMetaObject::Connection done = QObject::connect(this, &Engine::loadFinished, &loop, &QEventLoop::quit);
        if (d->backgroundLoad) loop.exec(QEventLoop::ExcludeUserInputEvents);
        QObject::disconnect(done);
    }
    return !d->backgroundLoad && d->lastLoadWhole;
}

}  // namespace richedit
