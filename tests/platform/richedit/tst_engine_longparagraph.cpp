// Editing inside one long paragraph: after any edit, the engine's display lines, positions, drawing
// and pages are exactly those of an engine that reads the edited document from scratch; and a long
// paragraph lays out line for line as its pieces do as short paragraphs. The long paragraph mixes
// the things that move line breaks (format runs, tabs, forced line breaks, a run without blanks
// longer than a line) under the paragraph formats that change breaking and spacing.
#include "tests/platform/richedit/engine_fixture.h"
#include "tests/support/testregistry.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace richedit;
using namespace enginetest;

namespace {

// ---- the document ------------------------------------------------------------------------------

// Paragraph formats that matter to line breaking and line positions, as RTF paragraph controls.
QByteArray paragraphShape(const QString& name) {
    if (name == u"left") return "\\ql";
    if (name == u"justified indented" || name == u"justified without tabs") return "\\qj\\fi-567\\li1134\\ri851\\sb240\\sa180";
    if (name == u"exactly") return "\\qj\\fi425\\sl-320\\slmult0";
    if (name == u"at least") return "\\ql\\sl400\\slmult0\\sb120";
    if (name == u"multiple") return "\\qj\\sl360\\slmult1\\sa240";
    qFatal("unknown paragraph shape");
    return {};
}

// About `characters` characters of Czech prose in one paragraph of the given shape, between a short
// paragraph above and two below. Bold, larger, superscript and serif runs, tabs at the paragraph's
// tab stops, a forced line break every few hundred words and a long run without blanks.
QByteArray longParagraphDocument(const QString& shape, int characters) {
    static const QStringList words = QStringLiteral(
        "příliš žluťoučký kůň úpěl ďábelské ódy a v lese se ozývalo hlasité bučení krav které "
        "nikdo nečekal když starosta obce Frýdek-Místek otevíral nový úřad s dlouhou chodbou plnou "
        "úředníků čtoucích noviny o počasí na horách kde sněží již od října").split(u' ');
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 DejaVu Sans;}"
                     "{\\f1\\froman\\fcharset238 DejaVu Serif;}}\n"
                     "\\pard\\plain\\f0\\fs22 " +
                     rtfText(QStringLiteral("Úvodní odstavec před dlouhým odstavcem.")) + "\\par\n\\pard" +
                     paragraphShape(shape) + "\\tx2268\\tx4536\\tx6804\\plain\\f0\\fs22 ";
    int length = 0;
    for (int i = 0; length < characters; ++i) {
        QString word = words[(i * 7 + i / words.size()) % words.size()];
        if (i == 40 || i % 1500 == 700) {
            // an address with no blank in it, longer than any line
            word = QStringLiteral("https://www.příklad.cz/");
            for (int k = 0; k < 12; ++k) word += QStringLiteral("adresář-%1/podadresář_").arg(k);
        }
        const QByteArray escaped = rtfText(word);
        if (i % 37 == 5) rtf += "{\\b " + escaped + "}";
        else if (i % 53 == 9) rtf += "{\\fs36 " + escaped + "}";
        else if (i % 71 == 3) rtf += escaped + "{\\super 2}";
        else if (i % 61 == 30) rtf += "{\\f1\\i " + escaped + "}";
        else rtf += escaped;
        length += int(word.size()) + 1;
        if (i % 97 == 50 && shape != u"justified without tabs") rtf += "\\tab ";
        else if (i % 410 == 200) rtf += "\\line ";
        else rtf += ' ';
    }
    rtf += "\\par\n\\pard\\plain\\f0\\fs22 " + rtfText(QStringLiteral("Odstavec za dlouhým odstavcem.")) +
           "\\par\n\\pard\\plain\\f0\\fs22 " + rtfText(QStringLiteral("Poslední řádek.")) + "}";
    return rtf;
}

QString filler(int characters) {
    QString text;
    for (int i = 0; text.size() < characters; ++i) {
        text += i % 9 == 4 ? QStringLiteral("vložený") : QStringLiteral("text");
        text += i % 150 == 149 ? u'\v' : u' ';
    }
    return text;
}

QByteArray rtfOf(Engine& engine) {
    QByteArray out;
    EDITSTREAM stream = streamInto(out);
    engine.streamOut(SF_RTF, stream);
    return out;
}

// ---- the edits ---------------------------------------------------------------------------------

// A place in the long paragraph, found on the engine as it stands when the edit comes.
enum class Anchor {
    None,
    ParagraphStart,
    LineStart,        // the first character of the paragraph's middle line (or one `lines` from it)
    LineMiddle,       // half way along that line
    LineEnd,          // after the last character of that line before its blanks
    LowerLineMiddle,  // half way along a line three quarters down the paragraph
    ForcedBreak,      // the forced line break nearest the middle of the paragraph
    UnbrokenRun,      // the middle of the longest run without blanks
    ParagraphEnd,     // before the paragraph mark
};

