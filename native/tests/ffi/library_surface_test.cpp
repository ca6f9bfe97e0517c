// What the built file shows the outside: the qn_* exports and nothing else,
// and a header that plain C accepts.
#include "native_library.h"

#include <cstring>
#include <elf.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>

// Defined in c_header_check.c, which is compiled as C. extern "C" keeps the name unmangled so that
// the linker finds it.
extern "C" int quorlan_native_header_matches(void);

namespace quorlan::native::test {
namespace {

// The names `nm -D --defined-only` lists: defined symbols of .dynsym. Read
// from the file itself, so that the test starts no process.
std::set<std::string> definedDynamicSymbols(const std::filesystem::path &path) {
    // The whole file is held in memory because the headers, symbols and names lie at offsets
    // scattered through it.
    std::ifstream file(path, std::ios::binary);
    const std::string image((std::istreambuf_iterator<char>(file)), {});
    const auto at = [&](std::size_t offset) { return image.data() + offset; };
    Elf64_Ehdr header;
    // Structures are copied out with memcpy, since an offset into a character buffer need not be
    // aligned for them.
    std::memcpy(&header, at(0), sizeof header);
    std::set<std::string> names;
    for (int i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section;
        // The step between section headers is the size the file itself states, not sizeof.
        std::memcpy(&section, at(header.e_shoff + std::size_t(i) * header.e_shentsize),
                    sizeof section);
        if (section.sh_type != SHT_DYNSYM)
            continue;
        Elf64_Shdr strings;
        // For a symbol table, sh_link is the index of the section that holds its names. Each
        // symbol stores only an offset into that section.
        std::memcpy(&strings,
                    at(header.e_shoff + std::size_t(section.sh_link) * header.e_shentsize),
                    sizeof strings);
        // Starts one entry in, because ELF reserves symbol 0 as an empty entry.
        for (std::size_t offset = sizeof(Elf64_Sym); offset < section.sh_size;
             offset += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, at(section.sh_offset + offset), sizeof symbol);
            // SHN_UNDEF marks symbols the library imports, such as C library functions, which are
            // not part of its own surface. Section symbols are left out as well, since they stand
            // for sections and not for something a caller can bind.
            if (symbol.st_shndx != SHN_UNDEF && ELF64_ST_TYPE(symbol.st_info) != STT_SECTION)
                names.insert(at(strings.sh_offset + symbol.st_name));
        }
    }
    return names;
}

// Comparing whole sets catches both directions: an export that has gone missing, and an internal
// or runtime symbol that has become visible. A new export must be added here and in
// c_header_check.c.
TEST(LibrarySurface, OnlyTheExportsAreVisible) {
    const std::set<std::string> expected = {"qn_away_now",
                                            "qn_battery_json",
                                            "qn_close_app",
                                            "qn_free",
                                            "qn_free_bytes",
                                            "qn_heartbeat",
                                            "qn_init",
                                            "qn_keep_awake",
                                            "qn_last_error",
                                            "qn_lock_enter",
                                            "qn_lock_enter_ex",
                                            "qn_lock_exit",
                                            "qn_open",
                                            "qn_pkce_new",
                                            "qn_precheck_json",
                                            "qn_precheck_json_ex",
                                            "qn_protect",
                                            "qn_prove",
                                            "qn_proxy_for",
                                            "qn_register_protocol",
                                            "qn_seal",
                                            "qn_startup",
                                            "qn_uninstall_legacy",
                                            "qn_unprotect",
                                            "qn_update_apply_restart",
                                            "qn_update_check",
                                            "qn_update_download",
                                            "qn_update_progress",
                                            "qn_version"};
    EXPECT_EQ(definedDynamicSymbols(NativeLibrary::builtPath()), expected);
}

TEST(LibrarySurface, HeaderCompilesAsCWithTheBoundSignatures) {
    // A header that C rejects already breaks the build. This call reports the rest: a signature or
    // constant that compiles but differs from the expected one gives 0.
    EXPECT_EQ(quorlan_native_header_matches(), 1);
}

} // namespace
} // namespace quorlan::native::test
