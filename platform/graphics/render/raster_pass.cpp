// The 3-D pass: surfaces, patches and (in a 3-D view) lines become screen-space batches,
// lit in box coordinates, and go to the z-buffer rasteriser; the 3-D axes box is painted
// with QPainter beneath them.
#include "platform/graphics/render/raster_pass.h"

#include <algorithm>
#include <cmath>

#include "platform/core/text.h"
#include "platform/graphics/model/contour_plot.h"
#include "platform/graphics/model/text_boxes.h"
#include "platform/graphics/model/view3d.h"
#include "platform/graphics/render/raster3d.h"
#include "platform/graphics/render/text_layout.h"

namespace cw::gfx {

namespace {

using V3 = std::array<double, 3>;

double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 cross(const V3& a, const V3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 unit(const V3& a) {
    const double n = std::sqrt(dot(a, a));
    return n > 0 && std::isfinite(n) ? V3{a[0] / n, a[1] / n, a[2] / n} : V3{0, 0, 0};
}
bool finite3(const V3& a) { return std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]); }

struct Light {
    V3 dir;  // towards the light, box coordinates
    Rgb color;
};

// Lighting is affine in the surface colour c, per channel: lit = c * F + G.
struct Shade {
    float F[3] = {1, 1, 1};
    float G[3] = {0, 0, 0};
};

struct Material {
    double ka = 0.3, kd = 0.6, ks = 0.9, n = 10, scr = 1;
};

Shade shade(V3 n, const V3& view, const std::vector<Light>& lights, const Material& m) {
    if (dot(n, n) == 0) n = view;
    if (dot(n, view) < 0) n = {-n[0], -n[1], -n[2]};  // the side seen is lit ("reverselit")
    Shade s;
    for (int c = 0; c < 3; ++c) s.F[c] = static_cast<float>(m.ka);
    for (const Light& L : lights) {
        const double ndl = dot(n, L.dir);
        if (ndl <= 0) continue;
        const V3 h = unit({L.dir[0] + view[0], L.dir[1] + view[1], L.dir[2] + view[2]});
        const double nh = dot(n, h);
        const double specular = nh > 0 && m.ks > 0 ? m.ks * std::pow(nh, m.n) : 0.0;
        for (int c = 0; c < 3; ++c) {
            s.F[c] += static_cast<float>((m.kd * ndl + specular * (1 - m.scr)) * L.color[c]);
            s.G[c] += static_cast<float>(specular * m.scr * L.color[c]);
        }
    }
    return s;
}

// Lists an object's batch is made with, kept from object to object through a frame: a view
// of many small objects would otherwise allocate them anew for each.
struct Scratch {
    std::vector<RVertex> pts;
    std::vector<char> ok;
    std::vector<std::array<double, 3>> data;
    std::vector<int> code;
};

struct Ctx {
    View3D view;
    std::array<double, 12> m;  // data -> pixel x, pixel y, depth
    std::vector<Light> lights;
    const ColorArray& cmap;
    std::array<double, 2> clim;
    DepthMode mode;
    mutable Scratch scratch;
};

// Data to pixel and depth.
RVertex place(const Ctx& c, double x, double y, double z) {
    const auto& m = c.m;
    RVertex v;
    v.x = static_cast<float>(m[0] * x + m[1] * y + m[2] * z + m[3]);
    v.y = static_cast<float>(m[4] * x + m[5] * y + m[6] * z + m[7]);
    v.z = static_cast<float>(m[8] * x + m[9] * y + m[10] * z + m[11]);
    return v;
}

std::array<float, 3> map_colour(const Ctx& c, double v, bool scaled) {
    const int n = c.cmap.rows;
    if (n == 0 || c.cmap.cols < 3) return {0, 0, 0};
    int row = 0;
    if (std::isfinite(v)) {
        if (scaled) {
            const double span = c.clim[1] - c.clim[0];
            row = static_cast<int>(std::floor((v - c.clim[0]) / (span > 0 ? span : 1) * n));
        } else {
            row = static_cast<int>(std::floor(v)) - 1;
        }
    }
    row = std::clamp(row, 0, n - 1);
    return {static_cast<float>(c.cmap(row, 0)), static_cast<float>(c.cmap(row, 1)),
            static_cast<float>(c.cmap(row, 2))};
}

std::array<float, 3> rgbf(const Rgb& c) {
    return {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])};
}

// Colours of `count` items (vertices or faces) laid out as rows x cols: true colour CData
// as it is, one channel through the colour map; `fallback` (the heights) when CData does
// not fit.
std::vector<std::array<float, 3>> item_colours(const Ctx& c, const Value& cdata, int rows, int cols,
                                               bool scaled, const ColorArray* fallback) {
    std::vector<std::array<float, 3>> out(static_cast<size_t>(rows) * cols, {0, 0, 0});
    if (const Image8* a = cdata.image8(); a && a->rows == rows && a->cols == cols && a->chans >= 3) {
        for (size_t i = 0; i < out.size(); ++i)
            for (int k = 0; k < 3; ++k) out[i][k] = a->data[i * a->chans + k] / 255.0f;
        return out;
    }
    const ColorArray* a = cdata.array();
    if (!(a && a->rows == rows && a->cols == cols && (a->chans == 1 || a->chans >= 3))) a = fallback;
    if (!a || a->rows != rows || a->cols != cols) return out;
    for (size_t i = 0; i < out.size(); ++i) {
        if (a->chans >= 3) {
            for (int k = 0; k < 3; ++k) {
                const double v = a->data[i * a->chans + k];
                out[i][k] = std::isfinite(v) ? static_cast<float>(std::clamp(v, 0.0, 1.0)) : 0.0f;
            }
        } else {
            out[i] = map_colour(c, a->data[i * a->chans], scaled);
        }
    }
    return out;
}

enum class Fill { None, Flat, Interp, Constant };

Fill fill_of(const Object& o, const char* name, Rgb& constant) {
    if (const auto c = o.rgb(name)) {
        constant = *c;
        return Fill::Constant;
    }
    if (o.is(name, "none")) return Fill::None;
    if (o.is(name, "flat")) return Fill::Flat;
    return Fill::Interp;  // "interp", "texturemap"
}

Material material_of(const Object& o) {
    return {o.number("AmbientStrength"), o.number("DiffuseStrength"), o.number("SpecularStrength"),
            o.number("SpecularExponent"), o.number("SpecularColorReflectance")};
}

