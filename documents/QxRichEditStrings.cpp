// The line store's transfers: loading and saving the whole content through a conversion, and the
// switch between rich and plain text.
#include "documents/QxRichEditStrings.h"

#include "documents/QxConversionList.h"
#include "documents/QxScopeExit.h"
#include "documents/QxStreamTransfer.h"
#include "editing/QxRichEdit.h"
#include "platform/errors.h"
#include "platform/richedit/engine.h"

#include <QBuffer>
#include <QFileInfo>
#include <QtEndian>

using namespace richedit;

namespace {

const QString kFailedToLoad = QStringLiteral("Failed to Load Stream");
const QString kFailedToSave = QStringLiteral("Failed to Save Stream");

// The editor's stream format and modes, given back when the scope ends.
auto keepStreamSettings(TQxRichEdit& editor) {
    // The format and modes are captured by value when the guard is made. The settings from before
    // the caller's changes therefore come back when the scope ends, also when a transfer throws.
    return ScopeExit([&editor, format = editor.StreamFormat(), modes = editor.StreamMode()] {
        editor.SetStreamFormat(format);
        editor.SetStreamMode(modes);
    });
}

// For the length of one transfer: the editor's progress event is attached to the conversion; at the
// end, whatever happens, it is detached and the conversion is released.
class ConversionUse {
public:
    // The lambda holds `editor` and `event` by reference. Callers pass the OnConversionProgress
    // member, so a handler replaced during a transfer is seen, and both must outlive this object.
    ConversionUse(TQxConversion& conversion, TQxRichEdit& editor, const TConversionProgressEvent& event)
        : conversion_(conversion) {
        conversion_.SetProgressCallback([&editor, &event](int percent) {
            if (event) event(&editor, percent);
        });
    }
    // Runs on every exit, including an exception from OpenFile or Load, so the conversion never
    // keeps a callback into an editor after the transfer.
    ~ConversionUse() {
        conversion_.Done();
        conversion_.SetProgressCallback({});
    }
    ConversionUse(const ConversionUse&) = delete;
    ConversionUse& operator=(const ConversionUse&) = delete;

private:
    TQxConversion& conversion_;
};

std::uint32_t selectionFlag(TRichStreamModes modes) {
    return modes.testFlag(TRichStreamModeFlag::smSelection) ? SFF_SELECTION : 0;
}

}  // namespace

TQxRichEditStrings::TQxRichEditStrings(TQxRichEdit& editor) : editor_(editor) {}

// The precedence is as follows. An editor in plain-text mode always transfers plain text.
// Otherwise an explicit stream format decides. Only sfDefault lets the conversion decide: Rich or
// RichRetryPlain mean RTF, and any other kind means plain text.
TQxRichEditStrings::Transfer TQxRichEditStrings::ChooseFormat(TQxConversion& conversion) const {
    if (editor_.PlainText()) return Transfer::Plain;
    switch (editor_.StreamFormat()) {
    case TRichStreamFormat::sfRichText: return Transfer::Rich;
    case TRichStreamFormat::sfPlainText: return Transfer::Plain;
    case TRichStreamFormat::sfDefault: break;
    }
    const TConversionTextKind kind = conversion.TextKind();
    return kind == TConversionTextKind::Rich || kind == TConversionTextKind::RichRetryPlain ? Transfer::Rich
                                                                                            : Transfer::Plain;
}

// ---- loading ------------------------------------------------------------------------------------

void TQxRichEditStrings::LoadFile(const QString& fileName) {
    editor_.HandleNeeded();
    TQxConversion& conversion =
        TConversionFormatList::Instance().ConversionForFile(fileName, TConversionKind::Import, editor_.window());
    // The guard is in place before OpenFile, so a failed open still releases the conversion.
    ConversionUse use(conversion, editor_, OnConversionProgress);
    if (!conversion.OpenFile(fileName, TConversionKind::Import)) throw platform::EReadError(kFailedToLoad);
    // Only file loads record readFormat_. LoadStream discards Load's result, so SwitchTextMode's
    // reload through a stream leaves ReadFormat as the last file read.
    readFormat_ = Load(conversion);
}

void TQxRichEditStrings::LoadStream(QIODevice& stream) {
    editor_.HandleNeeded();
    TQxConversion& conversion =
        TConversionFormatList::Instance().ConversionForStream(stream, TConversionKind::Import, editor_.window());
    ConversionUse use(conversion, editor_, OnConversionProgress);
    if (!conversion.OpenStream(stream, TConversionKind::Import)) throw platform::EReadError(kFailedToLoad);
    Load(conversion);
}

