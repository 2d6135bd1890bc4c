#ifndef EMBERLATTICE_TGUI_CHILDWINDOWRENDERER_HPP
#define EMBERLATTICE_TGUI_CHILDWINDOWRENDERER_HPP

#include "Gui/WidgetRenderer.hpp"

namespace tgui
{
	/// Properties of the look of a ChildWindow. Unset colours fall back to the widget's defaults.
	class ChildWindowRenderer : public WidgetRenderer {
	public:
		TGUI_RENDERER_COLOR(TitleBarColor)
		TGUI_RENDERER_COLOR(TitleColor)
		TGUI_RENDERER_COLOR(BackgroundColor)
		TGUI_RENDERER_COLOR(BorderColor)
		TGUI_RENDERER_COLOR(BorderColorFocused)
		void setTitleBarHeight(float height) { this->setProperty("TitleBarHeight", height); }
		/// 20 when not set
		float getTitleBarHeight() const { return this->getNumberProperty("TitleBarHeight", 20); }
		/// The renderer of the close button (a ButtonRenderer's properties)
		void setCloseButton(std::shared_ptr<RendererData> data) { this->setProperty("CloseButton", std::move(data)); }
		std::shared_ptr<RendererData> getCloseButton() const { return this->getSectionProperty("CloseButton"); }
	};
}

#endif //EMBERLATTICE_TGUI_CHILDWINDOWRENDERER_HPP
