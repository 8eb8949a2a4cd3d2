// The 3-D renderer: where the camera puts points, lighting, shading, transparency and depth
// under the three renderers, and the 3-D plotting functions' objects.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

#include "platform/graphics/model/graphics.h"
#include "platform/graphics/model/plot3d.h"
#include "platform/graphics/render/raster_pass.h"
#include "platform/graphics/render/renderer.h"
#include "platform/graphics/widget/axes_interaction.h"

namespace cw::gfx {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A 200 x 200 figure whose axes position runs from pixel 20 to 180 both ways.
class Graphics3d : public ::testing::Test {
protected:
    void SetUp() override {
        fig = figure({{"Position", {1, 1, 200, 200}}, {"Color", {0, 0, 0}}});
        ax = axes(fig, {{"Position", {0.1, 0.1, 0.8, 0.8}}});
    }
    void TearDown() override { close(fig); }
    Camera camera() const { return camera_3d(*lookup(ax), layout_axes(ax)); }
    Handle fig, ax;
};

Matrix grid_of(int rows, int cols, double (*f)(int, int)) {
    Matrix m(rows, cols, 1);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) m(i, j) = f(i, j);
    return m;
}

struct Sphere {
    Matrix x, y, z;
};
Sphere sphere(int n) {
    Sphere s{Matrix(n, n, 1), Matrix(n, n, 1), Matrix(n, n, 1)};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double phi = kPi * i / (n - 1), theta = 2 * kPi * j / (n - 1);
            s.x(i, j) = std::sin(phi) * std::cos(theta);
            s.y(i, j) = std::sin(phi) * std::sin(theta);
            s.z(i, j) = std::cos(phi);
        }
    return s;
}

ColorArray uniform(int rows, int cols, double v) { return ColorArray(rows, cols, 3, v); }

double grey(QRgb c) { return (qRed(c) + qGreen(c) + qBlue(c)) / 3.0; }

TEST_F(Graphics3d, KnownPointsProjectWhereTheViewPutsThem) {
    // a unit cube in a square box: one scale, 160 pixels across the widest extent
    set(ax, {{"XLim", {0, 1}}, {"YLim", {0, 1}}, {"ZLim", {0, 1}}});
    axis(ax, "square");
    struct Case {
        double az, el;
        std::array<double, 3> point;
        double px, py;  // expected pixel
    };
    // (-37.5, 30): x goes right and up; the widest half extent of the cube is 0.7837 there
    const double s = 160 / (2 * 0.78372);
    const Case cases[] = {
        {0, 0, {1, 0.5, 0.5}, 180, 100},     {0, 0, {0.5, 0.5, 1}, 100, 20},
        {0, 0, {0.5, 1, 0.5}, 100, 100},     {90, 0, {0.5, 1, 0.5}, 180, 100},
        {180, 0, {1, 0.5, 0.5}, 20, 100},    {0, 90, {0.5, 1, 0.5}, 100, 20},
        {0, -90, {0.5, 1, 0.5}, 100, 180},   {-37.5, 30, {0.5, 0.5, 0.5}, 100, 100},
        {-37.5, 30, {1, 0.5, 0.5}, 100 + 0.39668 * s, 100 - 0.15219 * s},
        {-37.5, 30, {0.5, 0.5, 1}, 100, 100 - 0.43301 * s},
    };
    for (const Case& c : cases) {
        view(ax, c.az, c.el);
        const QPointF p = camera().map(c.point[0], c.point[1], c.point[2]);
        EXPECT_NEAR(p.x(), c.px, 0.05) << c.az << ", " << c.el;
        EXPECT_NEAR(p.y(), c.py, 0.05) << c.az << ", " << c.el;
    }
    // from the front (0, 0) the far side of the cube is deeper
    view(ax, 0, 0);
    EXPECT_GT(camera().project(0.5, 0, 0.5).depth, camera().project(0.5, 1, 0.5).depth);

    // a manual view angle zooms about the target; a manual target comes to the centre
    const double auto_angle = get_number(ax, "CameraViewAngle");
    set(ax, "CameraViewAngle", auto_angle / 2);
    const double zoom = std::tan(auto_angle * kPi / 360) / std::tan(auto_angle * kPi / 720);
    EXPECT_NEAR(camera().map(1, 0.5, 0.5).x(), 100 + 80 * zoom, 0.05);
    set(ax, "CameraTarget", {1, 0.5, 0.5});
    EXPECT_NEAR(camera().map(1, 0.5, 0.5).x(), 100, 0.05);
    // ZDir reverse turns z upside down
    set(ax, {{"CameraViewAngleMode", "auto"}, {"CameraTargetMode", "auto"}, {"ZDir", "reverse"}});
    EXPECT_NEAR(camera().map(0.5, 0.5, 1).y(), 180, 0.05);
}

