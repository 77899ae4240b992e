/*
 * A text-editing control that wraps an engine window, created on first use and rebuilt whenever a
 * setting needs a new one. Each setting lives in a field of the control; BuildEngineWindow applies
 * them all to a new window, and setters also apply them to the current one when it exists.
 * RecreateWnd carries the document across by streaming it out to memory and back into the new
 * window, and falls back to changing the old window in place. Selection, text, undo and clipboard
 * calls go through HandleNeeded, so any of them creates the window when it is missing.
 */
#include "editing/QxRichEdit.h"
#include "editing/spellmarker.h"

#include "platform/errors.h"
#include "platform/richedit/engine.h"

#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>

#include <cmath>

using namespace richedit;

namespace {

// Change, selection change, resize requests, protected text and links.
constexpr std::uint32_t kEventMask = ENM_CHANGE | ENM_SELCHANGE | ENM_REQUESTRESIZE | ENM_PROTECTED | ENM_LINK;
// Handed to the engine as its text limit when maxLength_ is 0.
constexpr int kUnlimitedText = 0xFFFFFF;
constexpr std::uint32_t kAdvancedTypography = 0x0001;  // TO_ADVANCEDTYPOGRAPHY

// Falls back to 96 without a primary screen and never returns less than 1.
int screenVerticalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? std::max(1, qRound(screen->logicalDotsPerInchY())) : 96;
}

// The callback appends each block whole and reports it all as taken. ok mirrors the stream's error
// code after streamOut, so the returned bytes may be incomplete when ok is false.
QByteArray streamOutToMemory(Engine& engine, std::uint32_t format, bool& ok) {
    QByteArray data;
    EDITSTREAM stream;
    stream.pfnCallback = [&data](char* buffer, int count, int& transferred) -> std::uint32_t {
        data.append(buffer, count);
        transferred = count;
        return 0;
    };
    engine.streamOut(format, stream);
    ok = stream.dwError == 0;
    return data;
}

// The widget that receives the engine's key and focus events.
QWidget* keyTargetOf(Engine& engine) {
    // Follows the focus-proxy chain to its end; with no proxy, the engine itself is the target.
    QWidget* target = &engine;
    while (target->focusProxy()) target = target->focusProxy();
    return target;
}

// Each call copies at most count bytes from offset. Once the data is used up, n and transferred
// are 0, which ends the stream; 10000 bytes read in 4096-byte calls go as 4096, 4096, 1808 and
// then 0.
bool streamInFromMemory(Engine& engine, std::uint32_t format, const QByteArray& data) {
    qsizetype offset = 0;
    EDITSTREAM stream;
    stream.pfnCallback = [&data, &offset](char* buffer, int count, int& transferred) -> std::uint32_t {
        const qsizetype n = std::min<qsizetype>(count, data.size() - offset);
        std::copy_n(data.constData() + offset, n, buffer);
        offset += n;
        transferred = int(n);
        return 0;
    };
    engine.streamIn(format, stream);
    return stream.dwError == 0;
}

}  // namespace

// Only the attribute accessors and stored settings are set up here; the engine window waits for
// HandleNeeded or the first show.
TQxRichEdit::TQxRichEdit(QWidget* parent)
    : QWidget(parent),
      defaultAttributes_(*this, TAttributeKind::Default),
      selAttributes_(*this, TAttributeKind::Selection),
      wordAttributes_(*this, TAttributeKind::Word),
      paragraph_(*this),
      screenLogPixels_(screenVerticalDpi()),
      oleCallback_(MakeObjectCallback()) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
}

TQxRichEdit::~TQxRichEdit() {
    // The engine goes first, while the control it notifies is still whole; the object callback last.
    if (engine_) {
        // Signals are cut before the delete, so nothing the engine emits while dying reaches
        // handlers of the control.
        DisconnectEngine(*engine_);
        engine_->setObjectCallback(nullptr);
        delete engine_.data();
    }
}

// ---- engine window ------------------------------------------------------------------------------

Engine& TQxRichEdit::HandleNeeded() {
    // Built without saved content; the modified flag kept while no window existed carries over to
    // it.
    if (!engine_) {
        engine_ = BuildEngineWindow(std::nullopt);
        engine_->setModify(modified_);
    }
    return *engine_;
}

