#pragma once
// Names shared by the .kxsong reader and writer.

#include <string_view>

namespace trillix::songfile {

inline constexpr std::string_view kSignature = "KXSONG";
inline constexpr std::string_view kVersion = "0001";
inline constexpr std::string_view kSectionEnd = ":END";
inline constexpr char kSectionMark = ':';
inline constexpr std::size_t kTokenBufferSize = 1024;  // a token and its terminator

inline constexpr std::string_view kInfo = "INFO";
inline constexpr std::string_view kLayout = "LAYOUT";
inline constexpr std::string_view kPatternData = "PATTERNDATA";
inline constexpr std::string_view kSvgPatternData = "SVGPATTERNDATA";
inline constexpr std::string_view kSvgWarpData = "SVGWARPDATA";
inline constexpr std::string_view kSvgOrnaments = "SVGORNAMENTS";
inline constexpr std::string_view kP1Instr = "P1INSTR";

inline constexpr std::string_view kKeyTitle = "Title";
inline constexpr std::string_view kKeyAuthor = "Author";
inline constexpr std::string_view kKeyEngine = "Engine";
inline constexpr std::string_view kKeyLoopStart = "LoopStart";
inline constexpr std::string_view kKeyLength = "Length";
inline constexpr std::string_view kKeyPatternCount = "PatternCount";
inline constexpr std::string_view kKeyPatternName = "PatternName";
inline constexpr std::string_view kKeyOrnamentCount = "OrnamentCount";

}  // namespace trillix::songfile
