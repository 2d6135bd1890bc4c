#ifndef EMBERLATTICE_ASSERTIONFAILEDEXCEPTION_HPP
#define EMBERLATTICE_ASSERTIONFAILEDEXCEPTION_HPP

#include <exception>
#include <string>
#include "LibCore/Logger.hpp"

namespace Emberlattice
{
	class Game;
	extern Game *game;

	/// The logger of the process context; only valid while game is not null.
	Logger &contextLogger();
}

/// The exception of every broken invariant. Logs its message at fatal level when built while a context exists.
class _AssertionFailedException : public std::exception {
private:
	std::string _msg;

public:
	explicit _AssertionFailedException(const std::string &&msg) :
		_msg(msg)
	{
		if (Emberlattice::game)
			Emberlattice::contextLogger().fatal("AssertionFailedException: " + this->_msg);
	}

	~_AssertionFailedException() override = default;

	const char *what() const noexcept override
	{
		return this->_msg.c_str();
	}
};

#endif //EMBERLATTICE_ASSERTIONFAILEDEXCEPTION_HPP
