/*
 * Derives a table row's cell columns from its paragraph's tab characters and paragraph format
 * record, converting twips to layout units. tableRowOf cuts the text at every tab into cells and
 * gives the first cTabCount cells the record's right edges. It spreads the rest over the remaining
 * width, then shifts the row right if it starts left of zero. cellOf and cellAtX are binary
 * searches that rely on cells following text order, and on each cell starting at the previous
 * one's right edge.
 */
#include "platform/textlayout/tablerow.h"

#include "platform/richtext/records.h"
#include "platform/richtext/textformat.h"

#include <QTextBlockFormat>

#include <algorithm>

namespace richedit {

namespace {
constexpr qreal kNarrowestCell = 8;  // layout units: a cell never collapses to nothing
}

qreal TableCell::textLeft() const { return left + gap; }

// At least 1, so a cell no wider than twice its gap still has a width to lay out in.
qreal TableCell::textWidth() const { return std::max<qreal>(1, right - left - 2 * gap); }

// Cells lie in order of their characters and columns: both searches halve.
int TableRow::cellOf(int position) const {
    // Finds the first cell whose `to` is at or after `position`, so a tab at `to` belongs to the
    // cell it ends; a position past every cell falls to the last.
    const auto it = std::lower_bound(cells.begin(), cells.end(), position,
                                     [](const TableCell& cell, int p) { return cell.to < p; });
    return it == cells.end() ? int(cells.size()) - 1 : int(it - cells.begin());
}

int TableRow::cellAtX(qreal x) const {
    // Finds the first cell whose right edge lies beyond x: an x exactly on an edge goes to the
    // cell on its right, and one past the row goes to the last cell.
    const auto it = std::upper_bound(cells.begin(), cells.end(), x,
                                     [](qreal at, const TableCell& cell) { return at < cell.right; });
    return it == cells.end() ? int(cells.size()) - 1 : int(it - cells.begin());
}

QList<QStringView> forcedLines(QStringView text, bool tableRow) {
    QList<QStringView> lines;
    qsizetype from = 0;
    // Running to text.size() inclusive appends the piece after the last break, so "a", a
    // separator, "b" gives two pieces and empty text gives one empty piece.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != QChar::LineSeparator && !(tableRow && text[i] == u'\t')) continue;
        lines.append(text.mid(from, i - from));
        from = i + 1;
    }
    return lines;
}

TableRow tableRowOf(const QTextBlock& block, qreal textWidth) {
    const QTextBlockFormat format = block.blockFormat();
    const PARAFORMAT2 pf = paraFormatFrom(format);
    TableRow row;
    const QString text = block.text();
    int from = 0;
    // n tabs give n+1 cells; "a\tb" gives cells [0, 1) and [2, 3).
    for (int i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\t') continue;
        TableCell cell;
        cell.from = from;
        cell.to = i;
        row.cells.append(cell);
        from = i + 1;
    }

    const qreal left = pf.dxStartIndent / kTwipsPerLayoutPixel;
    // A negative offset in the record counts as no gap.
    const qreal gap = std::max(0, pf.dxOffset) / kTwipsPerLayoutPixel;
    // The clamp keeps indexing rgxTabs within its MAX_TAB_STOPS entries.
    const int edges = std::clamp<int>(pf.cTabCount, 0, MAX_TAB_STOPS);
    qreal x = left;
    const int count = int(row.cells.size());
    for (int i = 0; i < count; ++i) {
        TableCell& cell = row.cells[i];
        cell.left = x;
        if (i < edges) {
            // The record's edges are positions, not widths.
            cell.right = pf.rgxTabs[std::size_t(i)] / kTwipsPerLayoutPixel;
        } else {
            // Cells beyond the record's edges share what is left of the line.
            const qreal share = (textWidth - x) / (count - i);
            // Example: textWidth 600, x 200 and two cells left give each a width of 200; no share
            // is less than 32.
            cell.right = x + std::max(share, kNarrowestCell * 4);
        }
        // Keeps right edges rising left to right, which cellAtX's search needs.
        cell.right = std::max(cell.right, cell.left + kNarrowestCell);
        // The gap may not eat the whole cell.
        cell.gap = std::min(gap, (cell.right - cell.left - 1) / 2);
        x = cell.right;
    }
    // row.left() is the first cell's left, the start indent; a negative indent shifts every cell
    // right by its size.
    const qreal shift = std::max<qreal>(0, -row.left());
    for (TableCell& cell : row.cells) {
        cell.left += shift;
        cell.right += shift;
    }

    // Under any other rule the height stays 0 and the text decides it.
    if (pf.bLineSpacingRule == LS_ATLEAST || pf.bLineSpacingRule == LS_EXACTLY) {
        row.height = pf.dyLineSpacing / kTwipsPerLayoutPixel;
        row.exactHeight = pf.bLineSpacingRule == LS_EXACTLY;
    }
    row.spaceBefore = pf.dySpaceBefore / kTwipsPerLayoutPixel;
    row.spaceAfter = pf.dySpaceAfter / kTwipsPerLayoutPixel;
    row.borders = pf.wBorders;
    row.borderWidth = pf.wBorderWidth / kTwipsPerLayoutPixel;
    return row;
}

}  // namespace richedit
