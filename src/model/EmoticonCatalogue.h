#pragma once

namespace zavri {

// Puts the application's 32 emoticons (codes "PHOTO_1".."PHOTO_32", their
// titles, all in group "1" on page 1, sorted by number) into the emoticon
// list of PersonLists; an entry with the same id replaces the one there, so
// filling twice leaves 32. The application fills it once at start.
void fillEmoticonList();

} // namespace zavri
