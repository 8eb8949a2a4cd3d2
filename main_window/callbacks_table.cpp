#include "main_window/callbacks_table.h"

#include "main_window/intents.h"
#include "main_window/menus.h"
#include "main_window/profile_boxes.h"
#include "main_window/screen_capture.h"
#include "main_window/target.h"
#include "platform/ui/callbacks.h"

namespace cw {

void register_chromaweave_callbacks() {
    CallbackTable& t = callbacks("chromaweave");
    t.add("popupmenu_P1_Callback", popupmenu_P1_Callback);
    t.add("popupmenu_P2_Callback", popupmenu_P2_Callback);
    t.add("popupmenu_P3_Callback", popupmenu_P3_Callback);
    t.add("popupmenu_P4_Callback", popupmenu_P4_Callback);
    t.add("popupmenu_gamutmap_L_Callback", popupmenu_gamutmap_L_Callback);
    t.add("popupmenu_gamutmap_R_Callback", popupmenu_gamutmap_R_Callback);
    t.add("popupmenu_bpc_Callback", popupmenu_bpc_Callback);
    t.add("slider_sat_Callback", slider_sat_Callback);
    t.add("slider_sat_CreateFcn", slider_sat_CreateFcn);
    t.add("using_Callback", using_Callback);
    t.add("documentation_Callback", documentation_Callback);
    t.add("troubleshooting_Callback", troubleshooting_Callback);
    t.add("help_Callback", help_Callback);
    t.add("Small_fonts_Callback", Small_fonts_Callback);
    t.add("Normal_fonts_Callback", Normal_fonts_Callback);
    t.add("Large_fonts_Callback", Large_fonts_Callback);
    t.add("Monitor_profile_Callback", Monitor_profile_Callback);
    t.add("Profile_folder_Callback", Profile_folder_Callback);
    t.add("about_Callback", about_Callback);
    t.add("Save_screen_Callback", Save_screen_Callback);
    t.add("checkbox_warning_Callback", checkbox_warning_Callback);
}

}  // namespace cw
