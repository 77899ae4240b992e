// RTF reader: \pict groups become pictures in the document.
#include "platform/rtf/picture.h"
#include "platform/rtf/reader.h"
#include "platform/richtext/textformat.h"

#include <algorithm>

namespace richedit::rtf {

namespace {

// Gives the value 0 to 15 of a hex digit in either case, for example 'B' gives 11, and -1 for any
// other character so that callers can skip it.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The displayed size in twips along one axis.
int displayTwips(int goal, int scale, int natural) {
    // A positive goal size wins over the natural size, and a scale of zero or less counts as 100
    // percent. For example, goal 0, natural 1500 and scale 50 give 750. The result is clamped to
    // 1..kMaxLength, and the 64-bit product keeps base times scale (up to 10000) from overflowing.
    const qint64 base = goal > 0 ? goal : natural;
    const qint64 scaled = base * (scale > 0 ? scale : 100) / 100;
    return int(std::clamp<qint64>(scaled, 1, kMaxLength));
}

}  // namespace

// Stores one \pict word in picture_ and returns false for any other word, so that the caller can
// try its other handlers. \macpict and \pmmetafile set the kind to Other, which
// insertPictureFromBuilder later drops.
bool Reader::pictureWord(Kw kw, std::int32_t param) {
    PictureBuilder& p = picture_;
    // Sizes are held to 0..2^20, so a negative \picw counts as unknown (zero).
    auto dimension = [param] { return std::clamp(param, 0, 1 << 20); };
    switch (kw) {
    case Kw::pngblip: p.kind = PictureKind::Png; return true;
    case Kw::jpegblip: p.kind = PictureKind::Jpeg; return true;
    case Kw::dibitmap: p.kind = PictureKind::Dib; return true;
    case Kw::wbitmap: p.kind = PictureKind::Wbitmap; return true;
    case Kw::wmetafile: p.kind = PictureKind::Wmf; return true;
    case Kw::emfblip: p.kind = PictureKind::Emf; return true;
    case Kw::macpict:
    case Kw::pmmetafile: p.kind = PictureKind::Other; return true;
    case Kw::picw: p.picw = dimension(); return true;
    case Kw::pich: p.pich = dimension(); return true;
    case Kw::picwgoal: p.goalw = dimension(); return true;
    case Kw::pichgoal: p.goalh = dimension(); return true;
    case Kw::picscalex: p.scalex = std::clamp(param, 1, 10000); return true;
    case Kw::picscaley: p.scaley = std::clamp(param, 1, 10000); return true;
    case Kw::wbmbitspixel: p.bitsPixel = std::clamp(param, 0, 64); return true;
    case Kw::wbmplanes: p.planes = std::clamp(param, 0, 64); return true;
    case Kw::wbmwidthbytes: p.widthBytes = std::clamp(param, 0, 1 << 20); return true;
    default: return false;
    }
}

// Bytes are formed from pairs of hex digits, high digit first. A lone digit stays in nibble across
// calls, so a pair split between two chunks still makes one byte.
void Reader::pictureHex(std::string_view hex) {
    PictureBuilder& p = picture_;
    if (p.tooLarge) return;
    // hex.size() / 2 + 1 bounds the bytes this chunk can add; the one extra is for a waiting
    // nibble. Once the limit is passed the data is dropped and every later chunk of the group is
    // ignored.
    if (p.data.size() + qsizetype(hex.size() / 2) + 1 > kMaxPictureBytes) {
        p.tooLarge = true;
        p.data.clear();
        return;
    }
    for (const char c : hex) {
        const int v = hexDigit(c);
        if (v < 0) continue;  // spaces and line breaks between the digits
        if (p.nibble < 0) {
            p.nibble = v;
        } else {
            // For example, '4' then 'f' append the byte 0x4F.
            p.data.append(char(p.nibble << 4 | v));
            p.nibble = -1;
        }
    }
}

// Raw \bin bytes are appended as they are, under the same size limit as hex data.
void Reader::pictureBinary(std::string_view data) {
    PictureBuilder& p = picture_;
    if (p.tooLarge) return;
    if (p.data.size() + qsizetype(data.size()) > kMaxPictureBytes) {
        p.tooLarge = true;
        p.data.clear();
        return;
    }
    p.data.append(data.data(), qsizetype(data.size()));
}

void Reader::insertPictureFromBuilder() {
    // The builder is emptied before any early return, so the next \pict starts from defaults.
    const PictureBuilder p = std::move(picture_);
    picture_ = PictureBuilder{};
    if (top().dest != Dest::Body) return;
    if (p.tooLarge || p.kind == PictureKind::None || p.kind == PictureKind::Other) return;
    if (p.data.isEmpty()) return;  // nothing to show and nothing to write back

    Picture picture;
    picture.data = p.data;
    QImage image;
    int naturalWidth = 0, naturalHeight = 0;  // twips
    switch (p.kind) {
    case PictureKind::Png: picture.format = QStringLiteral("png"); break;
    case PictureKind::Jpeg: picture.format = QStringLiteral("jpeg"); break;
    case PictureKind::Dib: picture.format = QStringLiteral("dib"); break;
    case PictureKind::Wbitmap:
        picture.format = QStringLiteral("bmp");
        // A device-dependent bitmap is rebuilt as a BMP file from its \picw, \pich, \wbmbitspixel
        // and \wbmwidthbytes.
        picture.data = bmpFromDdb(p.data, p.picw, p.pich, p.bitsPixel, p.widthBytes);
        break;
    case PictureKind::Wmf: picture.format = QStringLiteral("wmf"); break;
    case PictureKind::Emf: picture.format = QStringLiteral("emf"); break;
    default: return;
    }
    if (picture.format == u"wmf" || picture.format == u"emf") {
        // Metafiles give \picw and \pich in hundredths of a millimetre; we keep their place only.
        naturalWidth = int(qint64(p.picw) * 1440 / 2540);
        naturalHeight = int(qint64(p.pich) * 1440 / 2540);
    } else {
        if (!picture.data.isEmpty()) image = decodeBoundedPicture(picture.data, picture.format, pixelBudget_);
        // Bitmaps give \picw and \pich in pixels.
        const int w = p.picw > 0 ? p.picw : image.width();
        const int h = p.pich > 0 ? p.pich : image.height();
        // Each pixel is 15 twips, so 100 pixels give 1500 twips.
        naturalWidth = int(std::min<qint64>(qint64(w) * 15, kMaxLength));
        naturalHeight = int(std::min<qint64>(qint64(h) * 15, kMaxLength));
    }
    // When no size is known from the words or the image, the picture takes one inch.
    if (naturalWidth <= 0) naturalWidth = 1440;
    if (naturalHeight <= 0) naturalHeight = 1440;
    picture.widthTwips = displayTwips(p.goalw, p.scalex, naturalWidth);
    picture.heightTwips = displayTwips(p.goalh, p.scaley, naturalHeight);

    beginContent();
    // Text read before the picture is written first, so the picture lands after it.
    flushRun();
    const int before = cursor_.position();
    cursor_.setCharFormat(charFormat(top().ch));
    insertPicture(cursor_, picture, image);
    // Remembers the cursor span the picture took when it came from a non-shppict group.
    if (top().pictureGroup == GroupState::PictureGroup::NonShppict) {
        nonShpStart_ = before;
        nonShpEnd_ = cursor_.position();
    }
}

}  // namespace richedit::rtf
