/*
 * Keeps a document's paragraph styles in a map from style index to style, and carries one sheet on
 * a QTextDocument as a dynamic property holding a shared pointer to a const sheet. mergeStyleSheet
 * does nothing when the source has no sheet. Otherwise it copies the target's sheet and lets merge
 * decide where each incoming index lands. It then installs that one sheet on both documents and
 * renumbers the styled paragraphs of the source.
 */
#include "platform/richtext/stylesheet.h"

#include "platform/richtext/textformat.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariant>

Q_DECLARE_METATYPE(std::shared_ptr<const richedit::StyleSheet>)

namespace richedit {

namespace {

constexpr const char* kProperty = "qx.stylesheet";

}  // namespace

const ParagraphStyle* StyleSheet::find(int index) const {
    const auto it = styles_.find(index);
    return it == styles_.end() ? nullptr : &it->second;
}

int StyleSheet::indexOf(const QString& name) const {
    if (name.isEmpty()) return -1;
    for (const auto& [index, style] : styles_)
        if (style.name.compare(name, Qt::CaseInsensitive) == 0) return index;
    return -1;
}

// With styles 0, 1 and 5 the answer is 6. Only when the highest index is already kMaxIndex does
// the loop look for the lowest gap, and it starts at 1, so it never returns kNormal.
int StyleSheet::freeIndex() const {
    // Indices above the ones in use, so that a sheet's own numbering reads in order.
    const int candidate = styles_.empty() ? 1 : styles_.rbegin()->first + 1;
    if (candidate <= kMaxIndex) return candidate;
    for (int i = 1; i <= kMaxIndex; ++i)
        if (!styles_.count(i)) return i;
    return -1;
}

// Indices outside 0..kMaxIndex are ignored, and the record's sStyle is overwritten so that it
// always equals its key in the map.
void StyleSheet::set(int index, ParagraphStyle style) {
    if (index < 0 || index > kMaxIndex) return;
    style.para.sStyle = std::int16_t(index);
    styles_[index] = std::move(style);
}

// Works in two passes: the first fixes a target for every incoming index, and the second copies
// styles in once all targets are known, so base and next indices can be translated.
std::map<int, int> StyleSheet::merge(const StyleSheet& incoming) {
    std::map<int, int> where;
    QHash<QString, int> byName;  // this sheet's styles by name, as a name is compared
    // With several styles of one name the lowest index wins, as the map is walked in ascending
    // order.
    for (const auto& [index, style] : styles_)
        if (!style.name.isEmpty() && !byName.contains(style.name.toCaseFolded())) byName.insert(style.name.toCaseFolded(), index);
    // First where every incoming style goes, so that bases and next styles can follow.
    std::map<int, bool> added;
    for (const auto& [index, style] : incoming.styles_) {
        const ParagraphStyle* here = find(index);
        if (here && (here->name.compare(style.name, Qt::CaseInsensitive) == 0)) {
            where[index] = index;
            continue;
        }
        const int named = style.name.isEmpty() ? -1 : byName.value(style.name.toCaseFolded(), -1);
        if (named >= 0) {
            where[index] = named;
            continue;
        }
        // Example: incoming style 4 named Quote, where this sheet's 4 is named Title and it has no
        // Quote, goes to freeIndex(); had 4 been unused here it would keep 4.
        const int target = here ? freeIndex() : index;
        if (target < 0) {
            where[index] = kNormal;  // no room left: its paragraphs become normal ones
            continue;
        }
        where[index] = target;
        styles_[target] = ParagraphStyle{};  // taken, for the choice of the next incoming style
        added[target] = true;
    }
    auto mapped = [&where](int index) {
        if (index < 0) return -1;
        const auto it = where.find(index);
        return it == where.end() ? -1 : it->second;
    };
    for (const auto& [index, style] : incoming.styles_) {
        const int target = where[index];
        // Styles that kept their index or joined one of the same name keep this sheet's
        // definition.
        if (!added.count(target)) continue;
        ParagraphStyle copy = style;
        // A base or next style that the incoming sheet does not hold becomes -1.
        copy.basedOn = mapped(style.basedOn);
        copy.next = mapped(style.next);
        if (copy.basedOn == target) copy.basedOn = -1;
        set(target, std::move(copy));
    }
    return where;
}

// "Heading 3" gives 3, while "heading 10" and "heading 0" give 0, as the pattern takes one digit
// from 1 to 9 and must match the whole name.
std::uint8_t headingLevelOfName(const QString& name) {
    static const QRegularExpression heading(QStringLiteral("^heading ([1-9])$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = heading.match(name);
    return m.hasMatch() ? std::uint8_t(m.captured(1).toInt()) : 0;
}

std::shared_ptr<const StyleSheet> StyleSheet::of(const QTextDocument& document) {
    return document.property(kProperty).value<std::shared_ptr<const StyleSheet>>();
}

void StyleSheet::install(QTextDocument& document, std::shared_ptr<const StyleSheet> sheet) {
    // A null or empty sheet removes the property rather than storing a sheet with nothing in it.
    if (!sheet || sheet->empty()) return drop(document);
    document.setProperty(kProperty, QVariant::fromValue(std::move(sheet)));
}

void StyleSheet::drop(QTextDocument& document) { document.setProperty(kProperty, QVariant()); }

void mergeStyleSheet(QTextDocument& target, QTextDocument& source) {
    const std::shared_ptr<const StyleSheet> incoming = StyleSheet::of(source);
    if (!incoming) return;
    // Installed sheets are const and may be shared, so the merge works on a fresh copy.
    auto merged = std::make_shared<StyleSheet>();
    if (const auto current = StyleSheet::of(target)) *merged = *current;
    const std::map<int, int> where = merged->merge(*incoming);
    StyleSheet::install(target, merged);
    // The source gets the same sheet so that its paragraphs, renumbered below, still name their
    // styles there.
    StyleSheet::install(source, merged);

    QTextCursor c(&source);
    for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (!format.hasProperty(PropStyle)) continue;
        const auto it = where.find(format.intProperty(PropStyle));
        // A paragraph whose index the incoming sheet does not list falls back to kNormal.
        const int index = it == where.end() ? StyleSheet::kNormal : it->second;
        if (index == format.intProperty(PropStyle)) continue;
        format.setProperty(PropStyle, index);
        c.setPosition(block.position());
        c.setBlockFormat(format);
    }
}

}  // namespace richedit
