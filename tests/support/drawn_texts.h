// The texts of a figure as the renderer draws them, for tests that look for texts hiding
// each other, hidden by a legend or cut by the window's edge.
#pragma once

#include <QImage>
#include <QPolygonF>
#include <QRectF>

#include <string>
#include <vector>

#include "platform/graphics/model/graphics.h"
#include "platform/graphics/render/renderer.h"
#include "platform/graphics/render/text_layout.h"

namespace cw::test {

struct DrawnTexts {
    std::vector<gfx::DrawnText> texts;  // every text drawn
    std::vector<QRectF> legends;        // legend frames
    QImage image;
};

// The figure rendered at its own size, with what it drew recorded.
inline DrawnTexts draw_texts(gfx::Handle fig) {
    gfx::TextRecording rec;
    DrawnTexts out;
    out.image = gfx::render_figure(fig, {});
    out.texts = rec.texts;
    out.legends = rec.legends;
    return out;
}

// The texts that `objects` (texts of the figure) draw, told apart from all the others by
// drawing the figure without them and with them; `others` receives the rest.
inline DrawnTexts texts_of(gfx::Handle fig, const std::vector<gfx::Handle>& objects, DrawnTexts& others) {
    for (gfx::Handle t : objects) gfx::set(t, "Visible", "off");
    others = draw_texts(fig);
    for (gfx::Handle t : objects) gfx::set(t, "Visible", "on");
    DrawnTexts all = draw_texts(fig);
    DrawnTexts out;
    out.image = all.image;
    out.legends = all.legends;
    for (const gfx::DrawnText& d : all.texts) {
        bool known = false;
        for (const gfx::DrawnText& o : others.texts)
            known = known || (d.text == o.text && d.box.boundingRect() == o.box.boundingRect());
        if (!known) out.texts.push_back(d);
    }
    return out;
}

inline std::string where(const gfx::DrawnText& t) {
    const QRectF r = t.box.boundingRect();
    return "\"" + t.text + "\" at " + std::to_string(static_cast<int>(r.x())) + ", " +
           std::to_string(static_cast<int>(r.y()));
}

// Every meeting of two of `mine`, of one of `mine` with one of `others` or with a legend.
inline std::vector<std::string> overlaps(const DrawnTexts& mine, const DrawnTexts& others) {
    std::vector<std::string> out;
    for (size_t i = 0; i < mine.texts.size(); ++i) {
        const gfx::DrawnText& a = mine.texts[i];
        for (size_t j = i + 1; j < mine.texts.size(); ++j)
            if (a.box.intersects(mine.texts[j].box)) out.push_back(where(a) + " meets " + where(mine.texts[j]));
        for (const gfx::DrawnText& o : others.texts)
            if (a.box.intersects(o.box)) out.push_back(where(a) + " meets " + where(o));
        for (const QRectF& lg : others.legends)
            if (a.box.intersects(QPolygonF(lg))) out.push_back(where(a) + " lies under the legend");
    }
    return out;
}

}  // namespace cw::test
