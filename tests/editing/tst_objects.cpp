// Pictures as the editor's embedded objects: pasting, the insert-object and properties dialogs, the
// context menu of a selected picture, resizing by its handles, the engine switches the control
// sends, and which link texts may be opened.

#include "richeditfixture.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testregistry.h"

#include "editing/linktarget.h"
#include "platform/errors.h"
#include "platform/richtext/textformat.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>

using namespace richedit;
using qxtest::makeEditor;
using qxtest::select;

namespace {

// Fills the whole image with one flat colour, 40 × 20 pixels by default, so tests can check sizes
// without any content to decode.
QImage testImage(int w = 40, int h = 20) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    return image;
}

// Encodes the image as PNG into a byte array through an in-memory QBuffer, the form insertPicture
// expects in a Picture.
QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Fills a default-constructed Picture with whatever the engine's getObject reports for the
// character at cp.
Picture pictureAt(TQxRichEdit& edit, int cp) {
    Picture picture;
    edit.HandleNeeded().getObject(cp, picture);
    return picture;
}

// "ab" and a 40 × 20 picture between them, selected.
std::unique_ptr<TQxRichEdit> editorWithPicture() {
    // Inserts at the caret between "a" and "b", then selects the one object character (1 to 2).
    // With both sizes given as 0, the inserted picture later reads as 600 × 300 twips, its pixel
    // size at 15 twips per pixel.
    auto edit = makeEditor(QStringLiteral("ab"));
    select(*edit, 1, 1);
    edit->HandleNeeded().insertPicture(Picture{pngBytes(testImage()), QStringLiteral("png"), 0, 0});
    select(*edit, 1, 2);
    return edit;
}

// Separators come out as "-", so the expected lists spell out both the order of items and where
// separators fall.
QStringList captions(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

}  // namespace

// Each slot builds its own editor; the clipboard, scripted dialogs and temporary directories are
// set up inside the slot that uses them.
class TestObjects : public QObject {
    Q_OBJECT
private slots:
    // A picture on the clipboard is pasted as one character at the caret; without objects allowed the
    // engine takes no picture.
    void pastedPictureIsOneObjectCharacter() {
        auto edit = makeEditor(QStringLiteral("abcd"));
        QApplication::clipboard()->setImage(testImage());
        select(*edit, 2, 2);
        edit->PasteFromClipboard();
        // "abcd" has 4 characters; the pasted picture adds exactly one, giving 5.
        QCOMPARE(edit->HandleNeeded().getTextLength(), 5);
        const Picture picture = pictureAt(*edit, 2);
        // 40 pixels at 15 twips per pixel (1440 twips per inch at 96 dots per inch) is 600 twips.
        QCOMPARE(picture.widthTwips, 40 * 15);
        QCOMPARE(picture.heightTwips, 20 * 15);
        // The object occupies the single character 2 to 3, so selecting that range makes the
        // selection an object selection.
        select(*edit, 2, 3);
        QCOMPARE(edit->HandleNeeded().selectionType(), SEL_OBJECT);
        QVERIFY(edit->PictureSelected());

        edit->SetAllowObjects(false);
        select(*edit, 0, 0);
        edit->PasteFromClipboard();
        // The length stays 5: with objects disallowed, the second paste inserts nothing at 0.
        QCOMPARE(edit->HandleNeeded().getTextLength(), 5);
        QVERIFY(!edit->PictureSelected());
    }