float alpha_of(const Ctx& c, const Object& o, const char* name) {
    if (c.mode != DepthMode::Blend) return 1.0f;
    const double a = o.number(name);
    return std::isfinite(a) ? static_cast<float>(std::clamp(a, 0.0, 1.0)) : 1.0f;
}

float line_pixels(double points) { return static_cast<float>(std::max(points_to_pixels(points), 0.5)); }

RVertex coloured(RVertex v, const std::array<float, 3>& c, float a) {
    v.r = c[0];
    v.g = c[1];
    v.b = c[2];
    v.a = a;
    return v;
}

std::array<float, 3> lit_colour(const Shade& s, const std::array<float, 3>& c) {
    return {c[0] * s.F[0] + s.G[0], c[1] * s.F[1] + s.G[1], c[2] * s.F[2] + s.G[2]};
}

// ---- surfaces -------------------------------------------------------------------------------

// Antialiased outlines along the silhouettes of a surface's faces: the grid's border and
// every edge between a face turned to the viewer and one turned away. quad_tri holds the
// first of each quad's triangles (a, d, e), (a, e, b), where a = (i, j), b = (i, j + 1),
// d = (i + 1, j), e = (i + 1, j + 1).
void add_outline(RBatch& out, const std::vector<std::int64_t>& quad_tri, int rows, int cols) {
    auto orient = [&](std::int64_t t) {
        if (t < 0) return 0;
        const auto& tr = out.tris[static_cast<size_t>(t)];
        const RVertex &p = out.verts[tr[0]], &q = out.verts[tr[1]], &r = out.verts[tr[2]];
        const float area = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
        return area > 0 ? 1 : area < 0 ? -1 : 0;
    };
    auto tri = [&](int i, int j, int k) -> std::int64_t {  // triangle k of quad (i, j), or -1
        if (i < 0 || j < 0 || i >= rows - 1 || j >= cols - 1) return -1;
        const std::int64_t t = quad_tri[static_cast<size_t>(i) * (cols - 1) + j];
        return t < 0 ? -1 : t + k;
    };
    auto vertex = [&](std::int64_t t, int k) { return out.tris[static_cast<size_t>(t)][static_cast<size_t>(k)]; };
    // an edge seen from triangle ta (its vertices ka, kb) and from tb
    auto edge = [&](std::int64_t ta, int ka, int kb, std::int64_t tb, int kb1, int kb2) {
        const int sa = orient(ta), sb = orient(tb);
        const bool silhouette = (ta < 0) != (tb < 0) ? (sa != 0 || sb != 0) : sa * sb < 0;
        if (!silhouette) return;
        if (ta >= 0) out.outline.push_back({{vertex(ta, ka), vertex(ta, kb)}, 1.0f, false});
        else out.outline.push_back({{vertex(tb, kb1), vertex(tb, kb2)}, 1.0f, false});
    };
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            if (j + 1 < cols) edge(tri(i, j, 1), 0, 2, tri(i - 1, j, 0), 1, 2);    // (i, j)-(i, j+1)
            if (i + 1 < rows) edge(tri(i, j, 0), 0, 1, tri(i, j - 1, 1), 2, 1);    // (i, j)-(i+1, j)
            if (i + 1 < rows && j + 1 < cols && tri(i, j, 0) >= 0)
                edge(tri(i, j, 0), 0, 2, tri(i, j, 1), 0, 1);                      // the diagonal
        }
}

