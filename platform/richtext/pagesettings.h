#pragma once
// A document's page: paper size, orientation and margins, in twips. The document carries them from
// the file it was read from to the file it is written to; printing lays the text out inside the
// margins.

class QTextDocument;

namespace richedit {

struct PageSettings {
    // A4 portrait with 25 mm margins, as the page-setup dialog offers them.
    int paperWidth = 11906;
    int paperHeight = 16838;
    int marginLeft = 1417, marginRight = 1417, marginTop = 1417, marginBottom = 1417;
    bool landscape = false;

    // The same page with every value in range: paper between 1 and 200 inches, margins not negative
    // and leaving at least half an inch of text each way (margins that do not are the defaults').
    PageSettings sanitized() const;
    friend bool operator==(const PageSettings&, const PageSettings&) = default;
};

PageSettings pageSettings(const QTextDocument& document);
void setPageSettings(QTextDocument& document, const PageSettings& settings);

}  // namespace richedit
