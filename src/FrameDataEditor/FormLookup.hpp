#ifndef EMBERLATTICE_FORMLOOKUP_HPP
#define EMBERLATTICE_FORMLOOKUP_HPP

#include <memory>
#include <stdexcept>
#include <string>
#include "Gui/Container.hpp"

namespace Emberlattice
{
	/// The widget of that name and kind inside the container or its child containers. The editor's
	/// form is fixed, so a missing widget, or one of another kind, is a broken form: std::runtime_error
	/// naming the widget.
	template<typename T>
	std::shared_ptr<T> formWidget(const tgui::Container &container, const std::string &name)
	{
		auto widget = container.get(name);
		auto typed = std::dynamic_pointer_cast<T>(widget);

		if (!typed)
			throw std::runtime_error(widget ? "Widget \"" + name + "\" has the wrong kind" : "Widget \"" + name + "\" is missing from the form");
		return typed;
	}
}

#endif //EMBERLATTICE_FORMLOOKUP_HPP