    // Right-clicking a selected picture extends the context menu with a separator, the properties item
    // and the type's verb submenu; right-clicking text shows the menu alone, without the old items.
    void contextMenuOfASelectedPicture() {
        auto edit = editorWithPicture();
        QMenu popup;
        popup.addAction(QStringLiteral("Kopírovat"));
        edit->SetPopupMenu(&popup);
        QMenu* shown = nullptr;
        edit->OnContextPopup = [&](QObject*, QMenu* menu) {
            shown = menu;
            return nullptr;  // not shown: the test only looks at it
        };
        QWidget* view = edit->EngineWindow()->viewport();
        // A point just inside the first character "a". The picture items appear because the
        // picture is selected, even though the click lands on text.
        const QPoint onText = edit->EngineWindow()->posFromChar(0) + QPoint(1, 3);
        QTest::mouseClick(view, Qt::RightButton, {}, onText);
        QCOMPARE(shown, &popup);
        QCOMPARE(captions(&popup),
                 (QStringList{QStringLiteral("Kopírovat"), QStringLiteral("-"), QStringLiteral("Obrázek Properties"),
                              QStringLiteral("Obrázek")}));
        // The verb submenu is the last item, after the separator and the properties item.
        QMenu* verbs = popup.actions().last()->menu();
        QVERIFY(verbs);
        QCOMPARE(captions(verbs), QStringList{QStringLiteral("Otevřít")});
        QCOMPARE(verbs->defaultAction(), verbs->actions().first());

        // Once text is selected, the next right-click on the same menu must drop the separator,
        // properties and verb items that the previous right-click added.
        select(*edit, 0, 1);
        QTest::mouseClick(view, Qt::RightButton, {}, onText);
        QCOMPARE(captions(&popup), QStringList{QStringLiteral("Kopírovat")});

        // With an empty context menu the verb menu is shown alone, the properties item first.
        QMenu empty;
        edit->SetPopupMenu(&empty);
        select(*edit, 1, 2);
        QTest::mouseClick(view, Qt::RightButton, {}, onText);
        // With an empty menu the editor shows a different menu of its own, which the callback
        // receives instead of the empty one.
        QVERIFY(shown != &empty);
        QCOMPARE(captions(shown), (QStringList{QStringLiteral("Obrázek Properties"), QStringLiteral("Otevřít")}));
    }

    // The properties dialog shows the picture and sets its scale; Cancel changes nothing.
    void propertiesSetTheScale() {
        auto edit = editorWithPicture();
        qxtest::ScopedDialogs dialogs;
        // std::nullopt scripts a Cancel; a number scripts OK with that scale in percent.
        dialogs->answerObjectProperties(std::nullopt);
        QVERIFY(!edit->ShowObjectPropertiesDialog());
        QCOMPARE(dialogs->lastObjectProperties().typeName, QStringLiteral("Obrázek"));
        QCOMPARE(dialogs->lastObjectProperties().pixelSize, QSize(40, 20));
        QCOMPARE(dialogs->lastObjectProperties().scalePercent, 100);
        // Cancel leaves the width at 40 × 15 = 600 twips.
        QCOMPARE(pictureAt(*edit, 1).widthTwips, 600);

        dialogs->answerObjectProperties(50);
        QVERIFY(edit->ShowObjectPropertiesDialog());
        // 50 % of 600 × 300 twips gives 300 × 150.
        QCOMPARE(pictureAt(*edit, 1).widthTwips, 300);
        QCOMPARE(pictureAt(*edit, 1).heightTwips, 150);
        dialogs->answerObjectProperties(std::nullopt);
        edit->ShowObjectPropertiesDialog();
        // Opening the dialog again reports the current scale and displayed size rather than
        // resetting to 100 %.
        QCOMPARE(dialogs->lastObjectProperties().scalePercent, 50);
        QCOMPARE(dialogs->lastObjectProperties().displayedTwips, QSize(300, 150));
        // The scale change is one undo step and restores the original 600 twips.
        edit->Undo();
        QCOMPARE(pictureAt(*edit, 1).widthTwips, 600);

        select(*edit, 0, 1);  // text: no dialog
        QVERIFY(!edit->ShowObjectPropertiesDialog());
        // Nothing asked for a dialog that had no scripted answer, which confirms that a text
        // selection opens no properties dialog.
        QVERIFY(dialogs->unexpected().isEmpty());
    }

