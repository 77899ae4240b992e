#pragma once
// A recovery copy as taken from the document on the user-interface thread, turned into the copy's
// bytes anywhere else: the document's content as captured fragments with what they refer to (style
// sheet, pictures, default font), and the copy's other fields.

#include "recovery/recoverycopy.h"
#include "platform/richtext/fragment.h"

#include <QFont>
#include <QUrl>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

class QTextDocument;

namespace richedit {
class StyleSheet;
}

struct TQxRecoverySnapshot {
    std::vector<richedit::Fragment> fragments;  // the whole text, in order
    std::shared_ptr<const richedit::StyleSheet> styleSheet;
    QFont defaultFont;
    std::vector<std::pair<QUrl, QVariant>> pictures;
    TQxRecoveryCopy copy;  // everything but the content
    quint64 generation = 0;

    // What the fragments refer to in `document`, which they were taken from.
    void TakeResources(const QTextDocument& document);
    // The copy's bytes: RTF for rich text, UTF-8 text with CR LF breaks for plain text.
    QByteArray Encode() const;
};