void add_surface(const Ctx& c, const Object& o, RBatch& out) {
    const ColorArray* Z = o.value("ZData").array();
    if (!Z || Z->empty()) return;
    const int rows = Z->rows, cols = Z->cols, n = rows * cols;
    const ColorArray* X = o.value("XData").array();
    const ColorArray* Y = o.value("YData").array();
    // X and Y as matrices of Z's shape, or as vectors along the columns and rows
    auto xat = [&](int i, int j) {
        if (X && X->rows == rows && X->cols == cols) return (*X)(i, j);
        if (X && static_cast<int>(X->size()) == cols) return X->data[static_cast<size_t>(j)];
        return static_cast<double>(j + 1);
    };
    auto yat = [&](int i, int j) {
        if (Y && Y->rows == rows && Y->cols == cols) return (*Y)(i, j);
        if (Y && static_cast<int>(Y->size()) == rows) return Y->data[static_cast<size_t>(i)];
        return static_cast<double>(i + 1);
    };

    std::vector<RVertex> screen(static_cast<size_t>(n));
    std::vector<V3> box(static_cast<size_t>(n));
    std::vector<char> ok(static_cast<size_t>(n));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const size_t k = static_cast<size_t>(i) * cols + j;
            const double x = xat(i, j), y = yat(i, j), z = (*Z)(i, j);
            ok[k] = std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
            box[k] = c.view.to_box(x, y, z);
            if (ok[k]) screen[k] = place(c, x, y, z);
        }
    const bool scaled = o.is("CDataMapping", "scaled");
    const std::vector<std::array<float, 3>> col = item_colours(c, o.value("CData"), rows, cols, scaled, Z);
    auto id = [cols](int i, int j) { return static_cast<size_t>(i) * cols + j; };

    Rgb face_rgb{0, 0, 0}, edge_rgb{0, 0, 0};
    const Fill face = fill_of(o, "FaceColor", face_rgb);
    const Fill edge = fill_of(o, "EdgeColor", edge_rgb);
    const bool lit = !c.lights.empty() && !o.is("FaceLighting", "none");
    const bool gouraud = lit && !o.is("FaceLighting", "flat");
    const Material mat = material_of(o);
    const V3& toward = c.view.basis.toward;

    if (face != Fill::None && rows > 1 && cols > 1) {
        const float alpha = alpha_of(c, o, "FaceAlpha");
        std::vector<Shade> vshade;
        if (gouraud) {
            vshade.resize(static_cast<size_t>(n));
            for (int i = 0; i < rows; ++i)
                for (int j = 0; j < cols; ++j) {
                    auto pick = [&](int a, int b, int fa, int fb) {  // a neighbour, else the vertex itself
                        return ok[id(a, b)] ? box[id(a, b)] : box[id(fa, fb)];
                    };
                    if (!ok[id(i, j)]) continue;
                    const V3 du = sub(pick(i, std::min(j + 1, cols - 1), i, j), pick(i, std::max(j - 1, 0), i, j));
                    const V3 dv = sub(pick(std::min(i + 1, rows - 1), j, i, j), pick(std::max(i - 1, 0), j, i, j));
                    vshade[id(i, j)] = shade(unit(cross(du, dv)), toward, c.lights, mat);
                }
        }
        const std::array<float, 3> constant = rgbf(face_rgb);
        // the first of each quad's two triangles (a, d, e), (a, e, b) in out.tris; -1: none
        std::vector<std::int64_t> quad_tri(static_cast<size_t>(rows - 1) * (cols - 1), -1);
        auto mark = [&](int i, int j) {
            quad_tri[static_cast<size_t>(i) * (cols - 1) + j] = static_cast<std::int64_t>(out.tris.size());
        };
        const bool shared = face != Fill::Flat && (gouraud || !lit);
        if (shared) {
            const auto base = static_cast<std::uint32_t>(out.verts.size());
            for (size_t k = 0; k < static_cast<size_t>(n); ++k) {
                const std::array<float, 3>& cc = face == Fill::Constant ? constant : col[k];
                out.verts.push_back(coloured(screen[k], gouraud && ok[k] ? lit_colour(vshade[k], cc) : cc, alpha));
            }
            for (int i = 0; i + 1 < rows; ++i)
                for (int j = 0; j + 1 < cols; ++j) {
                    if (!(ok[id(i, j)] && ok[id(i, j + 1)] && ok[id(i + 1, j)] && ok[id(i + 1, j + 1)])) continue;
                    const auto a = base + static_cast<std::uint32_t>(id(i, j));
                    const auto b = a + 1, d = a + static_cast<std::uint32_t>(cols), e = d + 1;
                    mark(i, j);
                    out.tris.push_back({a, d, e});
                    out.tris.push_back({a, e, b});
                }
        } else {
            for (int i = 0; i + 1 < rows; ++i)
                for (int j = 0; j + 1 < cols; ++j) {
                    const size_t k[4] = {id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)};
                    if (!(ok[k[0]] && ok[k[1]] && ok[k[2]] && ok[k[3]])) continue;
                    Shade fs;
                    if (lit && !gouraud)
                        fs = shade(unit(cross(sub(box[k[2]], box[k[0]]), sub(box[k[3]], box[k[1]]))), toward,
                                   c.lights, mat);
                    const auto base = static_cast<std::uint32_t>(out.verts.size());
                    for (size_t q : k) {
                        const std::array<float, 3>& cc =
                            face == Fill::Constant ? constant : face == Fill::Flat ? col[k[0]] : col[q];
                        const Shade& s = gouraud ? vshade[q] : fs;
                        out.verts.push_back(coloured(screen[q], lit ? lit_colour(s, cc) : cc, alpha));
                    }
                    mark(i, j);
                    out.tris.push_back({base, base + 1, base + 2});
                    out.tris.push_back({base, base + 2, base + 3});
                }
        }
        if (alpha >= 1 && c.mode != DepthMode::Painters) add_outline(out, quad_tri, rows, cols);
    }

    if (edge != Fill::None && !o.is("LineStyle", "none")) {
        const float alpha = alpha_of(c, o, "EdgeAlpha");
        const float width = line_pixels(o.number("LineWidth"));
        const std::array<float, 3> constant = rgbf(edge_rgb);
        const auto base = static_cast<std::uint32_t>(out.verts.size());
        for (size_t k = 0; k < static_cast<size_t>(n); ++k)
            out.verts.push_back(coloured(screen[k], edge == Fill::Constant ? constant : col[k], alpha));
        const bool flat = edge == Fill::Flat;
        auto seg = [&](size_t a, size_t b) {
            if (ok[a] && ok[b])
                out.segs.push_back({{base + static_cast<std::uint32_t>(a), base + static_cast<std::uint32_t>(b)}, width, flat});
        };
        const bool along_rows = !o.is("MeshStyle", "column"), along_cols = !o.is("MeshStyle", "row");
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                if (along_rows && j + 1 < cols) seg(id(i, j), id(i, j + 1));
                if (along_cols && i + 1 < rows) seg(id(i, j), id(i + 1, j));
            }
    }
}

// ---- patches ------------------------------------------------------------------------------

// Faces (1-based vertex numbers, NaN after the last of a shorter face) and Vertices (N x 3
// or N x 2), or XData/YData/ZData with one column per face.
void patch_geometry(const Object& o, std::vector<V3>& verts, std::vector<std::vector<int>>& faces) {
    const ColorArray* F = o.value("Faces").array();
    const ColorArray* V = o.value("Vertices").array();
    if (F && V && !F->empty() && !V->empty()) {
        const int nv = V->chans == 1 ? V->rows : V->rows * V->cols;
        const int dims = V->chans == 1 ? V->cols : V->chans;
        for (int r = 0; r < nv; ++r) {
            auto at = [&](int k) { return k < dims ? V->data[static_cast<size_t>(r) * dims + k] : 0.0; };
            verts.push_back({at(0), at(1), at(2)});
        }
        for (int r = 0; r < F->rows; ++r) {
            std::vector<int> f;
            for (int k = 0; k < F->cols * F->chans; ++k) {
                const double id = F->data[static_cast<size_t>(r) * F->cols * F->chans + k];
                if (!std::isfinite(id)) break;
                const int i = static_cast<int>(std::lround(id)) - 1;
                if (i >= 0 && i < nv) f.push_back(i);
            }
            faces.push_back(std::move(f));
        }
        return;
    }
    const ColorArray* X = o.value("XData").array();
    const ColorArray* Y = o.value("YData").array();
    const ColorArray* Z = o.value("ZData").array();
    if (!X || !Y || X->empty() || !X->same_shape(*Y)) return;
    for (int f = 0; f < X->cols; ++f) {
        std::vector<int> face;
        for (int r = 0; r < X->rows; ++r) {
            const double z = Z && Z->same_shape(*X) ? (*Z)(r, f) : 0.0;
            face.push_back(static_cast<int>(verts.size()));
            verts.push_back({(*X)(r, f), (*Y)(r, f), z});
        }
        faces.push_back(std::move(face));
    }
}