// Returns null only when content was given and could not be streamed in. In that case the previous
// window becomes current again, along with its focus proxy and key target. On success the previous
// window is left alone, and the caller discards it.
Engine* TQxRichEdit::BuildEngineWindow(const std::optional<SavedContent>& content) {
    auto* engine = new Engine(this);
    engine->setGeometry(rect());
    engine->setWordWrap(wordWrap_);
    ApplyScrollBars(*engine);  // after the wrap, which has its own idea of the horizontal bar
    engine->setHideSelection(hideSelection_);
    ConnectEngine(*engine);
    Engine* previous = engine_;
    engine_ = engine;  // notifications raised while the window is set up see the new window
    setFocusProxy(engine);

    // The toolkit hands the control's font to a new window: it becomes the default format.
    AssignFontToDefaultFormat();
    engine->setEventMask(kEventMask);
    engine->setBackgroundColor(platform::resolveColor(color_, platform::clWindow, palette()));
    // A maximum length of 0 means no limit of the control's own.
    engine->exLimitText(maxLength_ == 0 ? kUnlimitedText : maxLength_);
    ApplyOptions(*engine);
    engine->setAutoUrlDetect(autoUrlDetect_);
    // The engine may settle on another limit; the field keeps what it reports, before
    // TextModeFlags reads it on the next line to choose single or multilevel undo.
    undoLimit_ = engine->setUndoLimit(undoLimit_);
    engine->setTextMode(TextModeFlags(plainText_ ? TextMode::Plain : TextMode::Rich));
    engine->setTypographyOptions(advancedTypography_ ? kAdvancedTypography : 0);
    ApplyObjectSettings(*engine);
    if (content && !streamInFromMemory(*engine, content->format, content->data)) {
        // The copy could not be read back: keep the previous window rather than lose the document.
        DisconnectEngine(*engine);
        delete engine;
        engine_ = previous;
        setFocusProxy(previous);
        if (previous) keyTarget_ = keyTargetOf(*previous);
        return nullptr;
    }
    // Caret at the start, whether or not content was streamed in.
    engine->exSetSel({0, 0});
    if (spellMarker_) spellMarker_->Attach(*engine);
    if (isVisible()) engine->show();
    return engine;
}

void TQxRichEdit::RecreateWnd() {
    if (!engine_) return;
    Engine* old = engine_;
    // These are read from the old window because the engine, not the fields, holds their current
    // values.
    modified_ = old->getModify();
    advancedTypography_ = (old->typographyOptions() & kAdvancedTypography) != 0;
    const bool hadFocus = old->hasFocus() || (KeyTarget() && KeyTarget()->hasFocus());

    SavedContent saved;
    // Plain-text mode travels as plain text and rich mode as RTF, so the new window gets content
    // its mode accepts.
    saved.format = plainText_ ? SF_TEXT : SF_RTF;
    bool ok = false;
    saved.data = streamOutToMemory(*old, saved.format, ok);
    // A new window is built only when the copy in memory is complete.
    Engine* rebuilt = ok ? BuildEngineWindow(saved) : nullptr;
    if (!rebuilt) {
        // The document could not travel through memory: change the old window in place instead.
        old->setWordWrap(wordWrap_);
        ApplyScrollBars(*old);
        ApplyOptions(*old);
        return;
    }
    // The flag read from the old window is restored once the new window holds the document.
    rebuilt->setModify(modified_);
    // Discarded only after the new window is current, so DisconnectEngine leaves the new key
    // target in place.
    DiscardEngineWindow(old);
    if (hadFocus) rebuilt->setFocus();
}

void TQxRichEdit::DiscardEngineWindow(Engine* engine) {
    // Destroyed later: the request to rebuild may come from inside one of its own notifications.
    DisconnectEngine(*engine);
    engine->hide();
    engine->deleteLater();
}