struct Place {
    Anchor anchor = Anchor::None;
    int offset = 0;  // characters from the anchor
    int lines = 0;   // display lines from the middle line
};

struct Step {
    enum Action { Type, Key, Paste, Enlarge } action = Type;
    Place from;
    Place to;  // the selection's other end; Anchor::None: none
    QString text;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    int times = 1;
};
using Script = QList<Step>;

Step step(Step::Action action, Place from, Place to = {}) {
    Step s;
    s.action = action;
    s.from = from;
    s.to = to;
    return s;
}
Step type(Place at, const QString& text) {
    Step s = step(Step::Type, at);
    s.text = text;
    return s;
}
Step keyOn(Place from, Place to, Qt::Key key, int times = 1, Qt::KeyboardModifiers modifiers = {}) {
    Step s = step(Step::Key, from, to);
    s.key = key;
    s.times = times;
    s.modifiers = modifiers;
    return s;
}
Step key(Place at, Qt::Key k, int times = 1) { return keyOn(at, {}, k, times); }
Step paste(Place from, Place to, const QString& text) {
    Step s = step(Step::Paste, from, to);
    s.text = text;
    return s;
}
Step enlarge(Place from, Place to) { return step(Step::Enlarge, from, to); }
Step undo() { return keyOn({}, {}, Qt::Key_Z, 1, Qt::ControlModifier); }

QTextBlock longParagraph(const Engine& e) { return e.document()->findBlockByNumber(1); }

int lineEndBeforeBlanks(const Engine& e, int line) {
    const int start = e.lineIndex(line);
    int end = start + e.lineLength(start);
    while (end > start && e.getTextRange(end - 1, end) == u" ") --end;
    return end;
}

int resolve(const Engine& e, Place place) {
    const QTextBlock block = longParagraph(e);
    const int begin = block.position();
    const int end = begin + block.length() - 1;
    const int first = e.exLineFromChar(begin);
    const int last = e.exLineFromChar(end);
    const int middle = std::clamp((first + last) / 2 + place.lines, first, last);
    const QString text = block.text();
    auto middleOf = [&](int line) { return e.lineIndex(line) + e.lineLength(e.lineIndex(line)) / 2; };
    int at = begin;
    switch (place.anchor) {
    case Anchor::None:
    case Anchor::ParagraphStart: at = begin; break;
    case Anchor::LineStart: at = e.lineIndex(middle); break;
    case Anchor::LineMiddle: at = middleOf(middle); break;
    case Anchor::LineEnd: at = lineEndBeforeBlanks(e, middle); break;
    case Anchor::LowerLineMiddle: at = middleOf((first + 3 * last) / 4); break;
    case Anchor::ParagraphEnd: at = end; break;
    case Anchor::ForcedBreak: {
        int best = -1;
        for (qsizetype i = text.indexOf(QChar::LineSeparator); i >= 0; i = text.indexOf(QChar::LineSeparator, i + 1))
            if (best < 0 || std::abs(i - text.size() / 2) < std::abs(best - text.size() / 2)) best = int(i);
        if (best < 0) qFatal("the long paragraph has no forced line break");
        at = begin + best;
        break;
    }
    case Anchor::UnbrokenRun: {
        int bestStart = 0;
        int bestLength = 0;
        for (int i = 0, runStart = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != u' ' && text[i] != u'\t' && text[i] != QChar::LineSeparator) continue;
            if (i - runStart > bestLength) bestStart = runStart, bestLength = i - runStart;
            runStart = i + 1;
        }
        at = begin + bestStart + bestLength / 2;
        break;
    }
    }
    return at + place.offset;
}

