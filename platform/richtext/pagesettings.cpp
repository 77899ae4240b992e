#include "platform/richtext/pagesettings.h"

#include <QTextDocument>
#include <QVariant>

#include <algorithm>

namespace richedit {

namespace {

constexpr char kProperty[] = "qx.pageSettings";
constexpr int kMinPaper = 1440;         // one inch
constexpr int kMaxPaper = 200 * 1440;   // more than any printer takes
constexpr int kMinText = 720;           // half an inch of text between the margins

}  // namespace

PageSettings PageSettings::sanitized() const {
    PageSettings s = *this;
    const PageSettings defaults;
    s.paperWidth = std::clamp(paperWidth, kMinPaper, kMaxPaper);
    s.paperHeight = std::clamp(paperHeight, kMinPaper, kMaxPaper);
    s.marginLeft = std::max(marginLeft, 0);
    s.marginRight = std::max(marginRight, 0);
    s.marginTop = std::max(marginTop, 0);
    s.marginBottom = std::max(marginBottom, 0);
    // Margins that leave no text are taken for the defaults, and where even those leave none, none.
    auto fit = [&](int& a, int& b, int a0, int b0, int paper) {
        if (qint64(a) + b <= qint64(paper) - kMinText) return;
        a = a0;
        b = b0;
        if (a + b > paper - kMinText) a = b = 0;
    };
    fit(s.marginLeft, s.marginRight, defaults.marginLeft, defaults.marginRight, s.paperWidth);
    fit(s.marginTop, s.marginBottom, defaults.marginTop, defaults.marginBottom, s.paperHeight);
    return s;
}

PageSettings pageSettings(const QTextDocument& document) {
    const QVariant v = document.property(kProperty);
    return v.canConvert<PageSettings>() ? v.value<PageSettings>() : PageSettings{};
}

void setPageSettings(QTextDocument& document, const PageSettings& settings) {
    document.setProperty(kProperty, QVariant::fromValue(settings.sanitized()));
}

}  // namespace richedit
