/*
 * Answers each request for a region gesture from an installed function or, when the slot is empty,
 * from a pointer drag translated into a gesture. The slot is one shared static, so an installed
 * function stays in force until the next install swaps it out and returns it.
 */
#include "print_test/region_input.h"

#include <utility>

#include "platform/graphics/widget/window_loops.h"

namespace cw {

namespace {

RegionInput& stand_in() {
    static RegionInput fn;
    return fn;
}

}  // namespace

RegionGesture read_region(const Window& selection) {
    return stand_in() ? stand_in()(selection) : pointer_region(selection);
}

RegionInput set_region_input(RegionInput fn) { return std::exchange(stand_in(), std::move(fn)); }

RegionGesture pointer_region(const Window& selection) {
    RegionGesture g;
    // Without a window nothing is waited for and the default kind, Closed, is returned.
    if (!selection) return g;
    const Drag d = wait_for_drag(selection.widget());
    switch (d.ended) {
        case Drag::End::Drag:
        case Drag::End::Key:
            g.kind = RegionGesture::Kind::Drag;
            g.from = d.from;
            g.to = d.to;
            break;
        case Drag::End::Elsewhere: g.kind = RegionGesture::Kind::OtherWindow; break;
        case Drag::End::Closed: g.kind = RegionGesture::Kind::Closed; break;
    }
    return g;
}

}  // namespace cw
