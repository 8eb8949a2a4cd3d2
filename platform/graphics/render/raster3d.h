// The software z-buffer rasteriser: triangles with per-vertex colour, antialiased lines and
// dots, all in screen space with a depth, drawn into a QImage. No GPU.
//
// Three ways of resolving what is in front, after the figure's Renderer:
//   Painters: every batch in turn, its faces sorted far to near, no depth test, opaque;
//   ZBuffer:  a depth test; faces are opaque whatever their alpha;
//   Blend:    a depth test, opaque faces first, then the faces with alpha < 1 sorted far to
//             near and blended over them (no depth write), then lines and dots over faces.
// Lines and dots always pass a small depth bias so that edges lying on a face show.
// Rows are shared out among threads; each thread owns its rows, so nothing is locked.
#pragma once

#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <vector>

namespace cw::gfx {

struct RVertex {
    float x = 0, y = 0;  // pixels
    float z = 0;         // depth, larger is nearer
    float r = 0, g = 0, b = 0, a = 1;  // colour 0..1 (not premultiplied), alpha
};

struct RSegment {
    std::array<std::uint32_t, 2> v{};
    float width = 1;    // pixels
    bool flat = false;  // the first vertex's colour all along, else interpolated
};

struct RDot {
    std::uint32_t v = 0;
    float radius = 1;  // pixels
};

// The primitives of one object; indices refer to its own vertices.
struct RBatch {
    std::vector<RVertex> verts;
    std::vector<std::array<std::uint32_t, 3>> tris;
    std::vector<RSegment> segs;
    std::vector<RDot> dots;
    // The silhouettes of opaque faces, drawn right after them (antialiased, depth-tested,
    // without depth writes) so that faces get smooth outlines; depth modes only.
    std::vector<RSegment> outline;
};

enum class DepthMode { Painters, ZBuffer, Blend };

struct RasterOptions {
    DepthMode mode = DepthMode::Blend;
    float line_bias = 0.004f;  // depth by which lines and dots win over coplanar faces
    int threads = 0;           // 0: set_raster_threads' choice
};

// The number of threads a frame uses when its options leave it open (0: worker_threads(),
// as many as the usable CPUs allow, at most 4); 1 draws on the calling thread alone.
void set_raster_threads(int n);

// Draws the batches into `img` (32-bit formats), clipped to `clip`.
void rasterise(QImage& img, const QRect& clip, const std::vector<RBatch>& batches,
               const RasterOptions& opts = {});

}  // namespace cw::gfx
