#pragma once
// Where a link followed in the HTML preview opens: pages beside the shown file (in its folder or
// below) stay in the preview; other sites, mail and files elsewhere go to the user's default
// programs, because the small modal window is no browser to wander the web in. What the desktop
// launcher could start as a program (executables, unknown schemes) is not followed at all.

#include <QUrl>
#include <QWebEnginePage>

enum class LinkRoute { Preview, DefaultProgram, Refused };

LinkRoute RouteOfLink(const QUrl& link, const QUrl& shown);

// The preview's page: routes followed links, including those asking for a new window.
class PreviewPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit PreviewPage(QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    friend class NewWindowCatcher;
    // Follows a link the user chose: here when it belongs to the preview, else in the default program.
    void followLink(const QUrl& link);
};