void TQxRichEdit::ConnectEngine(Engine& engine) {
    connect(&engine, &Engine::selectionChanged, this, [this] { EngineSelectionChanged(); });
    connect(&engine, &Engine::changed, this, [this] {
        // An OnChange handler may destroy the control; StateChanged is emitted only if it still
        // exists.
        QPointer<TQxRichEdit> self(this);
        if (OnChange) OnChange(this);
        if (self) emit StateChanged();
    });
    connect(&engine, &Engine::link, this,
            [this](MouseMessage message, CHARRANGE range) { EngineLink(message, range); });
    connect(&engine, &Engine::mouseButtonPressed, this,
            [this](Qt::MouseButton button, QPoint position) { EngineMousePressed(button, position); });
    connect(&engine, &Engine::mouseButtonReleased, this,
            [this](Qt::MouseButton button, QPoint position) { EngineMouseReleased(button, position); });
    connect(&engine, &Engine::formatKeyApplied, this, [this] {
        if (OnFormatKey) OnFormatKey(this);
    });
    // The event filter sits at the end of the proxy chain, where key and focus events arrive.
    keyTarget_ = keyTargetOf(engine);
    keyTarget_->installEventFilter(this);
}

void TQxRichEdit::DisconnectEngine(Engine& engine) {
    engine.disconnect(this);
    QWidget* target = keyTargetOf(engine);
    target->removeEventFilter(this);
    // Cleared only when the target belongs to this engine; disconnecting an old window after a new
    // one was connected keeps the new target.
    if (keyTarget_ == target) keyTarget_ = nullptr;
}

QWidget* TQxRichEdit::KeyTarget() const { return keyTarget_; }

void TQxRichEdit::ApplyScrollBars(Engine& engine) const {
    // A horizontal bar needs both the style and no word wrap: Both with wrapping on gives a
    // vertical bar only. hideScrollBars_ turns shown bars from always-on into as-needed.
    const bool vertical = scrollBars_ == TScrollStyle::Vertical || scrollBars_ == TScrollStyle::Both;
    const bool horizontal =
        (scrollBars_ == TScrollStyle::Horizontal || scrollBars_ == TScrollStyle::Both) && !wordWrap_;
    const Qt::ScrollBarPolicy shown = hideScrollBars_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
    engine.setVerticalScrollBarPolicy(vertical ? shown : Qt::ScrollBarAlwaysOff);
    engine.setHorizontalScrollBarPolicy(horizontal ? shown : Qt::ScrollBarAlwaysOff);
}

void TQxRichEdit::ApplyOptions(Engine& engine) const {
    // Starts from the engine's current options and toggles only the two bits the control owns.
    std::uint32_t options = engine.getOptions();
    options = wordSelection_ ? (options | ECO_AUTOWORDSELECTION) : (options & ~ECO_AUTOWORDSELECTION);
    options = selectionBar_ ? (options | ECO_SELECTIONBAR) : (options & ~ECO_SELECTIONBAR);
    engine.setOptions(options);
}

// Multilevel undo only when the undo limit is above 1.
std::uint32_t TQxRichEdit::TextModeFlags(TextMode mode) const {
    return (mode == TextMode::Plain ? TM_PLAINTEXT : TM_RICHTEXT) |
           (undoLimit_ > 1 ? TM_MULTILEVELUNDO : TM_SINGLELEVELUNDO);
}

void TQxRichEdit::showEvent(QShowEvent* event) {
    // Showing the control creates the engine window if it does not exist yet.
    HandleNeeded().show();
    QWidget::showEvent(event);
}

void TQxRichEdit::resizeEvent(QResizeEvent* event) {
    // The engine window always fills the control.
    if (engine_) engine_->setGeometry(QRect(QPoint(0, 0), event->size()));
    QWidget::resizeEvent(event);
}

void TQxRichEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) AssignFontToDefaultFormat();
    QWidget::changeEvent(event);
}

// The default character format follows the control's font, color and charset; called on font
// changes and from both setters below.
void TQxRichEdit::AssignFontToDefaultFormat() { defaultAttributes_.Assign(font(), fontColor_, fontCharset_); }

void TQxRichEdit::SetFontColor(platform::ColorValue color) {
    fontColor_ = color;
    AssignFontToDefaultFormat();
}

void TQxRichEdit::SetFontCharset(std::uint8_t charset) {
    fontCharset_ = charset;
    AssignFontToDefaultFormat();
}

void TQxRichEdit::SetLines(std::unique_ptr<TQxLines> lines) { lines_ = std::move(lines); }

// ---- selection and text -------------------------------------------------------------------------

