#include "editing/spellmarker.h"

#include "editing/QxRichEdit.h"
#include "platform/errors.h"
#include "platform/spelling/checker.h"
#include "platform/spelling/personalwordlist.h"
#include "platform/spelling/wordscanner.h"
#include "platform/textlayout/linkdetect.h"
#include "platform/richtext/textformat.h"

#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using richedit::CHARRANGE;

namespace {

constexpr int kMaxSuggestions = 5;
constexpr int kSliceMilliseconds = 4;  // a background slice stays well below a frame
constexpr int kLoadPollMilliseconds = 50;  // while a dictionary loads

struct Word {
    CHARRANGE range;  // document positions
    QString text;
    int lcid = 0;
};

// The text of a paragraph around its characters [from, to): a little more on either side, widened
// to blanks so that it holds whole words and addresses. Only the stretch is read, never the whole
// paragraph, which may be a book long. A stretch without blanks longer than kMaxWiden is no prose:
// it is cut there, and the words at a cut are not whole.
struct Stretch {
    int first = 0;  // block offset of text[0]
    QString text;
    bool cutBefore = false;
    bool cutAfter = false;
};

Stretch stretchAround(const QTextBlock& block, int from, int to) {
    constexpr int kMargin = 64;
    constexpr int kMaxWiden = 256;
    const int length = block.length() - 1;
    const int first = std::clamp(from - kMargin, 0, length);
    const int last = std::clamp(to + kMargin, first, length);
    const int readFirst = std::max(0, first - kMaxWiden);
    const int readLast = std::min(length, last + kMaxWiden);
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + readFirst);
    cursor.setPosition(block.position() + readLast, QTextCursor::KeepAnchor);
    const QString read = cursor.selectedText();
    qsizetype f = first - readFirst;
    qsizetype l = last - readFirst;
    while (f > 0 && !read[f - 1].isSpace()) --f;
    while (l < read.size() && !read[l].isSpace()) ++l;
    return {readFirst + int(f), read.mid(f, l - f), f == 0 && readFirst > 0, l == read.size() && readLast < length};
}

// The words of `block` around its characters [from, to) worth checking, each with the language of
// its run; none of detected links or of link fields.
std::vector<Word> checkableWords(const QTextBlock& block, int from, int to) {
    std::vector<Word> words;
    const Stretch stretch = stretchAround(block, from, to);
    std::vector<spelling::ScannedWord> scanned = spelling::scanWords(stretch.text);
    if (scanned.empty()) return words;
    const int first = stretch.first;
    const int last = first + int(stretch.text.size());
    if (stretch.cutBefore && scanned.front().start == 0) scanned.front().checked = false;
    if (stretch.cutAfter && scanned.back().start + scanned.back().length == stretch.text.size()) scanned.back().checked = false;
    std::vector<richedit::TextSpan> urls = richedit::findUrls(stretch.text);
    for (auto& w : scanned) w.start += first;
    for (auto& url : urls) url.start += first;
    struct Run {
        int start, end, lcid;
        bool link;
    };
    std::vector<Run> runs;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = fragment.position() - block.position();
        if (start >= last) break;
        if (start + fragment.length() <= first) continue;
        const QTextCharFormat format = fragment.charFormat();
        const int lcid = format.hasProperty(richedit::PropLcid) ? format.intProperty(richedit::PropLcid) : 0;
        runs.push_back({start, start + fragment.length(), lcid ? lcid : spelling::kCzech, format.isAnchor()});
    }
    std::size_t run = 0;
    for (const spelling::ScannedWord& w : scanned) {
        if (!w.checked) continue;
        const int end = w.start + w.length;
        bool inUrl = false;
        for (const richedit::TextSpan& url : urls) inUrl = inUrl || (w.start < url.start + url.length && url.start < end);
        if (inUrl) continue;
        while (run + 1 < runs.size() && runs[run].end <= w.start) ++run;
        bool link = false;
        for (std::size_t r = run; r < runs.size() && runs[r].start < end; ++r) link = link || runs[r].link;
        if (link || runs.empty()) continue;
        words.push_back({{block.position() + w.start, block.position() + end}, stretch.text.mid(w.start - first, w.length), runs[run].lcid});
    }
    return words;
}

}  // namespace