void add_patch(const Ctx& c, const Object& o, RBatch& out) {
    std::vector<V3> data;
    std::vector<std::vector<int>> faces;
    patch_geometry(o, data, faces);
    if (data.empty() || faces.empty()) return;
    const size_t nv = data.size();
    std::vector<V3> box(nv);
    std::vector<RVertex> screen(nv);
    std::vector<char> ok(nv);
    for (size_t i = 0; i < nv; ++i) {
        ok[i] = finite3(data[i]);
        box[i] = c.view.to_box(data[i][0], data[i][1], data[i][2]);
        if (ok[i]) screen[i] = place(c, data[i][0], data[i][1], data[i][2]);
    }
    // colours per vertex or per face from FaceVertexCData; one row is one colour for all
    const Value& fvc = o.value("FaceVertexCData");
    const ColorArray* a = fvc.array();
    const int items = a ? (a->chans == 1 && a->cols >= 3 ? a->rows : a->rows * a->cols) : 0;
    auto item = [&](int i) -> std::array<float, 3> {
        if (!a || items == 0) return {0, 0, 0};
        i = items == 1 ? 0 : i;
        if (a->chans == 1 && a->cols >= 3)
            return {static_cast<float>((*a)(i, 0)), static_cast<float>((*a)(i, 1)), static_cast<float>((*a)(i, 2))};
        if (a->chans >= 3)
            return {static_cast<float>(a->data[static_cast<size_t>(i) * a->chans]),
                    static_cast<float>(a->data[static_cast<size_t>(i) * a->chans + 1]),
                    static_cast<float>(a->data[static_cast<size_t>(i) * a->chans + 2])};
        return map_colour(c, a->data[static_cast<size_t>(i)], o.is("CDataMapping", "scaled"));
    };
    const bool per_face = items == static_cast<int>(faces.size()) && items != static_cast<int>(nv);
    auto colour_at = [&](size_t face, size_t vertex) { return item(static_cast<int>(per_face ? face : vertex)); };

    Rgb face_rgb{0, 0, 0}, edge_rgb{0, 0, 0};
    const Fill fill = fill_of(o, "FaceColor", face_rgb);
    const Fill edge = fill_of(o, "EdgeColor", edge_rgb);
    const bool lit = !c.lights.empty() && !o.is("FaceLighting", "none");
    const bool gouraud = lit && !o.is("FaceLighting", "flat");
    const Material mat = material_of(o);
    const V3& toward = c.view.basis.toward;

    std::vector<V3> fnormal(faces.size());
    std::vector<V3> vnormal(gouraud ? nv : 0, V3{0, 0, 0});
    for (size_t f = 0; f < faces.size(); ++f) {
        const auto& idx = faces[f];
        V3 nrm{0, 0, 0};
        for (size_t k = 1; k + 1 < idx.size(); ++k) {
            const V3 cr = cross(sub(box[idx[k]], box[idx[0]]), sub(box[idx[k + 1]], box[idx[0]]));
            if (finite3(cr)) nrm = {nrm[0] + cr[0], nrm[1] + cr[1], nrm[2] + cr[2]};
        }
        fnormal[f] = unit(nrm);
        if (gouraud) {
            // orient alike before summing, so folded faces do not cancel
            const V3 fn = dot(fnormal[f], toward) < 0 ? V3{-fnormal[f][0], -fnormal[f][1], -fnormal[f][2]} : fnormal[f];
            for (int i : idx) vnormal[i] = {vnormal[i][0] + fn[0], vnormal[i][1] + fn[1], vnormal[i][2] + fn[2]};
        }
    }

    if (fill != Fill::None) {
        const float alpha = alpha_of(c, o, "FaceAlpha");
        const std::array<float, 3> constant = rgbf(face_rgb);
        for (size_t f = 0; f < faces.size(); ++f) {
            const auto& idx = faces[f];
            if (idx.size() < 3 || !std::all_of(idx.begin(), idx.end(), [&](int i) { return ok[i] != 0; })) continue;
            const Shade fs = lit && !gouraud ? shade(fnormal[f], toward, c.lights, mat) : Shade{};
            const auto base = static_cast<std::uint32_t>(out.verts.size());
            for (int i : idx) {
                const std::array<float, 3> cc = fill == Fill::Constant ? constant
                                                : fill == Fill::Flat   ? colour_at(f, static_cast<size_t>(idx[0]))
                                                                       : colour_at(f, static_cast<size_t>(i));
                const Shade s = gouraud ? shade(unit(vnormal[i]), toward, c.lights, mat) : fs;
                out.verts.push_back(coloured(screen[i], lit ? lit_colour(s, cc) : cc, alpha));
            }
            for (std::uint32_t k = 1; k + 1 < idx.size(); ++k) out.tris.push_back({base, base + k, base + k + 1});
        }
    }
    if (edge != Fill::None && !o.is("LineStyle", "none")) {
        const float alpha = alpha_of(c, o, "EdgeAlpha");
        const float width = line_pixels(o.number("LineWidth"));
        const std::array<float, 3> constant = rgbf(edge_rgb);
        for (size_t f = 0; f < faces.size(); ++f) {
            const auto& idx = faces[f];
            const auto base = static_cast<std::uint32_t>(out.verts.size());
            for (int i : idx)
                out.verts.push_back(coloured(screen[i], edge == Fill::Constant ? constant : colour_at(f, static_cast<size_t>(i)), alpha));
            for (size_t k = 0; k < idx.size() && idx.size() > 1; ++k) {
                const size_t k2 = (k + 1) % idx.size();
                if (ok[idx[k]] && ok[idx[k2]])
                    out.segs.push_back({{base + static_cast<std::uint32_t>(k), base + static_cast<std::uint32_t>(k2)},
                                        width, edge == Fill::Flat});
            }
        }
    }
}

// ---- lines --------------------------------------------------------------------------------

// The dash pattern of a line style in pixels (on, off, ...); empty for a solid line.
std::vector<float> dashes(const std::string& style, float width) {
    const float u = std::max(width, 1.0f);
    if (style == ":") return {u, 2 * u};
    if (style == "--") return {6 * u, 4 * u};
    if (style == "-.") return {6 * u, 3 * u, 1.5f * u, 3 * u};
    return {};
}

RVertex lerp(const RVertex& a, const RVertex& b, float t) {
    RVertex v = a;
    v.x = a.x + t * (b.x - a.x);
    v.y = a.y + t * (b.y - a.y);
    v.z = a.z + t * (b.z - a.z);
    return v;
}