    // The insert-object dialog creates a picture from a file in place of the selection; the caret
    // follows it.
    void insertObjectFromAPictureFile() {
        QTemporaryDir dir;
        // A non-ASCII file name checks that the path reaches the picture loader intact.
        const QString file = dir.filePath(QStringLiteral("obrázek.png"));
        testImage(30, 10).save(file, "PNG");
        auto edit = makeEditor(QStringLiteral("one two"));
        qxtest::ScopedDialogs dialogs;
        select(*edit, 4, 7);
        dialogs->cancelInsertObject();
        QVERIFY(!edit->ShowInsertObjectDialog());
        QCOMPARE(edit->Text(), QStringLiteral("one two"));
        // A cancelled dialog leaves both the text and the selection 4 to 7 as they were.
        QCOMPARE(edit->HandleNeeded().exGetSel(), (CHARRANGE{4, 7}));

        dialogs->answerInsertObject(file);
        QVERIFY(edit->ShowInsertObjectDialog());
        // "two" (3 characters) is replaced by one object character: 7 − 3 + 1 = 5.
        QCOMPARE(edit->HandleNeeded().getTextLength(), 5);
        // The caret sits just after the new picture, at 4 + 1.
        QCOMPARE(edit->HandleNeeded().exGetSel(), (CHARRANGE{5, 5}));
        QCOMPARE(pictureAt(*edit, 4).widthTwips, 30 * 15);

        const QString notAPicture = dir.filePath(QStringLiteral("text.png"));
        QFile f(notAPicture);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();
        dialogs->answerInsertObject(notAPicture);
        // Bytes that do not decode as an image make the dialog call throw platform::Error, and the
        // text keeps its length of 5.
        QVERIFY_THROWS_EXCEPTION(platform::Error, edit->ShowInsertObjectDialog());
        QCOMPARE(edit->HandleNeeded().getTextLength(), 5);
        QVERIFY(dialogs->unexpected().isEmpty());
    }

    // Dragging the bottom right handle of a selected picture resizes it in proportion; a click on a
    // picture selects it.
    void resizeByDraggingAHandle() {
        QWidget window;
        // Parented to the window, which owns and deletes it.
        auto* edit = new TQxRichEdit(&window);
        edit->setGeometry(0, 0, 400, 300);
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        edit->HandleNeeded().insertPicture(Picture{pngBytes(testImage(40, 40)), QStringLiteral("png"), 0, 0});
        // Typed after the picture, so the document is the picture at 0 followed by " text".
        edit->SetSelText(QStringLiteral(" text"));
        edit->setFocus();
        Engine& engine = *edit->EngineWindow();
        QWidget* view = engine.viewport();
        const QPoint topLeft = engine.posFromChar(0);
        // (20, 20) is the centre of the 40 × 40 picture; the click selects the picture as the
        // range 0 to 1.
        QTest::mouseClick(view, Qt::LeftButton, {}, topLeft + QPoint(20, 20));
        QCOMPARE(engine.exGetSel(), (CHARRANGE{0, 1}));

        // The bottom right handle sits at the picture's far corner, 40 pixels across and 40 down.
        const QPoint corner = topLeft + QPoint(40, 40);
        QTest::mousePress(view, Qt::LeftButton, {}, corner);
        QTest::mouseMove(view, corner + QPoint(40, 10));
        QTest::mouseRelease(view, Qt::LeftButton, {}, corner + QPoint(40, 10));
        const Picture resized = pictureAt(*edit, 0);
        // Dragging 40 to the right and 10 down keeps the square shape: 80 × 80 pixels, 1200 twips
        // a side.
        QCOMPARE(resized.widthTwips, 80 * 15);
        QCOMPARE(resized.heightTwips, 80 * 15);
        // One object character plus the 5 characters of " text".
        QCOMPARE(engine.getTextRange(0, -1).size(), 6);  // the text is untouched

        // an edge handle stretches one side only
        const QPoint right = topLeft + QPoint(80, 40);
        QTest::mousePress(view, Qt::LeftButton, {}, right);
        QTest::mouseMove(view, right - QPoint(40, 0));
        QTest::mouseRelease(view, Qt::LeftButton, {}, right - QPoint(40, 0));
        QCOMPARE(pictureAt(*edit, 0).widthTwips, 40 * 15);
        QCOMPARE(pictureAt(*edit, 0).heightTwips, 80 * 15);
    }