TQxDocumentFormat TQxRichEditStrings::Load(TQxConversion& conversion) {
    Engine& engine = editor_.HandleNeeded();
    const TRichStreamModes modes = editor_.StreamMode();
    const Transfer transfer = ChooseFormat(conversion);
    TQxDocumentFormat read;

    const auto streamIn = [&](Transfer as, std::uint32_t extraFlags) {
        const std::uint32_t format = as == Transfer::Rich ? SF_RTF : SF_TEXT;
        // A plain transfer hands the engine UTF-16 only when SF_UNICODE is among the flags, and
        // UTF-8 otherwise; a rich transfer passes the bytes unchanged.
        TQxStreamReader reader(conversion,
                               as == Transfer::Rich ? TransferContent::RichText : TransferContent::PlainText,
                               format == SF_TEXT && (extraFlags & SF_UNICODE) ? EngineTextEncoding::Utf16
                                                                             : EngineTextEncoding::Utf8);
        EDITSTREAM stream;
        stream.pfnCallback = [&reader](char* buffer, int count, int& transferred) {
            return reader(buffer, count, transferred);
        };
        engine.streamIn(format | extraFlags, stream);
        // `read` is overwritten on each call, so after a retry it describes the second attempt.
        read = reader.SourceFormat();
        return stream.dwError;
    };

    // Example: a rich transfer with smSelection and smPlainRtf gets SFF_SELECTION | SFF_PLAINRTF.
    // smUnicode is applied only to a plain transfer.
    std::uint32_t extra = selectionFlag(modes);
    if (transfer == Transfer::Rich && modes.testFlag(TRichStreamModeFlag::smPlainRtf)) extra |= SFF_PLAINRTF;
    if (transfer == Transfer::Plain && modes.testFlag(TRichStreamModeFlag::smUnicode)) extra |= SF_UNICODE;

    std::uint32_t error = streamIn(transfer, extra);
    // After a user cancel, no error is raised and the control keeps whatever the engine took, but
    // the caret still moves to the start.
    if (!conversion.UserCancelled()) {
        // The other basic format, without the extra flags.
        if (error != 0 && conversion.Retry())
            error = streamIn(transfer == Transfer::Rich ? Transfer::Plain : Transfer::Rich, 0);
        // The conversion's own error is reported before the engine's read error.
        if (conversion.HasError()) throw platform::EConvertError(conversion.ErrorText());
        if (error != 0) throw platform::EReadError(kFailedToLoad);
    }
    engine.exSetSel({0, 0});
    engine.scrollCaret();
    return read;
}

void TQxRichEditStrings::LoadFileReadingOn(const QString& fileName) {
    // 2 MiB is 2,097,152 bytes. Smaller files, and any load with stream modes set, go through
    // LoadFile unchanged.
    constexpr qint64 kReadOnFrom = 2 * 1024 * 1024;
    Engine& engine = editor_.HandleNeeded();
    if (editor_.StreamMode() != TRichStreamModes{} || QFileInfo(fileName).size() < kReadOnFrom) return LoadFile(fileName);
    TQxConversion& conversion =
        TConversionFormatList::Instance().ConversionForFile(fileName, TConversionKind::Import, editor_.window());
    ConversionUse use(conversion, editor_, OnConversionProgress);
    if (!conversion.OpenFile(fileName, TConversionKind::Import)) throw platform::EReadError(kFailedToLoad);
    // Only a rich transfer reads on in the background; a plain one is loaded normally from the
    // conversion already opened.
    if (ChooseFormat(conversion) != Transfer::Rich) {
        readFormat_ = Load(conversion);
        return;
    }
    TQxStreamReader reader(conversion, TransferContent::RichText);
    EDITSTREAM stream;
    stream.pfnCallback = [&reader](char* buffer, int count, int& transferred) { return reader(buffer, count, transferred); };
    if (engine.streamInInBackground(stream)) {
        readFormat_ = reader.SourceFormat();
        engine.exSetSel({0, 0});
        engine.scrollCaret();
        return;
    }
    // On failure, the conversion error is checked first and then the engine's read error. Only
    // when neither is set is the data treated as not RTF.
    if (conversion.HasError()) throw platform::EConvertError(conversion.ErrorText());
    if (stream.dwError != 0) throw platform::EReadError(kFailedToLoad);
    // Not RTF after all: read from the start as LoadFile does, which tries it as plain text.
    if (!conversion.Retry()) throw platform::EReadError(kFailedToLoad);
    readFormat_ = Load(conversion);
}

// ---- saving -------------------------------------------------------------------------------------

void TQxRichEditStrings::SaveFile(const QString& fileName) {
    editor_.HandleNeeded();
    TQxConversion& conversion =
        TConversionFormatList::Instance().ConversionForFile(fileName, TConversionKind::Export, editor_.window());
    ConversionUse use(conversion, editor_, OnConversionProgress);
    if (!conversion.OpenFile(fileName, TConversionKind::Export)) throw platform::EWriteError(kFailedToSave);
    Save(conversion);
}

void TQxRichEditStrings::SaveStream(QIODevice& stream) {
    editor_.HandleNeeded();
    TQxConversion& conversion =
        TConversionFormatList::Instance().ConversionForStream(stream, TConversionKind::Export, editor_.window());
    ConversionUse use(conversion, editor_, OnConversionProgress);
    if (!conversion.OpenStream(stream, TConversionKind::Export)) throw platform::EWriteError(kFailedToSave);
    Save(conversion);
}