void add_marker(RBatch& out, const RVertex& at, const std::string& m, float size, float width) {
    const float r = size / 2;
    if (m == ".") {
        out.verts.push_back(at);
        out.dots.push_back({static_cast<std::uint32_t>(out.verts.size() - 1), r});
        return;
    }
    auto seg = [&](float x0, float y0, float x1, float y1) {
        RVertex a = at, b = at;
        a.x += x0, a.y += y0, b.x += x1, b.y += y1;
        const auto base = static_cast<std::uint32_t>(out.verts.size());
        out.verts.push_back(a);
        out.verts.push_back(b);
        out.segs.push_back({{base, base + 1}, width, true});
    };
    if (m == "+" || m == "*") {
        seg(-r, 0, r, 0);
        seg(0, -r, 0, r);
    }
    if (m == "x" || m == "*") {
        const float d = r * 0.7071f;
        seg(-d, -d, d, d);
        seg(-d, d, d, -d);
    }
    if (m == "s") {
        seg(-r, -r, r, -r);
        seg(r, -r, r, r);
        seg(r, r, -r, r);
        seg(-r, r, -r, -r);
    }
    if (m == "o" || m == "d" || m == "^" || m == "v") {
        const int sides = m == "o" ? 16 : m == "d" ? 4 : 3;
        const float turn = m == "v" ? 1.5707963f : -1.5707963f;
        for (int k = 0; k < sides; ++k) {
            const float t0 = turn + 6.2831853f * static_cast<float>(k) / static_cast<float>(sides);
            const float t1 = turn + 6.2831853f * static_cast<float>(k + 1) / static_cast<float>(sides);
            seg(r * std::cos(t0), r * std::sin(t0), r * std::cos(t1), r * std::sin(t1));
        }
    }
}

void add_line(const Ctx& c, const Object& o, RBatch& out) {
    const std::vector<double>& x = o.vec("XData");
    const std::vector<double>& y = o.vec("YData");
    const std::vector<double>& z = o.vec("ZData");
    const size_t n = std::min(x.size(), y.size());
    const std::optional<Rgb> colour = line_color(o, c.cmap);  // "flat": by level through the map
    std::vector<RVertex>& pts = c.scratch.pts;
    std::vector<char>& ok = c.scratch.ok;
    pts.assign(n, RVertex{});
    ok.assign(n, 0);
    const std::array<float, 3> cc = colour ? rgbf(*colour) : std::array<float, 3>{0, 0, 0};
    for (size_t i = 0; i < n; ++i) {
        const double zi = i < z.size() ? z[i] : 0.0;
        ok[i] = std::isfinite(x[i]) && std::isfinite(y[i]) && std::isfinite(zi);
        if (ok[i]) pts[i] = coloured(place(c, x[i], y[i], zi), cc, 1);
    }
    const float width = line_pixels(o.number("LineWidth"));
    if (colour && !o.is("LineStyle", "none")) {
        const std::vector<float> pattern = dashes(o.text("LineStyle"), width);
        size_t pi = 0;
        float left = pattern.empty() ? 0 : pattern[0];  // of the current dash or gap
        for (size_t i = 0; i + 1 < n; ++i) {
            if (!ok[i] || !ok[i + 1]) {
                pi = 0;
                left = pattern.empty() ? 0 : pattern[0];
                continue;
            }
            if (pattern.empty()) {
                const auto base = static_cast<std::uint32_t>(out.verts.size());
                out.verts.push_back(pts[i]);
                out.verts.push_back(pts[i + 1]);
                out.segs.push_back({{base, base + 1}, width, true});
                continue;
            }
            const float len = std::hypot(pts[i + 1].x - pts[i].x, pts[i + 1].y - pts[i].y);
            float t = 0;
            while (t < len) {
                const float step = std::min(left, len - t);
                if (pi % 2 == 0 && step > 0) {
                    const auto base = static_cast<std::uint32_t>(out.verts.size());
                    out.verts.push_back(lerp(pts[i], pts[i + 1], t / len));
                    out.verts.push_back(lerp(pts[i], pts[i + 1], (t + step) / len));
                    out.segs.push_back({{base, base + 1}, width, true});
                }
                t += step;
                left -= step;
                if (left <= 0) {
                    pi = (pi + 1) % pattern.size();
                    left = pattern[pi];
                }
            }
        }
    }
    const std::string& m = o.text("Marker");
    if (m != "none") {
        const std::optional<Rgb> edge = o.is("MarkerEdgeColor", "auto") ? colour : o.rgb("MarkerEdgeColor");
        if (!edge) return;
        const double px = points_to_pixels(o.number("MarkerSize"));
        const float size = static_cast<float>(m == "." ? std::max(1.5, px / 3) : px);
        for (size_t i = 0; i < n; ++i)
            if (ok[i]) add_marker(out, coloured(pts[i], rgbf(*edge), 1), m, size, width);
    }
}

// ---- clipping to the axes limits ------------------------------------------------------------

// Screen back to data coordinates: the inverse of the camera's affine map.
struct Unproject {
    double m[9] = {};
    double t[3] = {};
    bool ok = false;
    explicit Unproject(const std::array<double, 12>& c) {
        const double a = c[0], b = c[1], d = c[2], e = c[4], f = c[5], g = c[6], h = c[8], i = c[9], j = c[10];
        const double det = a * (f * j - g * i) - b * (e * j - g * h) + d * (e * i - f * h);
        if (det == 0 || !std::isfinite(det)) return;
        const double inv[9] = {(f * j - g * i) / det, (d * i - b * j) / det, (b * g - d * f) / det,
                               (g * h - e * j) / det, (a * j - d * h) / det, (d * e - a * g) / det,
                               (e * i - f * h) / det, (b * h - a * i) / det, (a * f - b * e) / det};
        std::copy(inv, inv + 9, m);
        t[0] = c[3], t[1] = c[7], t[2] = c[11];
        ok = true;
    }
    V3 operator()(const RVertex& v) const {
        const double p[3] = {v.x - t[0], v.y - t[1], v.z - t[2]};
        return {m[0] * p[0] + m[1] * p[1] + m[2] * p[2], m[3] * p[0] + m[4] * p[1] + m[5] * p[2],
                m[6] * p[0] + m[7] * p[1] + m[8] * p[2]};
    }
};

struct Limits {
    V3 lo, hi;
    // how far outside plane p (x lo, x hi, y lo, ...) a point lies; <= 0 inside
    double outside(const V3& d, int p) const { return p % 2 ? d[p / 2] - hi[p / 2] : lo[p / 2] - d[p / 2]; }
    int code(const V3& d) const {
        int c = 0;
        for (int p = 0; p < 6; ++p)
            if (outside(d, p) > 0) c |= 1 << p;
        return c;
    }
};

RVertex mix(const RVertex& a, const RVertex& b, float t) {
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), a.r + t * (b.r - a.r),
            a.g + t * (b.g - a.g), a.b + t * (b.b - a.b), a.a + t * (b.a - a.a)};
}

