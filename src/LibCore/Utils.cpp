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

		while (start <= path.size()) {
			size_t end = path.find('\\', start);

			if (end == std::string::npos)
				end = path.size();

			std::string piece = path.substr(start, end - start);

			if (piece == "..") {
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
		auto type = abi::__cxa_current_exception_type();

		if (!type)
			return "No exception";

		const char *mangled = type->name();

		if (*mangled == '*')
			mangled++;

		int status = 0;
		char *readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);

		if (!readable)
			return mangled;

		std::string result = readable;

		std::free(readable);
		return result;
	}
}
