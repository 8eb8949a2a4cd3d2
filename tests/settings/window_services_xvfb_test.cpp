// The window services of the settings library on real windows (a screen large enough for
// placement over the caller): dialog placement
// over the calling window and the close box of the main window ending its wait.
#include <QTimer>

#include "settings/environment.h"
#include "platform/ui/root.h"
#include "settings/placement.h"
#include "tests/support/ui_support.h"

namespace cw::test {
namespace {

using WindowServices = UiTest;

WindowPos as_pos(Position p) { return {p[0], p[1], p[2], p[3]}; }

TEST_F(WindowServices, DialogsGoWherePlacementSays) {
    const Position s = screen_size();
    const ScreenSize screen{s[2], s[3]};
    ASSERT_GE(screen.height, 750) << "placement over the caller needs a full-size screen";

    // No callback running: placed as for no calling window.
    Window dlg = open_window(kDialogLayout);
    ASSERT_TRUE(dlg);
    const Position own = dlg.position();
    uiposition(dlg);
    EXPECT_EQ(as_pos(dlg.position()), place_dialog(screen, std::nullopt, own[2], own[3]));
    dlg.destroy();
    flush_deletes();

    // From a callback of the main window: placed over it, the dialog's size kept.
    Window main = open_window(kMainLayout);
    ASSERT_TRUE(main);
    main.set_position({60, 80, 500, 400});
    std::optional<WindowPos> placed, expected;
    callbacks(kMainLayout).add("pushbutton_exit_Callback", [&](Control, const Event&) {
        Window d = open_window(kDialogLayout);
        const Position size = d.position();
        uiposition(d);
        placed = as_pos(d.position());
        expected = place_dialog(screen, as_pos(main.position()), size[2], size[3]);
        d.destroy();
    });
    dispatch(kMainLayout, "pushbutton_exit_Callback", main["pushbutton_exit"]);
    ASSERT_TRUE(placed && expected);
    EXPECT_EQ(*placed, *expected);
    EXPECT_EQ(placed->width, expected->width);

    // New plain windows are only computed.
    EXPECT_EQ(figposition(5000, 5000, {0, 0}, false),
              place_figure(screen, std::nullopt, 5000, 5000, {0, 0}, false));
}

TEST_F(WindowServices, TheCloseBoxEndsTheMainWindowsWaitWithoutClosingIt) {
    Window main = open_window(kMainLayout);
    ASSERT_TRUE(main);
    callbacks(kMainLayout).add("figure1_CloseRequestFcn", [](Control, const Event&) { shutdown_cw(); });
    main.show();
    soon([main]() mutable { main.close(); });
    uiwait(main);
    EXPECT_FALSE(waiting(main));
    EXPECT_TRUE(main.valid());  // the output function deletes it, not the close box
}

}  // namespace
}  // namespace cw::test
