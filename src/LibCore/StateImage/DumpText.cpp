/*
 * Formats strings and doubles for dump lines; the header's template widens floats to reach here.
 */
#include <cstdio>
#include "LibCore/StateImage/DumpText.hpp"

namespace Emberlattice::StateImage
{
	std::string text(const std::string &value)
	{
		return value;
	}

	std::string text(double value)
	{
		// The longest finite double takes 317 characters in this format, so none is cut.
		char buffer[512];

		snprintf(buffer, sizeof(buffer), "%f", value);
		return buffer;
	}
}
