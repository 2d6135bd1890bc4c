#ifndef EMBERLATTICE_TGUI_SPINBUTTONRENDERER_HPP
#define EMBERLATTICE_TGUI_SPINBUTTONRENDERER_HPP

#include "Gui/WidgetRenderer.hpp"

namespace tgui
{
	/// Properties of the look of a SpinButton. Unset colours fall back to the widget's defaults.
	class SpinButtonRenderer : public WidgetRenderer {
	public:
		TGUI_RENDERER_COLOR(BackgroundColor)
		TGUI_RENDERER_COLOR(BackgroundColorHover)
		TGUI_RENDERER_COLOR(ArrowColor)
		TGUI_RENDERER_COLOR(ArrowColorHover)
		TGUI_RENDERER_COLOR(BorderColor)
		TGUI_RENDERER_COLOR(BorderBetweenArrowsColor)
	};
}

#endif //EMBERLATTICE_TGUI_SPINBUTTONRENDERER_HPP
