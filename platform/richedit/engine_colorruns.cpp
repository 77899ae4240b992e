// Colouring many ranges at once without an undo step (syntax colouring of a whole document).
#include "platform/richedit/engine.h"
#include "platform/richedit/engine_private.h"

#include <QTextCursor>

namespace richedit {

// Each run is clamped to the document: a run starting at -5 with length 10 colours 0 to 5, and
// empty runs are skipped. All the merges share one edit block.
void Engine::colorRuns(const ColorRun* runs, int count) {
    if (!runs || count <= 0 || !d->wholeDocument()) return;
    const int length = d->length();
    QTextCursor c(d->doc);
    c.beginEditBlock();
    QTextCharFormat f;
    for (int i = 0; i < count; ++i) {
        const int from = std::clamp(runs[i].start, 0, length);
        const int to = std::clamp(runs[i].start + runs[i].length, from, length);
        if (from == to) continue;
        const std::uint32_t ref = runs[i].colorRef;
        // colorRef keeps red in its low byte, then green, then blue: 0x0000FF gives red.
        f.setForeground(QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF)));
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        c.mergeCharFormat(f);
    }
    c.endEditBlock();
    viewport()->update();
}

}  // namespace richedit
