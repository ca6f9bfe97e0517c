/*
 * Lays out a small machine as files under a temporary folder and builds a LinuxPrecheckProbe that
 * reads from there. The constructor writes a CPU without a hypervisor flag; later calls add
 * process folders or firmware files to the same tree. What has no file, such as the environment,
 * logind, displays and windows, reaches the probe through callbacks that capture this object, so a
 * change to those members shows up in a probe already handed out, and the machine has to outlive
 * it.
 */
#include "fake_machine.h"

#include <fstream>

namespace quorlan::native::test {
namespace {

void write(const std::filesystem::path &path, const std::string &content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

} // namespace

FakeMachine::FakeMachine() {
    std::filesystem::create_directories(root() / "proc");
    setCpuFlags("fpu vme sse2");
}

void FakeMachine::addProcess(std::int64_t pid, const std::string &exe, const std::string &argv0,
                             const std::string &comm, char state) {
    const std::filesystem::path folder = root() / "proc" / std::to_string(pid);
    std::filesystem::create_directories(folder);
    if (!exe.empty())
        std::filesystem::create_symlink(exe, folder / "exe");
    // The length 8 is given because the literal contains NUL bytes: without it the string would
    // end at the first one and be empty. "zoom" becomes zoom, NUL, --flag, NUL.
    write(folder / "cmdline", argv0 + std::string("\0--flag\0", 8));
    write(folder / "comm", comm + "\n");
    // For pid 7 and comm "zoom" this gives "7 (zoom) S 1 1 1", the name in parentheses and the
    // state right after it.
    write(folder / "stat", std::to_string(pid) + " (" + comm + ") " + state + " 1 1 1");
}

void FakeMachine::setCpuFlags(const std::string &flags) {
    write(root() / "proc" / "cpuinfo",
          "processor\t: 0\nmodel name\t: Test CPU\nflags\t\t: " + flags + "\n\n");
}

void FakeMachine::setFirmware(const std::string &vendor, const std::string &product,
                              const std::string &biosVendor) {
    const std::filesystem::path folder = root() / "sys" / "class" / "dmi" / "id";
    write(folder / "sys_vendor", vendor + "\n");
    write(folder / "product_name", product + "\n");
    write(folder / "bios_vendor", biosVendor + "\n");
}

LinuxPrecheckProbe FakeMachine::probe() {
    LinuxPrecheckProbe::Sources sources;
    sources.root = root();
    sources.env = [this](const char *name) -> const char * {
        const auto found = env_.find(name);
        // The pointer refers to the string inside the map, so it holds until that variable is set
        // again.
        return found == env_.end() ? nullptr : found->second.c_str();
    };
    sources.logindRemote = [this] { return logindRemote; };
    sources.displays = [this] { return displays; };
    sources.windows = [this] { return windows; };
    return LinuxPrecheckProbe(std::move(sources));
}

} // namespace quorlan::native::test
