// The main window's ruler: the handles follow the paragraph indents at the selection, a released
// handle or an indent button writes the indents back, and the editor's formatting rectangle follows
// the ruler's fixed width.
#include "app/ed.h"

#include "editing/QxRichEdit.h"
#include "platform/richedit/engine.h"
#include "ruler/QxRuler.h"
#include "ruler/QxRulerDock.h"
#include "ruler/indentunits.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

using indentunits::pixelsFromPoints;
using indentunits::pointsFromPixels;

namespace {
constexpr int kLeftHandleOffset = 2;  // ruler x of the first-line and left handles at indent 0
constexpr int kEdgeInset = 6;         // the formatting rectangle's inset, and the right handle's
constexpr int kMarginLeft = 62;       // the margin strips and the drag step at 100 %
constexpr int kMarginRight = 87;
constexpr int kRulerTab = 10;

// Ruler positions at the editor's zoom. The text starts at the formatting rectangle's left edge and,
// since lines wrap at the rectangle's width whatever the zoom, ends at its right edge: distances from
// those edges grow with the zoom. At 100 % both ways are the identity.
struct ZoomedRuler {
    double zoom;
    int rightEdge;  // the rectangle's right edge
    int fromLeft(int pixels) const { return int(std::lround(pixels * zoom)); }
    int toLeft(int pixels) const { return int(std::lround(pixels / zoom)); }
    int leftX(int unzoomedX) const { return kEdgeInset + fromLeft(unzoomedX - kEdgeInset); }
    int rightX(int unzoomedX) const { return rightEdge - fromLeft(rightEdge - unzoomedX); }
};

ZoomedRuler zoomedRuler(const TQxRuler& ruler) { return {ruler.Zoom(), ruler.width() - kEdgeInset}; }
}  // namespace

QWidget* TMainform::buildRuler(QWidget* parent) {
    ruler = new TQxRuler();
    ruler->setObjectName(QStringLiteral("ruler"));
    auto* dock = new TQxRulerDock(*ruler, parent);
    ruler->setFixedSize(917, 25);
    ruler->SetShowMarginHandlers(false);
    ruler->SetColor(platform::clCaptionText);
    QFont font(QStringLiteral("Small Fonts"));
    font.setPixelSize(9);
    ruler->setFont(font);
    ruler->SetFontColor(platform::clWindowText);
    // The margins first: moving a margin shifts the handles with it.
    ruler->SetMarginLeft(kMarginLeft);
    ruler->SetMarginRight(kMarginRight);
    ruler->SetRulerTab(kRulerTab);
    ruler->SetIndentFirst(62);
    ruler->SetIndentLeft(62);
    ruler->SetIndentRight(183);
    ruler->OnIndentChange = [this](QObject* sender, TIndentID id) { rulerIndentChange(sender, id); };
    editor->OnSelectionChange = [this](QObject* sender) { editorSelectionChange(sender); };
    editor->OnEnter = [this](QObject* sender) { editorEnter(sender); };
    return dock;
}

void TMainform::editorSelectionChange(QObject*) {
    RulerFollowZoom();
    const ZoomedRuler z = zoomedRuler(*ruler);
    TQxParaAttributes& paragraph = editor->Paragraph();
    ruler->SetIndentFirst(kLeftHandleOffset + z.fromLeft(pixelsFromPoints(paragraph.FirstIndent())));
    ruler->SetIndentLeft(kLeftHandleOffset + z.fromLeft(pixelsFromPoints(paragraph.LeftIndent() + paragraph.FirstIndent())));
    ruler->SetIndentRight(z.rightEdge - z.fromLeft(pixelsFromPoints(paragraph.RightIndent() + kEdgeInset)));
}

// The scale, the margin strips and the drag step follow the editor's zoom; the handles are placed
// by the caller.
void TMainform::RulerFollowZoom() {
    const double zoom = editor->Zoom() / 100.0;
    if (zoom == ruler->Zoom()) return;
    ruler->SetZoom(zoom);
    const ZoomedRuler z = zoomedRuler(*ruler);
    const int leftLine = ruler->BorderLeft() + kMarginLeft;
    const int rightLine = ruler->width() - ruler->BorderRight() - kMarginRight;
    ruler->SetMarginRight(ruler->width() - ruler->BorderRight() - z.rightX(rightLine));
    ruler->SetMarginLeft(z.leftX(leftLine) - ruler->BorderLeft());
    ruler->SetRulerTab(std::max(1, z.fromLeft(kRulerTab)));
}

// The exact inverses of the placement above, so a handle released where it stood changes nothing;
// at a zoom where several indents share a pixel, a handle that stands where its indent places it
// keeps that indent.
void TMainform::rulerIndentChange(QObject*, TIndentID IndentID) {
    const TUndoStep step(*editor);  // both left indents of one move are one step
    const ZoomedRuler z = zoomedRuler(*ruler);
    TQxParaAttributes& paragraph = editor->Paragraph();
    auto leftX = [&](int points) { return kLeftHandleOffset + z.fromLeft(pixelsFromPoints(points)); };
    // Ruler x 0 and 1 lie left of indent 0, where the text cannot start: they mean indent 0.
    auto leftSidePoints = [&](int x) { return std::max(0, pointsFromPixels(z.toLeft(x - kLeftHandleOffset))); };
    auto setFirst = [&] {
        const int x = ruler->IndentFirst();
        if (x != leftX(paragraph.FirstIndent())) paragraph.SetFirstIndent(leftSidePoints(x));
    };
    // The left indent is stored relative to the first line's start as the editor holds it now.
    auto setLeft = [&] {
        const int x = ruler->IndentLeft();
        if (x != leftX(paragraph.LeftIndent() + paragraph.FirstIndent()))
            paragraph.SetLeftIndent(leftSidePoints(x) - paragraph.FirstIndent());
    };
    switch (IndentID) {
    case TIndentID::riFirst: setFirst(); break;
    case TIndentID::riLeft: setLeft(); break;
    case TIndentID::riRight: {
        const int x = ruler->IndentRight();
        if (x != z.rightEdge - z.fromLeft(pixelsFromPoints(paragraph.RightIndent() + kEdgeInset)))
            paragraph.SetRightIndent(pointsFromPixels(z.toLeft(z.rightEdge - x)) - kEdgeInset);
        break;
    }
    case TIndentID::riBothLeft:
        setFirst();
        setLeft();
        break;
    }
    editorSelectionChange(ruler);
}

// Lines wrap at the ruler's right inset whatever the window's width.
void TMainform::SetEditorRect() {
    richedit::Engine& engine = editor->HandleNeeded();
    // An empty rectangle would mean "the whole client area", so the height is at least one row.
    const int height = std::max(1, engine.viewport()->height());
    engine.setRect(QRect(kEdgeInset, 0, ruler->width() - 2 * kEdgeInset, height));
}

void TMainform::FormResize() {
    SetEditorRect();
    editorSelectionChange(this);
}

void TMainform::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainform::editorEnter(QObject* Sender) { editorSelectionChange(Sender); }

// Start-up: lines wrap at the ruler's width from the first moment, not only after the window's first
// resize. A new, empty document gets the program's indents; a document named on the command line keeps
// its own, since writing them into its first paragraph would change the user's file at the next save.
void TMainform::StartRulerBinding() {
    SetEditorRect();
    if (DocumentPath.isEmpty()) {
        editor->Paragraph().SetRightIndent(60);
        editor->Paragraph().SetFirstIndent(ruler->MarginLeft() - 18);
    }
    editorSelectionChange(this);
}
