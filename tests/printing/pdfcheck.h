#pragma once
// Reading printed PDF files with poppler's tools, as a user would look at the pages.

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace pdfcheck {

inline QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The number of pages; -1 when the file is not a readable PDF.
inline int pageCount(const QString& path) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(run(QStringLiteral("pdfinfo"), {path}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Size of the first page in points.
inline QSizeF pageSize(const QString& path) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+)"), QRegularExpression::MultilineOption)
            .match(run(QStringLiteral("pdfinfo"), {path}));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

inline QString title(const QString& path) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Title:\\s+(.*)$"), QRegularExpression::MultilineOption)
            .match(run(QStringLiteral("pdfinfo"), {path}));
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

// The text of page `page` (1-based) below `top` points, whitespace-simplified. Text extraction
// ignores clipping: whatever was drawn on the page, seen or not, is read.
inline QString pageText(const QString& path, int page, int top = 0) {
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-x"), QStringLiteral("0"), QStringLiteral("-y"),
                QString::number(top), QStringLiteral("-W"), QStringLiteral("5000"), QStringLiteral("-H"),
                QStringLiteral("5000"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")})
        .simplified();
}

// The first word of every page.
inline QStringList pageStarts(const QString& path) {
    QStringList starts;
    const int pages = pageCount(path);
    for (int page = 1; page <= pages; ++page) starts << pageText(path, page).section(QLatin1Char(' '), 0, 0);
    return starts;
}

// A word as pdftotext finds it: its page (1-based), its box in points from the page's top-left
// corner, and its text.
struct Word {
    int page = 0;
    QRectF box;
    QString text;
};

// Every word of every page, in reading order; the page size comes with each page.
inline QList<Word> words(const QString& path, QList<QSizeF>* pageSizes = nullptr) {
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                                           QStringLiteral("-")});
    static const QRegularExpression item(QStringLiteral(
        "<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
        "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<Word> found;
    int page = 0;
    for (const QRegularExpressionMatch& m : item.globalMatch(html)) {
        if (!m.captured(1).isEmpty()) {
            ++page;
            if (pageSizes) pageSizes->append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
            continue;
        }
        QString text = m.captured(7);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        found.append({page, QRectF(QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()),
                                   QPointF(m.captured(5).toDouble(), m.captured(6).toDouble())),
                      text});
    }
    return found;
}

}  // namespace pdfcheck