TSpellMarker::TSpellMarker(TQxRichEdit& editor, spelling::Checker& checker, spelling::PersonalWordList* words)
    : QObject(&editor), editor_(editor), checker_(checker), words_(words) {
    backgroundTimer_.setInterval(0);
    connect(&backgroundTimer_, &QTimer::timeout, this, [this] { BackgroundSlice(); });
    connect(&editor_, &TQxRichEdit::StateChanged, this, [this] { EditorStateChanged(); });
    if (editor_.EngineWindow()) Attach(*editor_.EngineWindow());
}

TSpellMarker::~TSpellMarker() {
    if (engine_ && engine_->markSource() == this) engine_->setMarkSource(nullptr);
    delete menuItems_.data();
}

void TSpellMarker::Attach(richedit::Engine& engine) {
    if (engine_ && engine_ != &engine) {
        engine_->removeEventFilter(this);
        if (engine_->markSource() == this) engine_->setMarkSource(nullptr);
    }
    engine_ = &engine;
    engine.installEventFilter(this);
    engine.setMarkSource(active_ ? this : nullptr);
    revision_ = engine.document()->revision();
    typed_.reset();
    if (active_) RestartBackground();
}

void TSpellMarker::SetActive(bool on) {
    if (on == active_) return;
    active_ = on;
    typed_.reset();
    if (engine_) engine_->setMarkSource(on ? this : nullptr);
    if (on) RestartBackground();
    else backgroundTimer_.stop();
}

void TSpellMarker::SetDocumentFilter(std::function<bool()> isProse) {
    isProse_ = std::move(isProse);
    RestartBackground();
    Repaint();
}

bool TSpellMarker::Checking() const { return active_ && engine_ && (!isProse_ || isProse_()); }

void TSpellMarker::Repaint() const {
    if (engine_) engine_->viewport()->update();
}

bool TSpellMarker::eventFilter(QObject* watched, QEvent* event) {
    // What a key puts into the text or takes out of it is typing: that word waits for the caret.
    if (watched == engine_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        typing_ = !key->text().isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
    }
    return QObject::eventFilter(watched, event);
}

std::optional<CHARRANGE> TSpellMarker::WordAt(int cp) const {
    const QTextBlock block = engine_->document()->findBlock(cp);
    if (!block.isValid()) return std::nullopt;
    const int offset = cp - block.position();
    const Stretch stretch = stretchAround(block, offset, offset);
    for (const spelling::ScannedWord& w : spelling::scanWords(stretch.text)) {
        const int start = block.position() + stretch.first + w.start;
        if (start <= cp && cp <= start + w.length) return CHARRANGE{start, start + w.length};
    }
    return std::nullopt;
}

void TSpellMarker::EditorStateChanged() {
    if (!active_ || !engine_) return;
    const int revision = engine_->document()->revision();
    const CHARRANGE sel = engine_->exGetSel();
    if (revision != revision_) {
        revision_ = revision;
        const bool typed = typing_ && sel.cpMin == sel.cpMax;
        typing_ = false;
        typed_ = typed ? WordAt(sel.cpMax) : std::nullopt;
        // Typing changes one word, which is drawn anew; anything else may bring much new text.
        if (!typed) RestartBackground();
        return;
    }
    if (typed_ && !(sel.cpMin == sel.cpMax && typed_->cpMin <= sel.cpMax && sel.cpMax <= typed_->cpMax)) {
        typed_.reset();
        Repaint();
    }
}

