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

// The words of `block` worth checking, each with the language of its run; none of detected links
// or of link fields. Only those around the characters [from, to) of the block when given: a long
// paragraph is not scanned whole for the few lines on screen.
std::vector<Word> checkableWords(const QTextBlock& block, int from = 0, int to = -1) {
    std::vector<Word> words;
    const QString blockText = block.text();
    constexpr int kMargin = 64;
    int first = std::max(0, from - kMargin);
    int last = to < 0 ? int(blockText.size()) : std::min(int(blockText.size()), to + kMargin);
    while (first > 0 && !blockText[first - 1].isSpace()) --first;  // whole addresses and words
    while (last < blockText.size() && !blockText[last].isSpace()) ++last;
    const QStringView text = QStringView(blockText).mid(first, last - first);
    std::vector<spelling::ScannedWord> scanned = spelling::scanWords(text);
    if (scanned.empty()) return words;
    std::vector<richedit::TextSpan> urls = richedit::findUrls(text);
    for (auto& w : scanned) w.start += first;
    for (auto& url : urls) url.start += first;
    struct Run {
        int start, end, lcid;
        bool link;
    };
    std::vector<Run> runs;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        const int start = fragment.position() - block.position();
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
        words.push_back({{block.position() + w.start, block.position() + end}, blockText.mid(w.start, w.length), runs[run].lcid});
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
    for (const spelling::ScannedWord& w : spelling::scanWords(block.text()))
        if (w.start <= offset && offset <= w.start + w.length)
            return CHARRANGE{block.position() + w.start, block.position() + w.start + w.length};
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
            if (!checker_.ready(word.lcid)) WaitForDictionary(word.lcid);  // marked once it is loaded
            else if (!checker_.isCorrect(word.text, word.lcid)) marks.push_back(word.range);
        }
    }
    return marks;
}

void TSpellMarker::RestartBackground() {
    if (!Checking()) return;
    // What is on screen first, then on to the end and round from the start.
    backgroundBlock_ = engine_->document()->findBlock(engine_->charFromPos(QPoint(0, 0))).blockNumber();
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
    const QTextDocument* doc = engine_->document();
    QElapsedTimer clock;
    clock.start();
    while (backgroundLeft_ > 0 && clock.elapsed() < kSliceMilliseconds) {
        if (backgroundBlock_ >= doc->blockCount()) backgroundBlock_ = 0;
        const std::vector<Word> words = checkableWords(doc->findBlockByNumber(backgroundBlock_));
        for (const Word& word : words) {
            if (checker_.ready(word.lcid)) continue;
            WaitForDictionary(word.lcid);
            return;
        }
        for (const Word& word : words) checker_.isCorrect(word.text, word.lcid);
        ++backgroundBlock_;
        --backgroundLeft_;
    }
    if (backgroundLeft_ <= 0) backgroundTimer_.stop();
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
    const QStringList suggestions = checker_.suggestions(misspelling->word, misspelling->lcid, kMaxSuggestions);
    for (const QString& suggestion : suggestions) {
        QAction* action = add(suggestion, "spellSuggestion");
        QFont bold = action->font();
        bold.setBold(true);
        action->setFont(bold);
        connect(action, &QAction::triggered, this, [this, m = *misspelling, suggestion] { Replace(m, suggestion); });
    }
    if (suggestions.isEmpty()) add(QStringLiteral("(Žádné návrhy)"), "spellNoSuggestion")->setEnabled(false);
    if (words_) {
        connect(add(QStringLiteral("Přidat do slovníku"), "spellAdd"), &QAction::triggered, this,
                [this, word = misspelling->word] { Accept(word, true); });
    }
    connect(add(QStringLiteral("Ignorovat vše"), "spellIgnore"), &QAction::triggered, this,
            [this, word = misspelling->word] { Accept(word, false); });
    auto* separator = new QAction(menuItems_);
    separator->setSeparator(true);
    menu->insertAction(before, separator);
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
