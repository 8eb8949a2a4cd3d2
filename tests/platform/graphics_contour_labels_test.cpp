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
