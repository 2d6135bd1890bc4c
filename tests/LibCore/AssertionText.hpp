#ifndef EMBERLATTICE_TESTS_ASSERTIONTEXT_HPP
#define EMBERLATTICE_TESTS_ASSERTIONTEXT_HPP

#include <functional>
#include <string>
#include <gtest/gtest.h>
#include "LibCore/AssertionFailedException.hpp"
#include "TestUtils.hpp"

namespace TestUtils
{
	/// The text of the assertion the function throws; a test failure when it throws none.
	inline std::string thrownText(const std::function<void ()> &fn)
	{
		try {
			fn();
		} catch (_AssertionFailedException &e) {
			return e.what();
		}
		ADD_FAILURE() << "nothing was thrown";
		return "";
	}

	/// The 1-based number, as text, of the first line of the source file holding needle,
	/// looked for from the first line holding after (when given); "?" when there is none.
	inline std::string sourceLine(const std::string &path, const std::string &needle, const std::string &after = "")
	{
		auto lines = readLines(path);
		size_t i = 0;

		if (!after.empty())
			while (i < lines.size() && lines[i].find(after) == std::string::npos)
				i++;
		for (; i < lines.size(); i++)
			if (lines[i].find(needle) != std::string::npos)
				return std::to_string(i + 1);
		return "?";
	}
}

#endif //EMBERLATTICE_TESTS_ASSERTIONTEXT_HPP
