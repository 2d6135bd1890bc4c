#ifndef EMBERLATTICE_TGUI_SCROLLABLEPANELRENDERER_HPP
#define EMBERLATTICE_TGUI_SCROLLABLEPANELRENDERER_HPP

#include "Gui/Renderers/PanelRenderer.hpp"

namespace tgui
{
	/// Properties of the look of a ScrollablePanel and its scrollbar. Unset colours fall back to the widget's defaults.
	class ScrollablePanelRenderer : public PanelRenderer {
	public:
		TGUI_RENDERER_COLOR(ScrollbarTrackColor)
		TGUI_RENDERER_COLOR(ScrollbarThumbColor)
		void setScrollbarWidth(float width) { this->setProperty("ScrollbarWidth", width); }
		/// 16 when not set
		float getScrollbarWidth() const { return this->getNumberProperty("ScrollbarWidth", 16); }
	};
}

#endif //EMBERLATTICE_TGUI_SCROLLABLEPANELRENDERER_HPP