int TQxRichEdit::SelStart() { return HandleNeeded().exGetSel().cpMin; }

void TQxRichEdit::SetSelStart(int position) { HandleNeeded().exSetSel({position, position}); }

int TQxRichEdit::SelLength() {
    const CHARRANGE range = HandleNeeded().exGetSel();
    return range.cpMax - range.cpMin;
}

void TQxRichEdit::SetSelLength(int length) {
    Engine& engine = HandleNeeded();
    CHARRANGE range = engine.exGetSel();
    // The length counts from cpMin, whichever end the selection was made from.
    range.cpMax = range.cpMin + length;
    engine.exSetSel(range);
    engine.scrollCaret();
}

QString TQxRichEdit::SelText() {
    Engine& engine = HandleNeeded();
    const CHARRANGE range = engine.exGetSel();
    return engine.getTextRange(range.cpMin, range.cpMax);
}

void TQxRichEdit::SetSelText(const QString& text) {
    SelTextReplacingScope replacing(*this);
    ReplaceSel(text);
}

void TQxRichEdit::SelectAll() { HandleNeeded().setSel(0, -1); }

QString TQxRichEdit::Text() { return HandleNeeded().windowText(); }

void TQxRichEdit::SetText(const QString& text) { HandleNeeded().setWindowText(text); }

void TQxRichEdit::Clear() {
    HandleNeeded().clearAll();
    modified_ = false;
}

void TQxRichEdit::ReplaceSel(const QString& text) {
    Engine& engine = HandleNeeded();
    const CHARRANGE before = engine.exGetSel();
    const int lengthBefore = engine.getTextLength();
    // Undo is recorded only with multilevel undo, and during SetSelText only when forceUndo_ is
    // set.
    const bool canUndo = undoLimit_ > 1 && (!selTextReplacing_ || forceUndo_);
    engine.replaceSel(text, canUndo);
    // The new text's length as the engine counts it: a CR LF pair is one paragraph break, and the text
    // limit may have cut the text.
    const int inserted = std::max(0, engine.getTextLength() - lengthBefore + (before.cpMax - before.cpMin));
    // Replacing 3 selected characters of a 100-character text with "a\r\nb" leaves 100 characters,
    // so inserted is 100 - 100 + 3 = 3, not the string's 4.
    CHARRANGE range{before.cpMin, before.cpMin + inserted};
    // During SetSelText the caret lands after the new text; otherwise the new text stays selected.
    if (selTextReplacing_) range.cpMin = range.cpMax;
    engine.exSetSel(range);
    engine.scrollCaret();
}

// Without a window, the flag stored in the control is reported.
bool TQxRichEdit::Modified() const { return engine_ ? engine_->getModify() : modified_; }

void TQxRichEdit::SetModified(bool modified) {
    modified_ = modified;
    if (engine_) engine_->setModify(modified);
}

// ---- undo ---------------------------------------------------------------------------------------

void TQxRichEdit::Undo() { HandleNeeded().undo(); }

void TQxRichEdit::Redo() { HandleNeeded().redo(); }

bool TQxRichEdit::CanUndo() const { return engine_ && engine_->canUndo(); }

bool TQxRichEdit::CanRedo() const { return engine_ && engine_->canRedo(); }

void TQxRichEdit::SetUndoLimit(int limit) {
    if (limit == undoLimit_) return;
    undoLimit_ = limit;
    // The engine may apply a different limit; the field keeps the value it returns.
    if (engine_) undoLimit_ = engine_->setUndoLimit(limit);
}

// ---- clipboard ----------------------------------------------------------------------------------

void TQxRichEdit::CutToClipboard() { HandleNeeded().cut(); }
void TQxRichEdit::CopyToClipboard() { HandleNeeded().copy(); }
void TQxRichEdit::PasteFromClipboard() { HandleNeeded().paste(); }
void TQxRichEdit::ClearSelection() { HandleNeeded().clear(); }

// ---- display ------------------------------------------------------------------------------------

int TQxRichEdit::Zoom() const {
    if (!engine_) return 100;
    int numerator = 0;
    int denominator = 0;
    engine_->getZoom(numerator, denominator);
    // With no usable ratio the zoom reads as 100; a ratio of 3/2 reads as 150.
    if (denominator <= 0) return 100;
    return int(std::lround(100.0 * numerator / denominator));
}

