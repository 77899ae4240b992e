#pragma once
// The main window as the main-window benchmarks use it: shown at a fixed size with a generated
// document, laid out completely, the caret in the middle of the text.

#include "app/ed.h"
#include "bench/docgen.h"
#include "editing/QxRichEdit.h"
#include "platform/richedit/engine.h"

namespace bench {

inline richedit::Engine& showGenerated(TMainform& form, const docgen::Options& options) {
    form.FormCreate({});
    form.resize(1000, 800);
    form.show();
    richedit::Engine& engine = form.editor->HandleNeeded();
    docgen::build(engine, options);
    engine.getLineCount();
    engine.setSel(engine.getTextLength() / 2, engine.getTextLength() / 2);
    return engine;
}

}  // namespace bench
