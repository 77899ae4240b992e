// qlxbench_launch: the whole process as the user sees it. Starts the real quillex binary on a private
// X display (Xvfb) with a document on the command line and measures, from just before the process
// is started, the first painted frame of the main window, the end of reading and the complete layout,
// with the resident memory at each; the program writes these moments when QUILLEX_STARTUP_STAMPS is
// set. Documents: none, a 1000-page document with pictures, one table of 20,000 rows and 1,000,000
// short paragraphs. Beside them, AbiWord's and LibreOffice's conversion of the same file to text when
// they are installed. Medians of a few runs; nothing asserts the figures.
//
//   qlxbench_launch [runs [--without-others]]     (default: 3 runs; needs Xvfb)
//   QLXBENCH_DOCS=dir keeps the generated documents there (for profiling a launch by hand).
#include "bench/docgen.h"
#include "bench/external.h"

#include "documents/QxRichEditStrings.h"
#include "editing/QxRichEdit.h"
#include "platform/application.h"
#include "platform/richedit/engine.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

long long monotonicUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A private X server for the runs, ended with the bench.
class PrivateDisplay {
public:
    bool start() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) return false;
        // -displayfd: the server picks a free display and writes its number to our pipe.
        server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server_.waitForStarted(5000)) return false;
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(10000)) number += server_.readAllStandardOutput();
        number = number.trimmed();
        if (number.isEmpty()) return false;
        name_ = QStringLiteral(":") + QString::fromLatin1(number);
        return true;
    }
    ~PrivateDisplay() {
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        if (!server_.waitForFinished(3000)) server_.kill();
        server_.waitForFinished(1000);
    }
    QString name() const { return name_; }

private:
    QProcess server_;
    QString name_;
};

// One launch: milliseconds from the start to each stamp, and the resident memory at it.
struct Launch {
    std::map<QByteArray, double> ms;
    std::map<QByteArray, long> kb;
};

// The program's copy in a folder of its own, so its configuration and log land there.
bool copyProgram(const QString& buildDir, const QString& into) {
    if (!QFile::copy(buildDir + QStringLiteral("/quillex"), into + QStringLiteral("/quillex"))) return false;
    QDir().mkpath(into + QStringLiteral("/bin"));
    const QDir bin(buildDir + QStringLiteral("/bin"));
    for (const QString& name : bin.entryList(QDir::Files)) QFile::copy(bin.filePath(name), into + QStringLiteral("/bin/") + name);
    return true;
}

// Starts the program with `document` (none when empty) and reads its stamps until the layout is
// complete (or `lastStamp` came, or the time ran out), then ends it.
std::optional<Launch> launch(const QString& programDir, const QString& display, const QString& document, const QByteArray& lastStamp) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QUILLEX_STARTUP_STAMPS"), QStringLiteral("1"));
    // Recovery copies of a run that is ended go to the program's folder, not the user's.
    env.insert(QStringLiteral("XDG_STATE_HOME"), programDir + QStringLiteral("/state"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(programDir);
    QStringList arguments;
    if (!document.isEmpty()) arguments << document;
    const long long started = monotonicUs();
    program.start(programDir + QStringLiteral("/quillex"), arguments);
    if (!program.waitForStarted(10000)) return std::nullopt;
    Launch result;
    QByteArray pending;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!result.ms.count(lastStamp) && std::chrono::steady_clock::now() < deadline) {
        if (!program.waitForReadyRead(1000) && program.state() == QProcess::NotRunning) break;
        pending += program.readAllStandardError();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> words = pending.left(end).split(' ');
            pending.remove(0, end + 1);
            if (words.size() != 4 || words[0] != "quillex-stamp") continue;
            result.ms[words[1]] = (words[2].toLongLong() - started) / 1000.0;
            result.kb[words[1]] = words[3].toLong();
        }
    }
    program.terminate();
    if (!program.waitForFinished(5000)) program.kill();
    program.waitForFinished(2000);
    if (!result.ms.count("first-paint")) return std::nullopt;
    return result;
}

double median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Row {
    double firstPaint = -1;
    double loaded = -1;
    double layout = -1;
    long kb = 0;
};

