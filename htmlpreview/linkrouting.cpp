/*
 * Decides where each followed link of the preview opens, and then carries that out. RouteOfLink
 * classifies a link against the shown page's address, and PreviewPage applies the result to
 * main-frame clicks. NewWindowCatcher turns each new-window request into a followLink call on the
 * page that opened it.
 */
#include "htmlpreview/linkrouting.h"

#include "editing/linktarget.h"
#include "platform/shell.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool InFolderOf(const QUrl& link, const QUrl& shown) {
    if (!link.isLocalFile() || !shown.isLocalFile()) return false;
    QString folder = QDir::cleanPath(QFileInfo(shown.toLocalFile()).absolutePath());
    // The trailing slash keeps a sibling folder out: with the page in /a/site/, the link
    // /a/site2/x.html does not match, and cleanPath resolves '..' so /a/site/../x.html falls
    // outside too.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return QDir::cleanPath(link.toLocalFile()).startsWith(folder);
}

void OpenInDefaultProgram(const QUrl& link) {
    if (const std::optional<QUrl> safe = SafeLinkTarget(link.toString(QUrl::FullyEncoded)))
        platform::openUrl(safe->toString(QUrl::FullyEncoded));
}

}  // namespace

LinkRoute RouteOfLink(const QUrl& link, const QUrl& shown) {
    if (InFolderOf(link, shown)) return LinkRoute::Preview;
    return SafeLinkTarget(link.toString(QUrl::FullyEncoded)) ? LinkRoute::DefaultProgram : LinkRoute::Refused;
}

// A link with target=_blank asks for a new window. The preview has only one, so the page the engine
// creates for it only catches the address and hands it to the preview's routing.
class NewWindowCatcher : public QWebEnginePage {
public:
    explicit NewWindowCatcher(PreviewPage& opener) : QWebEnginePage(&opener), opener_(opener) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        // Only main-frame requests are handed on; the caught page never loads anything itself and
        // deletes itself after the first one.
        if (!isMainFrame) return false;
        opener_.followLink(url);
        deleteLater();
        return false;
    }

private:
    PreviewPage& opener_;
};

PreviewPage::PreviewPage(QObject* parent) : QWebEnginePage(parent) {}

bool PreviewPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // Reloads, history moves, typed addresses and subframe loads pass through without routing.
    if (type != NavigationTypeLinkClicked || !isMainFrame) return true;
    if (RouteOfLink(url, this->url()) == LinkRoute::Preview) return true;
    OpenInDefaultProgram(url);
    return false;
}

QWebEnginePage* PreviewPage::createWindow(WebWindowType) { return new NewWindowCatcher(*this); }

void PreviewPage::followLink(const QUrl& link) {
    if (RouteOfLink(link, url()) == LinkRoute::Preview) setUrl(link);
    else OpenInDefaultProgram(link);
}
