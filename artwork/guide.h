// The user guide: its source text, written in UTF-8 with a small markup of our own, becomes
// the Rich Text document help/h.rtf in Windows-1251 that the program's "user guide" command
// opens in the desktop's word processor, and the same guide as the HTML page help/h.html in
// UTF-8 that the program shows in a window of its own where the desktop has no such program.
//
// Markup of the source, one block per line or group of lines:
//   % text        the guide's title (large, centred)
//   # text        heading of a chapter
//   ## text       heading of a section
//   - text        bullet item; "  - text" (two spaces first) is an item one level deeper
//   12. text      numbered step; the number is written as given
//   > text        note, set off by a coloured rule on its left
//   // text       comment for the authors; not part of the guide
//   other text    ordinary paragraph
// A block goes on over the following lines until a blank line or a line that starts another
// block, so long paragraphs can be wrapped freely. Inline, **text** is bold; a backslash
// takes the next character literally (\* for an asterisk, \\ for a backslash).
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace artwork {

class OutputFolder;

// Converts the source text to the RTF document. Throws std::runtime_error naming the line
// when the source breaks the markup or holds a character that Windows-1251 cannot hold.
std::string guideToRtf(std::string_view utf8Source);

// The same document as an HTML page in UTF-8. Takes the same sources as guideToRtf and
// throws the same errors, so that the two never disagree.
std::string guideToHtml(std::string_view utf8Source);

// Reads the source file and writes <out>/help/h.rtf and <out>/help/h.html.
void writeGuide(const QString& sourcePath, const OutputFolder& out);

} // namespace artwork