TEST_F(Graphics3d, TopViewCameraIsTheFlatOne) {
    set(ax, {{"XLim", {-2, 6}}, {"YLim", {10, 20}}});
    view(ax, 0, 90);
    const AxesLayout L = layout_axes(ax);
    const Camera flat = Camera::for_axes(L), spatial = camera_3d(*lookup(ax), L);
    for (const auto& [x, y] : {std::pair{-2.0, 10.0}, {6.0, 20.0}, {1.0, 13.0}}) {
        EXPECT_NEAR(spatial.map(x, y).x(), flat.map(x, y).x(), 1e-9);
        EXPECT_NEAR(spatial.map(x, y).y(), flat.map(x, y).y(), 1e-9);
    }
    // the automatic camera is deterministic and its angle is what is drawn
    view(ax, -37.5, 30);
    EXPECT_EQ(get_number(ax, "CameraViewAngle"), get_number(ax, "CameraViewAngle"));
    EXPECT_NEAR(get_number(ax, "CameraViewAngle"), 10.3396, 1e-3);  // the unit cube's
}

TEST_F(Graphics3d, SphereLitFromOneSideIsBrighterOnThatSide) {
    const Sphere s = sphere(41);
    set(fig, "Renderer", "zbuffer");
    const Handle h = surf(ax, s.x, s.y, s.z, uniform(41, 41, 0.8),
                          {{"FaceColor", "interp"}, {"EdgeColor", "none"}, {"FaceLighting", "gouraud"},
                           {"SpecularStrength", 0}});
    ASSERT_TRUE(h);
    axis(ax, "off");
    for (const char* side : {"left", "right"}) {
        delete_objects(findobj(ax, "Type", "light"));
        ASSERT_TRUE(camlight(ax, side));
        const QImage img = render_figure(fig);
        double sum[2] = {0, 0};
        int count[2] = {0, 0};
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                if (x == 100 || grey(c) == 0) continue;  // background, or the middle column
                sum[x > 100] += grey(c);
                ++count[x > 100];
            }
        ASSERT_GT(count[0], 2000);
        ASSERT_GT(count[1], 2000);
        const double left = sum[0] / count[0], right = sum[1] / count[1];
        if (std::string(side) == "left") EXPECT_GT(left, right * 1.25) << left << " vs " << right;
        else EXPECT_GT(right, left * 1.25) << left << " vs " << right;
    }
}

TEST_F(Graphics3d, FlatShadingIsConstantOverAFaceGouraudIsNot) {
    const int n = 9;  // big faces
    const Sphere s = sphere(n);
    set(fig, "Renderer", "zbuffer");
    const Handle h = surf(ax, s.x, s.y, s.z, uniform(n, n, 0.8),
                          {{"FaceColor", "flat"}, {"EdgeColor", "none"}, {"SpecularStrength", 0}});
    axis(ax, "off");
    view(ax, 0, 0);
    camlight(ax, -40, 20);
    // the face between rows 3, 4 and columns 5, 6 looks at the viewer (at -y)
    const Camera cam = camera();
    auto at = [&](int i, int j) { return cam.map(s.x(i, j), s.y(i, j), s.z(i, j)); };
    const QPointF centre = (at(3, 5) + at(4, 6) + at(3, 6) + at(4, 5)) / 4;
    // one point in each of the face's two triangles
    const QPointF p1 = centre + 0.5 * (at(3, 6) - centre), p2 = centre + 0.5 * (at(4, 5) - centre);
    auto sample = [&](const QImage& img, QPointF p) { return grey(img.pixel(int(p.x()), int(p.y()))); };

    set(h, "FaceLighting", "flat");
    QImage img = render_figure(fig);
    EXPECT_GT(sample(img, p1), 0);
    EXPECT_NEAR(sample(img, p1), sample(img, p2), 1.0);
    set(h, "FaceLighting", "gouraud");  // the same surface, drawn again
    img = render_figure(fig);
    EXPECT_GT(std::abs(sample(img, p1) - sample(img, p2)), 3.0);
}

