#ifndef EMBERLATTICE_TGUI_WIDGETFACTORY_HPP
#define EMBERLATTICE_TGUI_WIDGETFACTORY_HPP

#include <string>
#include "Gui/Widget.hpp"

namespace tgui
{
	struct DataNode;
	struct LoadContext;

	/// Creates widgets by type name for the form loader.
	class WidgetFactory {
	public:
		/// Whether the name (case-insensitive) is a widget type that forms may hold
		static bool isWidgetType(const std::string &type);
		/// A new widget of that type, or null
		static Widget::Ptr create(const std::string &type);
		/// A new widget built from the section; throws tgui::Exception with file and line
		static Widget::Ptr createFromNode(const DataNode &node, LoadContext &context);
	};
}

#endif //EMBERLATTICE_TGUI_WIDGETFACTORY_HPP