std::vector<CHARRANGE> TSpellMarker::marksIn(int from, int to) {
    std::vector<CHARRANGE> marks;
    if (!Checking()) return marks;
    const QTextDocument* doc = engine_->document();
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() <= to; block = block.next()) {
        for (const Word& word : checkableWords(block, from - block.position(), to - block.position())) {
            if (word.range.cpMax < from || word.range.cpMin > to) continue;
            if (typed_ && typed_->cpMin == word.range.cpMin) continue;
            if (!checker_.ready(word.lcid)) {
                WaitForDictionary(word.lcid);  // marked once it is loaded
            } else if (!checker_.isCorrect(word.text, word.lcid)) {
                marks.push_back(word.range);
                // Its corrections are ready by the time the user asks for them.
                checker_.requestSuggestions(word.text, word.lcid, kMaxSuggestions, nullptr, {});
            }
        }
    }
    return marks;
}

void TSpellMarker::RestartBackground() {
    if (!Checking()) return;
    // What is on screen first, then on to the end and round from the start.
    backgroundBlock_ = engine_->document()->findBlock(engine_->charFromPos(QPoint(0, 0))).blockNumber();
    backgroundOffset_ = 0;
    backgroundLeft_ = engine_->document()->blockCount();
    backgroundTimer_.start();
    // The document's own language is loaded before the user types the first word.
    if (!checker_.ready(spelling::kCzech)) WaitForDictionary(spelling::kCzech);
}

void TSpellMarker::WaitForDictionary(int lcid) {
    waitingFor_ = lcid;
    backgroundTimer_.setInterval(kLoadPollMilliseconds);
    if (!backgroundTimer_.isActive()) backgroundTimer_.start();
}

void TSpellMarker::BackgroundSlice() {
    if (!Checking()) {
        backgroundTimer_.stop();
        return;
    }
    if (waitingFor_) {
        if (!checker_.ready(*waitingFor_)) return;
        // Loaded: what is on screen gets its marks now.
        waitingFor_.reset();
        backgroundTimer_.setInterval(0);
        Repaint();
    }
    // A paragraph goes a stretch at a time, and the slice ends between two words: however long the
    // paragraph, no slice holds up the next key for long.
    constexpr int kStretch = 1024;
    constexpr qint64 kBudget = qint64(kSliceMilliseconds) * 1000000;
    const QTextDocument* doc = engine_->document();
    QElapsedTimer clock;
    clock.start();
    while (backgroundLeft_ > 0) {
        if (backgroundBlock_ >= doc->blockCount()) backgroundBlock_ = 0;
        const QTextBlock block = doc->findBlockByNumber(backgroundBlock_);
        const int length = block.length() - 1;
        const int from = std::min(backgroundOffset_, length);
        const int to = std::min(length, from + kStretch);
        for (const Word& word : checkableWords(block, from, to)) {
            const int start = word.range.cpMin - block.position();
            if (start < from || start >= to) continue;  // the previous or the next stretch's
            if (!checker_.ready(word.lcid)) {
                backgroundOffset_ = start;
                WaitForDictionary(word.lcid);
                return;
            }
            checker_.isCorrect(word.text, word.lcid);
            if (clock.nsecsElapsed() >= kBudget) {
                backgroundOffset_ = word.range.cpMax - block.position();
                return;
            }
        }
        if (to < length) {
            backgroundOffset_ = to;
        } else {
            ++backgroundBlock_;
            backgroundOffset_ = 0;
            --backgroundLeft_;
        }
        if (clock.nsecsElapsed() >= kBudget) return;
    }
    backgroundTimer_.stop();
}

std::optional<TSpellMarker::Misspelling> TSpellMarker::MisspeltWordAt(int cp) {
    if (!Checking()) return std::nullopt;
    const QTextBlock block = engine_->document()->findBlock(cp);
    for (const Word& word : checkableWords(block, cp - block.position(), cp - block.position()))
        if (word.range.cpMin <= cp && cp <= word.range.cpMax && !checker_.isCorrect(word.text, word.lcid))
            return Misspelling{word.range, word.text, word.lcid};
    return std::nullopt;
}