// Typing as the keyboard does it: one key event with its text per character.
void typeText(Engine& e, const QString& text) {
    for (QChar c : text) {
        if (c == u'\t') QTest::keyClick(&e, Qt::Key_Tab);
        else QTest::sendKeyEvent(QTest::Click, &e, c == u' ' ? Qt::Key_Space : Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void apply(Engine& e, const Step& step) {
    if (step.from.anchor != Anchor::None) {
        const int from = resolve(e, step.from);
        e.setSel(from, step.to.anchor == Anchor::None ? from : resolve(e, step.to));
    }
    switch (step.action) {
    case Step::Type: typeText(e, step.text); break;
    case Step::Key:
        for (int i = 0; i < step.times; ++i) QTest::keyClick(&e, step.key, step.modifiers);
        break;
    case Step::Paste: e.replaceSel(step.text, true); break;
    case Step::Enlarge: {
        CHARFORMAT2 big = charFormat(CFM_SIZE | CFM_BOLD, CFE_BOLD);
        big.yHeight = 560;
        e.setCharFormat(SCF_SELECTION, big);
        break;
    }
    }
}

// Backspace at the start of a line and a word typed at the end of another, on every third line
// from 30 above the middle line to 30 below: some fall on the edges between the pieces a long
// paragraph's layout may be kept in, wherever those are.
Script joinsAndWords() {
    Script script;
    for (int line = -30; line <= 30; line += 3) {
        script << (line % 2 ? key({Anchor::LineStart, 0, line}, Qt::Key_Backspace)
                            : type({Anchor::LineEnd, 0, line}, QStringLiteral(" úl")));
    }
    return script;
}

// ---- comparing two engines ---------------------------------------------------------------------

struct LineRecord {
    int start = 0;
    int length = 0;
    int lineOfStart = 0;
    QString text;
    QPoint startPos, middlePos, endPos;
    bool operator==(const LineRecord&) const = default;
};

QString describe(const LineRecord& r) {
    auto point = [](QPoint p) { return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y()); };
    return QStringLiteral("start %1 length %2 line-of-start %3 at %4 middle %5 end %6 text \"%7\"")
        .arg(r.start)
        .arg(r.length)
        .arg(r.lineOfStart)
        .arg(point(r.startPos), point(r.middlePos), point(r.endPos),
             r.text.size() > 60 ? r.text.left(28) + QStringLiteral(" … ") + r.text.right(28) : r.text);
}

std::vector<LineRecord> linesOf(const Engine& e) {
    std::vector<LineRecord> lines;
    const int count = e.getLineCount();
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        LineRecord r;
        r.start = e.lineIndex(i);
        r.length = e.lineLength(r.start);
        r.lineOfStart = e.exLineFromChar(r.start);
        r.text = e.getLine(i, 1 << 20);
        r.startPos = e.posFromChar(r.start);
        r.middlePos = e.posFromChar(r.start + r.length / 2);
        r.endPos = e.posFromChar(r.start + r.length);
        lines.push_back(std::move(r));
    }
    return lines;
}

void scrollTo(Engine& e, int x, int y) {
    e.horizontalScrollBar()->setValue(x);
    e.verticalScrollBar()->setValue(y);
}

QString firstDifference(const QString& a, const QString& b) {
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return QStringLiteral("lengths %1 and %2, first difference at %3: \"%4\" vs \"%5\"")
        .arg(a.size())
        .arg(b.size())
        .arg(i)
        .arg(a.mid(i, 30), b.mid(i, 30));
}

// The first line, position, hit or paragraph span where `edited` and `fresh` differ; empty when
// they agree in all of them.
QString engineDifference(Engine& edited, Engine& fresh) {
    const QString editedText = text(edited);
    const QString freshText = text(fresh);
    if (editedText != freshText) return QStringLiteral("the text read back differs: ") + firstDifference(editedText, freshText);
    scrollTo(edited, 0, 0);
    scrollTo(fresh, 0, 0);
    const std::vector<LineRecord> ours = linesOf(edited);
    const std::vector<LineRecord> theirs = linesOf(fresh);
    for (std::size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i)
        if (ours[i] != theirs[i])
            return QStringLiteral("display line %1 of %2 differs:\n  edited: %3\n  fresh:  %4")
                .arg(i)
                .arg(theirs.size())
                .arg(describe(ours[i]), describe(theirs[i]));
    if (ours.size() != theirs.size())
        return QStringLiteral("%1 display lines, a fresh engine has %2").arg(ours.size()).arg(theirs.size());

    // The spans of every paragraph, as the engine's own line store holds them.
    QTextBlock mine = edited.document()->begin();
    QTextBlock other = fresh.document()->begin();
    for (; mine.isValid() && other.isValid(); mine = mine.next(), other = other.next()) {
        const auto a = edited.paragraphLines(mine);
        const auto b = fresh.paragraphLines(other);
        std::size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
        if (a.size() != b.size() || i != a.size())
            return QStringLiteral("paragraph %1: %2 lines vs %3, first different span %4: (%5,%6) vs (%7,%8)")
                .arg(mine.blockNumber())
                .arg(a.size())
                .arg(b.size())
                .arg(i)
                .arg(i < a.size() ? a[i].first : -1)
                .arg(i < a.size() ? a[i].second : -1)
                .arg(i < b.size() ? b[i].first : -1)
                .arg(i < b.size() ? b[i].second : -1);
    }

    // Hits: points across some lines find the same characters.
    const int width = edited.viewport()->width();
    for (std::size_t i = 0; i < theirs.size(); i += 5) {
        for (int x : {2, width / 3, width * 2 / 3, width - 2}) {
            const QPoint p(x, theirs[i].startPos.y() + 2);
            if (edited.charFromPos(p) != fresh.charFromPos(p))
                return QStringLiteral("the point (%1,%2) on display line %3 hits %4, on a fresh engine %5")
                    .arg(p.x())
                    .arg(p.y())
                    .arg(i)
                    .arg(edited.charFromPos(p))
                    .arg(fresh.charFromPos(p));
        }
    }

    // The whole height and the end, once both are completely laid out.
    edited.completeLayout();
    fresh.completeLayout();
    const QPoint end = edited.posFromChar(edited.getTextLength());
    const QPoint freshEnd = fresh.posFromChar(fresh.getTextLength());
    if (edited.verticalScrollBar()->maximum() != fresh.verticalScrollBar()->maximum() || end != freshEnd)
        return QStringLiteral("the document is %1 px high and ends at (%2,%3), on a fresh engine %4 px and (%5,%6)")
            .arg(edited.verticalScrollBar()->maximum())
            .arg(end.x())
            .arg(end.y())
            .arg(fresh.verticalScrollBar()->maximum())
            .arg(freshEnd.x())
            .arg(freshEnd.y());
    return {};
}

constexpr int kWidth = 600;
constexpr int kHeight = 400;

// The long paragraph of the given shape, laid out completely (as a document the user has been reading).
std::unique_ptr<Engine> laidOutDocument(const QString& shape, int characters, int zoom = 100) {
    auto engine = engineWithRtf(longParagraphDocument(shape, characters), kWidth, kHeight);
    if (zoom != 100) engine->setZoom(zoom, 100);
    engine->completeLayout();
    return engine;
}

// An engine of the same size and zoom that read `edited`'s document from scratch.
std::unique_ptr<Engine> freshReading(Engine& edited) {
    auto fresh = makeEngine(kWidth, kHeight);
    int numerator = 0;
    int denominator = 0;
    edited.getZoom(numerator, denominator);
    fresh->setZoom(numerator, denominator);
    EDITSTREAM in = streamFrom(rtfOf(edited));
    fresh->streamIn(SF_RTF, in);
    return fresh;
}

// A piece of the long paragraph, lines [first, last) of it, as a paragraph of its own: the same
// text and formats, its first line indented as the piece's lines are.
std::unique_ptr<Engine> pieceAsParagraph(Engine& e, const std::vector<std::pair<int, int>>& lines, int first, int last) {
    const int begin = longParagraph(e).position();
    const int from = begin + lines[first].first;
    const int to = last < int(lines.size()) ? begin + lines[last].first : begin + longParagraph(e).length() - 1;
    e.setSel(from + 1, from + 1);
    PARAFORMAT2 format = e.getParaFormat();
    e.setSel(from, to);
    QByteArray rtf;
    EDITSTREAM out = streamInto(rtf);
    e.streamOut(SF_RTF | SFF_SELECTION, out);
    auto piece = engineWithRtf(rtf, kWidth, kHeight);
    format.dwMask |= PFM_STARTINDENT | PFM_OFFSET | PFM_SPACEBEFORE;
    format.dxStartIndent += format.dxOffset;
    format.dxOffset = 0;
    piece->setSel(0, -1);
    piece->setParaFormat(format);
    return piece;
}

// Page starts of format-range over the whole document on a 6 × 4 inch page at 96 dpi.
std::vector<int> pageStarts(Engine& e) {
    QImage page(6 * 96, 4 * 96, QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(96 / 0.0254));
    page.setDotsPerMeterY(qRound(96 / 0.0254));
    QPainter painter(&page);
    std::vector<int> starts{0};
    const int length = e.getTextLength();
    while (starts.back() < length && starts.size() < 2000) {
        page.fill(Qt::white);
        const int next = formatPage(e, painter, &page, {0, 0, 6 * 1440, 4 * 1440}, starts.back());
        if (next <= starts.back()) break;
        starts.push_back(next);
    }
    return starts;
}

// Where two grabbed views differ first, as a message; empty when they are the same.
QString pictureDifference(const QImage& a, const QImage& b, const Engine& e) {
    if (a.size() != b.size())
        return QStringLiteral("the views differ in size: %1×%2 and %3×%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("first different pixel (%1,%2), on the character %3 of display line %4")
                    .arg(x)
                    .arg(y)
                    .arg(e.charFromPos(QPoint(x, y)))
                    .arg(e.exLineFromChar(e.charFromPos(QPoint(x, y))));
    return {};
}

}  // namespace

Q_DECLARE_METATYPE(Script)

class EngineLongParagraphTest : public QObject {
    Q_OBJECT
private slots:
    void editsGiveTheLinesOfAFreshLayout_data();
    void editsGiveTheLinesOfAFreshLayout();
    void editsDrawAsAFreshLayout_data();
    void editsDrawAsAFreshLayout();
    void editsPaginateAsAFreshLayout_data();
    void editsPaginateAsAFreshLayout();
    void longParagraphLaysOutAsItsPieces_data();
    void longParagraphLaysOutAsItsPieces();
    void rightToLeftWordsKeepTheParagraphsDirection();
    void unusualParagraphsKeepTheirLines_data();
    void unusualParagraphsKeepTheirLines();

private:
    static void addEditColumns();
    static void addEdits(const QString& shape, bool all, int zoom = 100);
};

void EngineLongParagraphTest::addEditColumns() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<Script>("script");
}

