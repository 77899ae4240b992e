// RTF reader: font, colour and style tables, list tables and old-style (\pn) numbering.
#include "platform/rtf/reader.h"

#include <algorithm>

namespace richedit::rtf {

namespace {

// How a list level's number is followed or surrounded, from the text around its placeholder.
std::uint16_t numberingStyleFrom(QStringView before, QStringView after) {
    // The style comes from the first character after the placeholder and the last one before it.
    // Example: "(" before and ")" after give PFNS_PARENS; ")" after alone gives PFNS_PAREN; "."
    // after gives PFNS_PERIOD. An empty after, or any other character, gives PFNS_PLAIN.
    const QChar next = after.isEmpty() ? QChar() : after.front();
    if (next == u'.') return PFNS_PERIOD;
    if (next == u')') return (!before.isEmpty() && before.back() == u'(') ? PFNS_PARENS : PFNS_PAREN;
    return PFNS_PLAIN;
}

// Maps a \levelnfc value to a numbering kind: 1 and 2 give upper and lower Roman, 3 and 4 give
// upper and lower letters, and 23 gives a bullet. Every other value, 0 included, falls back to
// Arabic.
std::uint16_t numberingFromNfc(int nfc) {
    switch (nfc) {
    case 1: return PFN_UCROMAN;
    case 2: return PFN_LCROMAN;
    case 3: return PFN_UCLETTER;
    case 4: return PFN_LCLETTER;
    case 23: return PFN_BULLET;
    default: return PFN_ARABIC;
    }
}

}  // namespace

// Handles a control word according to the destination of the innermost group, so one word
// (\listid, \levelstartat, \li) can mean different things in different tables. Returns true when
// the word was used here, and false to leave it to the caller. Parameters are clamped to the
// ranges their fields can hold.
bool Reader::tableWord(Kw kw, std::int32_t param, bool hasParam) {
    switch (top().dest) {
    case Dest::FontTable:
        switch (kw) {
        // \fN starts a new entry and commits the previous one first, so an entry without its
        // closing semicolon is still kept.
        case Kw::f:
            commitFont();
            pendingFontIndex_ = param;
            pendingFont_ = FontEntry{};
            return true;
        // The family sits in the high nibble of pitchAndFamily and the pitch (\fprq) in the low
        // bits. Each family word keeps the low nibble and replaces only the high one, so family
        // and pitch may come in either order.
        case Kw::fnil: pendingFont_.pitchAndFamily = (pendingFont_.pitchAndFamily & 0x0F) | 0x00; return true;
        case Kw::froman: pendingFont_.pitchAndFamily = (pendingFont_.pitchAndFamily & 0x0F) | 0x10; return true;
        case Kw::fswiss: pendingFont_.pitchAndFamily = (pendingFont_.pitchAndFamily & 0x0F) | 0x20; return true;
        case Kw::fmodern: pendingFont_.pitchAndFamily = (pendingFont_.pitchAndFamily & 0x0F) | 0x30; return true;
        case Kw::fscript: pendingFont_.pitchAndFamily = (pendingFont_.pitchAndFamily & 0x0F) | 0x40; return true;
        case Kw::fdecor: pendingFont_.pitchAndFamily = (pendingFont_.pitchAndFamily & 0x0F) | 0x50; return true;
        // These are consumed here with no effect on the entry.
        case Kw::ftech:
        case Kw::fbidi: return true;
        case Kw::fcharset: pendingFont_.charset = std::clamp(param, 0, 255); return true;
        case Kw::fprq:
            // Only the low two bits of the parameter are kept: \fprq5 stores pitch 1.
            pendingFont_.pitchAndFamily = std::uint8_t((pendingFont_.pitchAndFamily & 0xF0) | (param & 0x03));
            return true;
        case Kw::cpg: pendingFont_.codePage = std::clamp(param, 0, 65535); return true;
        default: return false;
        }
    case Dest::ColorTable:
        switch (kw) {
        // A component that is never given stays at -1 until the semicolon; commitColor reads this
        // as absent.
        case Kw::red: red_ = std::clamp(param, 0, 255); return true;
        case Kw::green: green_ = std::clamp(param, 0, 255); return true;
        case Kw::blue: blue_ = std::clamp(param, 0, 255); return true;
        default: return false;
        }
    case Dest::StyleSheet:
        switch (kw) {
        case Kw::s:
        case Kw::cs:
            // The words an entry held before it named its index are its own.
            if (!pendingStyle_.implicit) {
                commitStyle();
                pendingStyle_ = Style{};
            }
            pendingStyle_.implicit = false;
            pendingStyleIndex_ = std::max(param, 0);
            pendingStyle_.paragraph = kw == Kw::s;
            return true;
        case Kw::ds:
        case Kw::ts:
            commitStyle();  // section and table styles have nothing we show
            // With index -1, commitStyle stores nothing and deliver collects no name, so the whole
            // entry is dropped.
            pendingStyleIndex_ = -1;
            return true;
        case Kw::sbasedon: pendingStyle_.basedOn = param; return true;
        case Kw::snext: pendingStyle_.next = param; return true;
        default: return false;
        }
    case Dest::List:
        // Inside a \list group only \listid is taken here. The list's levels arrive through the
        // ListLevel destination.
        if (kw == Kw::listid) pendingListId_ = param;
        return kw == Kw::listid;
    case Dest::ListLevel:
        switch (kw) {
        case Kw::levelnfc:
        case Kw::levelnfcn: pendingLevel_.nfc = param; return true;
        case Kw::levelstartat: pendingLevel_.start = std::clamp(param, 0, 65535); return true;
        // A bare \levelnorestart, or one with a non-zero parameter, sets noRestart;
        // \levelnorestart0 clears it.
        case Kw::levelnorestart: pendingLevel_.noRestart = !hasParam || param != 0; return true;
        case Kw::li:
            pendingLevel_.left = std::clamp(param, -kMaxLength, kMaxLength);
            // hasIndent records that the level gave an indent, even one of zero.
            pendingLevel_.hasIndent = true;
            return true;
        case Kw::fi:
            pendingLevel_.first = std::clamp(param, -kMaxLength, kMaxLength);
            pendingLevel_.hasIndent = true;
            return true;
        default: return false;
        }
    case Dest::ListOverride:
        // commitListOverride later stores the override under this \ls number.
        if (kw == Kw::listid) overrideListId_ = param;
        if (kw == Kw::ls) overrideLs_ = param;
        return kw == Kw::listid || kw == Kw::ls;
    case Dest::ListOverrideLevel:
        // The override only records that it restarts and at which value. The two words may come in
        // either order.
        if (kw == Kw::listoverridestartat) pendingOverrideStartAt_ = true;
        if (kw == Kw::levelstartat) pendingOverrideStart_ = std::clamp(param, 0, 65535);
        return kw == Kw::listoverridestartat || kw == Kw::levelstartat;
    case Dest::Pn:
        switch (kw) {
        // \pnlvlblt selects a bullet and \pnlvlcont turns numbering off. \pnlvlbody and \pnlvl
        // only fall back to Arabic when nothing is chosen yet, so a format word that came first
        // (such as \pnlcltr) is kept.
        case Kw::pnlvlblt: pn_.numbering = PFN_BULLET; return true;
        case Kw::pnlvlbody:
        case Kw::pnlvl:
            if (pn_.numbering == PFN_NONE) pn_.numbering = PFN_ARABIC;
            return true;
        case Kw::pnlvlcont: pn_.numbering = PFN_NONE; return true;
        case Kw::pndec: pn_.numbering = PFN_ARABIC; return true;
        case Kw::pnlcltr: pn_.numbering = PFN_LCLETTER; return true;
        case Kw::pnucltr: pn_.numbering = PFN_UCLETTER; return true;
        case Kw::pnlcrm: pn_.numbering = PFN_LCROMAN; return true;
        case Kw::pnucrm: pn_.numbering = PFN_UCROMAN; return true;
        case Kw::pnstart: pn_.start = std::clamp(param, 0, 65535); return true;
        case Kw::pnindent: pn_.indent = std::clamp(param, 0, 65535); return true;
        default: return false;
        }
    default:
        (void)hasParam;
        return false;
    }
}

// Stores the pending font under its index. New indexes are added only while the table is below
// kMaxTableEntries, but an index already present can always be replaced, so repeating it takes no
// new slot. Nothing is stored when no \f came first (index -1). The pending entry is reset either
// way.
void Reader::commitFont() {
    if (pendingFontIndex_ < 0) return;
    if (int(fonts_.size()) < kMaxTableEntries || fonts_.count(pendingFontIndex_)) {
        // The records hold LF_FACESIZE characters of a name: cut here, so that no blank ends it.
        pendingFont_.name = pendingFont_.name.trimmed().left(LF_FACESIZE).trimmed();
        fonts_[pendingFontIndex_] = pendingFont_;
    }
    pendingFontIndex_ = -1;
    pendingFont_ = FontEntry{};
}

// Runs at each semicolon of the colour table. An entry with no components becomes nullopt. A
// partial one gets 0 for its missing parts, so "\red255;" gives pure red. Beyond kMaxTableEntries
// entries, colours are dropped but the components are still reset.
void Reader::commitColor() {
    if (int(colors_.size()) < kMaxTableEntries) {
        if (red_ < 0 && green_ < 0 && blue_ < 0) colors_.push_back(std::nullopt);  // the automatic colour
        else colors_.push_back(QColor(std::max(red_, 0), std::max(green_, 0), std::max(blue_, 0)));
    }
    red_ = green_ = blue_ = -1;
}

void Reader::commitStyle() {
    // An implicit entry with no name is dropped, so an empty placeholder cannot replace a style 0
    // that was read earlier. Otherwise the same table-size rule as for fonts applies.
    // pendingStyle_ is reset afterwards because it was moved from.
    const bool unnamedDefault = pendingStyle_.implicit && pendingStyle_.name.trimmed().isEmpty();
    if (pendingStyleIndex_ >= 0 && !unnamedDefault &&
        (int(styles_.size()) < kMaxTableEntries || styles_.count(pendingStyleIndex_)))
        styles_[pendingStyleIndex_] = std::move(pendingStyle_);
    pendingStyleIndex_ = -1;
    pendingStyle_ = Style{};
}

void Reader::commitListLevel() {
    // A list keeps at most nine levels, one for each placeholder 0..8 of \leveltext. Further
    // levels are read but discarded.
    if (pendingLevels_.size() < 9) pendingLevels_.push_back(pendingLevel_);
    pendingLevel_ = ListLevelDef{};
}

void Reader::commitList() {
    // A repeated \listid replaces the earlier levels. pendingLevels_ is cleared after the move, so
    // the next list starts empty.
    if (int(lists_.size()) < kMaxTableEntries || lists_.count(pendingListId_))
        lists_[pendingListId_] = std::move(pendingLevels_);
    pendingLevels_.clear();
}

void Reader::commitListOverride() {
    pendingOverride_.listId = overrideListId_;
    // An override with \ls 0 or below is not stored. pendingOverrideLevel_ returns to 0 so the
    // next override counts its levels from the first.
    if (overrideLs_ > 0 && (int(overrides_.size()) < kMaxTableEntries || overrides_.count(overrideLs_)))
        overrides_[overrideLs_] = pendingOverride_;
    pendingOverride_ = ListOverrideDef{};
    pendingOverrideLevel_ = 0;
}

void Reader::commitPn(GroupState& parent) {
    // Copies the settings of the \pn group that is closing into the paragraph of the enclosing
    // group. For a bullet, the style is fixed to PFNS_PAREN and numberingStart holds the bullet's
    // character code (0 when no text came before it). Otherwise the style comes from the text
    // before and after the number.
    ParaState& para = parent.para;
    para.numbering = pn_.numbering;
    para.numberingStart = std::uint16_t(pn_.start);
    para.numberingTab = std::uint16_t(pn_.indent);
    para.numberingStyle = pn_.numbering == PFN_BULLET ? PFNS_PAREN : numberingStyleFrom(pn_.before, pn_.after);
    // A bullet's character is the text before it.
    if (pn_.numbering == PFN_BULLET) para.numberingStart = pn_.before.isEmpty() ? 0 : pn_.before.front().unicode();
}

bool Reader::listNumbering(const ParaState& para, std::uint16_t& numbering, std::uint16_t& start,
                           std::uint16_t& style) const {
    // Returns false when listLevelOf finds no list level, so the caller falls back to the
    // old-style \pn values.
    const ListLevelDef* found = listLevelOf(para);
    if (!found) return false;
    const ListLevelDef& level = *found;

    // \leveltext: a length, then the text in which characters 0..8 stand for the level numbers.
    const QString& raw = level.text;
    // The first character gives the length, and mid() caps that length at what the string holds.
    // Example: a length-2 text made of placeholder 0 and "." has an empty before and "." after, so
    // it gets PFNS_PERIOD.
    const QStringView text = raw.isEmpty() ? QStringView() : QStringView(raw).mid(1, raw.front().unicode());
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // first and last mark the outer placeholders. The text before first and after last decides
        // the style.
        if (text[i].unicode() <= 8) {
            if (first < 0) first = i;
            last = i;
        }
    }
    start = std::uint16_t(level.start);
    // nfc 23, or non-empty text with no placeholder, is a bullet whose character (the text's
    // first) goes into start. nfc 255 shows no number.
    if (level.nfc == 23 || (first < 0 && !text.isEmpty())) {
        numbering = PFN_BULLET;
        style = PFNS_PAREN;
        start = text.isEmpty() ? 0 : text.front().unicode();  // which bullet
    } else if (level.nfc == 255) {
        numbering = PFN_NONE;
        style = PFNS_PAREN;
    } else {
        numbering = numberingFromNfc(level.nfc);
        style = first < 0 ? PFNS_PLAIN : numberingStyleFrom(text.left(first), text.mid(last + 1));
    }
    return true;
}

void Reader::numberingOf(const ParaState& para, std::uint16_t& numbering, std::uint16_t& start,
                         std::uint16_t& style) const {
    // The list tables take precedence over \pn values. Without numbering, start is 1 and the style
    // is PFNS_PAREN.
    if (listNumbering(para, numbering, start, style)) return;
    numbering = para.numbering;
    start = para.numbering == PFN_NONE ? 1 : para.numberingStart;
    style = para.numbering == PFN_NONE ? PFNS_PAREN : para.numberingStyle;
}

}  // namespace richedit::rtf
