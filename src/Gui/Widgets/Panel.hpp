#ifndef EMBERLATTICE_TGUI_PANEL_HPP
#define EMBERLATTICE_TGUI_PANEL_HPP

#include "Gui/Container.hpp"
#include "Gui/Renderers/PanelRenderer.hpp"
#include "Gui/Widgets/ClickSignals.hpp"

namespace tgui
{
	/// A container with a background and borders. Presses, releases and clicks on it (also on the
	/// widgets inside it) are reported with the position relative to the panel.
	class Panel : public Container, public ClickSignals {
	protected:
		Panel(std::string type, std::unique_ptr<WidgetRenderer> renderer, const Layout2d &size);
		sf::FloatRect _clientRect() const override;
		/// Draws the background and the borders
		void _drawFrame(sf::RenderTarget &target, const sf::RenderStates &states) const;

	public:
		using Ptr = std::shared_ptr<Panel>;

		explicit Panel(const Layout2d &size = {"100%", "100%"});
		static Ptr create(const Layout2d &size = {"100%", "100%"});

		PanelRenderer *getRenderer() { return static_cast<PanelRenderer *>(Widget::getRenderer()); }
		PanelRenderer *getSharedRenderer() { return static_cast<PanelRenderer *>(Widget::getSharedRenderer()); }

		sf::Vector2f getInnerSize() const override;
		sf::Vector2f getChildWidgetsOffset() const override;
		void leftMousePressed(sf::Vector2f pos) override;
		void leftMouseReleased(sf::Vector2f pos) override;
		void draw(sf::RenderTarget &target, sf::RenderStates states) const override;
	};
}

#endif //EMBERLATTICE_TGUI_PANEL_HPP