Row measure(const QString& programDir, const QString& display, const QString& document, int runs) {
    std::vector<double> paints, loads, layouts;
    long kb = 0;
    // A document too small to need the background layout stamps no layout end: the first paint closes the run then.
    for (int i = 0; i < runs; ++i) {
        const std::optional<Launch> l = launch(programDir, display, document, "layout-complete");
        if (!l) continue;
        paints.push_back(l->ms.at("first-paint"));
        if (l->ms.count("loaded")) loads.push_back(l->ms.at("loaded"));
        if (l->ms.count("layout-complete")) {
            layouts.push_back(l->ms.at("layout-complete"));
            kb = std::max(kb, l->kb.at("layout-complete"));
        } else {
            kb = std::max(kb, l->kb.at("first-paint"));
        }
    }
    return {median(paints), median(loads), median(layouts), kb};
}

void print(const char* label, const Row& row, double emptyStart) {
    const auto ms = [](double v) { return v < 0 ? QStringLiteral("        –") : QStringLiteral("%1").arg(v, 9, 'f', 1); };
    std::printf("  %-40s first paint %s ms (%4.2f x empty)   read %s ms   layout complete %s ms   %5ld MB\n", label,
                qPrintable(ms(row.firstPaint)), emptyStart > 0 ? row.firstPaint / emptyStart : 0.0, qPrintable(ms(row.loaded)),
                qPrintable(ms(row.layout)), row.kb / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    const int runs = argc > 1 ? std::max(0, atoi(argv[1])) : 3;  // 0: only write the documents
    const bool withOthers = !(argc > 2 && QByteArray(argv[2]) == "--without-others");

    const QString buildDir = QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).canonicalFilePath();
    QTemporaryDir work;
    const QString programDir = work.filePath(QStringLiteral("program"));
    QDir().mkpath(programDir);
    if (!copyProgram(buildDir, programDir)) {
        std::fprintf(stderr, "qlxbench_launch: no %s/quillex (build it first)\n", qPrintable(buildDir));
        return 1;
    }
    PrivateDisplay display;
    if (!display.start()) {
        std::fprintf(stderr, "qlxbench_launch: Xvfb could not be started\n");
        return 1;
    }

    // The documents, as the other benches generate them.
    const QString docs = qEnvironmentVariableIsEmpty("QLXBENCH_DOCS") ? work.path() : qEnvironmentVariable("QLXBENCH_DOCS");
    const QString doc1000 = docs + QStringLiteral("/doc1000.rtf");
    {
        TQxRichEdit source;
        source.SetLines(std::make_unique<TQxRichEditStrings>(source));
        docgen::Options options;
        options.pages = 1000;
        options.pictureEvery = 20;
        docgen::build(source.HandleNeeded(), options);
        source.Lines()->SaveFile(doc1000);
    }
    const QString table = docs + QStringLiteral("/table20000.rtf");
    const QString million = docs + QStringLiteral("/short1000000.rtf");
    if (!docgen::writeTableRowsRtf(table, 20000) || !docgen::writeShortParagraphsRtf(million, 1000000)) return 1;
    if (runs == 0) return 0;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    std::printf("qlxbench_launch: the quillex process on display %s, launch to stamps; medians of %d runs\n\n",
                qPrintable(display.name()), runs);
    const Row empty = measure(programDir, display.name(), {}, runs);
    print("no document", empty, empty.firstPaint);
    struct Case {
        const char* label;
        QString path;
    };
    const Case cases[] = {{"doc1000 (1000 pages, pictures)", doc1000}, {"one table of 20,000 rows", table},
                          {"1,000,000 short paragraphs", million}};
    for (const Case& c : cases) {
        const Row row = measure(programDir, display.name(), c.path, runs);
        print(qPrintable(QStringLiteral("%1 (%2 MB)").arg(QString::fromLatin1(c.label)).arg(QFileInfo(c.path).size() / 1048576.0, 0, 'f', 1)),
              row, empty.firstPaint);
        if (!withOthers) continue;
        qputenv("DISPLAY", display.name().toLocal8Bit());
        const bench::ExternalTimes other = bench::convertToTextElsewhere(c.path, work.path(), runs);
        if (other.abiword >= 0)
            std::printf("  %-40s %9.1f ms to text: our first paint %.1f x sooner\n", "  AbiWord", other.abiword,
                        other.abiword / row.firstPaint);
        if (other.libreoffice >= 0)
            std::printf("  %-40s %9.1f ms to text: our first paint %.1f x sooner\n", "  LibreOffice", other.libreoffice,
                        other.libreoffice / row.firstPaint);
    }
    return 0;
}
