#pragma once
// Shared by the printing tests: documents of numbered lines, and the page breaks the printer's
// layout makes in them inside the document's margins.

#include "editing/QxRichEdit.h"
#include "platform/printer/printer.h"
#include "platform/richedit/engine.h"

#include <QStringList>

namespace printfixture {

// `count` paragraphs "L0001 Příliš žluťoučký kůň", each starting with its own number.
inline void fillLines(TQxRichEdit& editor, int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("L%1 Příliš žluťoučký kůň úpěl ďábelské ódy").arg(i, 4, 10, QLatin1Char('0'));
    editor.SetText(lines.join(QStringLiteral("\r\n")));
}

// How many of those paragraphs fit on one page of the current printer.
inline int linesPerPage(TQxRichEdit& editor) {
    platform::Printer& printer = platform::printer();
    const platform::DeviceCaps caps = platform::deviceCaps(*printer.Handle());
    richedit::Engine& engine = editor.HandleNeeded();
    richedit::FORMATRANGE range;
    range.hdcTarget = printer.Handle();
    // The printed area: inside the document's margins, within the printable area.
    const richedit::PageSettings page = engine.pageSettings();
    const QRect area = platform::textArea(caps, QMargins(page.marginLeft, page.marginTop, page.marginRight, page.marginBottom));
    const auto twipsX = [&](int x) { return int(qint64(x) * 1440 / caps.logPixelsX); };
    const auto twipsY = [&](int y) { return int(qint64(y) * 1440 / caps.logPixelsY); };
    range.rc = {twipsX(area.left()), twipsY(area.top()), twipsX(area.right() + 1), twipsY(area.bottom() + 1)};
    range.rcPage = range.rc;
    range.chrg = {0, -1};
    const int next = engine.formatRange(&range, false);
    engine.formatRange(nullptr, false);
    return int(engine.getTextRange(0, next).count(QLatin1Char('\r')));
}

}  // namespace printfixture