void TQxRichEdit::SetZoom(int percent) {
    if (!engine_) return;
    // 0 switches zoom off by sending 0/0; other values become percent/100.
    if (percent == 0) engine_->setZoom(0, 0);
    else engine_->setZoom(percent, 100);
}

void TQxRichEdit::SetWordWrap(bool wrap) {
    if (wrap == wordWrap_) return;
    wordWrap_ = wrap;
    // Takes effect through RecreateWnd, which rebuilds the window with the document in it.
    RecreateWnd();
}

void TQxRichEdit::SetSelectionBar(bool on) {
    if (on == selectionBar_) return;
    selectionBar_ = on;
    RecreateWnd();
}

void TQxRichEdit::SetHideScrollBars(bool hide) {
    if (hide == hideScrollBars_) return;
    hideScrollBars_ = hide;
    RecreateWnd();
}

void TQxRichEdit::SetScrollBars(TScrollStyle bars) {
    scrollBars_ = bars;
    // Applied in place, without a rebuild.
    if (engine_) ApplyScrollBars(*engine_);
}

void TQxRichEdit::SetHideSelection(bool hide) {
    hideSelection_ = hide;
    UpdateSelectionShown();
}

void TQxRichEdit::SetWordSelection(bool on) {
    wordSelection_ = on;
    if (engine_) ApplyOptions(*engine_);
}

bool TQxRichEdit::AutoURLDetect() const { return engine_ ? engine_->autoUrlDetect() : autoUrlDetect_; }

void TQxRichEdit::SetAutoURLDetect(bool detect) {
    if (detect == autoUrlDetect_) return;
    autoUrlDetect_ = detect;
    if (engine_) engine_->setAutoUrlDetect(detect);
}

void TQxRichEdit::SetMaxLength(int length) {
    maxLength_ = length;
    if (engine_) engine_->exLimitText(length == 0 ? kUnlimitedText : length);
}

void TQxRichEdit::SetColor(platform::ColorValue color) {
    color_ = color;
    if (engine_) engine_->setBackgroundColor(platform::resolveColor(color, platform::clWindow, palette()));
}

// ---- text mode ----------------------------------------------------------------------------------

void TQxRichEdit::SetPlainText(bool plain) {
    if (plain == plainText_) return;
    const TextMode mode = plain ? TextMode::Plain : TextMode::Rich;
    // Without a window only the field changes, and BuildEngineWindow applies it later. Otherwise
    // the line store switches modes when one is attached, and the control keeps the text itself
    // when none is.
    if (!engine_) plainText_ = plain;
    else if (lines_) lines_->SwitchTextMode(mode);
    else SwitchTextModeKeepingText(mode);
}

void TQxRichEdit::ApplyTextMode(TextMode mode) {
    Engine& engine = HandleNeeded();
    // Change notifications are masked while the text is emptied and the mode changes; the mask
    // returned here is restored afterwards.
    const std::uint32_t mask = engine.setEventMask(engine.eventMask() & ~ENM_CHANGE);
    engine.setWindowText(QString());
    engine.setTextMode(TextModeFlags(mode));
    plainText_ = mode == TextMode::Plain;
    engine.setEventMask(mask);
}

void TQxRichEdit::SwitchTextModeKeepingText(TextMode mode) {
    Engine& engine = HandleNeeded();
    bool ok = false;
    // The text passes through memory as plain text, because switching the mode empties the window.
    // Either failing step throws a platform error.
    const QByteArray text = streamOutToMemory(engine, SF_TEXT, ok);
    if (!ok) throw platform::EWriteError(QStringLiteral("Failed to Save Stream"));
    ApplyTextMode(mode);
    if (!streamInFromMemory(engine, SF_TEXT, text)) throw platform::EReadError(QStringLiteral("Failed to Load Stream"));
    engine.exSetSel({0, 0});
    engine.scrollCaret();
}

// Edits made between construction and destruction form one undo step; constructing it creates the
// engine window if needed.
TUndoStep::TUndoStep(TQxRichEdit& edit) : engine_(&edit.HandleNeeded()) { engine_->beginUndoStep(); }

TUndoStep::~TUndoStep() {
    if (engine_) engine_->endUndoStep();
}
