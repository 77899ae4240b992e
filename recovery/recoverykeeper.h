#pragma once
// Keeps this program's recovery copy up to date while the document has unsaved changes: a copy at
// most `Interval()` seconds after the first change since the last one, never more often, never when
// nothing changed. Typing never waits for a copy: the document is taken in short slices between
// events (slices a later edit touches are taken again), and the copy is converted and written on a
// thread of its own.

#include "documents/QxDocumentFormat.h"
#include "platform/richtext/fragment.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QTextDocument;
class TQxRecoveryStore;
struct TQxRecoverySnapshot;

// What the keeper reads of the document's owner.
class TQxRecoverySource {
public:
    virtual ~TQxRecoverySource() = default;
    virtual const QTextDocument* RecoveryDocument() = 0;  // null: nothing to copy now
    virtual bool RecoveryModified() = 0;                  // whether there is unsaved work
    virtual QString RecoveryPath() = 0;                   // empty for an unnamed document
    virtual TQxDocumentFormat RecoveryFormat() = 0;
    virtual int RecoveryCaret() = 0;
};

class TQxRecoveryKeeper : public QObject {
    Q_OBJECT
public:
    TQxRecoveryKeeper(std::unique_ptr<TQxRecoverySource> source, std::unique_ptr<TQxRecoveryStore> store,
                      QObject* parent = nullptr);
    // The program's normal end: its copy goes with it.
    ~TQxRecoveryKeeper() override;

    TQxRecoveryStore& Store() { return *store_; }

    // Seconds; 0 writes no copies.
    int Interval() const { return interval_; }
    void SetInterval(int seconds);

    // The document changed.
    void NoteChange();
    // The work is safe (saved, or given up by the user): the copy is removed and nothing pending
    // is written.
    void Discard();
    // Takes and writes a copy at once, on this thread; false when it could not be written.
    bool WriteNow();

private:
    void StartCapture();
    void CaptureSlice();
    void ContentsChanged(int position);
    void StopCapture();
    TQxRecoverySnapshot FinishSnapshot();
    void WorkerLoop();

    struct Slice {
        int to = 0;
        richedit::Fragment fragment;
    };

    std::unique_ptr<TQxRecoverySource> source_;
    std::unique_ptr<TQxRecoveryStore> store_;
    int interval_ = 60;
    bool changed_ = false;           // since the last copy was taken
    QTimer due_;                     // the next copy's time
    QTimer slicer_;                  // the next slice of a copy being taken
    QPointer<const QTextDocument> capturing_;
    QMetaObject::Connection watch_;
    std::vector<Slice> slices_;
    int captured_ = 0;               // characters taken so far
    quint64 generation_ = 0;         // of the store, when the copy began

    std::thread worker_;
    std::mutex jobMutex_;
    std::condition_variable jobReady_;
    std::unique_ptr<TQxRecoverySnapshot> job_;
    bool stopping_ = false;
};
