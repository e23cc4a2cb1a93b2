#pragma once

#include <QString>
#include <cstdint>

namespace qor::hostapp
{

// The key every element-shape value of the context document is scrambled with.
inline constexpr std::uint32_t contextScrambleKey = 6257;

// The scrambled shape the plug-ins read from the context document: the text's Big5 (code
// page 950) bytes run through the XOR chain, then Base64. It hides a value from a casual
// look; it is not encryption. A text Big5 cannot hold raises qor::Exception rather than
// reaching the program altered.
QString scrambleText(const QString &text, std::uint32_t key = contextScrambleKey);
QString unscrambleText(const QString &text, std::uint32_t key = contextScrambleKey);

} // namespace qor::hostapp
