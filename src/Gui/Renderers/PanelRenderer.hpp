#ifndef EMBERLATTICE_TGUI_PANELRENDERER_HPP
#define EMBERLATTICE_TGUI_PANELRENDERER_HPP

#include "Gui/WidgetRenderer.hpp"

namespace tgui
{
	/// Properties of the look of a Panel. Unset colours fall back to the widget's defaults.
	class PanelRenderer : public WidgetRenderer {
	public:
		TGUI_RENDERER_COLOR(BackgroundColor)
		TGUI_RENDERER_COLOR(BorderColor)
	};
}

#endif //EMBERLATTICE_TGUI_PANELRENDERER_HPP
