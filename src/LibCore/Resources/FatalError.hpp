#ifndef EMBERLATTICE_FATALERROR_HPP
#define EMBERLATTICE_FATALERROR_HPP

#include <string>

namespace Emberlattice
{
	/// A program's last word on an escaped exception: logs the text at fatal level and shows it in a
	/// "Fatal error" box owned by the window, both only as far as the context and its window exist.
	/// Main thread only.
	void showFatalError(const std::string &text);
}

#endif //EMBERLATTICE_FATALERROR_HPP
