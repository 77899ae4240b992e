// The toolbar follows the selection: after every selection change, every change of the document
// and every formatting key, the character controls of the second toolbar, the alignment and list
// buttons and the line-spacing ticks show the format at the selection's start. Tracking only shows:
// it never writes to the document, so moving the caret or extending a selection changes no text.
#include "app/ed.h"

#include "editing/QxRichEdit.h"
#include "platform/widgets/colorbutton.h"
#include "platform/widgets/fontnamebox.h"
#include "platform/widgets/sizebox.h"

#include <QAction>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// Shows `color` on a colour button without running its handler, which would write the colour back
// over the whole selection.
void ShowColor(platform::ColorButton* button, platform::ColorValue color) {
    const QSignalBlocker quiet(button);
    button->setSelectedColor(color);
}

}  // namespace

void TMainform::UpdateFormatControls() {
    TQxTextAttributes& attributes = editor->SelAttributes();
    fontybox->setFaceName(attributes.Name());
    velpisma->setEditText(QString::number(attributes.Size()));
    ShowColor(barvatextu, attributes.Color());
    ShowColor(bpozaditextu, attributes.BackColor());

    const TFontStyles style = attributes.Style();
    tucne->setChecked(style.testFlag(TFontStyle::Bold));
    kurziva->setChecked(style.testFlag(TFontStyle::Italic));
    podtrzene->setChecked(style.testFlag(TFontStyle::Underline));
    preskrknute->setChecked(style.testFlag(TFontStyle::StrikeOut));
    const TSubscriptStyle index = attributes.SubscriptStyle();
    dindex->setChecked(index == TSubscriptStyle::Subscript);
    hindex->setChecked(index == TSubscriptStyle::Superscript);

    TQxParaAttributes& paragraph = editor->Paragraph();
    const TParaAlignment alignment = paragraph.Alignment();
    lzarovnani->setChecked(alignment == TParaAlignment::Left);
    szarovnani->setChecked(alignment == TParaAlignment::Center);
    pzarovnani->setChecked(alignment == TParaAlignment::Right);
    czarovnani->setChecked(alignment == TParaAlignment::Justify);
    const int numbering = paragraph.Numbering();
    cisodraz->setChecked(numbering == kNumberingArabic);
    tecodraz->setChecked(numbering == kNumberingBullet);

    TickLineSpacing(LineSpacingItem(paragraph.LineSpacingRule(), paragraph.LineSpacing()));
}

// The engine has already moved the caret to the pressed place.
void TMainform::editorMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
    UpdateFormatControls();
    RefreshCountPanels();
}

// The controls follow every selection change and every change of the document, whoever made it.
void TMainform::trackSelection() {
    connect(editor, &TQxRichEdit::StateChanged, this, [this] { UpdateFormatControls(); });
    UpdateFormatControls();
}
