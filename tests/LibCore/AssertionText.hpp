#ifndef EMBERLATTICE_TESTS_ASSERTIONTEXT_HPP
#define EMBERLATTICE_TESTS_ASSERTIONTEXT_HPP

#include <functional>
#include <string>
#include <gtest/gtest.h>
#include "AssertionFailedException.hpp"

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
}

#endif //EMBERLATTICE_TESTS_ASSERTIONTEXT_HPP