// The edits of one paragraph shape at a zoom; `all` false: those that move breaks in the most ways.
void EngineLongParagraphTest::addEdits(const QString& shape, bool all, int zoom) {
    const Place start{Anchor::ParagraphStart};
    const Place lineStart{Anchor::LineStart};
    const Place lineMiddle{Anchor::LineMiddle};
    const Place lineEnd{Anchor::LineEnd};
    const Place end{Anchor::ParagraphEnd};
    const Place forcedBreak{Anchor::ForcedBreak};
    const Place lower{Anchor::LowerLineMiddle};
    const QList<std::pair<const char*, Script>> core = {
        {"type a word in the middle of a line", {type(lineMiddle, QStringLiteral("žluťoučký "))}},
        {"Backspace at a line start joins two words", {key(lineStart, Qt::Key_Backspace)}},
        {"shorten the first word of a line", {key(lineStart, Qt::Key_Delete, 4)}},
        {"delete across a forced line break", {keyOn({Anchor::ForcedBreak, -6}, {Anchor::ForcedBreak, 6}, Qt::Key_Delete)}},
        {"replace many lines with a short text",
         {paste(lineStart, {Anchor::LineStart, 6000}, QStringLiteral("krátký text"))}},
        {"several edits one after another",
         {type(lower, QStringLiteral("ó")), key(lineStart, Qt::Key_Backspace), type(start, QStringLiteral("Nově ")), undo(),
          type(end, QStringLiteral(" a dost"))}},
    };
    const QList<std::pair<const char*, Script>> more = {
        {"type a character at the paragraph start", {type(start, QStringLiteral("x"))}},
        {"type a word at the paragraph start", {type(start, QStringLiteral("Úvodem "))}},
        {"type a space at a line start", {type(lineStart, QStringLiteral(" "))}},
        {"type a character in the middle of a line", {type(lineMiddle, QStringLiteral("ř"))}},
        {"type a space in the middle of a line", {type(lineMiddle, QStringLiteral(" "))}},
        {"type a character at a line end", {type(lineEnd, QStringLiteral("ů"))}},
        {"type a word at a line end", {type(lineEnd, QStringLiteral(" úpěnlivě"))}},
        {"type a tab in the middle of a line", {type(lineMiddle, QStringLiteral("\t"))}},
        {"type at the paragraph end", {type(end, QStringLiteral(" Konec."))}},
        {"type inside the run without blanks", {type({Anchor::UnbrokenRun}, QStringLiteral("ab"))}},
        {"Backspace at the paragraph start joins paragraphs", {key(start, Qt::Key_Backspace)}},
        {"Delete at the paragraph start", {key(start, Qt::Key_Delete)}},
        {"Backspace in the middle of a line", {key(lineMiddle, Qt::Key_Backspace)}},
        {"Delete in the middle of a line", {key(lineMiddle, Qt::Key_Delete)}},
        {"Backspace at a line end", {key(lineEnd, Qt::Key_Backspace)}},
        {"Delete at a line end", {key(lineEnd, Qt::Key_Delete)}},
        {"Delete at a line start", {key(lineStart, Qt::Key_Delete)}},
        {"Backspace at the paragraph end", {key(end, Qt::Key_Backspace)}},
        {"Delete at the paragraph end joins paragraphs", {key(end, Qt::Key_Delete)}},
        {"delete the end of the line above", {keyOn({Anchor::LineEnd, -4, -1}, {Anchor::LineEnd, 0, -1}, Qt::Key_Delete)}},
        {"Backspace removes a forced line break", {key({Anchor::ForcedBreak, 1}, Qt::Key_Backspace)}},
        {"insert a forced line break in a line", {paste(lineMiddle, lineMiddle, QStringLiteral("\v"))}},
        {"Enter splits the paragraph", {key(lineMiddle, Qt::Key_Return)}},
        {"paste a run without blanks longer than a line", {paste(lineMiddle, lineMiddle, QString(300, u'ž'))}},
        {"replace a short range with thousands of characters",
         {paste({Anchor::LineMiddle, -3}, {Anchor::LineMiddle, 3}, filler(5000))}},
        {"delete almost everything", {keyOn({Anchor::ParagraphStart, 15}, {Anchor::ParagraphEnd, -15}, Qt::Key_Delete)}},
        {"make a word larger", {enlarge({Anchor::LineMiddle, -2}, {Anchor::LineMiddle, 2})}},
        {"undo a large replacement",
         {paste(lineStart, {Anchor::LineStart, 4000}, QStringLiteral("pár slov")), undo()}},
        {"join and lengthen lines all over the middle", joinsAndWords()},
        {"edits at three places",
         {type(lower, QStringLiteral("ěšč")), key(forcedBreak, Qt::Key_Delete), type(lineEnd, QStringLiteral(" ah")),
          key(start, Qt::Key_Delete, 3)}},
    };
    const QString prefix = zoom == 100 ? shape : QStringLiteral("%1 at %2 %").arg(shape).arg(zoom);
    for (const auto& [name, script] : core)
        QTest::addRow("%s: %s", qPrintable(prefix), name) << shape << zoom << script;
    if (!all) return;
    for (const auto& [name, script] : more)
        QTest::addRow("%s: %s", qPrintable(prefix), name) << shape << zoom << script;
}

