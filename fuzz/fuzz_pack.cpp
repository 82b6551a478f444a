// The packer over random trees: the input builds a pack (folders, files of
// any size and mode, empty folders, links to files and folders inside and
// outside it, links back up, dangling links, odd names and times) in a
// temporary folder, packs it over an earlier archive, and reads the result
// back with a reader of its own. A packing that succeeds must hold every
// file of the pack's own tree, each entry the bytes and mode of the file its
// name leads to, no name twice and no file twice through folder links; one
// that fails must have had a reason in the tree and leave the earlier archive
// and nothing else.
#include "output/archive.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_pack: %s\n", what);
        std::abort();
    }
}

// The input, read a byte at a time; past its end, zeros.
class Input {
public:
    Input(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    bool more() const { return m_at < m_size; }
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

// ---------------------------------------------------------------------------
// A ZIP reader of its own: end record, central directory, local headers,
// inflate and CRC, for archives without ZIP64 (the trees here are small).

struct Entry {
    std::string name;
    uint32_t mode = 0;
    std::string data;
};

uint32_t le(const std::string &s, size_t at, int width)
{
    require(at + size_t(width) <= s.size(), "archive: field past the end");
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | uint8_t(s[at + size_t(i)]);
    return value;
}

std::string inflated(const std::string &compressed, uint32_t size)
{
    std::string out(size, '\0');
    z_stream stream{};
    require(inflateInit2(&stream, -MAX_WBITS) == Z_OK, "inflateInit2");
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.data()));
    stream.avail_in = uInt(compressed.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = inflate(&stream, Z_FINISH);
    const bool whole = result == Z_STREAM_END && stream.total_out == size;
    inflateEnd(&stream);
    require(whole, "archive: an entry does not inflate to its size");
    return out;
}

std::vector<Entry> readArchive(const std::string &zip)
{
    require(zip.size() >= 22, "archive: shorter than an end record");
    const size_t end = zip.size() - 22;  // no comment is written
    require(le(zip, end, 4) == 0x06054b50, "archive: no end record where it belongs");
    const uint32_t count = le(zip, end + 10, 2);
    size_t at = le(zip, end + 16, 4);
    std::vector<Entry> entries;
    for (uint32_t i = 0; i < count; ++i) {
        require(le(zip, at, 4) == 0x02014b50, "archive: central header expected");
        const uint32_t method = le(zip, at + 10, 2);
        const uint32_t crc = le(zip, at + 16, 4);
        const uint32_t compressedSize = le(zip, at + 20, 4);
        const uint32_t size = le(zip, at + 24, 4);
        const uint32_t nameLength = le(zip, at + 28, 2);
        const uint32_t extraLength = le(zip, at + 30, 2);
        const uint32_t commentLength = le(zip, at + 32, 2);
        const uint32_t attributes = le(zip, at + 38, 4);
        const uint32_t local = le(zip, at + 42, 4);
        require(method == 8, "archive: an entry is not deflated");
        Entry entry;
        entry.name = zip.substr(at + 46, nameLength);
        entry.mode = attributes >> 16;
        require(le(zip, local, 4) == 0x04034b50, "archive: local header expected");
        require(zip.substr(local + 30, le(zip, local + 26, 2)) == entry.name, "archive: local name differs");
        const size_t data = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
        require(data + compressedSize <= zip.size(), "archive: data past the end");
        entry.data = inflated(zip.substr(data, compressedSize), size);
        require(uint32_t(crc32(0, reinterpret_cast<const Bytef *>(entry.data.data()), uInt(entry.data.size()))) == crc,
                "archive: CRC differs");
        entries.push_back(std::move(entry));
        at += 46 + nameLength + extraLength + commentLength;
    }
    return entries;
}

// ---------------------------------------------------------------------------
// The tree.

std::string readFile(const std::string &path)
{
    std::string bytes;
    FILE *file = std::fopen(path.c_str(), "rb");
    require(file != nullptr, "cannot read back a file of the tree");
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    std::fclose(file);
    return bytes;
}

bool writeFile(const std::string &path, const std::string &bytes)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

const char *const kNames[] = {"a",        "b",
                              "data",     "functions",
                              ".hidden",  "x.mcfunction",
                              "\xC3\xA9", "\xE6\x95\xB0",
                              "sp ace",   "n",
                              "m",        "long-name-of-a-file.json"};
constexpr int kNameCount = sizeof kNames / sizeof *kNames;

struct Tree {
    std::string root;                 // holds pack/, outside/, out/
    std::vector<std::string> packs;   // folders inside the pack, relative to root ("pack" first)
    std::vector<std::string> others;  // folders outside it
    std::vector<std::string> files;   // every file made, relative to root
    bool mayFail = false;             // something the packer must refuse was made