void TSpellMarker::ExtendContextMenu(QMenu* menu, int cp) {
    delete menuItems_.data();
    if (!menu) return;
    const std::optional<Misspelling> misspelling = MisspeltWordAt(cp);
    if (!misspelling) return;
    menuItems_ = new QObject(this);
    QAction* before = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    auto add = [&](const QString& text, const char* name) {
        auto* action = new QAction(text, menuItems_);
        action->setObjectName(QString::fromLatin1(name));
        menu->insertAction(before, action);
        return action;
    };
    // The corrections take a while to compute: until they come, the menu shows that they are coming.
    QAction* searching = add(QStringLiteral("Hledám návrhy…"), "spellSearching");
    searching->setEnabled(false);
    if (words_) {
        connect(add(QStringLiteral("Přidat do slovníku"), "spellAdd"), &QAction::triggered, this,
                [this, word = misspelling->word] { Accept(word, true); });
    }
    connect(add(QStringLiteral("Ignorovat vše"), "spellIgnore"), &QAction::triggered, this,
            [this, word = misspelling->word] { Accept(word, false); });
    auto* separator = new QAction(menuItems_);
    separator->setSeparator(true);
    menu->insertAction(before, separator);

    QPointer<QMenu> shown(menu);
    checker_.requestSuggestions(misspelling->word, misspelling->lcid, kMaxSuggestions, searching,
                                [this, shown, searching, m = *misspelling](const QStringList& suggestions) {
        if (!shown) return;
        for (const QString& suggestion : suggestions) {
            auto* action = new QAction(suggestion, menuItems_);
            action->setObjectName(QStringLiteral("spellSuggestion"));
            QFont bold = action->font();
            bold.setBold(true);
            action->setFont(bold);
            connect(action, &QAction::triggered, this, [this, m, suggestion] { Replace(m, suggestion); });
            shown->insertAction(searching, action);
        }
        if (suggestions.isEmpty()) {
            searching->setText(QStringLiteral("(Žádné návrhy)"));
            searching->setObjectName(QStringLiteral("spellNoSuggestion"));
        } else {
            delete searching;
        }
    });
}

void TSpellMarker::Replace(const Misspelling& misspelling, const QString& replacement) {
    richedit::Engine* engine = engine_;
    if (!engine) return;
    // The menu was built for this text; an edit since then (a timer, an external change) leaves it.
    const int start = misspelling.range.cpMin;
    const QString& word = misspelling.word;
    if (engine->getTextRange(start, misspelling.range.cpMax) != word) return;
    // Only what differs is replaced: new text takes the format of the character before it, which
    // is then the word's own.
    qsizetype same = 0;
    while (same < word.size() && same < replacement.size() && word[same] == replacement[same]) ++same;
    qsizetype tail = 0;
    while (tail < word.size() - same && tail < replacement.size() - same &&
           word[word.size() - 1 - tail] == replacement[replacement.size() - 1 - tail])
        ++tail;
    // One undo step, whatever it takes to keep the format.
    TUndoStep step(editor_);
    std::optional<richedit::CHARFORMAT2> wordFormat;
    if (same == 0) {
        engine->exSetSel({start, start + 1});
        wordFormat = engine->getCharFormat(richedit::SCF_SELECTION);
    }
    engine->exSetSel({start + int(same), misspelling.range.cpMax - int(tail)});
    editor_.SetSelText(replacement.mid(same, replacement.size() - same - tail));
    const int end = start + int(replacement.size());
    if (wordFormat) {
        // The first letter changed: the new one took the format before the word; the word's own
        // format comes back.
        engine->exSetSel({start, start + 1});
        richedit::CHARFORMAT2 taken = engine->getCharFormat(richedit::SCF_SELECTION);
        richedit::CHARFORMAT2 common = *wordFormat;
        richedit::intersectCharFormat(common, taken);
        if (common.dwMask != wordFormat->dwMask) {
            engine->exSetSel({start, end - int(tail)});
            engine->setCharFormat(richedit::SCF_SELECTION, *wordFormat);
        }
    }
    engine->exSetSel({end, end});
    typed_.reset();
    revision_ = engine->document()->revision();
}

void TSpellMarker::Accept(const QString& word, bool remember) {
    checker_.accept(word);
    Repaint();
    if (remember && words_ && !words_->add(word))
        throw platform::EFCreateError(
            QStringLiteral("Cannot write the word list \"%1\".").arg(QDir::toNativeSeparators(words_->path())));
}
