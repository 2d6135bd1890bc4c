/*
 * Puts the dialogs behind plain functions and does the path, text and exception-name work itself.
 * The dialog calls only repack their arguments, and saving goes through the open dialog with both
 * flags fixed. The two text conversions treat bad input differently: decoding UTF-8 puts in a
 * replacement and goes on, while encoding to UTF-8 throws and gives no partial result. The
 * exception name depends on the caller being inside a handler.
 */
#include <cxxabi.h>
#include <cstdlib>
#include <stdexcept>
#include "LibCore/Utils.hpp"
#include "LibCore/Dialogs/FileChooser.hpp"
#include "LibCore/Dialogs/MessageBox.hpp"

namespace Emberlattice::Utils
{
	int dispMsg(const std::string &title, const std::string &text, int style, sf::RenderWindow *window)
	{
		return Dialogs::MessageBox::show(title, text, style, window);
	}

	std::filesystem::path openFileDialog(const std::string &title, const std::string &startPath, const FileFilters &filters, bool askOverwrite, bool mustExist)
	{
		return Dialogs::FileChooser::show({title, startPath, Dialogs::FileFilter::fromList(filters), askOverwrite, mustExist});
	}

	std::filesystem::path saveFileDialog(const std::string &title, const std::string &startPath, const FileFilters &filters)
	{
		return openFileDialog(title, startPath, filters, true, false);
	}

	std::string cleanPath(const std::string &path)
	{
		std::vector<std::string> components;
		size_t start = 0;

		// The bound includes the path's size, so a path ending in a separator gives one last empty
		// piece. Empty pieces are dropped below, which also removes leading and doubled
		// separators.
		while (start <= path.size()) {
			size_t end = path.find('\\', start);

			if (end == std::string::npos)
				end = path.size();

			std::string piece = path.substr(start, end - start);

			if (piece == "..") {
				// With one component left, ".." is dropped without effect: "a\..\..\b" becomes
				// "a\b".
				if (components.size() >= 2)
					components.pop_back();
			} else if (!piece.empty() && piece != ".")
				components.push_back(std::move(piece));
			start = end + 1;
		}

		std::string result;

		for (auto &component : components) {
			if (!result.empty())
				result += '\\';
			result += component;
		}
		return result;
	}

	std::wstring utf8ToUtf16(const std::string &input, wchar_t replacement)
	{
		std::wstring result;
		size_t length = input.size();
		// Bytes are read unsigned, since a signed char from 0x80 up would be negative and pass the
		// ASCII test.
		auto byte = [&input](size_t i) { return static_cast<unsigned char>(input[i]); };
		// Whether the count bytes after i exist and are all continuation bytes.
		auto continued = [&](size_t i, size_t count) {
			if (i + count >= length)
				return false;
			for (size_t k = 1; k <= count; k++)
				if ((byte(i + k) & 0xC0) != 0x80)
					return false;
			return true;
		};

		result.reserve(length);
		for (size_t i = 0; i < length;) {
			unsigned char b0 = byte(i);

			if (b0 < 0x80) {
				result += static_cast<wchar_t>(b0);
				i += 1;
			} else if ((b0 & 0xE0) == 0xC0) {
				// For example, 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9. The index moves by two
				// even when the second byte is missing or wrong, so it may pass the end, which
				// ends the loop.
				result += continued(i, 1) ? static_cast<wchar_t>(((b0 & 0x1F) << 6) | (byte(i + 1) & 0x3F)) : replacement;
				i += 2;
			} else if ((b0 & 0xF0) == 0xE0) {
				if (continued(i, 2)) {
					unsigned code = ((b0 & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);

					result += code >= 0xD800 && code <= 0xDFFF ? replacement : static_cast<wchar_t>(code);
				} else
					result += replacement;
				i += 3;
			} else if ((b0 & 0xF8) == 0xF0) {
				// wchar_t holds 32 bits here: the code point stays whole, so it converts back to UTF-8.
				if (continued(i, 3))
					result += static_cast<wchar_t>(((b0 & 0x07u) << 18) | ((byte(i + 1) & 0x3Fu) << 12) | ((byte(i + 2) & 0x3Fu) << 6) | (byte(i + 3) & 0x3Fu));
				else
					result += replacement;
				i += 4;
			} else {
				// A continuation byte without a lead, or a byte from 0xF8 up, announces no length,
				// so just this byte is replaced.
				result += replacement;
				i += 1;
			}
		}
		return result;
	}

	std::string wstringToUtf8(const std::wstring &text)
	{
		std::string result;

		result.reserve(text.size());
		for (size_t i = 0; i < text.size(); i++) {
			auto code = static_cast<unsigned long>(static_cast<std::make_unsigned_t<wchar_t>>(text[i]));

			if (code >= 0xD800 && code <= 0xDBFF) {
				if (i + 1 >= text.size())
					throw std::range_error("wstring_convert::to_bytes");

				auto low = static_cast<unsigned long>(static_cast<std::make_unsigned_t<wchar_t>>(text[i + 1]));

				if (low < 0xDC00 || low > 0xDFFF)
					throw std::range_error("wstring_convert::to_bytes");
				// Each half carries 10 bits: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
				// 0x1F600. The extra step of i skips the low half, which would otherwise be
				// rejected as a lone surrogate on the next pass.
				code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
				i++;
			} else if ((code >= 0xDC00 && code <= 0xDFFF) || code > 0x10FFFF)
				throw std::range_error("wstring_convert::to_bytes");

			if (code < 0x80)
				result += static_cast<char>(code);
			else if (code < 0x800) {
				result += static_cast<char>(0xC0 | (code >> 6));
				result += static_cast<char>(0x80 | (code & 0x3F));
			} else if (code < 0x10000) {
				result += static_cast<char>(0xE0 | (code >> 12));
				result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
				result += static_cast<char>(0x80 | (code & 0x3F));
			} else {
				result += static_cast<char>(0xF0 | (code >> 18));
				result += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
				result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
				result += static_cast<char>(0x80 | (code & 0x3F));
			}
		}
		return result;
	}

	std::string getLastExceptionName()
	{
		// This is null when no exception is being handled, so call it from inside a catch block.
		auto type = abi::__cxa_current_exception_type();

		if (!type)
			return "No exception";

		const char *mangled = type->name();

		// A leading '*' is a marker and no part of the mangled name; the demangler would refuse
		// it.
		if (*mangled == '*')
			mangled++;

		int status = 0;
		char *readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);

		if (!readable)
			return mangled;

		// The demangler allocates its result with malloc, so the text is copied before the buffer
		// is freed.
		std::string result = readable;

		std::free(readable);
		return result;
	}
}
