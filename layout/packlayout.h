#pragma once

// Every name of the pack that this program writes or relies on, in one
// place: the folders, the generated files, the overlays and the data pack
// formats of the releases that read them. CMake reads the list of generated
// files from here (between its two marker lines, one quoted name a line).
#include <iterator>
#include <string_view>

namespace layout {

// Below the base folder: the template pack that is packed.
inline constexpr char kPackFolder[] = "workspace/datapack";
// The pack's namespace, which holds the modifier ids from 1.21 on.
inline constexpr char kNamespace[] = "common";
// The function folder below the pack as 1.16–1.20.6 read it; 1.21 on read it
// in the singular (the release rules rename the folders).
inline constexpr char kFunctionFolder[] = "data/common/functions/";
// The tag, below the pack, that calls whichever tick loads.
inline constexpr char kTickTagPath[] = "data/common/tags/functions/tick.json";

// The files a generation writes into the function folder.
inline constexpr char kChatFile[] = "qx.mcfunction";
inline constexpr char kDragonFile[] = "dragon.mcfunction";
inline constexpr char kFirstloadFile[] = "firstload.mcfunction";
inline constexpr char kTickFile[] = "tick.mcfunction";
// The tick as 1.17–1.20.4 read it (`item replace`); a function tag with both
// as optional entries runs the one that loads.
inline constexpr char kTwinFile[] = "tick_1_17.mcfunction";
// The archive's identity, written when the pack is packed: the load and the
// tick compare it with the one the world's run was begun by.
inline constexpr char kIdentityFile[] = "identity.mcfunction";
// generated files: begin
inline constexpr const char *kGeneratedFiles[] = {
    "qx.mcfunction",   "dragon.mcfunction",    "firstload.mcfunction",
    "tick.mcfunction", "tick_1_17.mcfunction", "identity.mcfunction",
};
// generated files: end
static_assert(std::string_view(kGeneratedFiles[0]) == kChatFile && std::string_view(kGeneratedFiles[1]) == kDragonFile
                  && std::string_view(kGeneratedFiles[2]) == kFirstloadFile
                  && std::string_view(kGeneratedFiles[3]) == kTickFile
                  && std::string_view(kGeneratedFiles[4]) == kTwinFile
                  && std::string_view(kGeneratedFiles[5]) == kIdentityFile && std::size(kGeneratedFiles) == 6,
              "the list CMake reads names the files the generators write");

// Data pack formats of the releases whose changes the release rules follow.
namespace format {
inline constexpr int k1_16_2 = 6;
inline constexpr int k1_17 = 7;
inline constexpr int k1_20 = 15;
inline constexpr int k1_20_4 = 26;
inline constexpr int k1_20_5 = 41;
inline constexpr int k1_21 = 48;
inline constexpr int k1_21_2 = 57;
inline constexpr int k1_21_4 = 61;
inline constexpr int k1_21_5 = 71;
// The last format of the old declaration: releases from 1.21.9 on read
// `min_format`/`max_format` above it, and refuse `supported_formats` there.
inline constexpr int k1_21_8 = 81;
inline constexpr int k1_21_9 = 88;
inline constexpr int k1_21_11 = 94;
inline constexpr int k26_3 = 121;
}  // namespace format

// Releases that read this pack's commands alike, named by their first and
// last data pack format, oldest first: the base (1.16.2–1.16.5), the twin
// tick's range (1.17–1.20.4), then one range per overlay.
struct ReleaseRange {
    int format;
    int lastFormat;
    const char *releases;  // e.g. "1.21.2–1.21.4"
    const char *overlay;   // the overlay directory; nullptr where the range reads the base pack
};
inline constexpr ReleaseRange kReleaseRanges[] = {
    {format::k1_16_2, format::k1_16_2, "1.16.2–1.16.5", nullptr},
    {format::k1_17, format::k1_20_4, "1.17–1.20.4", nullptr},
    {format::k1_20_5, format::k1_20_5, "1.20.5–1.20.6", "overlay_1_20_5"},
    {format::k1_21, format::k1_21, "1.21–1.21.1", "overlay_1_21"},
    {format::k1_21_2, format::k1_21_4, "1.21.2–1.21.4", "overlay_1_21_2"},
    {format::k1_21_5, format::k1_21_9, "1.21.5–1.21.10", "overlay_1_21_5"},
    {format::k1_21_11, format::k26_3, "1.21.11–26.3", "overlay_1_21_11"},
};

// pack.mcmeta's `pack_format`: the lowest that 1.21.9 on accept beside a
// range reaching below 82; 1.16.2–1.19.4 read it as newer than themselves and
// load the pack all the same, 1.20–1.20.1 as their own.
inline constexpr int kPackFormat = format::k1_20;

}  // namespace layout
