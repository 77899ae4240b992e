#pragma once
// The folder of recovery copies ($XDG_STATE_HOME/quillex/recovery) and this program's own copy in
// it. Several programs may run at once: each writes only its own copy, which carries its process id
// and is held by a lock file for as long as the program runs, so that a copy is offered back only
// when the program that wrote it is gone.

#include <QByteArray>
#include <QLockFile>
#include <QMutex>
#include <QString>

#include <memory>
#include <vector>

// A copy left by a program that no longer runs, locked by this program while it decides about it.
struct TQxLeftCopy {
    QString file;
    std::unique_ptr<QLockFile> lock;

    QByteArray Read() const;  // empty when it cannot be read
    // Deletes the copy and its lock.
    void Discard();
    // Keeps the copy under a name the folder scan passes over, so that it is reported only once;
    // returns that name.
    QString SetAside();
    // Lets the copy go untouched, to be offered again at a later start.
    void Release();
};

class TQxRecoveryStore {
public:
    // $XDG_STATE_HOME/quillex/recovery, ~/.local/state/quillex/recovery when the variable is unset.
    static QString DefaultFolder();

    explicit TQxRecoveryStore(const QString& folder = DefaultFolder());
    ~TQxRecoveryStore();
    TQxRecoveryStore(const TQxRecoveryStore&) = delete;
    TQxRecoveryStore& operator=(const TQxRecoveryStore&) = delete;

    QString Folder() const { return folder_; }
    QString CopyFile() const;

    // The number of the copy a later Write belongs to; Remove starts a new one. May be called from
    // any thread.
    quint64 Generation() const;
    // Replaces this program's copy with `bytes`: written to a temporary file, flushed to the disk and
    // renamed over the copy, so that a crash at any point leaves the previous copy whole. Nothing is
    // written when the copy was removed since `generation`. False when it could not be written.
    bool Write(const QByteArray& bytes, quint64 generation);
    // Deletes this program's copy; a write still under way is not committed.
    void Remove();

    // The copies of programs that no longer run, each locked for this program, newest file first.
    std::vector<TQxLeftCopy> TakeLeftCopies() const;

private:
    QString folder_;
    QString base_;  // the copy's and the lock's name without extension
    std::unique_ptr<QLockFile> lock_;
    mutable QMutex mutex_;
    quint64 generation_ = 0;
};
