// Shapes and old drawing objects: their properties and instructions never become text, but the text
// of a text box (\shptxt of a shape, \dptxbxtext of a drawing object's \dptxbx) is read as ordinary paragraphs where
// the shape is anchored. A shape that gave its text is not read a second time from its result
// (\shprslt), which repeats it for readers that know no shapes.
#include "platform/rtf/reader.h"

namespace richedit::rtf {

bool Reader::shapeWord(Kw kw) {
    GroupState& g = top();
    switch (kw) {
    case Kw::shp:
    case Kw::shpgrp:
        if (g.dest != Dest::Body && g.dest != Dest::Shape) {
            setDest(Dest::Skip);
            return true;
        }
        if (!g.inShape) shapeTextRead_ = false;
        g.inShape = true;
        return true;
    case Kw::shpinst:
    case Kw::drawObject:
        if (g.dest != Dest::Body && g.dest != Dest::Shape) {
            setDest(Dest::Skip);
            return true;
        }
        if (kw == Kw::drawObject && !g.inShape) shapeTextRead_ = false;
        g.inShape = true;
        setDest(Dest::Shape);
        return true;
    case Kw::dptxbx: return true;  // says the object is a text box; its text follows in \dptxbxtext
    case Kw::shptxt:
    case Kw::dptxbxtext:
        if (g.dest != Dest::Shape) {
            setDest(Dest::Skip);
            return true;
        }
        shapeTextRead_ = true;
        setDest(Dest::Body);
        return true;
    case Kw::shprslt:
        // Inside a shape group's instructions a member's result is left to the group's own.
        if (shapeTextRead_ || g.dest != Dest::Body) setDest(Dest::Skip);
        return true;
    case Kw::sp:
    case Kw::sn:
    case Kw::sv:
        // Properties (a picture shape's picture among them, which its result gives again).
        setDest(Dest::Skip);
        return true;
    default: return false;
    }
}

}  // namespace richedit::rtf
