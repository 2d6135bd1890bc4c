#ifndef EMBERLATTICE_TGUI_MENUBARRENDERER_HPP
#define EMBERLATTICE_TGUI_MENUBARRENDERER_HPP

#include "Gui/WidgetRenderer.hpp"

namespace tgui
{
	/// Properties of the look of a MenuBar and its open menu. Unset colours fall back to the widget's defaults.
	class MenuBarRenderer : public WidgetRenderer {
	public:
		TGUI_RENDERER_COLOR(BackgroundColor)
		TGUI_RENDERER_COLOR(SelectedBackgroundColor)
		TGUI_RENDERER_COLOR(TextColor)
		TGUI_RENDERER_COLOR(SelectedTextColor)
		TGUI_RENDERER_COLOR(TextColorDisabled)
	};
}

#endif //EMBERLATTICE_TGUI_MENUBARRENDERER_HPP
