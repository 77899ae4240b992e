// qlxconv IN OUT.pdf: the document printed as the print preview prints it, on the PDF printer.
#include "tests/printing/pagedocument.h"
#include "tests/printing/pdfcheck.h"
#include "tests/support/files.h"
#include "tests/support/testregistry.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestQlxconvPdf : public QObject {
    Q_OBJECT

private slots:
    void printsThePages() {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("dopis.txt"));
        QStringList lines;
        for (int i = 1; i <= 90; ++i) lines << QStringLiteral("Řádek %1 žluťoučký kůň").arg(i);
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(lines.join(QStringLiteral("\r\n")).toUtf8());
        file.close();
        const QString out = dir.filePath(QStringLiteral("dopis.pdf"));
        QCOMPARE(run({in, out}), 0);
        QCOMPARE(pdfcheck::pageCount(out), 2);
        QVERIFY(pdfcheck::pageText(out, 1).startsWith(QStringLiteral("Řádek 1 žluťoučký kůň Řádek 2")));
        QVERIFY(pdfcheck::pageText(out, 2).endsWith(QStringLiteral("Řádek 90 žluťoučký kůň")));
        // Every line is text of one page only: the lines at a page's edges are not drawn clipped
        // onto the neighbouring page.
        QList<int> numbers;
        const QRegularExpression line(QStringLiteral("Řádek (\\d+) "));
        for (int page = 1; page <= 2; ++page)
            for (const QRegularExpressionMatch& m : line.globalMatch(pdfcheck::pageText(out, page) + u' '))
                numbers << m.captured(1).toInt();
        QCOMPARE(numbers.size(), 90);
        for (int i = 0; i < numbers.size(); ++i) QCOMPARE(numbers[i], i + 1);
        QCOMPARE(pdfcheck::pageSize(out).toSize(), QSize(595, 842));  // A4, the PDF printer's paper
    }

    // A document without text (only drawings, equations) is one blank page, as other programs print it.
    void emptyDocumentIsOneBlankPage() {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("prazdny.rtf"));
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1\\ansi{\\*\\do\\dobxpage\\dobypage\\dprect\\dpx0\\dpy0\\dpxsize1000\\dpysize1000}}");
        file.close();
        const QString out = dir.filePath(QStringLiteral("prazdny.pdf"));
        QCOMPARE(run({in, out}), 0);
        QCOMPARE(pdfcheck::pageCount(out), 1);
        QCOMPARE(pdfcheck::pageText(out, 1), QString());
    }

    // The file's margins and page breaks, each line once, labels at text size.
    void keepsTheDocumentsPage() {
        QTemporaryDir dir;
        const pagedocument::Document document =
            pagedocument::build(30, "\\paperw11906\\paperh16838\\margl2268\\margr1134\\margt1701\\margb1418", {10, 12});
        const QString in = qxtest::writeFile(dir.filePath(QStringLiteral("zprava.rtf")), document.rtf);
        const QString out = dir.filePath(QStringLiteral("zprava.pdf"));
        QCOMPARE(run({in, out}), 0);
        QCOMPARE(pagedocument::check(out, document, 113.4, 85.05, 56.7, 70.9), QString());
        const QStringList starts = pdfcheck::pageStarts(out);
        QVERIFY(starts.contains(pagedocument::token(10 * 40 + 1)));
        QVERIFY(starts.contains(pagedocument::token(12 * 40 + 1)));
    }

private:
    static int run(const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral(QX_BUILD_DIR "/qlxconv"), arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return -1;
        return process.exitCode();
    }
};

QX_REGISTER_TEST(TestQlxconvPdf)
#include "tst_qlxconvpdf.moc"
