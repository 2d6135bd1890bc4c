/*
 * Keeps one lazily created theme for the process and looks up in it the renderer that matches a
 * widget's type name.
 */
#include "LibCore/GuiHelpers/Theme.hpp"

namespace Emberlattice::Utils
{
	namespace
	{
		tgui::Theme *theme = nullptr;
	}

	tgui::Theme *getTheme()
	{
		if (!theme)
			theme = new tgui::Theme("assets/gui/themes/Black.txt");
		return theme;
	}

	void setRenderer(const std::shared_ptr<tgui::Widget> &widget)
	{
		auto renderer = getTheme()->getRendererNoThrow(widget->getWidgetType());

		if (renderer)
			widget->setRenderer(renderer);
	}
}