// Two flat squares over [0 1] x [0 1] seen from above; the middle pixel shows what wins.
class Graphics3dLayers : public Graphics3d {
protected:
    Handle square(double z, const Rgb& colour, double alpha) {
        const Matrix x = grid_of(2, 2, [](int, int j) { return double(j); });
        const Matrix y = grid_of(2, 2, [](int i, int) { return double(i); });
        Matrix zz(2, 2, 1, z);
        return surface(ax, x, y, zz, {{"FaceColor", colour}, {"EdgeColor", "none"}, {"FaceAlpha", alpha}});
    }
    QRgb middle() const { return render_figure(fig).pixel(100, 100); }
    void SetUp() override {
        Graphics3d::SetUp();
        set(ax, {{"XLim", {0, 1}}, {"YLim", {0, 1}}, {"ZLim", {-2, 2}}});
    }
};

::testing::AssertionResult near(QRgb got, int r, int g, int b, int tol = 2) {
    if (std::abs(qRed(got) - r) <= tol && std::abs(qGreen(got) - g) <= tol && std::abs(qBlue(got) - b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << qRed(got) << ", " << qGreen(got) << ", " << qBlue(got)
                                         << "), want (" << r << ", " << g << ", " << b << ")";
}

TEST_F(Graphics3dLayers, RenderersResolveDepthAndTransparency) {
    struct Case {
        const char* renderer;
        double z_first, z_second;  // red is drawn first, blue second
        double alpha_second;
        int r, g, b;
    };
    const Case cases[] = {
        {"opengl", 0, 1, 0.5, 128, 0, 128},   // half-transparent blue over red: both show
        {"opengl", 0, -1, 0.5, 255, 0, 0},    // behind an opaque face it is hidden
        {"zbuffer", 0, 1, 0.5, 0, 0, 255},    // no blending: the front face is opaque
        {"zbuffer", 1, 0, 1, 255, 0, 0},      // the face behind stays hidden, whatever the order
        {"painters", 1, 0, 1, 0, 0, 255},     // draw order, no depth
    };
    for (const Case& c : cases) {
        cla(ax);
        hold(ax, true);
        set(fig, "Renderer", c.renderer);
        square(c.z_first, {1, 0, 0}, 1);
        square(c.z_second, {0, 0, 1}, c.alpha_second);
        EXPECT_TRUE(near(middle(), c.r, c.g, c.b)) << c.renderer << " " << c.z_second;
    }
}

TEST_F(Graphics3dLayers, FaceAlphaOfAnExistingSurfaceChangesTheNextFrame) {
    set(fig, "Renderer", "opengl");
    square(0, {1, 0, 0}, 1);
    const Handle blue = square(1, {0, 0, 1}, 1);
    EXPECT_TRUE(near(middle(), 0, 0, 255));
    set(blue, "FaceAlpha", 0.25);
    EXPECT_TRUE(near(middle(), 191, 0, 64));
    set(blue, "FaceAlpha", 0);
    EXPECT_TRUE(near(middle(), 255, 0, 0));
}

TEST_F(Graphics3dLayers, LinesAreDepthTested) {
    set(fig, "Renderer", "zbuffer");
    square(0, {1, 0, 0}, 1);
    hold(ax, true);
    view(ax, 0, 60);
    const Handle below = plot3(ax, {0.2, 0.8}, {0.5, 0.5}, {-0.3, -0.3}, {{"Color", {0, 1, 0}}, {"LineWidth", 2}});
    QPointF mid = camera().map(0.5, 0.5, -0.3);  // the square is seen there
    EXPECT_TRUE(near(render_figure(fig).pixel(int(mid.x()), int(mid.y())), 255, 0, 0));
    set(below, "ZData", {0.3, 0.3});  // now above the square
    mid = camera().map(0.5, 0.5, 0.3);
    EXPECT_TRUE(near(render_figure(fig).pixel(int(mid.x()), int(mid.y())), 0, 255, 0, 40));
    // a contour line coloured by level takes the map in force when drawn
    set(below, {{"Color", "flat"}, {"MapPosition", 1}});
    colormap(fig, gray(64));
    EXPECT_TRUE(near(render_figure(fig).pixel(int(mid.x()), int(mid.y())), 255, 255, 255, 40));
}

TEST_F(Graphics3d, PlottingFunctionsBuildTheirObjects) {
    const Sphere s = sphere(21);
    const std::vector<Handle> sc = surfc(ax, s.x, s.y, s.z, uniform(21, 21, 0.5));
    ASSERT_GT(sc.size(), 2u);
    EXPECT_EQ(type_of(sc[0]), "surface");
    EXPECT_EQ(view(ax), (std::array<double, 2>{-37.5, 30}));
    const double floor_z = get_vector(ax, "ZLim")[0];
    for (size_t i = 1; i < sc.size(); ++i) {
        EXPECT_EQ(type_of(sc[i]), "line");
        for (double z : get_vector(sc[i], "ZData")) EXPECT_EQ(z, floor_z);
    }
    // coloured by level through the map when drawn: the lowest level at the map's start
    EXPECT_EQ(get_text(sc[1], "Color"), "flat");
    EXPECT_EQ(get_number(sc[1], "MapPosition"), 0);
    EXPECT_EQ(get_number(sc.back(), "MapPosition"), 1);

    const Handle m = mesh(ax, s.x, s.y, s.z, uniform(21, 21, 0.2));
    EXPECT_EQ(get_text(m, "FaceColor"), "none");
    EXPECT_EQ(get_text(m, "EdgeColor"), "flat");
    EXPECT_FALSE(mesh(ax, s.x, s.y, s.z, uniform(20, 21, 0.2)));  // colours must fit

    cla(ax);
    const Handle q = quiver3(ax, {1}, {2}, {3}, {10}, {0}, {-4}, 0, {{"Color", "r"}});
    const std::vector<double> qx = get_vector(q, "XData"), qz = get_vector(q, "ZData");
    EXPECT_EQ(qx[0], 1);
    EXPECT_EQ(qx[1], 11);  // true length with scale 0
    EXPECT_EQ(qz[1], -1);
    EXPECT_EQ(get_vector(q, "YData").size(), qx.size());

    // a light to the left of the camera: seen from the front (-y), at smaller x
    set(ax, {{"XLim", {0, 1}}, {"YLim", {0, 1}}, {"ZLim", {0, 1}}});
    view(ax, 0, 0);
    const Handle left = camlight(ax, "left");
    EXPECT_LT(get_vector(left, "Position")[0], 0.5);
    EXPECT_LT(get_vector(left, "Position")[1], 0.5);  // on the viewer's side
    EXPECT_GT(get_vector(left, "Position")[2], 0.5);  // and above
    EXPECT_EQ(camlight(left, "right"), left);  // moved, not a new light
    EXPECT_GT(get_vector(left, "Position")[0], 0.5);
    EXPECT_FALSE(camlight(ax, "behind"));
}

TEST_F(Graphics3d, Vis3dFreezesTheBoxItShows) {
    const Sphere s = sphere(11);
    surf(ax, s.x, s.y, s.z);
    set(ax, {{"XLim", {-130, 130}}, {"YLim", {-130, 130}}, {"ZLim", {0, 100}}});
    ASSERT_TRUE(axis(ax, "vis3d"));
    // the cube that "normal" stretched stays a cube in data units of 260 : 260 : 100
    const std::vector<double> dar = get_vector(ax, "DataAspectRatio");
    EXPECT_NEAR(dar[0] / dar[2], 2.6, 1e-9);
    EXPECT_NEAR(dar[1] / dar[2], 2.6, 1e-9);
    // and does not change size with the view's angle
    view(ax, 0, 0);
    const double w0 = camera().map(130, 0, 50).x() - camera().map(-130, 0, 50).x();
    view(ax, 90, 0);
    const double w1 = camera().map(0, 130, 50).x() - camera().map(0, -130, 50).x();
    EXPECT_NEAR(w0, w1, 1e-9);

    // "equal": one data unit is as long on every axis
    set(ax, {{"XLim", {0, 2}}, {"YLim", {0, 1}}, {"ZLim", {0, 1}}});
    axis(ax, "equal");
    view(ax, 0, 0);
    const Camera c = camera();
    EXPECT_NEAR(c.map(2, 0, 0).x() - c.map(0, 0, 0).x(), 2 * (c.map(0, 0, 0).y() - c.map(0, 0, 1).y()), 1e-9);
}

TEST_F(Graphics3dLayers, TransparentFacesBlendFarToNearWhateverTheirOrder) {
    set(fig, "Renderer", "opengl");
    for (bool blue_first : {true, false}) {
        cla(ax);
        square(0, {1, 0, 0}, 1);
        if (blue_first) square(1, {0, 0, 1}, 0.5);
        square(0.5, {0, 1, 0}, 0.5);
        if (!blue_first) square(1, {0, 0, 1}, 0.5);
        // blue over (green over red)
        EXPECT_TRUE(near(middle(), 64, 64, 128)) << blue_first;
    }
}

TEST_F(Graphics3dLayers, PatchColoursPerVertexOrFlat) {
    set(fig, "Renderer", "zbuffer");
    ColorArray verts(3, 3, 1), faces(1, 3, 1), colours(3, 3, 1, 0.0);
    const double v[3][3] = {{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            verts(r, k) = v[r][k];
            colours(r, r) = 1;  // red, green, blue corners
        }
    faces(0, 0) = 1, faces(0, 1) = 2, faces(0, 2) = 3;
    const Handle p = patch(ax, {{"Faces", faces}, {"Vertices", verts}, {"FaceVertexCData", colours},
                                {"FaceColor", "interp"}, {"EdgeColor", "none"}});
    ASSERT_TRUE(p);
    // the centroid (0.5, 1/3) mixes the three corners evenly
    const QPointF c = camera().map(0.5, 1.0 / 3, 0);
    EXPECT_TRUE(near(render_figure(fig).pixel(int(c.x()), int(c.y())), 85, 85, 85, 6));
    set(p, "FaceColor", "flat");  // the first vertex's colour
    EXPECT_TRUE(near(render_figure(fig).pixel(int(c.x()), int(c.y())), 255, 0, 0));
}

TEST_F(Graphics3d, LightingStrengthsAndColourReflectance) {
    const int n = 41;
    const Sphere s = sphere(n);
    set(fig, "Renderer", "zbuffer");
    ColorArray red(n, n, 3, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) red(i, j, 0) = 0.6;
    const Handle h = surf(ax, s.x, s.y, s.z, red, {{"FaceColor", "interp"}, {"EdgeColor", "none"}});
    axis(ax, "off");
    view(ax, 0, 0);
    camlight(ax, 0, 0);  // a headlight: the highlight sits in the middle
    struct Case {
        const char* lighting;
        double ambient, diffuse, specular, reflectance;
        int r, g, b, tol;  // the middle pixel
    };
    const Case cases[] = {
        {"none", 0.3, 0.6, 0.9, 1, 153, 0, 0, 1},      // unlit: the colour data as they are
        {"gouraud", 1, 0, 0, 1, 153, 0, 0, 1},         // full ambient alone
        {"gouraud", 0.2, 0.8, 0, 1, 153, 0, 0, 3},     // facing the light: ambient + diffuse
        {"gouraud", 0.3, 0.2, 1, 1, 255, 255, 255, 3}, // a white highlight
        {"gouraud", 0.3, 0.2, 1, 0, 230, 0, 0, 3},     // the highlight in the surface's colour
    };
    const QPointF mid = camera().map(0, -1, 0);
    for (const Case& c : cases) {
        set(h, {{"FaceLighting", c.lighting}, {"AmbientStrength", c.ambient}, {"DiffuseStrength", c.diffuse},
                {"SpecularStrength", c.specular}, {"SpecularColorReflectance", c.reflectance}});
        EXPECT_TRUE(near(render_figure(fig).pixel(int(mid.x()), int(mid.y())), c.r, c.g, c.b, c.tol))
            << c.lighting << " " << c.ambient << " " << c.specular << " " << c.reflectance;
    }
}

TEST_F(Graphics3d, BoxBackPlanesInTheAxesColour) {
    plot3(ax, {0, 0.1}, {0, 0}, {0, 0}, {{"Color", "w"}});
    set(ax, {{"Color", {0.3, 0.3, 0.3}}, {"XLim", {-1, 1}}, {"YLim", {-1, 1}}, {"ZLim", {-1, 1}}});
    // from (-37.5, 30) the floor is seen near its far corner; the corners of the axes
    // position lie outside the box and keep the figure's colour
    const QPointF floor_far = camera().map(0.9, 0.9, -1);
    const QImage img = render_figure(fig);
    EXPECT_TRUE(near(img.pixel(int(floor_far.x()), int(floor_far.y())), 77, 77, 77));
    EXPECT_TRUE(near(img.pixel(22, 178), 0, 0, 0));
    set(ax, "Visible", "off");
    EXPECT_TRUE(near(render_figure(fig).pixel(int(floor_far.x()), int(floor_far.y())), 0, 0, 0));
}

TEST_F(Graphics3dLayers, WhatLiesBeyondTheLimitsIsCutAway) {
    set(fig, "Renderer", "zbuffer");
    set(ax, {{"ZLim", {0, 1}}, {"Visible", "off"}});
    // an upright sheet from z = -1 to 2 through y = 0.5, and a line along it
    const Matrix x = grid_of(2, 2, [](int, int j) { return double(j); });
    const Matrix y(2, 2, 1, 0.5);
    const Matrix z = grid_of(2, 2, [](int i, int) { return i ? 2.0 : -1.0; });
    surface(ax, x, y, z, {{"FaceColor", {1, 0, 0}}, {"EdgeColor", "none"}});
    const Handle l = line(ax, {0.5, 0.5}, {0.4, 0.4}, {{"ZData", {-1, 2}}, {"Color", {0, 1, 0}}, {"LineWidth", 2}});
    view(ax, -30, 30);
    const Camera cam = camera();
    auto pixel = [&](double px, double py, double pz) {
        const QPointF p = cam.map(px, py, pz);
        return render_figure(fig).pixel(int(p.x()), int(p.y()));
    };
    EXPECT_TRUE(near(pixel(0.2, 0.5, 0.5), 255, 0, 0));
    EXPECT_TRUE(near(pixel(0.2, 0.5, 1.3), 0, 0, 0));
    EXPECT_TRUE(near(pixel(0.2, 0.5, -0.3), 0, 0, 0));
    EXPECT_TRUE(near(pixel(0.5, 0.4, 0.5), 0, 255, 0, 60));
    EXPECT_TRUE(near(pixel(0.5, 0.4, 1.4), 0, 0, 0));
    set(l, "Clipping", "off");  // an unclipped line shows beyond the limits
    EXPECT_TRUE(near(pixel(0.5, 0.4, 1.4), 0, 255, 0, 60));
}

TEST_F(Graphics3dLayers, TransparentFacesLeaveNoSeamsWhereTheyMeet) {
    // a 5 x 5 grid of half-transparent faces (32 triangles, their diagonals through pixel
    // centres) over an opaque one: a pixel blended twice where two triangles meet would
    // show as a darker line
    set(fig, "Renderer", "opengl");
    square(0, {1, 0, 0}, 1);
    const Matrix x = grid_of(5, 5, [](int, int j) { return j / 4.0; });
    const Matrix y = grid_of(5, 5, [](int i, int) { return i / 4.0; });
    const Matrix z(5, 5, 1, 1.0);
    surface(ax, x, y, z, {{"FaceColor", {0, 0, 1}}, {"EdgeColor", "none"}, {"FaceAlpha", 0.5}});
    const QImage img = render_figure(fig);
    const QRgb want = qRgb(128, 0, 128);
    for (int py = 22; py < 178; ++py)
        for (int px = 22; px < 178; ++px)
            ASSERT_TRUE(near(img.pixel(px, py), qRed(want), qGreen(want), qBlue(want), 1)) << px << ", " << py;
}

TEST_F(Graphics3d, BoxZoomCentresWhatItFramed) {
    // in a stretched box and in a square one, the point at the middle of a zoom box comes
    // to the middle of the axes, enlarged
    for (const char* mode : {"normal", "square"}) {
        cla_reset(ax);
        plot3(ax, {0, 10}, {0, 4}, {0, 1});
        axis(ax, mode);
        const QPointF before = camera().map(7, 1, 0.8);
        const double step_before = camera().map(8, 1, 0.8).x() - before.x();
        zoom_box(ax, before - QPointF(20, 10), before + QPointF(20, 10));  // 4 times closer
        const QPointF after = camera().map(7, 1, 0.8);
        EXPECT_NEAR(after.x(), 100, 0.5) << mode;
        EXPECT_NEAR(after.y(), 100, 0.5) << mode;
        EXPECT_NEAR((camera().map(8, 1, 0.8).x() - after.x()) / step_before, 4, 1e-6) << mode;
    }
}

TEST_F(Graphics3dLayers, OpaqueSurfacesHaveSmoothOutlines) {
    set(fig, "Renderer", "zbuffer");
    set(ax, "Visible", "off");
    square(0, {1, 0, 0}, 1);
    view(ax, -30, 40);  // the square's edges run aslant
    const QImage img = render_figure(fig);
    // across the edge from (0, 0) to (1, 0), partly covered pixels take part of the colour
    const QPointF a = camera().map(0.5, 0, 0), inward = camera().map(0.5, 0.2, 0) - a;
    int partial = 0;
    for (int k = -4; k <= 4; ++k) {
        const QPointF p = a + inward * (k / 8.0);
        for (int dx = -2; dx <= 2; ++dx) {
            const QRgb c = img.pixel(int(p.x()) + dx, int(p.y()));
            if (qRed(c) > 30 && qRed(c) < 225 && qGreen(c) == 0) ++partial;
        }
    }
    EXPECT_GT(partial, 0);
}

TEST_F(Graphics3dLayers, HeightsThroughTheColourMapWithoutColourData) {
    colormap(fig, gray(64));
    const Matrix x = grid_of(2, 2, [](int, int j) { return double(j); });
    const Matrix y = grid_of(2, 2, [](int i, int) { return double(i); });
    const Matrix z = grid_of(2, 2, [](int, int j) { return double(j); });
    const Handle h = surface(ax, x, y, z, {{"FaceColor", "interp"}, {"EdgeColor", "none"}});
    ASSERT_TRUE(h);
    const QImage img = render_figure(fig);
    EXPECT_LT(grey(img.pixel(25, 100)), 20);   // low: the map's first rows
    EXPECT_GT(grey(img.pixel(175, 100)), 235); // high: its last
    EXPECT_NEAR(grey(img.pixel(100, 100)), 128, 8);
}

TEST_F(Graphics3dLayers, FromAboveLinesBehindAnOpaqueFaceAreHidden) {
    // the floor contours of a solid seen from above: under the solid they are hidden, beside
    // it they show; a line on the face itself shows
    for (const char* renderer : {"zbuffer", "opengl"}) {
        SCOPED_TRACE(renderer);
        cla(ax);
        hold(ax, true);
        set(fig, "Renderer", renderer);
        const Matrix x = grid_of(2, 2, [](int, int j) { return 0.5 * j; });  // the left half
        const Matrix y = grid_of(2, 2, [](int i, int) { return double(i); });
        surface(ax, x, y, Matrix(2, 2, 1, 1.0), {{"FaceColor", {1, 0, 0}}, {"EdgeColor", "none"}});
        plot3(ax, {0.05, 0.95}, {0.3, 0.3}, {-2, -2}, {{"Color", {0, 1, 0}}, {"LineWidth", 2}});
        plot3(ax, {0.05, 0.95}, {0.7, 0.7}, {1, 1}, {{"Color", {0, 0, 1}}, {"LineWidth", 2}});
        view(ax, 0, 90);
        ASSERT_TRUE(layout_axes(ax).two_d);
        const QImage img = render_figure(fig);
        auto at = [&](double px, double py) {
            const QPointF p = camera().map(px, py);
            return img.pixel(int(p.x()), int(p.y()));
        };
        EXPECT_TRUE(near(at(0.25, 0.3), 255, 0, 0)) << "the floor line under the face";
        EXPECT_TRUE(near(at(0.75, 0.3), 0, 255, 0, 60)) << "the floor line beside it";
        EXPECT_TRUE(near(at(0.25, 0.7), 0, 0, 255, 60)) << "a line on the face";
        EXPECT_TRUE(near(at(0.75, 0.7), 0, 0, 255, 60));
        // turned a little, the same: the line does not come and go with the view
        view(ax, 0, 89);
        const QImage turned = render_figure(fig);
        const QPointF p = camera().map(0.25, 0.3, -2);
        EXPECT_TRUE(near(turned.pixel(int(p.x()), int(p.y())), 255, 0, 0));
    }
}

TEST_F(Graphics3dLayers, DotsAsManyObjectsDrawAsTheSameDotsInOneObject) {
    // the cluster views make one object per dot; the frame shows what one object holding
    // every dot shows, pixel for pixel, under each renderer
    const int n = 60;
    std::vector<double> x(n), y(n), z(n);
    for (int i = 0; i < n; ++i) {
        x[i] = 0.1 + 0.8 * std::fmod(i * 0.618034, 1.0);
        y[i] = 0.1 + 0.8 * i / (n - 1);
        z[i] = std::fmod(i * 0.414214, 1.0) - 0.5;
    }
    const Options dot = {{"LineStyle", "none"}, {"Marker", "."}, {"MarkerSize", 12}, {"Color", {0.2, 0.9, 0.4}}};
    for (const char* renderer : {"opengl", "zbuffer", "painters"}) {
        SCOPED_TRACE(renderer);
        set(fig, "Renderer", renderer);
        cla(ax);
        hold(ax, true);
        view(ax, -37.5, 30);
        plot3(ax, x, y, z, dot);
        const QImage one = render_figure(fig);
        cla(ax);
        for (int i = 0; i < n; ++i) plot3(ax, {x[i]}, {y[i]}, {z[i]}, dot);
        EXPECT_EQ(render_figure(fig), one);
    }
}

TEST_F(Graphics3dLayers, ObjectsOfDotsAndLinesKeepTheirDrawingOrder) {
    // without a depth test the later object covers the earlier one, whether it is a dot or
    // a line, and however many objects came before
    set(fig, "Renderer", "painters");
    view(ax, -37.5, 30);
    const Options red_dot = {{"LineStyle", "none"}, {"Marker", "."}, {"MarkerSize", 20}, {"Color", {1, 0, 0}}};
    const Options green_line = {{"Color", {0, 1, 0}}, {"LineWidth", 6}};
    const Options blue_dot = {{"LineStyle", "none"}, {"Marker", "."}, {"MarkerSize", 20}, {"Color", {0, 0, 1}}};
    auto dot = [&](const Options& o) { plot3(ax, {0.5}, {0.5}, {0}, o); };
    auto line = [&] { plot3(ax, {0.2, 0.8}, {0.5, 0.5}, {0, 0}, green_line); };
    struct Case {
        std::vector<int> order;  // 0 red dot, 1 green line, 2 blue dot
        int r, g, b;
    };
    const Case cases[] = {
        {{0, 1}, 0, 255, 0},
        {{1, 0}, 255, 0, 0},
        {{0, 1, 2}, 0, 0, 255},
        {{1, 0, 1}, 0, 255, 0},
        {{0, 2, 1}, 0, 255, 0},
        {{1, 1, 2, 0}, 255, 0, 0},
    };
    for (const Case& c : cases) {
        cla(ax);
        hold(ax, true);
        for (int k : c.order) k == 1 ? line() : dot(k == 0 ? red_dot : blue_dot);
        const QPointF at = camera().map(0.5, 0.5, 0);
        EXPECT_TRUE(near(render_figure(fig).pixel(int(at.x()), int(at.y())), c.r, c.g, c.b, 10))
            << ::testing::PrintToString(c.order);
    }
}

TEST(Graphics3dArea, AZoomedBoxStaysInItsAxesAndThePicturesBesideItStayWhole) {
    const Handle fig = figure({{"Position", {1, 1, 400, 300}}, {"Color", {0, 0, 0}}});
    // a picture right of the plot (like a preview image), made first
    const Handle pic = axes(fig, {{"Position", {0.8, 0.4, 0.15, 0.2}}});
    image(pic, ColorArray(8, 8, 3, 0.5));
    axis(pic, "off");
    // the plot: pixels 100..300 across, 60..240 down
    const Handle ax = axes(fig, {{"Position", {0.25, 0.2, 0.5, 0.6}}, {"Color", {0, 0.6, 0}}});
    const Matrix x = grid_of(2, 2, [](int, int j) { return double(j); });
    const Matrix y = grid_of(2, 2, [](int i, int) { return double(i); });
    surface(ax, x, y, Matrix(2, 2, 1, 0.0), {{"FaceColor", {1, 0, 0}}, {"EdgeColor", "none"}});
    set(ax, {{"XLim", {0, 1}}, {"YLim", {0, 1}}, {"ZLim", {0, 1}}, {"XColor", "w"}, {"YColor", "w"},
             {"ZColor", "w"}});
    xlabel(ax, "across");
    view(ax, -30, 30);
    auto outside = [](const QImage& img, QRgb c) {  // pixels of colour c beyond the box's place
        int n = 0;
        for (int py = 0; py < img.height(); ++py)
            for (int px = 0; px < img.width(); ++px)
                if ((px < 97 || px > 303 || py < 57 || py > 243) && img.pixel(px, py) == c) ++n;
        return n;
    };
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 153, 0), picture = qRgb(128, 128, 128);
    const QImage whole = render_figure(fig);
    EXPECT_EQ(outside(whole, red), 0);
    EXPECT_EQ(outside(whole, green), 0);
    // the tick labels and the axis label stand beside the box, not cut
    int text = 0;
    for (int py = 241; py < 300; ++py)
        for (int px = 0; px < 400; ++px) text += qGray(whole.pixel(px, py)) > 60;
    EXPECT_GT(text, 100);

    // eight times closer: the box is far bigger than the window
    set(ax, "CameraViewAngle", get_number(ax, "CameraViewAngle") / 8);
    const QImage zoomed = render_figure(fig);
    EXPECT_GT(qRed(zoomed.pixel(200, 150)) + qGreen(zoomed.pixel(200, 150)), 100) << "the plot is there";
    EXPECT_EQ(outside(zoomed, red), 0);
    EXPECT_EQ(outside(zoomed, green), 0);
    EXPECT_EQ(zoomed.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(zoomed.pixel(395, 295), qRgb(0, 0, 0));
    for (int py = 125; py < 175; ++py)
        for (int px = 325; px < 375; ++px) ASSERT_EQ(zoomed.pixel(px, py), picture) << px << ", " << py;
    close(fig);
}

}  // namespace
}  // namespace cw::gfx