// Cuts away what lies outside the limits box: faces are clipped to polygons, lines to their
// inside part, dots outside dropped. A small tolerance keeps data lying on a limit.
void clip_to_limits(RBatch& b, const Unproject& unproject, Limits lim, Scratch& scratch) {
    if (!unproject.ok) return;
    for (int k = 0; k < 3; ++k) {
        const double tol = 1e-4 * (lim.hi[k] - lim.lo[k]);
        lim.lo[k] -= tol;
        lim.hi[k] += tol;
    }
    std::vector<V3>& data = scratch.data;
    std::vector<int>& code = scratch.code;
    data.assign(b.verts.size(), V3{});
    code.assign(b.verts.size(), 0);
    bool any = false;
    for (size_t i = 0; i < b.verts.size(); ++i) {
        data[i] = unproject(b.verts[i]);
        code[i] = lim.code(data[i]);
        any = any || code[i] != 0;
    }
    if (!any) return;
    auto add = [&](const RVertex& v, const V3& d) {
        b.verts.push_back(v);
        data.push_back(d);
        return static_cast<std::uint32_t>(b.verts.size() - 1);
    };

    std::vector<std::array<std::uint32_t, 3>> tris;
    tris.reserve(b.tris.size());
    for (const auto& t : b.tris) {
        const int c0 = code[t[0]], c1 = code[t[1]], c2 = code[t[2]];
        if ((c0 | c1 | c2) == 0) {
            tris.push_back(t);
            continue;
        }
        if (c0 & c1 & c2) continue;
        std::vector<std::pair<RVertex, V3>> poly = {{b.verts[t[0]], data[t[0]]}, {b.verts[t[1]], data[t[1]]},
                                                    {b.verts[t[2]], data[t[2]]}};
        for (int p = 0; p < 6 && !poly.empty(); ++p) {
            std::vector<std::pair<RVertex, V3>> next;
            for (size_t i = 0; i < poly.size(); ++i) {
                const auto& a = poly[i];
                const auto& c = poly[(i + 1) % poly.size()];
                const double da = lim.outside(a.second, p), dc = lim.outside(c.second, p);
                if (da <= 0) next.push_back(a);
                if ((da <= 0) != (dc <= 0)) {
                    const double f = da / (da - dc);
                    const V3 d = {a.second[0] + f * (c.second[0] - a.second[0]), a.second[1] + f * (c.second[1] - a.second[1]),
                                  a.second[2] + f * (c.second[2] - a.second[2])};
                    next.push_back({mix(a.first, c.first, static_cast<float>(f)), d});
                }
            }
            poly = std::move(next);
        }
        if (poly.size() < 3) continue;
        const std::uint32_t first = add(poly[0].first, poly[0].second);
        std::uint32_t prev = add(poly[1].first, poly[1].second);
        for (size_t i = 2; i < poly.size(); ++i) {
            const std::uint32_t cur = add(poly[i].first, poly[i].second);
            tris.push_back({first, prev, cur});
            prev = cur;
        }
    }
    b.tris = std::move(tris);

    auto clip_segments = [&](std::vector<RSegment>& list) {
        std::vector<RSegment> segs;
        segs.reserve(list.size());
        for (RSegment s : list) {
            const auto i0 = s.v[0], i1 = s.v[1];
            if ((code[i0] | code[i1]) == 0) {
                segs.push_back(s);
                continue;
            }
            if (code[i0] & code[i1]) continue;
            double t0 = 0, t1 = 1;
            for (int p = 0; p < 6 && t0 <= t1; ++p) {
                const double da = lim.outside(data[i0], p), db = lim.outside(data[i1], p);
                if (da > 0 && db > 0) t0 = 2;  // wholly outside
                else if (da > 0) t0 = std::max(t0, da / (da - db));
                else if (db > 0) t1 = std::min(t1, da / (da - db));
            }
            if (t0 >= t1) continue;
            const RVertex a = b.verts[i0], c = b.verts[i1];
            RVertex na = mix(a, c, static_cast<float>(t0)), nc = mix(a, c, static_cast<float>(t1));
            if (s.flat) na.r = a.r, na.g = a.g, na.b = a.b, na.a = a.a;  // a flat segment keeps its colour
            s.v = {add(na, {}), add(nc, {})};
            segs.push_back(s);
        }
        list = std::move(segs);
    };
    clip_segments(b.segs);
    clip_segments(b.outline);
    b.dots.erase(std::remove_if(b.dots.begin(), b.dots.end(), [&](const RDot& d) { return code[d.v] != 0; }),
                 b.dots.end());
}

void clear_batch(RBatch& b) {
    b.verts.clear();
    b.tris.clear();
    b.segs.clear();
    b.dots.clear();
    b.outline.clear();
}

bool lines_only(const RBatch& b) { return b.tris.empty() && b.outline.empty(); }

// Appends an object's batch to the frame's. Consecutive objects of lines and dots alone share
// one batch (thousands of one-dot objects would otherwise cost a batch each on every row
// band), as long as the draw order stays: a batch draws its segments before its dots, so a
// batch with dots takes no more segments.
void add_batch(std::vector<RBatch>& batches, const RBatch& b) {
    if (!batches.empty() && lines_only(b) && lines_only(batches.back()) &&
        (batches.back().dots.empty() || b.segs.empty())) {
        RBatch& into = batches.back();
        const auto base = static_cast<std::uint32_t>(into.verts.size());
        into.verts.insert(into.verts.end(), b.verts.begin(), b.verts.end());
        for (RSegment s : b.segs) {
            s.v = {s.v[0] + base, s.v[1] + base};
            into.segs.push_back(s);
        }
        for (RDot d : b.dots) {
            d.v += base;
            into.dots.push_back(d);
        }
        return;
    }
    batches.push_back(b);
}

std::vector<Light> lights_of(const Object& ax, const View3D& v) {
    std::vector<Light> out;
    const V3 target = v.to_box(v.target[0], v.target[1], v.target[2]);
    for (Handle h : ax.children) {
        const Object* o = lookup(h);
        if (!o || o->type != ObjectType::Light || !o->on("Visible")) continue;
        const std::vector<double>& p = o->vec("Position");
        const std::optional<Rgb> col = o->rgb("Color");
        if (!col || p.size() != 3) continue;
        V3 dir;
        if (o->is("Style", "local")) {
            dir = sub(v.to_box(p[0], p[1], p[2]), target);
        } else {
            for (int k = 0; k < 3; ++k) dir[k] = v.scale[k] * p[k];  // a direction: no offset
        }
        dir = unit(dir);
        if (dot(dir, dir) > 0) out.push_back({dir, *col});
    }
    return out;
}

