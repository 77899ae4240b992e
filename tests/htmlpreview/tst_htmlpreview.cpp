// The HTML preview command and window: its two refusals, the file the browser shows, and the window
// geometry kept in config/NHS.cfg.
#include "app/ed.h"

#include "editing/QxRichEdit.h"
#include "htmlpreview/browserengine.h"
#include "htmlpreview/htmlpreview.h"
#include "htmlpreview/linkrouting.h"
#include "platform/profile/profilefile.h"
#include "tests/support/programfolder.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testregistry.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineView>

#include <algorithm>
#include <functional>

#include <unistd.h>

namespace {

// No graphics card offscreen: the engine starts faster without looking for one. The sandbox is the
// program's own affair (CI runs these tests as root).
const bool kNoGpu = [] {
    // Runs during static initialisation, so the flag is in the environment before any test creates
    // a web engine view; the bool exists only to make the lambda run.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // QVERIFY returns from writeFile only: a failed open fails the test while the caller carries
    // on; the file closes when f goes out of scope.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct PreviewFixture {
    // Members are built in this order and destroyed in reverse, so the form is destroyed before
    // the dialog scripts and the folder.
    qxtest::ProgramFolder folder;
    qxtest::ScopedDialogs dialogs;
    TMainform form;

    // FormCreate runs with empty arguments before the form is shown, so it is set up before any
    // click.
    PreviewFixture() { form.FormCreate({}); form.show(); }

    void open(const QString& path) {
        // Scripts the answer before Otevt1Click asks for it, so no real open dialog appears.
        dialogs->answerOpen(path, 1);
        form.Otevt1Click();
    }

    // Presses the button and runs `inside` on the modal window, which is then closed.
    bool pressAndInspect(const std::function<void(Thtmlstrf&)>& inside) {
        bool opened = false;
        QTimer timer;  // dies with this call when no window came
        timer.setSingleShot(true);
        // The zero-time timer is started before the click, so it fires only once the click enters
        // an event loop, as the modal window's does; if none runs, it dies unfired.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // If no preview window exists when the timer fires, nothing is inspected and opened
            // stays false.
            Thtmlstrf* window = htmlstrf;
            if (!window) return;
            opened = true;
            // The wait's result is ignored: inside runs even if the window is not active within 2
            // seconds.
            QTest::qWaitFor([window] { return window->isActiveWindow(); }, 2000);
            inside(*window);
            // Closing ends the modal window, so the click returns and the result can be given.
            window->close();
        });
        timer.start(0);
        form.htmlview->click();
        return opened;
    }
};