    std::string at(const std::string &relative) const { return root + '/' + relative; }
};

std::string pick(const std::vector<std::string> &from, uint8_t index)
{
    return from[index % from.size()];
}

std::string name(Input &in)
{
    const uint8_t b = in.byte();
    // Now and then a name that is no UTF-8, which the packer refuses.
    if (b == 0xff)
        return "bad\xff";
    return std::string(kNames[b % kNameCount]) + (b >= kNameCount * 8 ? std::to_string(b % 7) : std::string());
}

std::string relativeLink(const std::string &fromFolder, const std::string &to)
{
    return fs::path(to).lexically_relative(fs::path(fromFolder)).string();
}

void build(Input &in, Tree &tree)
{
    for (int op = 0; in.more() && op < 48; ++op) {
        const uint8_t code = in.byte();
        const bool inside = (code & 0x80) == 0;
        const std::string folder = pick(inside ? tree.packs : tree.others, in.byte());
        const std::string path = folder + '/' + name(in);
        struct stat st;
        if (::lstat(tree.at(path).c_str(), &st) == 0)
            continue;  // taken
        switch (code % 8) {
        case 0:
        case 1: {  // a file: size, content, mode
            const size_t size = size_t(in.byte()) * size_t(1 + in.byte() % 64);
            const uint8_t seed = in.byte();
            std::string bytes(size, '\0');
            for (size_t i = 0; i < size; ++i)
                bytes[i] = char(seed & 1 ? (seed + i * 31) & 0xff : "say hi\r\n"[i % 8]);
            if (!writeFile(tree.at(path), bytes))
                break;
            ::chmod(tree.at(path).c_str(), mode_t(0400 | (in.byte() & 0377)));
            tree.files.push_back(path);
            break;
        }
        case 2:  // a folder, maybe left empty
            if (::mkdir(tree.at(path).c_str(), 0755) == 0)
                (inside ? tree.packs : tree.others).push_back(path);
            break;
        case 3:  // a link to a file
            if (!tree.files.empty())
                (void)::symlink(relativeLink(folder, pick(tree.files, in.byte())).c_str(), tree.at(path).c_str());
            break;
        case 4: {  // a link to a folder: up the tree, across it, or outside
            const std::vector<std::string> &targets = in.byte() & 1 ? tree.others : tree.packs;
            const std::string target = pick(targets, in.byte());
            const std::string text = in.byte() & 1 ? tree.at(target) : relativeLink(folder, target);
            (void)::symlink(text.c_str(), tree.at(path).c_str());
            break;
        }
        case 5:  // a dangling link
            if (::symlink("no-such-file", tree.at(path).c_str()) == 0)
                tree.mayFail = true;
            break;
        case 6: {  // a time the format cannot hold, or one it can
            if (tree.files.empty())
                break;
            const std::string file = pick(tree.files, in.byte());
            static const time_t times[] = {315532800 + 86400 * 3, 946684800, 1700000000, 100000000, 4400000000};
            const time_t when = times[in.byte() % 5];
            const struct timespec both[2] = {{when, 0}, {when, 0}};
            if (::utimensat(AT_FDCWD, tree.at(file).c_str(), both, 0) == 0 && (when < 400000000 || when > 4300000000))
                tree.mayFail = true;
            break;
        }
        case 7:  // a pipe
            if (::mkfifo(tree.at(path).c_str(), 0644) == 0)
                tree.mayFail = true;
            break;
        }
        if (path.find('\xff') != std::string::npos && ::lstat(tree.at(path).c_str(), &st) == 0)
            tree.mayFail = true;
    }
}

// The files of the pack's own tree, links not followed: each must be packed
// under its own name.
void ownFiles(const std::string &folder, const std::string &prefix, std::set<std::string> &files)
{
    DIR *dir = ::opendir(folder.c_str());
    require(dir != nullptr, "cannot list a folder of the tree");
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st;
        require(::lstat((folder + '/' + name).c_str(), &st) == 0, "lstat");
        if (S_ISDIR(st.st_mode))
            ownFiles(folder + '/' + name, prefix + name + '/', files);
        else if (S_ISREG(st.st_mode))
            files.insert(prefix + name);
    }
    ::closedir(dir);
}

