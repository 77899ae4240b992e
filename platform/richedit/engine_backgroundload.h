#pragma once
// The state of a document being read in the background: the worker thread that parses it, what it
// hands over, and what a cancel puts back.

#include "platform/richedit/engine_undo.h"
#include "platform/rtf/rtf.h"

#include <QByteArray>
#include <QFont>
#include <QTimer>

#include <atomic>
#include <memory>

class QThread;
class QTextDocument;

namespace richedit {

// What the worker and the engine share; the worker owns nothing else of the engine's.
struct BackgroundJob {
    QByteArray data;
    QFont defaultFont;
    std::atomic<qsizetype> bytesRead{0};
    std::atomic<bool> stop{false};
    // Set by the worker before it ends; the document is then the engine thread's.
    std::unique_ptr<QTextDocument> result;
    RtfReadResult outcome;
};

struct BackgroundLoad {
    ~BackgroundLoad();  // stops the worker and waits for it

    std::shared_ptr<BackgroundJob> job;
    QThread* worker = nullptr;
    QTimer progressTimer;
    int percent = 0;
    // The document before the load, as it was, for a cancel or a failure.
    std::unique_ptr<QTextDocument> previous;
    UndoHistory previousHistory;
    bool previousModified = false;
    int previousAnchor = 0;
    int previousCaret = 0;
    int previousScroll = 0;
};

}  // namespace richedit
