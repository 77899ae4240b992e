/*
 * Keeps one Measure per paragraph and two prefix arrays, top_ and linesBefore_, one entry longer
 * than the paragraphs and filled lazily. The first unlaid and first unknown paragraphs are found
 * by scanning forward from cached cursors, and sumsValid_ marks how far the sums are current.
 * Edits and new measures only pull these markers back, so later queries carry on from where they
 * stopped.
 */
#include "platform/textlayout/paragraphindex.h"

#include <algorithm>
#include <cmath>

namespace richedit {

void ParagraphIndex::reset(int count) {
    measures_.assign(std::max(0, count), Measure{});
    top_.assign(measures_.size() + 1, 0.0);
    linesBefore_.assign(measures_.size() + 1, 0);
    firstUnlaid_ = 0;
    firstUnknown_ = 0;
    // Entry 0 of each sum is 0 and is always current.
    sumsValid_ = 1;
}

void ParagraphIndex::replace(int first, int removed, int added) {
    first = std::clamp(first, 0, size());
    removed = std::clamp(removed, 0, size() - first);
    added = std::max(0, added);
    const auto at = measures_.begin() + first;
    if (added >= removed) {
        std::fill(at, at + removed, Measure{});
        measures_.insert(at + removed, std::size_t(added - removed), Measure{});
    } else {
        std::fill(at, at + added, Measure{});
        measures_.erase(at + added, at + removed);
    }
    top_.resize(measures_.size() + 1);
    linesBefore_.resize(measures_.size() + 1);
    firstUnlaid_ = std::min(firstUnlaid_, first);
    firstUnknown_ = std::min(firstUnknown_, first);
    // Sums up to entry `first` depend only on paragraphs before it, so they stay valid.
    sumsValid_ = std::min(sumsValid_, first + 1);
}

void ParagraphIndex::set(int paragraph, const Measure& measure) {
    measures_[paragraph] = measure;
    measures_[paragraph].laidOut = true;
    measures_[paragraph].estimated = false;
    sumsValid_ = std::min(sumsValid_, paragraph + 1);
}

void ParagraphIndex::keepAsEstimates(double widthRatio) {
    for (Measure& m : measures_) {
        if (!m.laidOut) continue;
        m.laidOut = false;
        m.estimated = true;
        if (m.lines > 1 && widthRatio > 0) {
            // Lines are divided by the width ratio and the height scales with them: 4 lines at
            // ratio 2 become 2 lines of half the height, and at 0.5 they become 8.
            const int lines = std::max(1, int(std::lround(m.lines / widthRatio)));
            m.height = m.height * float(lines) / float(m.lines);
            m.lines = lines;
        }
    }
    // No paragraph is laid out any more, but estimates count as measured, so firstUnknown_ stays
    // where it is.
    firstUnlaid_ = 0;
    sumsValid_ = 1;
}

int ParagraphIndex::firstUnlaid() const {
    const int n = size();
    while (firstUnlaid_ < n && measures_[firstUnlaid_].laidOut) ++firstUnlaid_;
    return firstUnlaid_;
}

int ParagraphIndex::firstUnknown() const {
    const int n = size();
    // Every paragraph before firstUnlaid() is laid out and so measured, so the scan may start
    // there.
    firstUnknown_ = std::max(firstUnknown_, firstUnlaid());
    while (firstUnknown_ < n && (measures_[firstUnknown_].laidOut || measures_[firstUnknown_].estimated)) ++firstUnknown_;
    return firstUnknown_;
}

void ParagraphIndex::extendSums(int through) const {
    // The sums stop at the first unknown paragraph, which has no measure to add.
    through = std::min(through, firstUnknown());
    for (int i = sumsValid_; i <= through; ++i) {
        top_[i] = top_[i - 1] + measures_[i - 1].height;
        linesBefore_[i] = linesBefore_[i - 1] + measures_[i - 1].lines;
    }
    sumsValid_ = std::max(sumsValid_, through + 1);
}

double ParagraphIndex::top(int paragraph) const {
    extendSums(paragraph);
    return top_[std::min(paragraph, firstUnknown())];
}

int ParagraphIndex::linesBefore(int paragraph) const {
    extendSums(paragraph);
    return linesBefore_[std::min(paragraph, firstUnknown())];
}

int ParagraphIndex::paragraphAtY(double y) const {
    const int measured = firstUnknown();
    if (measured == 0) return 0;
    extendSums(measured);
    // With tops 0, 20 and 50 and y 25, the first top above y is at 2, giving paragraph 1; a y past
    // every top gives the last measured paragraph, a negative y gives 0.
    const auto it = std::upper_bound(top_.begin(), top_.begin() + measured, y);
    return std::max(0, int(it - top_.begin()) - 1);
}

int ParagraphIndex::paragraphOfLine(int line) const {
    const int laid = firstUnlaid();
    extendSums(laid);
    // Lines past the laid-out prefix are not summed yet, so such a line has no paragraph.
    if (line < 0 || line >= linesBefore_[laid]) return -1;
    const auto it = std::upper_bound(linesBefore_.begin(), linesBefore_.begin() + laid, line);
    return int(it - linesBefore_.begin()) - 1;
}

double ParagraphIndex::widestLine() const {
    float widest = 0;
    // Estimated paragraphs count too, with the width from their earlier layout.
    for (const Measure& m : measures_)
        if (m.laidOut || m.estimated) widest = std::max(widest, m.width);
    return widest;
}

}  // namespace richedit
