/*
 * Manages the folder of recovery copies: it writes this process's copy atomically, removes it, and
 * takes over copies left by processes that are gone. Each store names its files after a base made
 * of the process id, the construction time in milliseconds and a per-process counter. A QLockFile
 * under the same base marks the copy as owned while this process runs. A generation number, bumped
 * under the mutex by Remove, makes a Write that began before a Remove give up rather than bring
 * the copy back. TakeLeftCopies locks each foreign copy whose lock it can take, and deletes
 * temporary files whose owner is gone.
 */
#include "recovery/recoverystore.h"

#include "platform/programpaths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <atomic>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kCopySuffix = QStringLiteral(".copy");
const QString kLockSuffix = QStringLiteral(".lock");
const QString kSetAsideSuffix = QStringLiteral(".unreadable");

// Swaps the ".copy" ending for ".lock". The name must end in ".copy", as every name the folder
// scan returns does.
QString lockFileOf(const QString& copyFile) {
    return copyFile.left(copyFile.size() - kCopySuffix.size()) + kLockSuffix;
}

// The rename itself reaches the disk only with its folder.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

QString TQxRecoveryStore::DefaultFolder() { return platform::userStateDir() + QStringLiteral("recovery"); }

TQxRecoveryStore::TQxRecoveryStore(const QString& folder) : folder_(folder) {
    // Process id and a number of this process: several main windows of one process (as in tests)
    // keep apart, and a copy left under a reused process id is never overwritten.
    static std::atomic<int> counter{0};
    // The base looks like "4321-<milliseconds>-2" for process 4321's third store. It contains no
    // dot, which the temporary-file cleanup relies on.
    base_ = QStringLiteral("%1-%2-%3")
                .arg(QCoreApplication::applicationPid())
                .arg(QDateTime::currentMSecsSinceEpoch())
                .arg(counter++);
}

TQxRecoveryStore::~TQxRecoveryStore() = default;

QString TQxRecoveryStore::CopyFile() const { return folder_ + QLatin1Char('/') + base_ + kCopySuffix; }

quint64 TQxRecoveryStore::Generation() const {
    QMutexLocker locker(&mutex_);
    return generation_;
}

bool TQxRecoveryStore::Write(const QByteArray& bytes, quint64 generation) {
    {
        QMutexLocker locker(&mutex_);
        if (generation != generation_) return false;
        // The lock is taken at the first write. With stale time 0, only a lock whose process is
        // gone counts as stale. If the lock can't be taken at once, nothing is written.
        if (!lock_) {
            if (!QDir().mkpath(folder_)) return false;
            auto lock = std::make_unique<QLockFile>(folder_ + QLatin1Char('/') + base_ + kLockSuffix);
            lock->setStaleLockTime(0);
            if (!lock->tryLock(0)) return false;
            lock_ = std::move(lock);
        }
    }
    // The temporary name starts with the base up to its first dot, so TakeLeftCopies can find the
    // lock of the store that wrote it.
    QTemporaryFile temp(folder_ + QLatin1Char('/') + base_ + QStringLiteral(".XXXXXX.tmp"));
    if (!temp.open()) return false;
    if (temp.write(bytes) != bytes.size() || !temp.flush() || ::fsync(temp.handle()) != 0) return false;
    // The second check and the rename run under one lock, so a Remove cannot slip in between and
    // then see its removed copy replaced.
    QMutexLocker locker(&mutex_);
    if (generation != generation_) return false;  // the work was saved meanwhile
    if (::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(CopyFile()).constData()) != 0)
        return false;
    // The file now lives under the copy's name, so the temporary object must not delete it when it
    // goes out of scope.
    temp.setAutoRemove(false);
    syncFolder(folder_);
    return true;
}

void TQxRecoveryStore::Remove() {
    QMutexLocker locker(&mutex_);
    // The generation is bumped before deleting, under the same lock, so any Write still holding
    // the old number fails its second check.
    ++generation_;
    QFile::remove(CopyFile());
}

std::vector<TQxLeftCopy> TQxRecoveryStore::TakeLeftCopies() const {
    std::vector<TQxLeftCopy> left;
    QDir dir(folder_);
    // QDir::Time sorts by modification time, newest first.
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*") + kCopySuffix}, QDir::Files, QDir::Time);
    for (const QFileInfo& info : files) {
        const QString file = info.absoluteFilePath();
        // This process's own copy is passed over, since its lock belongs to this process.
        if (file == CopyFile()) continue;
        auto lock = std::make_unique<QLockFile>(lockFileOf(file));
        // Only a lock whose process is gone counts as stale, however old it is.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) continue;  // its program still runs
        left.push_back({file, std::move(lock)});
    }
    // Temporary files of writes that a crash interrupted are never a copy.
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.tmp")}, QDir::Files)) {
        // The part before the first dot is the writer's base, so "4321-…-0.ab12cd.tmp" maps to
        // "4321-…-0.lock".
        const QString lockName = folder_ + QLatin1Char('/') + info.fileName().section(QLatin1Char('.'), 0, 0) + kLockSuffix;
        const bool ownerTaken = std::any_of(left.begin(), left.end(),
                                            [&](const TQxLeftCopy& copy) { return lockFileOf(copy.file) == lockName; });
        QLockFile owner(lockName);
        owner.setStaleLockTime(0);
        // A lock this scan already holds through `left` is counted as taken rather than tried
        // again. A lock taken here is released when `owner` goes out of scope at the end of the
        // iteration.
        if (ownerTaken || owner.tryLock(0)) QFile::remove(info.absoluteFilePath());
    }
    return left;
}

QByteArray TQxLeftCopy::Read() const {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void TQxLeftCopy::Discard() {
    // The file is deleted before the lock is released, so no other program can claim it in
    // between.
    QFile::remove(file);
    if (lock) lock->unlock();
    lock.reset();
}

QString TQxLeftCopy::SetAside() {
    const QString kept = file.left(file.size() - kCopySuffix.size()) + kSetAsideSuffix;
    // If the rename fails, the copy keeps its name and its lock, and the old name comes back.
    if (!QFile::rename(file, kept)) return file;
    if (lock) lock->unlock();
    lock.reset();
    return kept;
}

void TQxLeftCopy::Release() {
    if (lock) lock->unlock();
    lock.reset();
}