void EngineLongParagraphTest::editsGiveTheLinesOfAFreshLayout_data() {
    addEditColumns();
    addEdits(QStringLiteral("left"), true);
    addEdits(QStringLiteral("justified indented"), true);
    // Qt lays out a justified paragraph with tabs whole; one without is held in pieces.
    addEdits(QStringLiteral("justified without tabs"), true);
    addEdits(QStringLiteral("exactly"), true);
    addEdits(QStringLiteral("at least"), true);
    addEdits(QStringLiteral("multiple"), true);
    addEdits(QStringLiteral("left"), false, 150);
    addEdits(QStringLiteral("justified indented"), false, 75);
}

void EngineLongParagraphTest::editsGiveTheLinesOfAFreshLayout() {
    QFETCH(QString, shape);
    QFETCH(int, zoom);
    QFETCH(Script, script);
    auto edited = laidOutDocument(shape, 24000, zoom);
    for (qsizetype i = 0; i < script.size(); ++i) {
        apply(*edited, script[i]);
        const QString difference = engineDifference(*edited, *freshReading(*edited));
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("after edit %1 of %2: %3").arg(i + 1).arg(script.size()).arg(difference)));
    }
}

void EngineLongParagraphTest::editsDrawAsAFreshLayout_data() {
    addEditColumns();
    addEdits(QStringLiteral("left"), false);
    addEdits(QStringLiteral("justified indented"), false);
    addEdits(QStringLiteral("justified without tabs"), false);
    addEdits(QStringLiteral("justified indented"), false, 150);
}

