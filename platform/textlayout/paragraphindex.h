#pragma once
// The measures of a document's paragraphs in paragraph order (height, display lines, widest line),
// with running sums of heights and lines over the paragraphs measured from the top. A paragraph
// is laid out (its measure is exact), estimated (it keeps the measure of an earlier width, scaled to
// the new one, until it is laid out again) or unknown (no measure). The sums reach as far as the
// first unknown paragraph; they are exact as far as the first paragraph that is not laid out.

#include <vector>

namespace richedit {

class ParagraphIndex {
public:
    struct Measure {
        float height = 0;
        float width = 0;  // the widest line, for a document that does not wrap
        int lines = 1;
        bool laidOut = false;
        bool estimated = false;  // an earlier width's measure standing in until it is laid out
    };

    int size() const { return int(measures_.size()); }
    // `count` paragraphs, none laid out.
    void reset(int count);
    // Paragraphs [first, first + removed) were replaced by `added` paragraphs that are not laid out.
    void replace(int first, int removed, int added);
    void set(int paragraph, const Measure& measure);
    // Every laid-out paragraph becomes estimated, its lines and height scaled for text that wraps
    // `widthRatio` times as wide as before (a paragraph of one line keeps it).
    void keepAsEstimates(double widthRatio);
    const Measure& at(int paragraph) const { return measures_[paragraph]; }

    // The first paragraph that is not laid out, and the first that is unknown (size() when none is).
    int firstUnlaid() const;
    int firstUnknown() const;
    bool complete() const { return firstUnlaid() == size(); }

    // Top of `paragraph` and display lines before it, over the measured prefix (exact when every
    // paragraph before it is laid out).
    double top(int paragraph) const;
    int linesBefore(int paragraph) const;
    // Height of the measured prefix [0, firstUnknown()) and lines of the laid-out prefix [0, firstUnlaid()).
    double measuredHeight() const { return top(firstUnknown()); }
    int laidOutLines() const { return linesBefore(firstUnlaid()); }
    // Among the measured prefix: the paragraph holding y (the last one for y below it); among the
    // laid-out prefix: the paragraph holding display line `line` (-1 when the prefix has fewer lines).
    int paragraphAtY(double y) const;
    int paragraphOfLine(int line) const;
    double widestLine() const;  // over the laid-out paragraphs

private:
    void extendSums(int through) const;  // sums valid for entries 0..through

    std::vector<Measure> measures_;
    mutable int firstUnlaid_ = 0;         // no paragraph before it is unlaid
    mutable int firstUnknown_ = 0;        // no paragraph before it is unknown
    mutable std::vector<double> top_;     // top_[i]: height of paragraphs before i
    mutable std::vector<int> linesBefore_;
    mutable int sumsValid_ = 1;           // entries of top_/linesBefore_ that are current
};

}  // namespace richedit