// A visible surface or patch with faces: something that can hide what lies behind it.
bool holds_faces(const Object& ax) {
    for (Handle h : ax.children) {
        const Object* o = lookup(h);
        if (o && o->on("Visible") && (o->type == ObjectType::Surface || o->type == ObjectType::Patch) &&
            !o->is("FaceColor", "none"))
            return true;
    }
    return false;
}

QColor qcolor(const Rgb& c) { return QColor::fromRgbF(float(c[0]), float(c[1]), float(c[2])); }

constexpr double kGap = 4;  // pixels between a tick and its label, a label and the next

// The Position in pixels, with room for antialiased edges lying on it.
QRectF position_rect(const AxesLayout& L) {
    return QRectF(L.position.x, L.position.y, L.position.w, L.position.h).adjusted(-1, -1, 1, 1);
}

}  // namespace

QRectF label_area_3d(const Object& ax, const AxesLayout& L) {
    const TextStyle ticks = text_style(ax);
    double tick_label = 0;
    for (const AxisLayout* a : {&L.x, &L.y, &L.z})
        for (const std::string& s : a->labels)
            if (!s.empty()) {
                const TextBlock tb = layout_text(s, ticks);
                tick_label = std::max({tick_label, tb.width, tb.height});
            }
    double label = 0;
    for (const char* name : {"XLabel", "YLabel", "ZLabel"})
        if (const Object* t = lookup(*ax.value(name).handle()); t && t->on("Visible")) {
            const TextBlock tb = layout_text(t->text("String"), text_style(*t));
            label = std::max({label, tb.width, tb.height});
        }
    double title = 0;
    if (const Object* t = lookup(*ax.value("Title").handle()); t && t->on("Visible"))
        title = layout_text(t->text("String"), text_style(*t)).height + kGap + 2;
    const double tick_len = std::max(0.0, ax.vec("TickLength")[0]) * std::max(L.position.w, L.position.h);
    const double m = tick_len + 3 * kGap + tick_label + label;
    return position_rect(L).adjusted(-m, -std::max(m, title), m, m);
}

Camera camera_3d(const Object& ax, const AxesLayout& layout) {
    return Camera::from_matrix(view3d(ax, layout).screen_matrix());
}

std::vector<Handle> rasterise_3d(QImage& target, const AxesFrame& frame) {
    const Object* ax = lookup(frame.axes);
    if (!ax) return {};
    const AxesLayout& L = frame.layout;
    const DepthMode mode = frame.renderer == "opengl"    ? DepthMode::Blend
                           : frame.renderer == "zbuffer" ? DepthMode::ZBuffer
                                                         : DepthMode::Painters;
    Ctx c{view3d(*ax, L), frame.camera.matrix(), {}, frame.colormap, L.clim, mode, {}};
    c.lights = lights_of(*ax, c.view);
    if (L.two_d) {
        // Seen from above, depth is the height within the z limits (0 far, 1 near), so the
        // lines' depth bias means the same share of the box as in a 3-D view.
        const double span = L.z.hi - L.z.lo;
        if (span > 0 && std::isfinite(span)) {
            const double s = (L.z.reverse ? -1 : 1) / span;
            c.m[8] = c.m[9] = 0;
            c.m[10] = s;
            c.m[11] = -s * (L.z.reverse ? L.z.hi : L.z.lo);
        }
    }
    // Lines go through the depth test in a 3-D view, and in a view from above whenever faces
    // could hide them; otherwise the 2-D painter draws them in their order.
    const bool depth_lines = !L.two_d || holds_faces(*ax);

    const Unproject unproject(c.m);
    const Limits limits{{L.x.lo, L.y.lo, L.z.lo}, {L.x.hi, L.y.hi, L.z.hi}};
    std::vector<RBatch> batches;
    std::vector<Handle> drawn;
    RBatch b;  // one object's primitives; reused, so its lists keep their room
    for (Handle h : ax->children) {
        const Object* o = lookup(h);
        if (!o || !o->on("Visible")) continue;
        clear_batch(b);
        if (o->type == ObjectType::Surface) add_surface(c, *o, b);
        else if (o->type == ObjectType::Patch) add_patch(c, *o, b);
        else if (o->type == ObjectType::Line && depth_lines) add_line(c, *o, b);
        else continue;
        const Value& clipping = o->value("Clipping");
        if (clipping.empty() || (clipping.text() && strcmpi(*clipping.text(), "on")))
            clip_to_limits(b, unproject, limits, c.scratch);
        drawn.push_back(h);
        add_batch(batches, b);
    }
    if (batches.empty()) return drawn;
    // the same place as the box's planes and edges
    const QRect clip = position_rect(L).toAlignedRect();
    RasterOptions opts;
    opts.mode = mode;
    rasterise(target, clip, batches, opts);
    return drawn;
}

