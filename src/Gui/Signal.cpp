/*
 * Keeps the handlers of a signal and runs them. Each is stored as a call on an untyped pointer, so
 * _emit must be given a value of the type that connect chose for the signal's kind.
 */
#include <algorithm>
#include "Gui/Signal.hpp"

namespace tgui
{
	unsigned Signal::_nextId()
	{
		// One counter serves all signals, which lets Widget::disconnect look for an id without
		// knowing its signal.
		static unsigned last = 0;

		return ++last;
	}

	unsigned Signal::_add(std::function<void(const void *)> call)
	{
		unsigned id = _nextId();

		this->_connections.push_back({id, std::move(call)});
		return id;
	}

	void Signal::_emit(const void *value)
	{
		if (!this->_enabled || this->_connections.empty())
			return;

		// A handler may disconnect handlers or destroy the widget that owns this signal
		std::vector<std::function<void(const void *)>> calls;

		calls.reserve(this->_connections.size());
		for (auto &connection : this->_connections)
			calls.push_back(connection.call);
		// Only the local copies are used from here on. A handler disconnected during the run is
		// still called this time, and one connected during it waits for the next emit.
		for (auto &call : calls)
			call(value);
	}

	bool Signal::disconnect(unsigned id)
	{
		auto it = std::find_if(this->_connections.begin(), this->_connections.end(), [id](const Connection &c){
			return c.id == id;
		});

		if (it == this->_connections.end())
			return false;
		this->_connections.erase(it);
		return true;
	}

	void Signal::disconnectAll()
	{
		this->_connections.clear();
	}
}