    // The control's drag-and-drop and language settings reach the engine, also after a rebuild.
    void engineSwitches() {
        auto edit = makeEditor(QStringLiteral("text"));
        // By default drag and drop is on, the language option is auto-font and an object callback
        // is installed.
        QVERIFY(edit->EngineWindow()->dragDrop());
        QCOMPARE(edit->EngineWindow()->langOptions(), IMF_AUTOFONT);
        QVERIFY(edit->EngineWindow()->objectCallback());
        edit->SetOLEDragDrop(false);
        QVERIFY(!edit->EngineWindow()->dragDrop());
        // Turning drag and drop off also stops the viewport from accepting drops.
        QVERIFY(!edit->EngineWindow()->viewport()->acceptDrops());
        QCOMPARE(edit->Text(), QStringLiteral("text"));
        edit->SetLangOptions(TRichLangOption::rlAutoKeyboard);
        QCOMPARE(edit->EngineWindow()->langOptions(), IMF_AUTOKEYBOARD);
        // Without the auto-font option, the default font has font merging turned off.
        QCOMPARE(edit->EngineWindow()->document()->defaultFont().styleStrategy() & QFont::NoFontMerging,
                 QFont::NoFontMerging);
        // Rebuilding the engine must reapply the language option and the drag-and-drop setting.
        edit->SetWordWrap(false);  // rebuilds
        QCOMPARE(edit->EngineWindow()->langOptions(), IMF_AUTOKEYBOARD);
        QVERIFY(!edit->EngineWindow()->dragDrop());
        edit->SetAllowObjects(false);
        QVERIFY(!edit->EngineWindow()->objectCallback());
    }

    void safeLinkTargets_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opened");  // empty: refused
        QTest::newRow("http") << "http://example.com/a?b=c" << "http://example.com/a?b=c";
        QTest::newRow("https") << "HTTPS://example.com" << "https://example.com";
        QTest::newRow("ftp") << "ftp://ftp.example.com/file" << "ftp://ftp.example.com/file";
        QTest::newRow("www") << "www.seznam.cz" << "http://www.seznam.cz";
        QTest::newRow("mailto") << "mailto:jan@example.com" << "mailto:jan@example.com";
        QTest::newRow("empty mailto") << "mailto:" << "";
        QTest::newRow("other scheme") << "javascript:alert(1)" << "";
        QTest::newRow("program") << "file:///bin/sh" << "";
        QTest::newRow("missing file") << "file:///nonexistent/x.txt" << "";
        QTest::newRow("directory") << "file:///tmp" << "";
        QTest::newRow("plain text") << "rm -rf" << "";
    }
    void safeLinkTargets() {
        QFETCH(QString, link);
        QFETCH(QString, opened);
        const std::optional<QUrl> target = SafeLinkTarget(link);
        // A refusal is compared as an empty string.
        QCOMPARE(target ? target->toString() : QString(), opened);
    }

    // The same file link is accepted for a plain document and refused once the file gains
    // owner-execute permission.
    void fileLinkToADocumentOpens() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("dopis.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        const QString link = QUrl::fromLocalFile(path).toString();
        QVERIFY(SafeLinkTarget(link));
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
        QVERIFY(!SafeLinkTarget(link));
    }
};

QX_REGISTER_TEST(TestObjects)
#include "tst_objects.moc"