// Stands in for the user's default programs: records what the preview hands to them.
class ScriptedOpener : public QObject {
    Q_OBJECT
public:
    ScriptedOpener() {
        // QDesktopServices sends openUrl calls for these four schemes to the open slot, so URLs
        // are recorded here instead of starting programs.
        for (const char* scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // Unregistering keeps later tests from sending URLs to this object once it is destroyed.
    ~ScriptedOpener() override {
        for (const char* scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // Holds URLs in arrival order, which the engine does not tie to the order of the clicks.
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

bool waitForTitle(QWebEngineView& view, const QString& title) {
    // Gives false after 20 seconds without the title, leaving the caller to decide whether that
    // fails the test.
    return QTest::qWaitFor([&] { return view.title() == title; }, 20000);
}

// Where the page shows each link that has an id, in the view's coordinates.
QHash<QString, QPoint> linkCentres(QWebEngineView& view) {
    QHash<QString, QPoint> centres;
    bool answered = false;
    // The script returns one [id, x, y] triple per link with an id, x and y being the centre of
    // its bounding box.
    view.page()->runJavaScript(
        QStringLiteral("Array.from(document.querySelectorAll('a[id]')).map(function(a){"
                       "var r=a.getBoundingClientRect();return [a.id,r.left+r.width/2,r.top+r.height/2];})"),
        [&](const QVariant& v) {
            for (const QVariant& link : v.toList()) {
                const QVariantList l = link.toList();
                centres.insert(l[0].toString(), QPoint(l[1].toInt(), l[2].toInt()));
            }
            answered = true;
        });
    // With no answer within 10 seconds the hash is empty, which the caller's size check catches.
    if (!QTest::qWaitFor([&] { return answered; }, 10000)) return {};
    return centres;
}

void clickAt(QWebEngineView& view, QPoint where) {
    // Clicks go to the focus proxy, the widget that takes the view's input; QVERIFY here returns
    // from clickAt only.
    QVERIFY(view.focusProxy());
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, where);
}

}  // namespace

class HtmlPreviewTest : public QObject {
    Q_OBJECT

private slots:
    void refusesWithoutAFileChosen() {
        PreviewFixture f;
        // Forced on so the click reaches the command although no file has been opened.
        f.form.htmlview->setEnabled(true);
        f.dialogs->expectMessage();
        // The refusal arrives as the one expected message, and no preview window opens.
        QVERIFY(!f.pressAndInspect([](Thtmlstrf&) {}));
        QCOMPARE(f.dialogs->messages(), QStringList{QStringLiteral("Nemáte otevřeny soubor který by se dal zobrazit!")});
        // An empty unexpected() list means no dialog appeared beyond those scripted.
        QVERIFY(f.dialogs->unexpected().isEmpty());
    }

    void showsTheStoredFileAndRefusesUnsavedChanges() {
        PreviewFixture f;
        const QString page = f.folder.file(QStringLiteral("stranka.htm"));
        writeFile(page, "<html><head><title>Zkusebni stranka</title></head><body>Ahoj</body></html>");
        // The button starts disabled and is enabled once a file is opened.
        QVERIFY(!f.form.htmlview->isEnabled());
        f.open(page);
        QVERIFY(f.form.htmlview->isEnabled());

        // Typing marks the editor modified, which makes the command refuse.
        f.form.editor->SetSelText(QStringLiteral("x"));
        QVERIFY(f.form.editor->Modified());
        f.dialogs->expectMessage();
        QVERIFY(!f.pressAndInspect([](Thtmlstrf&) {}));
        QCOMPARE(f.dialogs->messages(), QStringList{QStringLiteral("Před spuštěním náhledu nejprve prosím uložte soubor!")});

        // Clearing the flag without saving lets the command run; the file on disk, not the
        // editor's text, is what the preview shows.
        f.form.editor->SetModified(false);
        QString title, caption;
        QVERIFY(f.pressAndInspect([&](Thtmlstrf& window) {
            // The caption is read at once; the title is read only after the page loads, waiting up
            // to 20 seconds.
            caption = window.windowTitle();
            QTest::qWaitFor([&] { return window.prohlizec->title() == QLatin1String("Zkusebni stranka"); }, 20000);
            title = window.prohlizec->title();
        }));
        QCOMPARE(caption, QStringLiteral("Náhled Html Stránky"));
        QCOMPARE(title, QStringLiteral("Zkusebni stranka"));
        QVERIFY(f.dialogs->unexpected().isEmpty());
    }

    // The file last chosen in the open dialog is shown, even a plain-text one after an HTML page.
    void showsTheLastChosenFileWhateverItsType() {
        PreviewFixture f;
        const QString page = f.folder.file(QStringLiteral("a.html"));
        const QString text = f.folder.file(QStringLiteral("b.txt"));
        writeFile(page, "<title>A</title>");
        writeFile(text, "obycejny text");
        f.open(page);
        // The text file opened after the HTML page replaces it as the file to show.
        f.open(text);
        QVERIFY(f.form.htmlview->isEnabled());
        QUrl shown;
        QVERIFY(f.pressAndInspect([&](Thtmlstrf& window) { shown = window.prohlizec->url(); }));
        // The view shows the plain local file URL of the text file.
        QCOMPARE(shown, QUrl::fromLocalFile(text));
    }

    // The engine refuses to start as root with its sandbox, and ends the process when it does; CI
    // runs this as root. The program must come back with its document as it was. (One window for
    // the keys too: every page load costs a renderer start.)
    void startsWhateverTheUserReloadsWithF5AndClosesWithEscape() {
        // The sandbox must be off exactly when the effective user id is 0.
        QCOMPARE(BrowserSandboxMustBeOff(), geteuid() == 0);
        PreviewFixture f;
        const QString page = f.folder.file(QStringLiteral("stranka.html"));
        writeFile(page, "<html><head><title>Prvni</title></head><body><p>Obsah</p></body></html>");
        f.open(page);
        // Kept to check that the preview leaves the editor's document unchanged.
        const QString before = f.form.editor->Text();
        bool loaded = false, closed = false;
        QString reloaded;
        QVERIFY(f.pressAndInspect([&](Thtmlstrf& window) {
            loaded = waitForTitle(*window.prohlizec, QStringLiteral("Prvni"));
            // The file is rewritten while shown, so only a reload from disk brings in the new
            // title.
            writeFile(page, "<title>Druha</title>");
            window.prohlizec->setFocus();
            QTest::keyClick(window.prohlizec->focusProxy(), Qt::Key_F5);
            (void)waitForTitle(*window.prohlizec, QStringLiteral("Druha"));
            // The wait's result is not checked here; the title read now is compared after the
            // window has closed.
            reloaded = window.prohlizec->title();
            QTest::keyClick(window.prohlizec->focusProxy(), Qt::Key_Escape);
            // Read inside the callback right after Escape, before pressAndInspect closes the
            // window itself.
            closed = !window.isVisible();
        }));
        QVERIFY(loaded);
        QCOMPARE(reloaded, QStringLiteral("Druha"));
        QVERIFY(closed);
        QCOMPARE(f.form.editor->Text(), before);
        QVERIFY(!f.form.editor->Modified());
        QVERIFY(f.form.isVisible());
        QVERIFY(f.dialogs->unexpected().isEmpty());
    }

    // Links out of the file's folder go to the default programs, also those asking for a new window;
    // pages beside the file open in the preview, with Alt+Left and Alt+Right to go back and forth.
    void followsLinksLikeASmallBrowser() {
        PreviewFixture f;
        ScriptedOpener opener;
        QTemporaryDir elsewhere;
        const QString other = elsewhere.filePath(QStringLiteral("jinde.txt"));
        writeFile(other, "jinde");
        // Each link becomes a 20 px block with margins, so the six centres are distinct points a
        // click can hit.
        const QString style = QStringLiteral("style='display:block;margin:4px;font-size:20px'");
        writeFile(f.folder.file(QStringLiteral("index.html")),
                  QStringLiteral("<html><head><title>Index</title></head><body>"
                                 "<a id=web %1 href='https://example.org/stranka'>web</a>"
                                 "<a id=blank %1 target=_blank href='https://example.com/okno'>okno</a>"
                                 "<a id=mail %1 href='mailto:jan@example.cz'>posta</a>"
                                 "<a id=other %1 href='%2'>jinde</a>"
                                 "<a id=prog %1 href='file:///bin/sh'>program</a>"
                                 "<a id=next %1 href='pod/druha.html'>dal</a>"
                                 "</body></html>")
                      .arg(style, QUrl::fromLocalFile(other).toString())
                      .toUtf8());
        // The subfolder page lies inside the shown file's folder, so following it stays in the
        // preview.
        QDir(f.folder.path()).mkdir(QStringLiteral("pod"));
        writeFile(f.folder.file(QStringLiteral("pod/druha.html")), "<title>Druha</title><a id=back href='../index.html'>zpet</a>");
        f.open(f.folder.file(QStringLiteral("index.html")));
        QString afterBack, afterForward;
        QVERIFY(f.pressAndInspect([&](Thtmlstrf& window) {
            QWebEngineView& view = *window.prohlizec;
            QVERIFY(waitForTitle(view, QStringLiteral("Index")));
            const QHash<QString, QPoint> links = linkCentres(view);
            // Six links carry ids; fewer means the script failed or timed out.
            QCOMPARE(links.size(), 6);
            // Five outward links are clicked; the one to /bin/sh is expected to be refused,
            // leaving four to arrive.
            for (const char* id : {"web", "blank", "mail", "other", "prog"}) clickAt(view, links.value(QString::fromLatin1(id)));
            QVERIFY(QTest::qWaitFor([&] { return opener.opened.size() >= 4; }, 10000));
            QTest::qWait(300);  // a refused link would have come by now
            // None of the outward links replaced the page in the preview.
            QCOMPARE(view.title(), QStringLiteral("Index"));
            clickAt(view, links.value(QStringLiteral("next")));
            QVERIFY(waitForTitle(view, QStringLiteral("Druha")));
            // Alt+Left goes back to the index; Alt+Right below goes forward again to the subfolder
            // page.
            QTest::keyClick(view.focusProxy(), Qt::Key_Left, Qt::AltModifier);
            (void)waitForTitle(view, QStringLiteral("Index"));
            afterBack = view.title();
            QTest::keyClick(view.focusProxy(), Qt::Key_Right, Qt::AltModifier);
            (void)waitForTitle(view, QStringLiteral("Druha"));
            afterForward = view.title();
        }));
        // The engine hands them over on its own schedule: the order is not the clicks'.
        std::sort(opener.opened.begin(), opener.opened.end(), [](const QUrl& a, const QUrl& b) { return a.toString() < b.toString(); });
        // As strings the file URL sorts first, then the two https links by host, then mailto,
        // since 'f' < 'h' < 'm'.
        const QList<QUrl> expected{QUrl::fromLocalFile(other), QUrl(QStringLiteral("https://example.com/okno")),
                                   QUrl(QStringLiteral("https://example.org/stranka")),
                                   QUrl(QStringLiteral("mailto:jan@example.cz"))};
        // The /bin/sh link is missing from the four, while the other local file outside the folder
        // is handed over.
        QCOMPARE(opener.opened, expected);
        QCOMPARE(afterBack, QStringLiteral("Index"));
        QCOMPARE(afterForward, QStringLiteral("Druha"));
    }

    void linkRoutes_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("route");
        // The enum values are kept as ints so they fit a data column.
        const int preview = int(LinkRoute::Preview), program = int(LinkRoute::DefaultProgram), refused = int(LinkRoute::Refused);
        // Every row is routed against /srv/web/a.html as the page shown.
        QTest::newRow("beside the file") << "file:///srv/web/b.html" << preview;
        QTest::newRow("a subfolder") << "file:///srv/web/pod/c.html#kotva" << preview;
        QTest::newRow("the file's own anchor") << "file:///srv/web/a.html#dole" << preview;
        QTest::newRow("up and out") << "file:///srv/web/../jinde/d.html" << refused;  // no such file
        // The folder name starts with the same letters as web but is another folder, so the route
        // must compare whole folder names, not a text prefix.
        QTest::newRow("a folder with the same start") << "file:///srv/webovky/e.html" << refused;
        QTest::newRow("another site") << "https://example.org/" << program;
        QTest::newRow("mail") << "mailto:jan@example.cz" << program;
        // A scheme outside those handled, such as ssh, is refused rather than passed on.
        QTest::newRow("an unknown scheme") << "ssh://example.org" << refused;
        QTest::newRow("a program elsewhere") << "file:///bin/sh" << refused;
    }
    void linkRoutes() {
        QFETCH(QString, link);
        QFETCH(int, route);
        QCOMPARE(int(RouteOfLink(QUrl(link), QUrl::fromLocalFile(QStringLiteral("/srv/web/a.html")))), route);
    }

    void keepsItsGeometryInTheConfigFolder() {
        PreviewFixture f;
        const QString page = f.folder.file(QStringLiteral("a.html"));
        writeFile(page, "<title>A</title>");
        f.open(page);
        QRect first;
        QVERIFY(f.pressAndInspect([&](Thtmlstrf& window) {
            // Read before moving: on this first opening the window sits at 100,100 and is 640 by
            // 480.
            first = QRect(window.pos(), window.size());
            window.move(150, 120);
            window.resize(500, 300);
        }));
        QCOMPARE(first, QRect(100, 100, 640, 480));
        // Written when the window closes: resize(500, 300) gives sirkaformu 500 and vyskaformu
        // 300, and move(150, 120) gives bod2 150 and bod1 120.
        const platform::ProfileFile cfg(f.folder.file(QStringLiteral("config/NHS.cfg")));
        QCOMPARE(cfg.readInteger(QStringLiteral("velikost"), QStringLiteral("vyskaformu"), 0), 300);
        QCOMPARE(cfg.readInteger(QStringLiteral("velikost"), QStringLiteral("sirkaformu"), 0), 500);
        QCOMPARE(cfg.readInteger(QStringLiteral("nastaveni na plose"), QStringLiteral("bod1"), 0), 120);
        QCOMPARE(cfg.readInteger(QStringLiteral("nastaveni na plose"), QStringLiteral("bod2"), 0), 150);

        QRect second;
        QVERIFY(f.pressAndInspect([&](Thtmlstrf& window) { second = QRect(window.pos(), window.size()); }));
        // The second opening restores the stored position and size.
        QCOMPARE(second, QRect(150, 120, 500, 300));
    }

    void aConfigurationThatCannotBeWrittenIsReported() {
        PreviewFixture f;
        const QString page = f.folder.file(QStringLiteral("a.html"));
        writeFile(page, "<title>A</title>");
        f.open(page);
        // A plain file named config sits where the folder would be, so config/NHS.cfg cannot be
        // created.
        writeFile(f.folder.file(QStringLiteral("config")), "a file where the folder belongs");
        f.dialogs->expectMessage();
        // The window still opens, and the failed save is reported by the one expected message.
        QVERIFY(f.pressAndInspect([](Thtmlstrf&) {}));
        QCOMPARE(f.dialogs->messages(), QStringList{QStringLiteral("Nelze uložit konfiguraci")});
        // Afterwards htmlstrf is null again, so the failed save leaves no window behind.
        QVERIFY(htmlstrf == nullptr);
    }
};

QX_REGISTER_TEST(HtmlPreviewTest)
#include "tst_htmlpreview.moc"
