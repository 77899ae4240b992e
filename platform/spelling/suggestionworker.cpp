#include "platform/spelling/suggestionworker.h"

#include "platform/spelling/dictionary.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>

namespace spelling {

namespace {

// Words asked for ahead of time beyond these (the oldest: long scrolled away) are dropped, so that a
// screen full of marked words costs a bounded amount of work.
constexpr std::size_t kMaxQueued = 16;
constexpr qsizetype kMaxKept = 4096;    // words whose corrections are remembered

}  // namespace

SuggestionWorker& SuggestionWorker::instance() {
    static SuggestionWorker worker;
    return worker;
}

SuggestionWorker::SuggestionWorker() : thread_([this] { run(); }) {}

SuggestionWorker::~SuggestionWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();  // after the word being computed, if any
}

void SuggestionWorker::request(const QString& dic, const QString& word, QObject* context, Delivery then) {
    const Key key{dic, word};
    std::unique_lock lock(mutex_);
    const auto known = done_.constFind(key);
    if (known != done_.constEnd()) {
        const QStringList suggestions = *known;
        lock.unlock();
        if (then) then(suggestions);
        return;
    }
    if (then && context) waiting_[key].emplace_back(context, std::move(then));
    if (computing_ != key) {
        const auto queued = std::find(queue_.begin(), queue_.end(), key);
        if (queued != queue_.end()) queue_.erase(queued);
        queue_.push_front(key);
        trimQueue();
    }
    lock.unlock();
    wake_.notify_one();
}

void SuggestionWorker::trimQueue() {
    // The oldest requests go first; none that somebody waits for.
    for (auto it = queue_.end(); queue_.size() > kMaxQueued && it != queue_.begin();) {
        --it;
        if (!waiting_.contains(*it)) it = queue_.erase(it);
    }
}

void SuggestionWorker::run() {
    // Corrections are computed while the user types and scrolls: the user interface goes first.
    setpriority(PRIO_PROCESS, id_t(gettid()), 10);
    std::map<QString, std::unique_ptr<Dictionary>> dictionaries;  // this thread's own
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        const Key key = queue_.front();
        queue_.pop_front();
        computing_ = key;
        lock.unlock();
        std::unique_ptr<Dictionary>& dictionary = dictionaries[key.first];
        if (!dictionary) dictionary = std::make_unique<Dictionary>(key.first);
        const QStringList suggestions = dictionary->suggest(key.second);
        lock.lock();
        computing_.reset();
        if (stopping_) return;
        if (done_.size() >= kMaxKept) done_.clear();
        done_.insert(key, suggestions);
        QMetaObject::invokeMethod(&receiver_, [this, key, suggestions] { deliver(key, suggestions); }, Qt::QueuedConnection);
    }
}

void SuggestionWorker::deliver(const Key& key, const QStringList& suggestions) {
    const auto waiting = waiting_.find(key);
    if (waiting == waiting_.end()) return;
    const std::vector<std::pair<QPointer<QObject>, Delivery>> receivers = std::move(waiting.value());
    waiting_.erase(waiting);
    for (const auto& [context, then] : receivers)
        if (context) then(suggestions);
}

}  // namespace spelling
