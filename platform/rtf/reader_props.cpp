// RTF reader: character and paragraph properties and the formats built from them.
#include "platform/rtf/charset.h"
#include "platform/rtf/reader.h"
#include "platform/richtext/textformat.h"

#include <algorithm>
#include <set>
#include <vector>

namespace richedit::rtf {

namespace {

// A toggle word with no parameter turns on, and a parameter of 0 turns it off: \b gives true and
// \b0 gives false.
bool on(std::int32_t param, bool hasParam) { return !hasParam || param != 0; }

int length(std::int32_t param) { return std::clamp(param, -kMaxLength, kMaxLength); }

void setUnderline(CharState& ch, std::uint8_t type, std::int32_t param, bool hasParam) {
    ch.underline = on(param, hasParam) ? type : CFU_UNDERLINENONE;
}

}  // namespace

// Applies one character or paragraph word to the top group's state. Words this switch does not
// know go to effectWord and then to styleWord, and false means none of them took the word.
// applyStyle replays stored style words through this same method.
bool Reader::property(Kw kw, std::int32_t param, bool hasParam) {
    CharState& ch = top().ch;
    ParaState& para = top().para;
    switch (kw) {
    // ---- character
    case Kw::plain: {
        const int link = ch.link;  // a field result stays a link through \plain
        ch = CharState{};
        ch.link = link;
        return true;
    }
    case Kw::f: ch.font = param; return true;
    // With no parameter, or one of zero or less, the size resets to 24 half-points (12 pt). The
    // cap of 3276 keeps halfPoints * 10 in charFormat at most 32760.
    case Kw::fs: ch.halfPoints = (hasParam && param > 0) ? std::min(param, 3276) : 24; return true;
    case Kw::b:
        ch.bold = on(param, hasParam);
        ch.weight = 0;  // \b says the weight again
        return true;
    case Kw::i: ch.italic = on(param, hasParam); return true;
    case Kw::strike:
    case Kw::striked: ch.strike = on(param, hasParam); return true;
    case Kw::v: ch.hidden = on(param, hasParam); return true;
    case Kw::ul: setUnderline(ch, CFU_UNDERLINE, param, hasParam); return true;
    case Kw::ulw: setUnderline(ch, CFU_UNDERLINEWORD, param, hasParam); return true;
    case Kw::uldb: setUnderline(ch, CFU_UNDERLINEDOUBLE, param, hasParam); return true;
    case Kw::uld: setUnderline(ch, CFU_UNDERLINEDOTTED, param, hasParam); return true;
    case Kw::uldash: setUnderline(ch, CFU_UNDERLINEDASH, param, hasParam); return true;
    case Kw::uldashd: setUnderline(ch, CFU_UNDERLINEDASHDOT, param, hasParam); return true;
    case Kw::uldashdd: setUnderline(ch, CFU_UNDERLINEDASHDOTDOT, param, hasParam); return true;
    case Kw::ulwave: setUnderline(ch, CFU_UNDERLINEWAVE, param, hasParam); return true;
    case Kw::ulth: setUnderline(ch, CFU_UNDERLINETHICK, param, hasParam); return true;
    case Kw::ulnone: ch.underline = CFU_UNDERLINENONE; return true;
    case Kw::sub: ch.script = on(param, hasParam) ? 1 : 0; return true;
    case Kw::super: ch.script = on(param, hasParam) ? 2 : 0; return true;
    case Kw::nosupersub: ch.script = 0; return true;
    case Kw::up: ch.offsetHalfPoints = hasParam ? std::clamp(param, -3276, 3276) : 6; return true;
    case Kw::dn: ch.offsetHalfPoints = -(hasParam ? std::clamp(param, -3276, 3276) : 6); return true;
    // The index may be -1 or lie past the colour table; charFormat then uses the automatic colour.
    case Kw::cf: ch.textColor = std::clamp(param, -1, kMaxTableEntries); return true;
    case Kw::lang:
        // \lang without a parameter leaves the language as it was.
        if (hasParam) ch.lang = std::clamp(param, 0, 0xFFFF);
        return true;
    case Kw::cb:
    case Kw::highlight:
    case Kw::chcbpat: ch.backColor = std::clamp(param, -1, kMaxTableEntries); return true;
    // ---- paragraph
    case Kw::pard: para = ParaState{}; return true;
    case Kw::ql: para.alignment = PFA_LEFT; return true;
    case Kw::qr: para.alignment = PFA_RIGHT; return true;
    case Kw::qc: para.alignment = PFA_CENTER; return true;
    case Kw::qj:
    case Kw::qd: para.alignment = PFA_JUSTIFY; return true;
    case Kw::fi:
        para.first = length(param);
        para.indentsGiven = true;
        return true;
    case Kw::li:
        para.left = length(param);
        para.indentsGiven = true;
        return true;
    case Kw::ri: para.right = length(param); return true;
    case Kw::sb: para.before = std::clamp(param, 0, kMaxLength); return true;
    case Kw::sa: para.after = std::clamp(param, 0, kMaxLength); return true;
    case Kw::sl: para.lineSpacing = length(param); return true;
    case Kw::slmult: para.lineMultiple = on(param, hasParam); return true;
    case Kw::tx: {
        // A stop given twice (by a style and again by its base) is one stop.
        const int stop = std::clamp(param, 0, kMaxLength);
        // Stops are kept in the order read and stay unique. Once MAX_TAB_STOPS are held, further
        // stops are ignored. blockFormat sorts them.
        const auto end = para.tabs.begin() + para.tabCount;
        if (para.tabCount < MAX_TAB_STOPS && std::find(para.tabs.begin(), end, stop) == end)
            para.tabs[std::size_t(para.tabCount++)] = stop;
        return true;
    }
    // \tb is taken as a known word but changes nothing.
    case Kw::tb: return true;
    case Kw::intbl: para.inTable = true; return true;
    case Kw::pagebb: para.pageBreakBefore = on(param, hasParam); return true;
    case Kw::ls: para.listOverride = param; return true;
    case Kw::ilvl: para.listLevel = std::clamp(param, 0, 8); return true;
    case Kw::s:
        // Inside the style sheet \s numbers the style being defined, so it is applied only in the
        // text.
        if (top().dest != Dest::StyleSheet) useParagraphStyle(param);
        return true;
    case Kw::cs:
        if (top().dest != Dest::StyleSheet) applyStyle(param);
        return true;
    default: return effectWord(kw, param, hasParam) || styleWord(kw, param);
    }
}

void Reader::applyStyle(int index) {
    // The style and its bases, to be replayed from the first base on; a loop of bases ends where
    // it comes round again. Each step and each use's words are paid from one budget, so that a
    // file of nothing but \s on long chains does not take long.
    std::vector<const Style*> chain;
    std::set<int> seen;
    // For example, style 3 based on 2, which is based on 3 again, gives the chain [3, 2]. The seen
    // set stops the loop, and 2's words replay first so that 3's override them.
    for (int i = index; i >= 0 && styleBudget_ > 0 && seen.insert(i).second; --styleBudget_) {
        const auto it = styles_.find(i);
        if (it == styles_.end()) break;
        chain.push_back(&it->second);
        i = it->second.basedOn;
    }
    for (auto style = chain.rbegin(); style != chain.rend(); ++style) {
        for (const StyleWord& w : (*style)->words) {
            // When the shared budget runs out, the remaining words of this and every later use are
            // dropped.
            if (styleBudget_ <= 0) return;
            --styleBudget_;
            property(w.kw, w.param, w.hasParam);
        }
    }
}

// In the font table the font being defined decides. Otherwise the current font decides, falling
// back to the default font. A font's own code page wins over one derived from its charset, and
// with no font the document's ANSI code page is used.
int Reader::codePage() const {
    const GroupState& g = stack_.back();
    const FontEntry* font = nullptr;
    if (g.dest == Dest::FontTable && pendingFontIndex_ >= 0) {
        font = &pendingFont_;
    } else {
        auto it = fonts_.find(g.ch.font < 0 ? defaultFont_ : g.ch.font);
        if (it == fonts_.end()) it = fonts_.find(defaultFont_);
        if (it != fonts_.end()) font = &it->second;
    }
    if (!font) return ansiCodePage_;
    return font->codePage ? font->codePage : codePageForCharset(font->charset, ansiCodePage_);
}

QTextCharFormat Reader::charFormat(const CharState& state) {
    // A small cache, searched linearly, of the last 16 states and their formats, since runs often
    // repeat a state.
    for (const CachedFormat& cached : formatCache_)
        if (cached.state == state) return cached.format;

    CHARFORMAT2 cf;
    cf.dwMask = CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_UNDERLINETYPE | CFM_STRIKEOUT | CFM_COLOR |
                CFM_BACKCOLOR | CFM_SUBSCRIPT | CFM_SUPERSCRIPT | CFM_OFFSET | CFM_LINK | CFM_CHARSET;
    auto font = fonts_.find(state.font < 0 ? defaultFont_ : state.font);
    if (font == fonts_.end()) font = fonts_.find(defaultFont_);
    if (font != fonts_.end()) {
        cf.dwMask |= CFM_FACE;
        setFaceName(cf, font->second.name);
        cf.bPitchAndFamily = font->second.pitchAndFamily;
        cf.bCharSet = std::uint8_t(font->second.charset);
    } else {
        cf.bCharSet = DEFAULT_CHARSET;
    }
    // A half-point is 10 twips, so \fs24 gives 240 twips (12 pt); the offset below converts the
    // same way.
    cf.yHeight = state.halfPoints * 10;
    if (state.bold) cf.dwEffects |= CFE_BOLD;
    if (state.italic) cf.dwEffects |= CFE_ITALIC;
    if (state.strike) cf.dwEffects |= CFE_STRIKEOUT;
    cf.bUnderlineType = state.underline;
    if (state.underline != CFU_UNDERLINENONE) cf.dwEffects |= CFE_UNDERLINE;
    if (state.script == 1) cf.dwEffects |= CFE_SUBSCRIPT;
    if (state.script == 2) cf.dwEffects |= CFE_SUPERSCRIPT;
    cf.yOffset = state.offsetHalfPoints * 10;
    auto colour = [this](int index) -> std::optional<QColor> {
        if (index < 0 || index >= int(colors_.size())) return std::nullopt;
        return colors_[std::size_t(index)];
    };
    if (const auto c = colour(state.textColor)) cf.crTextColor = colorRefFrom(*c);
    else cf.dwEffects |= CFE_AUTOCOLOR;
    if (const auto c = colour(state.backColor)) cf.crBackColor = colorRefFrom(*c);
    else cf.dwEffects |= CFE_AUTOBACKCOLOR;
    // A state counts as a link only when its index names a field that was read. That field's href
    // then becomes the anchor.
    const bool link = state.link >= 0 && state.link < int(fields_.size());
    if (link) cf.dwEffects |= CFE_LINK;
    cf.dwMask |= CFM_LCID;
    // A language of -1 falls back to the document's default language.
    cf.lcid = std::uint32_t(state.lang >= 0 ? state.lang : defaultLang_);
    effectsInto(state, cf);

    QTextCharFormat format;
    applyCharFormat(cf, format);
    if (link) format.setAnchorHref(fields_[std::size_t(state.link)].href);

    // The oldest entry goes first once 16 are held.
    if (formatCache_.size() >= 16) formatCache_.erase(formatCache_.begin());
    formatCache_.push_back(CachedFormat{state, format});
    return format;
}

QTextBlockFormat Reader::blockFormat(const ParaState& given) const {
    ParaState para = given;
    // The pending page break is folded in before the comparison, so the one remembered format is
    // reused only when the break matches too.
    para.pageBreakBefore = para.pageBreakBefore || pageBreakNext_;
    if (lastBlockFormat_ && lastBlockFormat_->first == para) return lastBlockFormat_->second;
    PARAFORMAT2 pf;
    pf.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_TABSTOPS | PFM_NUMBERING |
                PFM_SPACEBEFORE | PFM_SPACEAFTER | PFM_LINESPACING | PFM_NUMBERINGSTYLE | PFM_NUMBERINGSTART |
                PFM_NUMBERINGTAB;
    // RTF measures the first line from the left indent; the record measures the other lines from
    // the first.
    pf.dxStartIndent = para.left + para.first;
    pf.dxOffset = -para.first;
    pf.dxRightIndent = para.right;
    pf.wAlignment = para.alignment;
    pf.cTabCount = std::int16_t(para.tabCount);
    std::copy(para.tabs.begin(), para.tabs.begin() + para.tabCount, pf.rgxTabs.begin());
    // \tx words may come in any order, and the record wants stops rising.
    std::sort(pf.rgxTabs.begin(), pf.rgxTabs.begin() + para.tabCount);
    pf.dySpaceBefore = para.before;
    pf.dySpaceAfter = para.after;
    // A value of 0 means single spacing. A negative value is exact spacing, and a positive one
    // without \slmult1 is a minimum. With \slmult1, 240, 360 and 480 map to the named single,
    // one-and-a-half and double rules.
    if (para.lineSpacing == 0) {
        pf.bLineSpacingRule = LS_SINGLE;
    } else if (para.lineSpacing < 0) {
        pf.bLineSpacingRule = LS_EXACTLY;
        pf.dyLineSpacing = -para.lineSpacing;
    } else if (!para.lineMultiple) {
        pf.bLineSpacingRule = LS_ATLEAST;
        pf.dyLineSpacing = para.lineSpacing;
    } else if (para.lineSpacing == 240) {
        pf.bLineSpacingRule = LS_SINGLE;
    } else if (para.lineSpacing == 360) {
        pf.bLineSpacingRule = LS_ONEANDHALF;
    } else if (para.lineSpacing == 480) {
        pf.bLineSpacingRule = LS_DOUBLE;
    } else {
        // \slN\slmult1 is N/240 lines; the record counts lines in twentieths.
        pf.bLineSpacingRule = LS_MULTIPLE;
        // For example, \sl300\slmult1 gives 300 / 12 = 25 twentieths, which is 1.25 lines.
        pf.dyLineSpacing = para.lineSpacing / 12;
    }
    numberingOf(para, pf.wNumbering, pf.wNumberingStart, pf.wNumberingStyle);
    pf.wNumberingTab = para.numberingTab;
    styleInto(para, pf);
    QTextBlockFormat format;
    applyParaFormat(pf, format);
    if (para.pageBreakBefore) format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    // Only the last paragraph state and its format are kept for reuse.
    lastBlockFormat_.emplace(para, format);
    return format;
}

}  // namespace richedit::rtf
