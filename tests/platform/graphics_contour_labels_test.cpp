#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

#include "platform/graphics/contour/contour.h"
#include "platform/graphics/contour/labels.h"
#include "tests/support/fixtures.h"

namespace cw {
namespace {

using std::numbers::pi;

ContourPiece circle(double r, int n, double level) {
    ContourPiece p;
    p.level = level;
    for (int k = 0; k <= n; ++k) {
        p.x.push_back(r * std::cos(2 * pi * (k % n) / n));
        p.y.push_back(r * std::sin(2 * pi * (k % n) / n));
    }
    p.closed = true;
    return p;
}

ContourPiece segment(double x0, double y0, double x1, double y1, double level) {
    ContourPiece p;
    p.level = level;
    for (int k = 0; k <= 10; ++k) {
        p.x.push_back(x0 + (x1 - x0) * k / 10);
        p.y.push_back(y0 + (y1 - y0) * k / 10);
    }
    return p;
}

double length(const ContourPiece& p) {
    double L = 0;
    for (size_t i = 1; i < p.size(); ++i) L += std::hypot(p.x[i] - p.x[i - 1], p.y[i] - p.y[i - 1]);
    return L;
}

TEST(InlineLabels, SitOnTheLineAlongItAndCutGapsBeneathThem) {
    const ContourPiece c = circle(100, 360, 0.25);  // 628 px round at scale 1
    InlineLabelStyle style;                        // 192 px apart: three labels
    const InlineLabels out = place_inline_labels({c}, style);
    ASSERT_EQ(out.labels.size(), 3u);
    const double gap = 7.0 * 4 + 2 * style.padding_px;  // "0.25"
    for (const ContourLabel& l : out.labels) {
        EXPECT_EQ(l.text, "0.25");
        EXPECT_EQ(l.level, 0.25);
        EXPECT_NEAR(std::hypot(l.x, l.y), 100, 0.05);
        // the text follows the tangent, turned to read left to right
        double tangent = std::atan2(l.y, l.x) * 180 / pi + 90;
        while (tangent > 90) tangent -= 180;
        while (tangent <= -90) tangent += 180;
        EXPECT_NEAR(l.angle_deg, tangent, 0.5);
        EXPECT_GT(l.angle_deg, -90);
        EXPECT_LE(l.angle_deg, 90);
    }
    // a closed line with three gaps is three open lines, clear of the labels
    ASSERT_EQ(out.lines.size(), 3u);
    double visible = 0;
    for (size_t i = 0; i < out.lines.size(); ++i) {
        const ContourPiece& part = out.lines[i];
        EXPECT_EQ(out.line_piece[i], 0u);
        EXPECT_FALSE(part.closed);
        visible += length(part);
        for (size_t k = 0; k < part.size(); ++k)
            for (const ContourLabel& l : out.labels)
                EXPECT_GT(std::hypot(part.x[k] - l.x, part.y[k] - l.y), gap / 2 - 0.5);
    }
    EXPECT_NEAR(visible, length(c) - 3 * gap, 0.5);
}

TEST(InlineLabels, ShortLinesStayWholeAndUnlabelled) {
    const ContourPiece small = circle(3, 36, 7);  // 19 px round, a 15 px gap
    const InlineLabels out = place_inline_labels({small});
    EXPECT_TRUE(out.labels.empty());
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_TRUE(out.lines[0].closed);
    EXPECT_EQ(out.lines[0].x, small.x);
    // an unusable scale labels nothing and changes nothing
    InlineLabelStyle flat;
    flat.px_per_y = 0;
    EXPECT_TRUE(place_inline_labels({circle(100, 36, 1)}, flat).labels.empty());
}

TEST(InlineLabels, AnglesAreThoseSeenOnScreen) {
    struct Case {
        const char* what;
        ContourPiece line;
        double px_per_x, px_per_y, angle;
    };
    const Case cases[] = {
        {"rising", segment(0, 0, 100, 100, 1), 1, 1, 45},
        {"drawn right to left, still readable", segment(100, 100, 0, 0, 1), 1, 1, 45},
        {"y axis pointing down", segment(0, 0, 100, 100, 1), 1, -1, -45},
        {"stretched y", segment(0, 0, 100, 100, 1), 1, 2, std::atan(2.0) * 180 / pi},
        {"vertical", segment(0, 100, 0, 0, 1), 1, 1, 90},
    };
    for (const Case& k : cases) {
        InlineLabelStyle style;
        style.px_per_x = k.px_per_x;
        style.px_per_y = k.px_per_y;
        const InlineLabels out = place_inline_labels({k.line}, style);
        ASSERT_EQ(out.labels.size(), 1u) << k.what;
        EXPECT_NEAR(out.labels[0].angle_deg, k.angle, 1e-9) << k.what;
        // the middle of the line
        EXPECT_NEAR(out.labels[0].x, (k.line.x.front() + k.line.x.back()) / 2, 1e-9) << k.what;
        EXPECT_NEAR(out.labels[0].y, (k.line.y.front() + k.line.y.back()) / 2, 1e-9) << k.what;
        // an open line with one gap: two parts, from the line's start and to its end
        ASSERT_EQ(out.lines.size(), 2u) << k.what;
        EXPECT_EQ(out.lines[0].x.front(), k.line.x.front());
        EXPECT_EQ(out.lines[1].y.back(), k.line.y.back());
    }
}

TEST(InlineLabels, MeasuredTextWidthSetsTheGap) {
    InlineLabelStyle style;
    style.padding_px = 0;
    style.text_width_px = [](const std::string& text) { return 20.0 * text.size(); };
    const InlineLabels out = place_inline_labels({segment(0, 0, 300, 0, 12)}, style);
    ASSERT_EQ(out.labels.size(), 1u);
    ASSERT_EQ(out.lines.size(), 2u);
    EXPECT_NEAR(out.lines[0].x.back(), 150 - 20, 1e-9);  // "12": 40 px, centred at 150
    EXPECT_NEAR(out.lines[1].x.front(), 150 + 20, 1e-9);
}

TEST(MarkLabels, PlusMarksOnThe3DLinesAtTheirHeight) {
    const ContourLines c = [] {
        Matrix Z(61, 61, 1);
        for (int i = 0; i < 61; ++i)
            for (int j = 0; j < 61; ++j) Z(i, j) = std::hypot(i - 30.0, j - 30.0);
        return contours(Z, {0.1, 10, 25});
    }();
    const auto lines = at_level_height(c.pieces);
    const auto marks = place_mark_labels(lines);
    // radius 25 fills the extent (1 x 1): round about 3.14 units, three marks; radius 10,
    // one; the tiny circle round the centre point none
    ASSERT_EQ(lines.size(), 3u);
    std::vector<int> per_level(3, 0);
    for (const ContourMark& m : marks) {
        EXPECT_EQ(m.z, m.level);
        EXPECT_NEAR(std::hypot(m.x - 31, m.y - 31), m.level, 0.1);
        EXPECT_EQ(m.text, contour_label_text(m.level));
        per_level[m.piece]++;
    }
    EXPECT_EQ(per_level, (std::vector<int>{0, 1, 3}));
}

TEST(ScreenBoxes, MeetOnlyWhereTheyOverlapTurnedOrNot) {
    struct Case {
        const char* what;
        ScreenBox a, b;
        double margin;
        bool meet;
    };
    const Case cases[] = {
        {"apart", {0, 0, 20, 10, 0}, {30, 0, 20, 10, 0}, 0, false},
        {"overlapping", {0, 0, 20, 10, 0}, {15, 5, 20, 10, 0}, 0, true},
        {"touching edges", {0, 0, 20, 10, 0}, {20, 0, 20, 10, 0}, 0, false},
        {"within the margin", {0, 0, 20, 10, 0}, {21, 0, 20, 10, 0}, 2, true},
        // upright bounds overlap, the turned boxes do not: a diagonal gap between them
        {"turned, apart", {0, 0, 40, 4, 45}, {6, 6, 40, 4, 45}, 0, false},
        {"turned, crossing", {0, 0, 40, 4, 45}, {0, 0, 40, 4, -45}, 0, true},
        {"one inside the other", {0, 0, 40, 40, 10}, {2, 2, 4, 4, 80}, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(boxes_meet(c.a, c.b, c.margin), c.meet) << c.what;
        EXPECT_EQ(boxes_meet(c.b, c.a, c.margin), c.meet) << c.what << ", the other way";
    }
    // corners follow the turn: counter-clockwise as seen, with y growing downwards
    const auto k = ScreenBox{10, 10, 20, 0, 90}.corners();
    EXPECT_NEAR(k[0][1], 20, 1e-9);  // the text's start lies below its centre
    EXPECT_NEAR(k[1][1], 0, 1e-9);
    EXPECT_TRUE(box_inside({50, 50, 20, 10, 0}, {0, 0, 100, 100}));
    EXPECT_FALSE(box_inside({50, 97, 20, 10, 0}, {0, 0, 100, 100}));
}

// Ten lines 8 pixels apart, as lines crowd where a map is steep: every line keeps a label,
// no two labels meet, none meets the obstacles, and all stay in the area.
TEST(InlineLabels, CrowdedLinesEachKeepALabelClearOfTheOthersAndOfObstacles) {
    std::vector<ContourPiece> lines;
    for (int k = 0; k < 10; ++k) lines.push_back(segment(0, 8.0 * k, 400, 8.0 * k, k + 1));
    InlineLabelStyle style;
    style.y0_px = 200;  // data y = 0 on screen row 200, rising upwards
    style.spacing_px = 1000;
    style.obstacles = {{200, 164, 60, 60, 0}, {60, 190, 30, 30, 15}};
    style.area = ScreenArea{0, 100, 390, 210};
    const InlineLabels out = place_inline_labels(lines, style);
    std::vector<int> per_line(10, 0);
    for (const ContourLabel& l : out.labels) per_line[l.piece]++;
    EXPECT_EQ(per_line, std::vector<int>(10, 1));
    for (size_t i = 0; i < out.labels.size(); ++i) {
        const ScreenBox& b = out.labels[i].box;
        EXPECT_NEAR(b.cx, style.x0_px + out.labels[i].x, 1e-9);
        EXPECT_NEAR(b.cy, style.y0_px - out.labels[i].y, 1e-9);
        EXPECT_TRUE(box_inside(b, *style.area)) << out.labels[i].text;
        for (const ScreenBox& o : style.obstacles) EXPECT_FALSE(boxes_meet(b, o)) << out.labels[i].text;
        for (size_t j = i + 1; j < out.labels.size(); ++j)
            EXPECT_FALSE(boxes_meet(b, out.labels[j].box)) << out.labels[i].text << " " << out.labels[j].text;
    }
    // each cut lies beneath its label: two parts per line, around the label's centre
    ASSERT_EQ(out.lines.size(), 20u);
    for (const ContourLabel& l : out.labels) {
        const double gap = 7.0 * static_cast<double>(l.text.size()) + 2 * style.padding_px;
        const ContourPiece& before = out.lines[2 * l.piece];
        const ContourPiece& after = out.lines[2 * l.piece + 1];
        EXPECT_NEAR(before.x.back(), l.x - gap / 2, 1e-9);
        EXPECT_NEAR(after.x.front(), l.x + gap / 2, 1e-9);
    }
}

// A line covered by an obstacle along all its length gets no label and stays whole; a label
// blocked at its aim slides along its line to the nearest free place.
TEST(InlineLabels, BlockedLabelsSlideOrAreLeftOut) {
    InlineLabelStyle style;
    style.obstacles = {{150, 0, 300, 30, 0}};  // over x 0 to 300 of the line y = 0
    const InlineLabels covered = place_inline_labels({segment(0, 0, 300, 0, 5)}, style);
    EXPECT_TRUE(covered.labels.empty());
    ASSERT_EQ(covered.lines.size(), 1u);
    EXPECT_EQ(covered.lines[0].x.size(), 11u);

    style.obstacles = {{150, 0, 60, 30, 0}};  // over x 120 to 180: the aim at 150 is taken
    const InlineLabels slid = place_inline_labels({segment(0, 0, 300, 0, 5)}, style);
    ASSERT_EQ(slid.labels.size(), 1u);
    const double half = 7.0 / 2;  // "5" is 7 px wide
    const double off = std::abs(slid.labels[0].x - 150);
    EXPECT_GE(off, 30 + half + 1) << "clear of the obstacle";
    EXPECT_LE(off, 30 + half + 1 + 8) << "but no further than a step beyond it";
}

// A line's first label comes before the further labels of another line: a long line whose
// second label would take the only free place of a short one leaves it to the short one.
TEST(InlineLabels, EveryLineFirstThenTheFurtherLabels) {
    InlineLabelStyle style;
    style.spacing_px = 100;
    const ContourPiece long_line = segment(0, 0, 400, 0, 1);  // aims at 50, 150, 250, 350
    const ContourPiece short_line = segment(135, 10, 165, 10, 2);  // 30 px: room near 150 only
    const InlineLabels out = place_inline_labels({long_line, short_line}, style);
    int short_labels = 0, long_labels = 0;
    for (const ContourLabel& l : out.labels) {
        (l.piece == 1 ? short_labels : long_labels)++;
    }
    EXPECT_EQ(short_labels, 1);
    EXPECT_GE(long_labels, 3);
    for (const ContourLabel& a : out.labels)
        for (const ContourLabel& b : out.labels)
            if (&a != &b) {
                EXPECT_FALSE(boxes_meet(a.box, b.box));
            }
}

// Two 3-D lines seen one behind the other put their marks in one place on screen: with the
// screen known, the second mark slides along its line until its text stands clear.
TEST(MarkLabels, MarksOfLinesSeenInOnePlaceStandApartOnScreen) {
    auto ring = [](double z, double level) {
        ContourPiece3 p;
        p.level = level;
        for (int k = 0; k <= 72; ++k) {
            p.x.push_back(std::cos(2 * pi * k / 72));
            p.y.push_back(std::sin(2 * pi * k / 72));
            p.z.push_back(z);
        }
        p.closed = true;
        return p;
    };
    // seen from the side: x across the screen, z upwards; the rings 3 pixels apart
    const std::vector<ContourPiece3> lines = {ring(0, 50), ring(0.03, 90)};
    MarkLabelStyle style;
    style.spacing = 100;  // one mark a line
    const auto unchecked = place_mark_labels(lines, style);
    ASSERT_EQ(unchecked.size(), 2u);
    EXPECT_NEAR(unchecked[0].x, unchecked[1].x, 1e-9) << "without the screen: the same place";
    style.to_screen = [](double x, double, double z) { return std::array<double, 2>{200 + 100 * x, 200 - 100 * z}; };
    style.area = ScreenArea{0, 0, 400, 400};
    const auto marks = place_mark_labels(lines, style);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_FALSE(boxes_meet(marks[0].box, marks[1].box));
    for (const ContourMark& m : marks) {
        // the box holds the mark and the text right of it and above
        const auto at = style.to_screen(m.x, m.y, m.z);
        EXPECT_NEAR(m.box.cx - m.box.w / 2, at[0] - style.mark_px / 2, 1e-9);
        EXPECT_NEAR(m.box.cy + m.box.h / 2, at[1] + style.mark_px / 2, 1e-9);
        EXPECT_NEAR(m.box.cy - m.box.h / 2, at[1] - style.text_height_px, 1e-9);
    }
}

// Labelled contours of a field over a curvilinear (polar) grid, drawn with plain QPainter
// calls for a person to look at: build/artifacts/contour_labels_polar.png.
TEST(InlineLabels, PictureOfLabelledContoursOnACurvilinearGrid) {
    const int rows = 40, cols = 97;
    Matrix X(rows, cols, 1), Y(rows, cols, 1), Z(rows, cols, 1);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const double r = 0.2 + 1.8 * i / (rows - 1), th = 2 * pi * j / (cols - 1);
            X(i, j) = r * std::cos(th);
            Y(i, j) = r * std::sin(th);
            Z(i, j) = X(i, j) * X(i, j) + 0.5 * Y(i, j) * Y(i, j) + 0.6 * X(i, j) * Y(i, j);
        }
    const ContourLines c = contours(X, Y, Z);
    ASSERT_FALSE(c.pieces.empty());

    const int size = 640;
    const double scale = size / 4.4;  // data [-2.2, 2.2] onto the picture, y up
    auto to_px = [&](double x, double y) {
        return QPointF(size / 2.0 + x * scale, size / 2.0 - y * scale);
    };
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font("DejaVu Sans", 9);
    painter.setFont(font);
    const QFontMetricsF metrics(font);

    InlineLabelStyle style;
    style.px_per_x = scale;
    style.px_per_y = scale;
    style.spacing_px = 260;
    style.text_width_px = [&](const std::string& t) {
        return metrics.horizontalAdvance(QString::fromStdString(t));
    };
    const InlineLabels out = place_inline_labels(c.pieces, style);
    EXPECT_FALSE(out.labels.empty());
    painter.setPen(QPen(QColor(0, 0, 128), 1.2));
    for (const ContourPiece& line : out.lines) {
        QPainterPath path(to_px(line.x[0], line.y[0]));
        for (size_t k = 1; k < line.size(); ++k) path.lineTo(to_px(line.x[k], line.y[k]));
        painter.drawPath(path);
    }
    painter.setPen(QColor(160, 0, 0));
    for (const ContourLabel& l : out.labels) {
        painter.save();
        painter.translate(to_px(l.x, l.y));
        painter.rotate(-l.angle_deg);  // screen y runs down
        const QString text = QString::fromStdString(l.text);
        const double w = metrics.horizontalAdvance(text);
        painter.drawText(QPointF(-w / 2, (metrics.ascent() - metrics.descent()) / 2), text);
        painter.restore();
    }
    painter.end();
    ASSERT_TRUE(img.save(QString::fromStdString(test::artifact_path("contour_labels_polar.png"))));
}

}  // namespace
}  // namespace cw