// Every file the pack leads to, links followed, by identity: each must be in
// the archive under some name.
void reachableFiles(const std::string &folder, std::set<std::pair<dev_t, ino_t>> &folders,
                    std::set<std::pair<dev_t, ino_t>> &files)
{
    struct stat self;
    if (::stat(folder.c_str(), &self) != 0 || !folders.insert({self.st_dev, self.st_ino}).second)
        return;
    DIR *dir = ::opendir(folder.c_str());
    require(dir != nullptr, "cannot list a folder of the tree");
    std::vector<std::string> names;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    for (const std::string &name : names) {
        struct stat st;
        if (::stat((folder + '/' + name).c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            reachableFiles(folder + '/' + name, folders, files);
        else if (S_ISREG(st.st_mode))
            files.insert({st.st_dev, st.st_ino});
    }
}

std::string g_work;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_pack.XXXXXX";
    require(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    g_work = pattern;
    std::atexit([] { fs::remove_all(g_work); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::error_code ignored;
    for (const auto &entry : fs::directory_iterator(g_work))
        fs::remove_all(entry.path(), ignored);
    Tree tree;
    tree.root = g_work;
    for (const char *folder : {"pack", "outside", "out"})
        require(::mkdir(tree.at(folder).c_str(), 0755) == 0, "mkdir");
    tree.packs.push_back("pack");
    tree.others.push_back("outside");
    Input in(data, size);
    build(in, tree);

    const std::string archive = tree.at("out/Oskenda0by_Velmaro.zip");
    const std::string earlier = "an earlier archive, kept whole by a failure";
    require(writeFile(archive, earlier), "earlier archive");
    const Status packed =
        generate::packArchive(QFile::decodeName(tree.at("pack").c_str()), QFile::decodeName(archive.c_str()));

    // Nothing beside the archive, whatever happened.
    std::vector<std::string> out;
    for (const auto &entry : fs::directory_iterator(tree.at("out")))
        out.push_back(entry.path().filename().string());
    require(out.size() == 1, "a temporary file stays beside the archive");

    if (!packed) {
        require(tree.mayFail, "packing failed where nothing was wrong");
        require(!packed.error().message.isEmpty(), "a failure without a message");
        require(readFile(archive) == earlier, "a failure touched the earlier archive");
        return 0;
    }

    const std::vector<Entry> entries = readArchive(readFile(archive));
    std::set<std::string> names;
    std::set<std::pair<dev_t, ino_t>> packedFiles;
    // Files reached through folder links: each real file under one name only.
    std::map<std::pair<dev_t, ino_t>, std::string> throughFolders;
    for (const Entry &entry : entries) {
        require(!entry.name.empty() && entry.name[0] != '/' && entry.name.back() != '/', "a bad entry name");
        require(names.insert(entry.name).second, "a name packed twice");
        const std::string path = tree.at("pack/" + entry.name);
        struct stat target;
        struct stat self;
        require(::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode), "an entry that names no file");
        require(::lstat(path.c_str(), &self) == 0, "lstat");
        require(entry.data == readFile(path), "an entry's bytes differ from its file");
        require((entry.mode & 07777) == (target.st_mode & 07777), "an entry's mode differs from its file");
        packedFiles.insert({target.st_dev, target.st_ino});
        if (!S_ISLNK(self.st_mode)) {
            const auto [kept, added] = throughFolders.emplace(std::make_pair(target.st_dev, target.st_ino), entry.name);
            require(added, "one file packed under two names through folder links");
        }
    }
    std::set<std::string> own;
    ownFiles(tree.at("pack"), std::string(), own);
    for (const std::string &file : own)
        require(names.count(file) == 1, "a file of the pack is missing from the archive");
    std::set<std::pair<dev_t, ino_t>> folders;
    std::set<std::pair<dev_t, ino_t>> reachable;
    reachableFiles(tree.at("pack"), folders, reachable);
    for (const auto &file : reachable)
        require(packedFiles.count(file) == 1, "a file the pack leads to is missing from the archive");
    return 0;
}
