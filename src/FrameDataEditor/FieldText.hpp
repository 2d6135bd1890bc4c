#ifndef EMBERLATTICE_FIELDTEXT_HPP
#define EMBERLATTICE_FIELDTEXT_HPP

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include "LibCore/Box.hpp"
#include "LibCore/Vector2.hpp"

// How the frame-data panel reads its texts. Every reader returns nothing for a text that is not a
// number of its form, so that a handler can refuse it and leave its field unchanged.
namespace Emberlattice::FieldText
{
	/// An unsigned decimal number of the given width (1 to 64 bits), read as strtoul / strtoull read
	/// it: leading white space, one optional sign, the longest run of digits, the rest ignored. A
	/// magnitude of 2^bits or more is refused; a minus sign negates modulo 2^bits ("-1": all bits set).
	std::optional<uint64_t> readUnsigned(const std::string &text, unsigned bits = 32);
	/// A signed 32-bit decimal number, read as strtol reads it; out of range is refused.
	std::optional<int32_t> readSigned(const std::string &text);
	/// A float as strtof reads it (also exponents, inf and nan); a magnitude too large is refused.
	std::optional<float> readFloat(const std::string &text);

	/// A pair "(x,y)": the first character is skipped unchecked; x is read up to the first comma, y
	/// after it. Without a comma x is read from the text after its first character and y from the
	/// whole text.
	std::optional<Vector2i> readSignedPair(const std::string &text);
	std::optional<Vector2u> readUnsignedPair(const std::string &text);
	/// A pair "(x,y)" of floats that must begin with '(', end with ')' and hold a comma.
	std::optional<Vector2f> readOptionalPair(const std::string &text);
	/// A rectangle "(left,top,width,height)": the first character is skipped, four unsigned numbers
	/// follow at the first three commas; left and top keep the same 32 bits as signed numbers.
	std::optional<Box> readBox(const std::string &text);
}

#endif //EMBERLATTICE_FIELDTEXT_HPP
