/*
 * Turns a type name into a new widget by scanning one fixed table of name and creator pairs,
 * ignoring case. Forms go through the same table: the type is looked up first, then the new widget
 * loads its own section, and a type without an entry ends in an error.
 */
#include <functional>
#include <utility>
#include "Gui/Loading/DataNode.hpp"
#include "Gui/Loading/LoadContext.hpp"
#include "Gui/Loading/TextUtils.hpp"
#include "Gui/TGUI.hpp"
#include "Gui/WidgetFactory.hpp"

namespace tgui
{
	namespace
	{
		// Gives every create function, whatever its default arguments, the one plain signature
		// that the table can store; the derived pointer converts to Widget::Ptr.
		template<typename T>
		Widget::Ptr make()
		{
			return T::create();
		}

		const std::pair<const char *, Widget::Ptr (*)()> creators[] = {
			{"Button", &make<Button>},
			{"CheckBox", &make<CheckBox>},
			{"ChildWindow", &make<ChildWindow>},
			{"EditBox", &make<EditBox>},
			{"Label", &make<Label>},
			{"MenuBar", &make<MenuBar>},
			{"Panel", &make<Panel>},
			{"Picture", &make<Picture>},
			{"ScrollablePanel", &make<ScrollablePanel>},
			{"Slider", &make<Slider>},
			{"SpinButton", &make<SpinButton>},
			{"TextBox", &make<TextBox>},
		};
	}

	bool WidgetFactory::isWidgetType(const std::string &type)
	{
		for (auto &[name, creator] : creators)
			if (TextUtils::equalsIgnoreCase(type, name))
				return true;
		return false;
	}

	Widget::Ptr WidgetFactory::create(const std::string &type)
	{
		for (auto &[name, creator] : creators)
			if (TextUtils::equalsIgnoreCase(type, name))
				return creator();
		return nullptr;
	}

	Widget::Ptr WidgetFactory::createFromNode(const DataNode &node, LoadContext &context)
	{
		Widget::Ptr widget = create(node.type);

		if (!widget)
			throw context.error(node.line, "unknown widget type '" + node.type + "'");
		widget->load(node, context);
		return widget;
	}
}
