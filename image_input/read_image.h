// The program's one image-file reader: standard image files through the platform's image
// reader, camera raw files through the raw converter, headerless raw sample files described in
// the settings file, and anything else by its content after a warning.
#pragma once

#include <string>
#include <vector>

#include "platform/image_io/image_io.h"

namespace cw {

struct LoadedImage {
    // uint8 or uint16 as the file gives it (uint8 for an average of several files), rows x
    // columns x 3 for colour, x 1 for grey. Empty when nothing was read: cancelled, refused,
    // unreadable, or no settings path.
    ImageArray im_orig;
    // The image information of the file actually read (one record per image of the file);
    // with several files, that of the last one.
    std::vector<ImageInfo> im_info;
    // The file's extension in lower case without its dot ("tif", "jpeg", "cr2"); empty for
    // an extension the reader does not know.
    std::string fmt;
};

// Reads `fullname`. With more than one name in `fn1`, `fullname` is their folder (ending in a
// separator) and the images, all of one size, are averaged into one uint8 image, which is
// also written to `savefile` when that ends in .jpg, .png or .tif*.
//  nomsg     no progress windows (console lines are still printed)
//  askraw    open the raw-conversion options before the first raw conversion
//  file_ini  the settings file; must not be empty
//  runmode   0 normal, > 0 run the raw converter from the program folder, -1 diagnostics
// Messages, warnings and progress go through the Dialogs service; failures end in an empty
// `im_orig`, never in an exception.
LoadedImage read_image(const std::string& fullname, bool nomsg, bool askraw,
                       const std::string& file_ini, const std::vector<std::string>& fn1 = {},
                       const std::string& savefile = "", int runmode = 0);

}  // namespace cw
