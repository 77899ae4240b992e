#pragma once
// A second process of this test program, for what only a real crash shows: it runs the session
// named by `mode` (RecoveryChildSession) and says when it is ready to be killed with SIGKILL.

#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>

class RecoveryChild {
public:
    RecoveryChild(const QString& mode, const QList<QPair<QByteArray, QString>>& environment);
    ~RecoveryChild();
    // Starts the child and waits until it is ready; false when it ended or never got ready.
    bool start();
    // SIGKILL, and waits for the end.
    void kill();
    QString output() const { return output_; }
    // Whether the child has a file open in `folder` other than a lock or a finished copy: a write
    // under way.
    bool writingIn(const QString& folder) const;

private:
    QProcess process_;
    QString output_;
};

class QWidget;
// Types `text` as key presses, each character with its own text (Czech letters included).
void typeText(QWidget* target, const QString& text);

// What the child sessions print once there is something to kill them in the middle of.
inline constexpr char kChildReady[] = "RECOVERY-CHILD-READY";
