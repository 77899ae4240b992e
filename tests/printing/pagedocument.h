#pragma once
// A document for checking printed pages: numbered words ("ř0001", "ř0002", …) in numbered list
// items and justified paragraphs whose bold and italic runs cross line ends, with the page words and
// page breaks a test asks for; and the checks a printed PDF of it must pass.

#include "tests/printing/pdfcheck.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cmath>

namespace pagedocument {

inline QString token(int n) {
    return QStringLiteral("ř%1").arg(n, 4, 10, QLatin1Char('0'));
}

struct Document {
    QByteArray rtf;
    int words = 0;  // tokens 1..words, each once, in order
};

// `paragraphs` paragraphs of 40 words each; every third a numbered list item. `pageWords` go into
// the document's header; a \page precedes each paragraph (0-based) of `breaksBefore`.
inline Document build(int paragraphs, const QByteArray& pageWords = {}, const QSet<int>& breaksBefore = {}) {
    Document d;
    QByteArray body;
    for (int p = 0; p < paragraphs; ++p) {
        if (breaksBefore.contains(p)) body += "\\page\r\n";
        const bool listItem = p % 3 == 2;
        body += listItem ? "\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent360{\\pntxta.}}\\fi-360\\li720\\sa120\\fs24 "
                         : "\\pard\\qj\\sa120\\fs24 ";
        for (int w = 0; w < 40; ++w) {
            if (!listItem && w == 5) body += "{\\b ";
            if (!listItem && w == 24) body += "{\\i ";
            // \u345? is ř: written the way other programs write what their code page lacks
            body += "\\u345?" + token(++d.words).mid(1).toLatin1();
            if (!listItem && (w == 19 || w == 33)) body += "}";
            body += w == 39 ? "" : " ";
        }
        body += "\\par\r\n";
    }
    d.rtf = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}" + pageWords + "\r\n" + body + "}";
    return d;
}

// What is wrong with the PDF at `path` as a print of `document` (empty: nothing): every token once
// and in order, every word inside the margins (points) of its page, each list label as tall as the
// text beside it (within 15 %).
inline QString check(const QString& path, const Document& document, double left, double top, double right, double bottom) {
    QList<QSizeF> sizes;
    const QList<pdfcheck::Word> words = pdfcheck::words(path, &sizes);
    if (words.isEmpty()) return QStringLiteral("no words in %1").arg(path);
    int expected = 0;
    const QRegularExpression label(QStringLiteral("^\\d+\\.$"));
    constexpr double kTolerance = 1.5;  // points: glyph boxes against line boxes
    for (const pdfcheck::Word& w : words) {
        const QSizeF page = sizes.value(w.page - 1);
        if (w.box.left() < left - kTolerance || w.box.top() < top - kTolerance || w.box.right() > page.width() - right + kTolerance ||
            w.box.bottom() > page.height() - bottom + kTolerance)
            return QStringLiteral("\"%1\" on page %2 at %3,%4-%5,%6 is outside the margins")
                .arg(w.text).arg(w.page).arg(w.box.left()).arg(w.box.top()).arg(w.box.right()).arg(w.box.bottom());
        if (label.match(w.text).hasMatch()) {
            for (const pdfcheck::Word& text : words) {
                if (text.page != w.page || std::abs(text.box.bottom() - w.box.bottom()) > 2 || label.match(text.text).hasMatch())
                    continue;
                if (std::abs(w.box.height() - text.box.height()) > 0.15 * text.box.height())
                    return QStringLiteral("label \"%1\" on page %2 is %3 pt tall beside text of %4 pt")
                        .arg(w.text).arg(w.page).arg(w.box.height()).arg(text.box.height());
                break;
            }
            continue;
        }
        if (w.text != token(++expected))
            return QStringLiteral("\"%1\" on page %2 where %3 was due").arg(w.text).arg(w.page).arg(token(expected));
    }
    if (expected != document.words) return QStringLiteral("%1 of %2 words printed").arg(expected).arg(document.words);
    return {};
}

inline double pointsOfTwips(int twips) {
    return twips / 20.0;
}

}  // namespace pagedocument
