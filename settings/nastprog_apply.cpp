// What the settings dialog writes: OK for the general, view and paragraph tabs, "Použít Nastavení"
// for the font tab, and the font tab's live preview.
#include "settings/nastprog.h"

#include "editing/QxParaAttributes.h"
#include "editing/QxRichEdit.h"
#include "editing/QxTextAttributes.h"
#include "platform/widgets/colorbutton.h"
#include "platform/widgets/folderfield.h"
#include "platform/widgets/fontnamebox.h"
#include "platform/widgets/spinfields.h"
#include "settings/underlinelist.h"

#include <QCheckBox>
#include <QComboBox>

#include <cmath>

namespace {

// The positions of the items in `Stylpisma`, as `findText` returns them; `StylpismaChange` and
// `ApplyFont` compare the found index against these, so the list must keep this order.
enum StyleItem { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

// Maps an index of the alignment list to the paragraph alignment at the same position in the
// table: 0 Left, 1 Center, 2 Right, 3 Justify; `f2okClick` calls it only with a non-negative
// index.
TParaAlignment AlignmentOfItem(int index) {
    static constexpr TParaAlignment kAlignments[] = {TParaAlignment::Left, TParaAlignment::Center, TParaAlignment::Right,
                                                     TParaAlignment::Justify};
    return kAlignments[index];
}

}  // namespace

// Reads the paragraph tab in the field order of `ParagraphShown`. The indents are taken as the
// fields' text, so a change counts only when the displayed text differs from `loaded_`.
Tnastaveni::ParagraphShown Tnastaveni::paragraphShown() const {
    return {zarovnaniob->currentIndex(), radkovanim->currentIndex(), vyskam->value(), predm->value(), zam->value(),
            zlevaod->text(), zpravaod->text()};
}

// Writes the paragraph tab, then the general and view tabs, then accepts. The editor's Modified
// flag is read first and put back after the repaint, so applying settings never marks the document
// as changed.
void Tnastaveni::f2okClick() {
    TQxRichEdit& editor = host_.editor();
    const bool modified = editor.Modified();
    TQxParaAttributes& paragraph = editor.Paragraph();
    // Only what the user changed: the other values would give every paragraph of the selection the
    // first one's.
    const ParagraphShown now = paragraphShown();
    if (now.alignment != loaded_.alignment && now.alignment >= 0) paragraph.SetAlignment(AlignmentOfItem(now.alignment));
    // A spacing value is written only for rule items 3 and above, and before the rule. Example:
    // choosing item 3 makes `radkovanimChange` set the height to 12, so OK writes spacing 12 and
    // then rule 3.
    if (now.spacingRule != loaded_.spacingRule || now.spacing != loaded_.spacing) {
        if (now.spacingRule >= 3) paragraph.SetLineSpacing(now.spacing);
        if (now.spacingRule >= 0) paragraph.SetLineSpacingRule(now.spacingRule);
    }
    if (now.before != loaded_.before) paragraph.SetSpaceBefore(now.before);
    if (now.after != loaded_.after) paragraph.SetSpaceAfter(now.after);
    // Rounded, so that the value shown comes back as the points it came from.
    if (now.first != loaded_.first) paragraph.SetFirstIndent(int(std::lround(zlevaod->value() * kPointsPerIndentUnit)));
    if (now.right != loaded_.right) paragraph.SetRightIndent(int(std::lround(zpravaod->value() * kPointsPerIndentUnit)));
    host_.paragraphChanged();

    // The spin field is in minutes and the host takes milliseconds: 5 becomes 5 × 60000 = 300000.
    host_.setAutosave(autosavecheck->isChecked(), SpinEdit1->value() * 60000);
    host_.setRecoveryInterval(obnova->value());
    host_.setSaveFolder(Umistenislozky->text());
    host_.setStatusBarVisible(stavovyradek->isChecked());
    host_.setRulerVisible(Pravitko->isChecked());
    // A disabled box leaves the host's spell-checking state as it was.
    if (pravopis->isEnabled()) host_.setSpellChecking(pravopis->isChecked());
    // `SetWordWrap` is called only when the wrap setting actually differs from the editor's
    // current state.
    if (editor.WordWrap() != zalomeniradku->isChecked()) editor.SetWordWrap(zalomeniradku->isChecked());
    editor.SetUndoLimit(zpetkrat->value());

    editor.repaint();
    editor.SetModified(modified);
    host_.updateFormatControls();
    accept();
}

// Only items 3 and 5 fill in a starting height, 12 and 3; any other item keeps the height already
// shown.
void Tnastaveni::radkovanimChange() {
    if (radkovanim->currentIndex() == 3) vyskam->setFieldValue(12);
    else if (radkovanim->currentIndex() == 5) vyskam->setFieldValue(3);
}

// ---- live preview ---------------------------------------------------------------------------------

void Tnastaveni::pismonpChange() {
    // The preview edits only its own default attributes, so nothing reaches the document until
    // "Použít Nastavení".
    nahledpisma->DefaultAttributes().SetName(pismonp->faceName());
    nahledpisma->setFocus();
}

void Tnastaveni::StylpismaChange() {
    TQxTextAttributes& preview = nahledpisma->DefaultAttributes();
    // The index comes from matching the text against the items, so typed text that matches no item
    // gives -1 and the preview's style stays unchanged.
    const int item = Stylpisma->findText(Stylpisma->currentText());
    if (item >= 0) {
        preview.SetStyleFlag(TFontStyle::Bold, item == Bold || item == BoldItalic);
        preview.SetStyleFlag(TFontStyle::Italic, item == Italic || item == BoldItalic);
    }
    nahledpisma->setFocus();
}

// Text that is not a number gives 0. The preview sets a height, while `ApplyFont` sets a size.
void Tnastaveni::velpismaChange() { nahledpisma->DefaultAttributes().SetHeight(velpisma->currentText().toInt()); }

void Tnastaveni::bpismaColorChange() { nahledpisma->DefaultAttributes().SetColor(bpisma->selectedColor()); }

void Tnastaveni::bppismaColorChange() { nahledpisma->DefaultAttributes().SetBackColor(bppisma->selectedColor()); }

// The new state is taken from the preview's underline flag, not from the box, and the box is then
// set to match. Turning underline on selects the single-underline item and enables the list;
// turning it off goes back to "Bez podtržení" and disables the list.
void Tnastaveni::CheckBox3Click() {
    TQxTextAttributes& preview = nahledpisma->DefaultAttributes();
    const bool underlined = preview.Style().testFlag(TFontStyle::Underline);
    preview.SetStyleFlag(TFontStyle::Underline, !underlined);
    CheckBox3->setChecked(!underlined);
    ComboBox1->setCurrentIndex(underlined ? 0 : 1);
    ComboBox1->setEnabled(!underlined);
    nahledpisma->setFocus();
}

// Strikeout toggles in the same way as underline: the preview's flag decides, and the box follows
// it.
void Tnastaveni::CheckBox4Click() {
    TQxTextAttributes& preview = nahledpisma->DefaultAttributes();
    const bool struck = preview.Style().testFlag(TFontStyle::StrikeOut);
    preview.SetStyleFlag(TFontStyle::StrikeOut, !struck);
    CheckBox4->setChecked(!struck);
    nahledpisma->setFocus();
}

void Tnastaveni::ComboBox1Change() {
    // Example: item 2 gives underline type 4.
    nahledpisma->DefaultAttributes().SetUnderlineType(UnderlineTypeOfItem(ComboBox1->currentIndex()));
}

// ---- applying the font ------------------------------------------------------------------------------

void Tnastaveni::Button1Click() {
    // With selected text the font goes to the selection's attributes; with none it goes to the
    // editor's defaults.
    if (!host_.editor().SelText().isEmpty()) ApplyFontToSelection();
    else ApplyFontToDefault();
}

void Tnastaveni::ApplyFontToSelection() { ApplyFont(FontTarget::Selection); }
void Tnastaveni::ApplyFontToDefault() { ApplyFont(FontTarget::Default); }

// Writes name, size, colours, style, underline and strikeout to the chosen attributes, and mirrors
// each flag in the toolbar buttons through the host. An empty face name leaves the current name in
// place.
void Tnastaveni::ApplyFont(FontTarget target) {
    TQxRichEdit& editor = host_.editor();
    TQxTextAttributes& t = target == FontTarget::Selection ? editor.SelAttributes() : editor.DefaultAttributes();
    const auto press = [this](FormatButton button, bool down) { host_.setFormatButtonDown(button, down); };

    if (!pismonp->faceName().isEmpty()) t.SetName(pismonp->faceName());
    t.SetSize(velpisma->currentText().toInt());  // points here, pixels in the preview
    t.SetColor(bpisma->selectedColor());
    t.SetBackColor(bppisma->selectedColor());

    // `bold` and `italic` hold the state from before this apply, so each case sets only what it
    // needs to.
    const TFontStyles style = t.Style();
    const bool bold = style.testFlag(TFontStyle::Bold);
    const bool italic = style.testFlag(TFontStyle::Italic);
    const bool toDefault = target == FontTarget::Default;
    switch (Stylpisma->findText(Stylpisma->currentText())) {
    case Regular:
        t.SetStyleFlag(TFontStyle::Bold, false);
        t.SetStyleFlag(TFontStyle::Italic, false);
        press(FormatButton::Bold, false);
        press(FormatButton::Italic, false);
        break;
    case Bold:
        // For the defaults, a font that is already bold is left as it is: italic and the toolbar
        // buttons do not change.
        if (toDefault && bold) break;
        if (!bold) t.SetStyleFlag(TFontStyle::Bold, true);
        t.SetStyleFlag(TFontStyle::Italic, false);
        press(FormatButton::Bold, true);
        press(FormatButton::Italic, false);
        break;
    case Italic:
        if (toDefault && italic) break;
        if (!italic) t.SetStyleFlag(TFontStyle::Italic, true);
        t.SetStyleFlag(TFontStyle::Bold, false);
        press(FormatButton::Bold, false);
        press(FormatButton::Italic, true);
        break;
    // Only flags that are still off are set, and only their buttons are pressed; nothing is
    // released here.
    case BoldItalic:
        if (!bold) {
            t.SetStyleFlag(TFontStyle::Bold, true);
            press(FormatButton::Bold, true);
        }
        if (!italic) {
            t.SetStyleFlag(TFontStyle::Italic, true);
            press(FormatButton::Italic, true);
        }
        break;
    default: break;  // no item selected
    }

    if (CheckBox3->isChecked()) {
        press(FormatButton::Underline, true);
        t.SetStyleFlag(TFontStyle::Underline, true);
        // With the box ticked and "Bez podtržení" chosen, or nothing chosen (-1), the underline
        // flag is set with type 0 and the button ends up released.
        const int item = ComboBox1->currentIndex();
        t.SetUnderlineType(UnderlineTypeOfItem(item));
        if (item <= 0) press(FormatButton::Underline, false);
    } else {
        press(FormatButton::Underline, false);
        t.SetStyleFlag(TFontStyle::Underline, false);
    }
    // An unticked box removes strikeout, as an unticked "Podtržené" removes underline.
    press(FormatButton::StrikeOut, CheckBox4->isChecked());
    t.SetStyleFlag(TFontStyle::StrikeOut, CheckBox4->isChecked());
}