void TQxRichEditStrings::Save(TQxConversion& conversion) {
    Engine& engine = editor_.HandleNeeded();
    const TRichStreamModes modes = editor_.StreamMode();
    std::uint32_t format = 0;
    // Example: rich with smNoObjects and smPlainRtf gives SF_RTFNOOBJS | SFF_PLAINRTF; plain with
    // smUnicode gives SF_TEXT | SF_UNICODE.
    if (ChooseFormat(conversion) == Transfer::Rich) {
        format = modes.testFlag(TRichStreamModeFlag::smNoObjects) ? SF_RTFNOOBJS : SF_RTF;
        if (modes.testFlag(TRichStreamModeFlag::smPlainRtf)) format |= SFF_PLAINRTF;
    } else {
        format = SF_TEXT;
        if (modes.testFlag(TRichStreamModeFlag::smUnicode)) format |= SF_UNICODE;
    }
    format |= selectionFlag(modes);

    TQxStreamWriter writer(conversion);
    EDITSTREAM stream;
    stream.pfnCallback = [&writer](char* buffer, int count, int& transferred) {
        return writer(buffer, count, transferred);
    };
    engine.streamOut(format, stream);
    if (conversion.UserCancelled()) return;  // nothing committed: a file target stays as it was
    if (conversion.HasError()) throw platform::EConvertError(conversion.ErrorText());
    if (stream.dwError != 0) throw platform::EWriteError(kFailedToSave);
    // Reached only when the engine and the conversion both report no error and the user did not
    // cancel.
    conversion.Commit();
}

// ---- text mode ----------------------------------------------------------------------------------

void TQxRichEditStrings::SwitchTextMode(TextMode mode) {
    editor_.HandleNeeded();
    // Made before the settings change, so the restore also covers the LoadStream below and any
    // exception it raises.
    const auto restore = keepStreamSettings(editor_);
    // The text travels as plain text both ways, so all formatting, pictures and objects are dropped
    // and a text that happens to look like RTF stays text.
    editor_.SetStreamFormat(TRichStreamFormat::sfPlainText);
    editor_.SetStreamMode({});

    // A switch changes how the text is shown, not the text: a document with unsaved changes stays
    // modified, and the caret stays where the user was typing.
    const bool modified = editor_.Modified();
    // Taken before the round trip, because LoadStream moves the caret to the start.
    const CHARRANGE selection = editor_.HandleNeeded().exGetSel();
    QBuffer memory;
    memory.open(QIODevice::ReadWrite);
    // The order matters: save in the old mode, rewind the buffer, switch the mode, then load.
    // Without seek(0), LoadStream would start reading at the end of the data just written.
    SaveStream(memory);
    memory.seek(0);
    editor_.ApplyTextMode(mode);
    LoadStream(memory);
    editor_.SetModified(modified);
    Engine& engine = editor_.HandleNeeded();
    engine.exSetSel(selection);
    engine.scrollCaret();
}

// ---- the document's own form --------------------------------------------------------------------

QByteArray TQxRichEditStrings::ContentBytes(const TQxDocumentFormat& format, bool* lossless) {
    // Set before any work; the rich path never changes it, and on the plain path encodePlainText
    // reports the result.
    if (lossless) *lossless = true;
    editor_.HandleNeeded();
    const auto restore = keepStreamSettings(editor_);
    QBuffer memory;
    memory.open(QIODevice::ReadWrite);
    if (!format.IsPlain()) {
        // Thrown before any setting changes, so the guard restores values that are still
        // unchanged.
        if (editor_.PlainText()) throw platform::EInvalidOperation(QStringLiteral("Rich text asked of a plain-text editor"));
        editor_.SetStreamFormat(TRichStreamFormat::sfRichText);
        editor_.SetStreamMode({});
        SaveStream(memory);
        return memory.data();
    }
    editor_.SetStreamFormat(TRichStreamFormat::sfPlainText);
    // Plain content is always taken as UTF-16, whatever the editor's settings, and converted here
    // to the requested encoding.
    editor_.SetStreamMode(TRichStreamModeFlag::smUnicode);
    SaveStream(memory);
    const QByteArray& units = memory.data();
    // The unit count is half the byte count, so an odd trailing byte would be dropped.
    QString text(units.size() / 2, Qt::Uninitialized);
    qFromLittleEndian<quint16>(units.constData(), text.size(), text.data());  // the engine writes UTF-16 LE
    // Breaks are taken to arrive as CR LF. For Lf or Cr they are replaced by the format's own, so
    // "a\r\nb" with Lf becomes "a\nb"; CrLf keeps them as they are.
    if (format.lineBreaks != TLineBreakStyle::CrLf) text.replace(QStringLiteral("\r\n"), format.LineBreak());
    return platform::encodePlainText(text, format.encoding, lossless);
}