void EngineLongParagraphTest::editsDrawAsAFreshLayout() {
    QFETCH(QString, shape);
    QFETCH(int, zoom);
    QFETCH(Script, script);
    auto editedEngine = laidOutDocument(shape, 9000, zoom);
    for (const Step& step : script) apply(*editedEngine, step);
    auto freshEngine = freshReading(*editedEngine);
    Engine& edited = *editedEngine;
    Engine& fresh = *freshEngine;
    edited.completeLayout();
    fresh.completeLayout();
    QCoreApplication::processEvents();  // a scroll bar comes and goes on the event loop, as it does for the user
    // The same selection in both, and no caret: neither has the focus.
    fresh.exSetSel(edited.exGetSel());
    edited.clearFocus();
    fresh.clearFocus();
    QVERIFY(!edited.hasFocus() && !fresh.hasFocus());
    // Where the edit left the view, then every view from the top to the bottom.
    std::vector<int> views{edited.verticalScrollBar()->value()};
    for (int y = 0; y < edited.verticalScrollBar()->maximum(); y += edited.verticalScrollBar()->pageStep()) views.push_back(y);
    views.push_back(edited.verticalScrollBar()->maximum());
    for (int y : views) {
        scrollTo(edited, 0, y);
        scrollTo(fresh, 0, y);
        QCOMPARE(fresh.verticalScrollBar()->value(), edited.verticalScrollBar()->value());
        const QImage ours = edited.viewport()->grab().toImage();
        const QImage theirs = fresh.viewport()->grab().toImage();
        const QString difference = pictureDifference(ours, theirs, edited);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("scrolled to %1: %2").arg(y).arg(difference)));
    }
}

