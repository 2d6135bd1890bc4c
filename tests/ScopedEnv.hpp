#ifndef EMBERLATTICE_TESTS_SCOPEDENV_HPP
#define EMBERLATTICE_TESTS_SCOPEDENV_HPP

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

/// Sets (or, with no value, removes) an environment variable for the scope, then puts the old value back.
class ScopedEnv {
private:
	std::string _name;
	std::optional<std::string> _old;

	static void apply(const std::string &name, const std::optional<std::string> &value)
	{
		if (value)
			setenv(name.c_str(), value->c_str(), 1);
		else
			unsetenv(name.c_str());
		tzset();
	}

public:
	ScopedEnv(const std::string &name, std::optional<std::string> value) : _name(name)
	{
		if (const char *old = std::getenv(name.c_str()))
			this->_old = old;
		apply(name, value);
	}
	~ScopedEnv() { apply(this->_name, this->_old); }
	ScopedEnv(const ScopedEnv &) = delete;
	ScopedEnv &operator=(const ScopedEnv &) = delete;

	void set(std::optional<std::string> value) { apply(this->_name, value); }
};

#endif //EMBERLATTICE_TESTS_SCOPEDENV_HPP
