#pragma once
// Where a paragraph's lines go: every layout of a paragraph's lines sets them through this.

#include <QTextBlockFormat>
#include <QTextLine>

#include <utility>

namespace richedit {

// How a paragraph's lines are set: their widths, indents and the advance from one line to the next.
struct LineSetter {
    QTextBlockFormat format;
    qreal available = 0;  // the width between the paragraph's indents
    // Sets `line` (the paragraph's first when `first`) with its top `y` below the top of the lines
    // before it; returns the advance to the next line and widens `widest` to the line's text.
    qreal set(QTextLine& line, bool first, qreal y, qreal& widest) const;
    // The advance to the next line after a line of `height`, and where the line's own box sits in it.
    std::pair<qreal, qreal> advance(qreal height) const;
};

}  // namespace richedit