void EngineLongParagraphTest::editsPaginateAsAFreshLayout_data() {
    addEditColumns();
    addEdits(QStringLiteral("left"), false);
    addEdits(QStringLiteral("multiple"), false, 150);
}

void EngineLongParagraphTest::editsPaginateAsAFreshLayout() {
    QFETCH(QString, shape);
    QFETCH(int, zoom);
    QFETCH(Script, script);
    auto edited = laidOutDocument(shape, 24000, zoom);
    pageStarts(*edited);  // the pages before the edit, cached
    for (const Step& step : script) apply(*edited, step);
    const std::vector<int> after = pageStarts(*edited);
    auto fresh = freshReading(*edited);
    QCOMPARE(text(*fresh), text(*edited));
    const std::vector<int> expected = pageStarts(*fresh);
    QVERIFY(expected.size() > 5);
    QCOMPARE(expected.back(), fresh->getTextLength());
    for (std::size_t i = 0; i < std::min(after.size(), expected.size()); ++i)
        QVERIFY2(after[i] == expected[i], qPrintable(QStringLiteral("page %1 starts at %2, on a fresh engine at %3")
                                                         .arg(i + 1)
                                                         .arg(after[i])
                                                         .arg(expected[i])));
    QCOMPARE(after.size(), expected.size());
}

void EngineLongParagraphTest::longParagraphLaysOutAsItsPieces_data() {
    QTest::addColumn<QString>("shape");
    for (const char* shape : {"left", "justified indented", "justified without tabs", "exactly", "at least", "multiple"}) QTest::newRow(shape) << shape;
}

// Breaking lines looks only at the text since the line's start: every piece of the long paragraph
// that starts after a blank or a forced line break lays out as the same text does on its own, with
// the same breaks, positions and line pitch. This holds however the engine keeps a long paragraph.
void EngineLongParagraphTest::longParagraphLaysOutAsItsPieces() {
    QFETCH(QString, shape);
    auto e = laidOutDocument(shape, 24000);
    const QTextBlock block = longParagraph(*e);
    const auto lines = e->paragraphLines(block);
    const QString text = block.text();
    const int begin = block.position();
    QVERIFY(lines.size() > 200);
    e->setSel(begin + 1, begin + 1);
    const bool justified = e->getParaFormat().wAlignment == PFA_JUSTIFY;
    const int pieceLines = 23;
    int pieces = 0;
    for (int first = 1; first < int(lines.size()); first += pieceLines) {
        // A piece starts where the line before it ended at a blank or a forced line break, not
        // inside a run without blanks.
        while (first < int(lines.size()) && !QStringLiteral(" \t\x2028").contains(text[lines[first].first - 1])) ++first;
        if (first >= int(lines.size())) break;
        const int last = std::min<int>(first + pieceLines, int(lines.size()));
        auto piece = pieceAsParagraph(*e, lines, first, last);
        ++pieces;
        const QTextBlock pieceBlock = piece->document()->begin();
        const auto pieceSpans = piece->paragraphLines(pieceBlock);
        QVERIFY2(int(pieceSpans.size()) >= last - first,
                 qPrintable(QStringLiteral("lines %1 to %2 lay out in %3 lines on their own").arg(first).arg(last).arg(pieceSpans.size())));
        const int offset = lines[first].first;
        const QPoint origin = e->posFromChar(begin + offset);
        const QPoint pieceOrigin = piece->posFromChar(0);
        for (int i = first; i < last; ++i) {
            const auto [start, length] = lines[i];
            const auto [pieceStart, pieceLength] = pieceSpans[i - first];
            const QPoint at = e->posFromChar(begin + start) - QPoint(0, origin.y());
            const QPoint pieceAt = piece->posFromChar(pieceStart) - QPoint(0, pieceOrigin.y());
            // The line's last character; on a justified piece's own last line, which is not stretched,
            // its first.
            const int lastChar = i + 1 == last && justified ? 0 : std::max(0, length - 1);
            const QPoint end = e->posFromChar(begin + start + lastChar) - QPoint(0, origin.y());
            const QPoint pieceEnd = piece->posFromChar(pieceStart + lastChar) - QPoint(0, pieceOrigin.y());
            // Positions are whole pixels counted from the top, so a line's distance from the piece's
            // first line may round one pixel apart.
            auto near = [](QPoint a, QPoint b) { return a.x() == b.x() && std::abs(a.y() - b.y()) <= 1; };
            QVERIFY2(start - offset == pieceStart && length == pieceLength && near(at, pieceAt) && near(end, pieceEnd),
                     qPrintable(QStringLiteral("display line %1 of the long paragraph (%2, %3) starts at (%4,%5) and ends at "
                                               "(%6,%7); the same text on its own (%8, %9) at (%10,%11) and (%12,%13): \"%14\"")
                                    .arg(i)
                                    .arg(start)
                                    .arg(length)
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(end.x())
                                    .arg(end.y())
                                    .arg(pieceStart + offset)
                                    .arg(pieceLength)
                                    .arg(pieceAt.x())
                                    .arg(pieceAt.y())
                                    .arg(pieceEnd.x())
                                    .arg(pieceEnd.y())
                                    .arg(text.mid(start, length))));
        }
    }
    QVERIFY(pieces * pieceLines > int(lines.size()) * 3 / 4);  // most of the paragraph was compared
}

