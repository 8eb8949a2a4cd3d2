// A rewritten file survives a power cut: its content is synced before the rename and its
// folder after it. The test binary stands in for the C library's fsync to see when each sync
// comes and what the file's name holds at that moment.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/files/atomic_write.h"
#include "tests/support/fixtures.h"

namespace {

struct SyncSeen {
    bool folder = false;
    ino_t inode = 0;
    off_t size = 0;
    std::string name_held;  // what the watched name held when the sync came
};

std::mutex g_mutex;
std::string g_watched;  // empty: nothing is recorded
std::vector<SyncSeen> g_seen;

std::string held(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return "(missing)";
    return cw::test::read_file(path);
}

}  // namespace

extern "C" int fsync(int fd) {
    using Fn = int (*)(int);
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "fsync"));
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        struct stat st;
        if (!g_watched.empty() && ::fstat(fd, &st) == 0)
            g_seen.push_back({S_ISDIR(st.st_mode), st.st_ino, st.st_size, held(g_watched)});
    }
    return real(fd);
}

namespace cw::test {
namespace {

namespace fs = std::filesystem;

std::vector<SyncSeen> syncs_of(const std::string& name, const std::string& path,
                               const std::string& content) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_watched = name;
        g_seen.clear();
    }
    EXPECT_EQ(write_file_atomic(path, content), "");
    std::lock_guard<std::mutex> lock(g_mutex);
    g_watched.clear();
    return g_seen;
}

TEST(AtomicWrite, SyncsTheFileBeforeTheRenameAndTheFolderAfterIt) {
    const std::string old_text = "[gamut]\nfontsize = 10\n", new_text = "[gamut]\nfontsize = 12\npltype = 3\n";
    struct Case {
        const char* name;
        bool via_link;  // written through a link in another folder: the file's own folder is synced
    } cases[] = {{"the file itself", false}, {"through a link", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::create_directories(dir / "real");
        const fs::path file = dir / "real" / "chromaweave.ini";
        write_file(file, old_text);
        fs::path written = file;
        if (c.via_link) {
            written = dir / "chromaweave.ini";
            fs::create_symlink(file, written);
        }
        const std::vector<SyncSeen> seen = syncs_of(file.string(), written.string(), new_text);
        struct stat folder;
        ASSERT_EQ(::stat(file.parent_path().c_str(), &folder), 0);
        bool content_first = false, folder_after = false;
        for (const SyncSeen& s : seen) {
            content_first |= !s.folder && s.size == off_t(new_text.size()) && s.name_held == old_text;
            folder_after |= s.folder && s.inode == folder.st_ino && s.name_held == new_text;
        }
        EXPECT_TRUE(content_first) << "the new content synced while the name still held the old";
        EXPECT_TRUE(folder_after) << "the folder synced once the name held the new content";
        EXPECT_EQ(read_file(file), new_text);
    }
}

}  // namespace
}  // namespace cw::test
