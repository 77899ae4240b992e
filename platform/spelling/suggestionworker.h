#pragma once
// Corrections computed on a thread of their own, one for the whole program: Hunspell takes up to a
// second or more to suggest, and the user interface never waits for it. The thread keeps its own
// copy of each dictionary it is asked about (a dictionary serves one thread at a time), takes the
// newest request first (what the user looks at now) and remembers what it computed.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace spelling {

class SuggestionWorker {
public:
    using Delivery = std::function<void(const QStringList&)>;

    // The program's worker; the first call (on the user interface thread) starts it.
    static SuggestionWorker& instance();
    ~SuggestionWorker();

    // The corrections of `word` in the dictionary file `dic`, the likeliest first: `then` gets them
    // on the calling thread, at once when they are known, else once they are computed unless
    // `context` is gone by then. Without `then` they are only computed, ahead of the time they
    // are asked for again.
    void request(const QString& dic, const QString& word, QObject* context, Delivery then);

private:
    using Key = std::pair<QString, QString>;  // dictionary file, word
    SuggestionWorker();
    void run();
    void deliver(const Key& key, const QStringList& suggestions);
    void trimQueue();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Key> queue_;         // the newest first
    std::optional<Key> computing_;
    QHash<Key, QStringList> done_;
    bool stopping_ = false;
    // On the calling thread only: who waits for which word.
    QHash<Key, std::vector<std::pair<QPointer<QObject>, Delivery>>> waiting_;
    QObject receiver_;  // lives on the calling thread; the results come to it
    std::thread thread_;  // last: started once the rest exists
};

}  // namespace spelling