// A paragraph is read left to right when its first letter is, whatever the words its lines start
// with: a line that starts with a Czech word starts at the left margin even among Hebrew words. Its
// first letter decides for all of it.
void EngineLongParagraphTest::rightToLeftWordsKeepTheParagraphsDirection() {
    const QStringList words = QStringLiteral("příliš žluťoučký kůň úpěl ďábelské ódy a v lese").split(u' ');
    const QString hebrew = QStringLiteral("\u05E9\u05DC\u05D5\u05DD");
    QString text;
    for (int i = 0; text.size() < 20000; ++i) text += (i % 3 == 1 ? hebrew : words[i % words.size()]) + u' ';
    auto e = engineWithRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\\pard\\ql\\plain\\f0\\fs22 " + rtfText(text) + "\\par}",
                           kWidth, kHeight);
    e->completeLayout();
    const QTextBlock block = e->document()->begin();
    const auto lines = e->paragraphLines(block);
    const int left = e->posFromChar(block.position()).x();
    int checked = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const int start = block.position() + lines[i].first;
        if (!text[lines[i].first].isLetter() || text[lines[i].first].script() != QChar::Script_Latin) continue;
        ++checked;
        QVERIFY2(e->posFromChar(start).x() == left, qPrintable(QStringLiteral("display line %1 (\"%2\") starts at x %3, the paragraph at %4")
                                                                   .arg(i)
                                                                   .arg(text.mid(lines[i].first, lines[i].second))
                                                                   .arg(e->posFromChar(start).x())
                                                                   .arg(left)));
    }
    QVERIFY(checked > 100);

    // A Hebrew word typed at its start turns the whole paragraph right to left, not only its first lines.
    e->setSel(block.position(), block.position());
    typeText(*e, hebrew + u' ');
    auto fresh = freshReading(*e);
    QCOMPARE(enginetest::text(*fresh), enginetest::text(*e));
    const QString difference = engineDifference(*e, *fresh);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void EngineLongParagraphTest::unusualParagraphsKeepTheirLines_data() {
    QTest::addColumn<QString>("paragraph");
    QString run;
    for (int i = 0; run.size() < 30000; ++i) run += QStringLiteral("žluťoučký-kůň_%1/").arg(i);
    QTest::newRow("no blank anywhere") << run;
    QString verse;
    for (int i = 0; verse.size() < 20000; ++i) verse += (i % 5 == 0 ? QString() : QStringLiteral("verš %1 ").arg(i)) + QChar::LineSeparator;
    QTest::newRow("short lines and empty ones between forced breaks") << verse;
    QTest::newRow("one word again and again") << QStringLiteral("slovo ").repeated(5000);
}

// A long paragraph with no blank to break at, with empty lines, or with nothing but the same word
// edited at its start, middle and end gives the lines of a fresh reading.
void EngineLongParagraphTest::unusualParagraphsKeepTheirLines() {
    QFETCH(QString, paragraph);
    auto e = engineWithRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\\pard\\plain\\f0\\fs22 " +
                               rtfText(paragraph) + "\\par}",
                           kWidth, kHeight);
    e->completeLayout();
    const int length = e->getTextLength();
    for (const int at : {length - 1, length / 2, 3, length / 3}) {
        e->setSel(at, at);
        typeText(*e, QStringLiteral("ab c"));
        QTest::keyClick(e.get(), Qt::Key_Backspace);
        e->setSel(at / 2, at / 2 + 3);
        QTest::keyClick(e.get(), Qt::Key_Delete);
        auto fresh = freshReading(*e);
        const QString difference = engineDifference(*e, *fresh);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("after editing at %1: %2").arg(at).arg(difference)));
    }
}

QX_REGISTER_TEST(EngineLongParagraphTest)
#include "tst_engine_longparagraph.moc"
