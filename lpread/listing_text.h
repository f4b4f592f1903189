// The text of listing lines that are written in one piece.
#pragma once

#include <cstring>
#include <memory>
#include <string_view>

namespace lp::lpread {

// Laid-out lines of the listing collected in one piece, for one write of
// them all: the first line keeps its line-control character (the write turns
// it into its bytes), every later line stands behind the bytes of its own
// control character, so that the text written as one line gives the bytes
// of its lines written one by one. The room is kept when it is cleared.
class ListingText {
 public:
  // Begins a line with its control character.
  void begin_line(char control) {
    if (size_ != 0 && control == ' ' && size_ + 2 <= capacity_) {
      // The usual line: CR LF in front.
      buf_[size_] = '\r';
      buf_[size_ + 1] = '\n';
      size_ += 2;
      return;
    }
    begin_other_line(control);
  }
  // Room for n more characters of the line, to be filled by the caller at once.
  char* room(std::size_t n) {
    if (size_ + n > capacity_) grow(n);
    char* at = buf_.get() + size_;
    size_ += n;
    return at;
  }
  // Gives back the last n characters of the room taken.
  void give_back(std::size_t n) { size_ -= n; }
  void append(std::string_view text) { std::memcpy(room(text.size()), text.data(), text.size()); }
  void blanks(std::size_t n) { std::memset(room(n), ' ', n); }
  // A text item in an A field of width w: its first w characters, or
  // right-justified when it is shorter.
  void put_text(std::string_view text, std::size_t w) {
    if (text.size() >= w) {
      append(text.substr(0, w));
    } else {
      blanks(w - text.size());
      append(text);
    }
  }

  std::string_view text() const { return {buf_.get(), size_}; }
  // The text's characters, to be written over in place.
  char* data() { return buf_.get(); }
  void clear() { size_ = 0; }

 private:
  void begin_other_line(char control);
  void grow(std::size_t n);

  std::unique_ptr<char[]> buf_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

}  // namespace lp::lpread
