#ifndef EMBERLATTICE_TGUI_EXCEPTION_HPP
#define EMBERLATTICE_TGUI_EXCEPTION_HPP

#include <stdexcept>
#include <string>

namespace tgui
{
	/// Thrown by the widget layer: unreadable form or theme, bad layout expression, bad colour text.
	class Exception : public std::runtime_error {
	public:
		explicit Exception(const std::string &message) : std::runtime_error(message) {}
	};
}

#endif //EMBERLATTICE_TGUI_EXCEPTION_HPP