bool paint_axes_box_3d(QPainter& p, const AxesFrame& frame) {
    const Object* ax = lookup(frame.axes);
    const AxesLayout& L = frame.layout;
    if (!ax || L.two_d) return false;
    const Camera& cam = frame.camera;
    const auto& m = cam.matrix();
    const AxisLayout* axis[3] = {&L.x, &L.y, &L.z};
    const std::array<double, 3> lo = {L.x.lo, L.y.lo, L.z.lo}, hi = {L.x.hi, L.y.hi, L.z.hi};
    const char* names[3] = {"X", "Y", "Z"};
    QColor colour[3];
    for (int k = 0; k < 3; ++k) {
        const std::optional<Rgb> c = ax->rgb(std::string(names[k]) + "Color");
        colour[k] = c ? qcolor(*c) : QColor();
    }
    auto at = [&](const std::array<double, 3>& d) { return cam.map(d[0], d[1], d[2]); };
    // the far plane of each axis: depth grows with the coordinate when m[8 + k] > 0
    std::array<double, 3> back;
    for (int k = 0; k < 3; ++k) back[k] = m[8 + k] > 0 ? lo[k] : hi[k];
    auto corner = [&](int k, double vk, int a, double va, int b, double vb) {
        std::array<double, 3> d;
        d[k] = vk;
        d[a] = va;
        d[b] = vb;
        return d;
    };

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setClipRect(position_rect(L), Qt::IntersectClip);
    // back planes in the axes colour
    if (const std::optional<Rgb> bg = ax->rgb("Color")) {
        p.setPen(Qt::NoPen);
        p.setBrush(qcolor(*bg));
        for (int k = 0; k < 3; ++k) {
            const int a = (k + 1) % 3, b = (k + 2) % 3;
            const QPointF quad[4] = {at(corner(k, back[k], a, lo[a], b, lo[b])), at(corner(k, back[k], a, hi[a], b, lo[b])),
                                     at(corner(k, back[k], a, hi[a], b, hi[b])), at(corner(k, back[k], a, lo[a], b, hi[b]))};
            p.drawPolygon(quad, 4);
        }
    }
    // grid on the back planes: lines at the ticks of axis a, across the plane of axis k
    const std::string grid_style = ax->text("GridLineStyle");
    const double thin = std::max(points_to_pixels(0.5), 0.5);
    p.setBrush(Qt::NoBrush);
    if (grid_style != "none")
        for (int a = 0; a < 3; ++a) {
            if (!ax->on(std::string(names[a]) + "Grid") || !colour[a].isValid()) continue;
            QColor gc = colour[a];
            gc.setAlphaF(0.45f);
            QPen pen(gc, thin, grid_style == "-" ? Qt::SolidLine : grid_style == "--" ? Qt::DashLine
                                                   : grid_style == "-." ? Qt::DashDotLine : Qt::DotLine);
            p.setPen(pen);
            for (int k = 0; k < 3; ++k) {
                if (k == a) continue;
                const int b = 3 - a - k;  // the line runs along axis b
                for (double t : axis[a]->ticks)
                    p.drawLine(at(corner(k, back[k], a, t, b, lo[b])), at(corner(k, back[k], a, t, b, hi[b])));
            }
        }
    // the edges of the back planes, each in the colour of the axis it runs along
    const double w = std::max(points_to_pixels(ax->number("LineWidth")), 0.5);
    for (int b = 0; b < 3; ++b) {
        if (!colour[b].isValid()) continue;
        p.setPen(QPen(colour[b], w, Qt::SolidLine, Qt::SquareCap));
        const int k1 = (b + 1) % 3, k2 = (b + 2) % 3;
        // edges along b lying on a back plane: at back[k1] (any k2) or back[k2] (any k1)
        for (double v1 : {lo[k1], hi[k1]})
            for (double v2 : {lo[k2], hi[k2]})
                if (v1 == back[k1] || v2 == back[k2])
                    p.drawLine(at(corner(b, lo[b], k1, v1, k2, v2)), at(corner(b, hi[b], k1, v1, k2, v2)));
    }

    p.restore();

    // ticks, tick labels and axis labels on one edge per axis
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const TextStyle tick_style = text_style(*ax);
    const QPointF centre = at({(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2});
    const double tick_len = ax->vec("TickLength")[0] * std::max(L.position.w, L.position.h);
    const bool ticks_in = ax->is("TickDir", "in");
    const char* label_names[3] = {"XLabel", "YLabel", "ZLabel"};
    for (int k = 0; k < 3; ++k) {
        if (!colour[k].isValid()) continue;
        std::array<double, 3> e0, e1;
        if (k < 2) {
            // the lowest edge on screen: on the lower z plane, on the side whose edge is lower
            // (the near side seen from above, the far side seen from below)
            const int o = 1 - k;
            const double zb = m[6] > 0 ? hi[2] : lo[2];
            const double side = m[4 + o] > 0 ? hi[o] : lo[o];
            e0 = corner(k, lo[k], o, side, 2, zb);
            e1 = corner(k, hi[k], o, side, 2, zb);
        } else {
            // the vertical edge furthest left on screen
            double best = 1e300;
            for (double vx : {lo[0], hi[0]})
                for (double vy : {lo[1], hi[1]}) {
                    const double sx = at({vx, vy, lo[2]}).x() + at({vx, vy, hi[2]}).x();
                    if (sx < best - 1e-6) {
                        best = sx;
                        e0 = {vx, vy, lo[2]};
                        e1 = {vx, vy, hi[2]};
                    }
                }
        }
        const QPointF p0 = at(e0), p1 = at(e1);
        const QPointF along = p1 - p0;
        const double len = std::hypot(along.x(), along.y());
        if (len < 12) continue;  // seen end-on
        // outwards: from the box centre to the edge, across the edge
        const QPointF dir = along / len;
        QPointF out = (p0 + p1) / 2 - centre;
        out -= dir * (out.x() * dir.x() + out.y() * dir.y());
        double on = std::hypot(out.x(), out.y());
        if (on < 1e-6) {
            out = k == 2 ? QPointF(-1, 0) : QPointF(0, 1);
            on = 1;
        }
        out /= on;
        p.setPen(QPen(colour[k], w));
        double extent = 0;  // how far the tick labels reach out
        for (size_t i = 0; i < axis[k]->ticks.size(); ++i) {
            std::array<double, 3> d = e0;
            d[k] = axis[k]->ticks[i];
            const QPointF tp = at(d);
            p.drawLine(tp, tp + out * (ticks_in ? -tick_len : tick_len));
            const std::string& s = axis[k]->labels[i];
            if (s.empty()) continue;
            const TextBlock tb = layout_text(s, tick_style);
            const double reach = std::abs(out.x()) * tb.width / 2 + std::abs(out.y()) * tb.height / 2;
            const QPointF c = tp + out * (kGap + (ticks_in ? 0 : tick_len) + reach);
            draw_text(p, tb, c, HAlign::Center, VAlign::Middle, 0, colour[k]);
            extent = std::max(extent, 2 * reach);
        }
        const Object* lab = lookup(*ax->value(label_names[k]).handle());
        if (!lab || !lab->on("Visible") || lab->text("String").empty()) continue;
        const TextBlock tb = layout_text(lab->text("String"), text_style(*lab));
        const double rot = k == 2 ? 90 : 0;
        const double bw = k == 2 ? tb.height : tb.width, bh = k == 2 ? tb.width : tb.height;
        const double reach = std::abs(out.x()) * bw / 2 + std::abs(out.y()) * bh / 2;
        const QPointF c = (p0 + p1) / 2 + out * (kGap + (ticks_in ? 0 : tick_len) + extent + kGap + reach);
        draw_text(p, tb, c, HAlign::Center, VAlign::Middle, rot, colour[k]);
    }
    p.restore();
    return true;
}

}  // namespace cw::gfx
